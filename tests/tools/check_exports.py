#!/usr/bin/env python3
"""The dynamic symbol table of the library holds exactly the names listed.

Each list file has one name per line followed by where it is exported:
  core          the plain name (core function or data object)
  pub           the dispatch stub and its table <name>_arraddr
  qa qb qc qd qe  the level member <prefix>_<name>
  all           the five level members
"""
import glob
import os
import subprocess
import sys


def expected(listdir):
    names = {}
    for path in sorted(glob.glob(os.path.join(listdir, "*.txt"))):
        for n, line in enumerate(open(path), 1):
            line = line.split("#", 1)[0].split()
            if not line:
                continue
            name, where = line[0], line[1:]
            if not where:
                sys.exit(f"{path}:{n}: {name} says nowhere")
            for w in where:
                if w == "all":
                    where = where + ["qa", "qb", "qc", "qd", "qe"]
            for w in where:
                if w == "core":
                    got = [name]
                elif w == "pub":
                    got = [name, name + "_arraddr"]
                elif w in ("qa", "qb", "qc", "qd", "qe"):
                    got = [f"{w}_{name}"]
                elif w == "all":
                    continue
                else:
                    sys.exit(f"{path}:{n}: unknown place {w}")
                for g in got:
                    if g in names:
                        sys.exit(f"{path}:{n}: {g} listed twice (also {names[g]})")
                    names[g] = f"{path}:{n}"
    return set(names)


def exported(so):
    out = subprocess.run(["nm", "-D", "--defined-only", so], check=True, capture_output=True,
                         text=True).stdout
    syms = set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) >= 3:
            syms.add(parts[2].split("@")[0])
    return syms


def main():
    want = expected(sys.argv[2])
    have = exported(sys.argv[1])
    missing = sorted(want - have)
    extra = sorted(have - want)
    for m in missing:
        print("missing:", m)
    for e in extra:
        print("not listed:", e)
    print(f"{len(have)} exported, {len(want)} listed")
    return 1 if missing or extra else 0


if __name__ == "__main__":
    sys.exit(main())
