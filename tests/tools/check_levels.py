#!/usr/bin/env python3
"""Fails when any function of the linked library uses an instruction above its level.

A function belongs to level qX when its name starts with qX_ or its demangled
name lies in the namespace vxa::qX (OpenMP outlined bodies and lambdas carry
their parent's name). A function with any other name takes the most restrictive
level of the functions that call it directly; one that no level function calls
is level-independent core code and may use nothing beyond SSE2.
"""
import re
import subprocess
import sys
from collections import defaultdict

SSE3 = {"addsubpd", "addsubps", "haddpd", "haddps", "hsubpd", "hsubps", "lddqu", "movddup",
        "movshdup", "movsldup", "fisttp", "fisttps", "fisttpl", "fisttpll", "fisttpq", "monitor",
        "mwait"}
SSSE3 = {"pabsb", "pabsw", "pabsd", "palignr", "phaddw", "phaddd", "phaddsw", "phsubw", "phsubd",
         "phsubsw", "pmaddubsw", "pmulhrsw", "pshufb", "psignb", "psignw", "psignd"}
SSE41 = {"blendpd", "blendps", "blendvpd", "blendvps", "dppd", "dpps", "extractps", "insertps",
         "movntdqa", "mpsadbw", "packusdw", "pblendvb", "pblendw", "pcmpeqq", "pextrb", "pextrd",
         "pextrq", "phminposuw", "pinsrb", "pinsrd", "pinsrq", "pmaxsb", "pmaxsd", "pmaxud",
         "pmaxuw", "pminsb", "pminsd", "pminud", "pminuw", "pmovsxbw", "pmovsxbd", "pmovsxbq",
         "pmovsxwd", "pmovsxwq", "pmovsxdq", "pmovzxbw", "pmovzxbd", "pmovzxbq", "pmovzxwd",
         "pmovzxwq", "pmovzxdq", "pmuldq", "pmulld", "ptest", "roundpd", "roundps", "roundsd",
         "roundss"}
SSE42 = {"pcmpestri", "pcmpestrm", "pcmpistri", "pcmpistrm", "pcmpgtq", "crc32", "crc32b",
         "crc32w", "crc32l", "crc32q", "vpcmpestri", "vpcmpestrm", "vpcmpistri", "vpcmpistrm"}
BMI = {"andn", "bextr", "blsi", "blsmsk", "blsr", "tzcnt", "bzhi", "mulx", "pdep", "pext", "rorx",
       "sarx", "shlx", "shrx"}
OTHER = {"adcx", "adox", "rdrand", "rdseed", "xbegin", "xend", "xabort", "xtest", "clflushopt",
         "clwb", "vzeroupper_avx512"}
AVX2_ANY = ("vpbroadcast", "vbroadcasti128", "vinserti128", "vextracti128", "vperm2i128",
            "vpermd", "vpermq", "vpermps", "vpermpd", "vpmaskmov", "vpsllv", "vpsrlv", "vpsrav",
            "vpblendd", "vgather", "vpgather")
AVX512_MNEM = ("vpternlog", "vpermt2", "vpermi2", "vcompress", "vexpand", "vpcompress",
               "vpexpand", "vrndscale", "vgetexp", "vgetmant", "vscalef", "vfixupimm", "vrange",
               "vreduce", "vdbpsadbw", "kmov", "kand", "kor", "kxor", "knot", "kshift", "kunpck",
               "ktest", "kadd", "vpabsq", "vpmaxsq", "vpmaxuq", "vpminsq", "vpminuq", "vpsraq",
               "vprol", "vpror", "vcvtusi2", "vcvtudq2", "vcvtuqq2", "vcvtqq2", "vcvtps2udq",
               "vcvttps2udq", "vcvtpd2udq", "vcvttpd2udq", "vcvtps2qq", "vcvttps2qq",
               "vcvtpd2qq", "vcvttpd2qq", "vcvtps2uqq", "vcvttps2uqq", "vcvtpd2uqq",
               "vcvttpd2uqq", "vcvtsd2usi", "vcvttsd2usi", "vcvtss2usi", "vcvttss2usi",
               "vextractf32x", "vextractf64x", "vextracti32x", "vextracti64x", "vinsertf32x",
               "vinsertf64x", "vinserti32x", "vinserti64x", "vshuff32x", "vshuff64x",
               "vshufi32x", "vshufi64x", "valignd", "valignq", "vpconflict", "vplzcnt",
               "vpopcnt", "vpdpbusd", "vpdpwssd", "vpmovqd", "vpmovqw", "vpmovqb", "vpmovdw",
               "vpmovdb", "vpmovwb", "vpmovsq", "vpmovsd", "vpmovsw", "vpmovusq", "vpmovusd",
               "vpmovusw", "vpmovm2", "vpmov2m", "vpmovb2m", "vpmovw2m", "vpmovd2m", "vpmovq2m",
               "vbroadcastf32x", "vbroadcastf64x", "vbroadcasti32x", "vbroadcasti64x",
               "vpmullq", "vrcp14", "vrsqrt14", "vrcp28", "vrsqrt28", "vexp2", "vpermw",
               "vpermb", "vpsllvw", "vpsrlvw", "vpsravw", "vpmultishiftqb", "vfpclass",
               "vcmpph", "vaddph", "vpshld", "vpshrd", "vpopcntb", "vgf2p8", "vpclmulqdq_z")
AVX1_YMM_VP = {"vptest", "vpermilps", "vpermilpd", "vperm2f128"}
PREFIXES = {"rep", "repz", "repnz", "repe", "repne", "lock", "notrack", "bnd", "data16", "cs",
            "ds", "ss", "es", "fs", "gs", "addr32", "rex", "rex.w", "rex.b", "rex.x", "rex.r",
            "rex.wb", "rex.wx", "rex.wr", "rex.wrb", "rex.wxb", "rex.rb", "rex.xb", "rex.rxb",
            "rex.wrx", "rex.rx", "rex.wrxb", "xacquire", "xrelease"}

LEVEL_ALLOWED = {
    "core": set(),
    "qa": {"sse3"},
    "qb": {"sse3", "ssse3"},
    "qc": {"sse3", "ssse3"},
    "qd": {"sse3", "ssse3", "sse41"},
    "qe": {"sse3", "ssse3", "sse41", "avx"},
}
ORDER = ["core", "qa", "qb", "qc", "qd", "qe"]


def extension(mnem, ops):
    """The instruction set extension an instruction needs, or None for baseline x86-64."""
    m = mnem
    if re.search(r"%zmm|%k[0-7]\b|\{|%[xy]mm(1[6-9]|2[0-9]|3[01])\b", ops):
        return "avx512"
    if m.startswith("aes") or m.startswith("vaes"):
        return "aes"
    if m.startswith("pclmul") or m.startswith("vpclmul"):
        return "pclmul"
    if m in SSE42 or m.startswith("crc32"):
        return "sse42"
    if m.startswith("popcnt"):
        return "popcnt"
    if m.startswith("lzcnt"):
        return "lzcnt"
    if m.startswith("movbe"):
        return "movbe"
    if m.rstrip("lqw") in BMI or m in BMI:
        return "bmi"
    if m in OTHER or m.startswith("sha"):
        return "other"
    if m.startswith("v"):
        if m.startswith(("vfmadd", "vfmsub", "vfnmadd", "vfnmsub")):
            return "fma"
        if m.startswith(("vcvtph2ps", "vcvtps2ph")):
            return "f16c"
        if m.startswith(AVX512_MNEM):
            return "avx512"
        if m.startswith(AVX2_ANY):
            return "avx2"
        if "%ymm" in ops:
            if m.startswith("vp") and m not in AVX1_YMM_VP:
                return "avx2"
            if m in ("vmovntdqa",):
                return "avx2"
        if m in ("vbroadcastss", "vbroadcastsd") and re.match(r"\s*%xmm", ops):
            return "avx2"
        return "avx"
    if m in SSE3:
        return "sse3"
    if m in SSSE3:
        return "ssse3"
    if m in SSE41:
        return "sse41"
    if m == "pextrw" and "(" in ops.split(",")[-1]:
        return "sse41"
    return None


def main():
    so = sys.argv[1]
    out = subprocess.run(["objdump", "-d", "-C", "--no-show-raw-insn", "-w", so],
                         check=True, capture_output=True, text=True).stdout
    funcs = {}  # address -> dict(name, exts, callees)
    cur = None
    head = re.compile(r"^([0-9a-f]+) <(.*)>:$")
    insn = re.compile(r"^\s*([0-9a-f]+):\s+(.*)$")
    target = re.compile(r"^([0-9a-f]+) <")
    for line in out.splitlines():
        h = head.match(line)
        if h:
            cur = {"name": h.group(2), "exts": defaultdict(list), "callees": set()}
            funcs[int(h.group(1), 16)] = cur
            continue
        i = insn.match(line)
        if not i or cur is None:
            continue
        text = i.group(2).strip()
        if not text or text.startswith("("):
            continue
        toks = text.split(None, 1)
        while toks and toks[0] in PREFIXES:
            toks = toks[1].split(None, 1) if len(toks) > 1 else []
        if not toks:
            continue
        mnem = toks[0]
        ops = toks[1] if len(toks) > 1 else ""
        # The symbolic annotations objdump appends (<name+off>, # comments)
        # hold C++ names, whose braces ({lambda...}) are not operands.
        ext = extension(mnem, re.sub(r"<.*", "", ops.split("#", 1)[0]))
        if ext:
            cur["exts"][ext].append(f"{i.group(1)}: {text}")
        if mnem.startswith(("call", "jmp")) or mnem.startswith("j"):
            t = target.match(ops.strip())
            if t:
                cur["callees"].add(int(t.group(1), 16))

    def own_level(name):
        m = re.match(r"^(q[a-e])_", name)
        if m:
            return m.group(1)
        m = re.search(r"\bvxa::(q[a-e])::", name)
        if m:
            return m.group(1)
        return None

    level = {}
    for addr, f in funcs.items():
        if "@plt" in f["name"] or f["name"].startswith((".plt", "_init", "_fini")):
            continue
        lv = own_level(f["name"])
        if lv:
            level[addr] = lv
    # Unnamed helpers take the most restrictive level of their callers.
    callers = defaultdict(set)
    for addr, f in funcs.items():
        for c in f["callees"]:
            if c != addr:
                callers[c].add(addr)
    changed = True
    while changed:
        changed = False
        for addr, f in funcs.items():
            if addr in level or "@plt" in f["name"]:
                continue
            cl = [level[c] for c in callers.get(addr, ()) if c in level]
            if cl and len(cl) == len([c for c in callers.get(addr, ()) if c in funcs]):
                lv = min(cl, key=ORDER.index)
                if lv != "core":
                    level[addr] = lv
                    changed = True
    failures = []
    counted = defaultdict(int)
    for addr, f in funcs.items():
        if "@plt" in f["name"]:
            continue
        lv = level.get(addr, "core")
        counted[lv] += 1
        for ext, where in f["exts"].items():
            if ext not in LEVEL_ALLOWED[lv]:
                failures.append(f"{lv}: {f['name']}: {ext} instruction, e.g. {where[0]}")
    print("functions checked by level:", dict(counted))
    if failures:
        print("\n".join(failures[:200]))
        print(f"{len(failures)} function(s) use instructions above their level")
        return 1
    print("every function stays within its level")
    return 0


if __name__ == "__main__":
    sys.exit(main())
