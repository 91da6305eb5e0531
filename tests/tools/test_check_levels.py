#!/usr/bin/env python3
"""The level check itself: classification of instructions, and a small library
built here with one function above its level must fail the check."""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_levels  # noqa: E402

CASES = [
    ("movaps", "%xmm0,%xmm1", None),
    ("haddps", "%xmm0,%xmm1", "sse3"),
    ("pshufb", "%xmm0,%xmm1", "ssse3"),
    ("pminud", "%xmm0,%xmm1", "sse41"),
    ("pextrw", "$0x1,%xmm0,%eax", None),
    ("pextrw", "$0x1,%xmm0,(%rax)", "sse41"),
    ("pcmpistri", "$0x0,%xmm0,%xmm1", "sse42"),
    ("popcnt", "%eax,%eax", "popcnt"),
    ("movbe", "(%rax),%eax", "movbe"),
    ("tzcnt", "%eax,%eax", "bmi"),
    ("shlx", "%eax,%ebx,%ecx", "bmi"),
    ("lzcnt", "%eax,%eax", "lzcnt"),
    ("aesenc", "%xmm0,%xmm1", "aes"),
    ("pclmulqdq", "$0x0,%xmm0,%xmm1", "pclmul"),
    ("vaddps", "%ymm0,%ymm1,%ymm2", "avx"),
    ("vpaddd", "%xmm0,%xmm1,%xmm2", "avx"),
    ("vpaddd", "%ymm0,%ymm1,%ymm2", "avx2"),
    ("vptest", "%ymm0,%ymm1", "avx"),
    ("vperm2f128", "$0x1,%ymm0,%ymm1,%ymm2", "avx"),
    ("vpermq", "$0x1,%ymm0,%ymm1", "avx2"),
    ("vpbroadcastd", "%xmm0,%xmm1", "avx2"),
    ("vbroadcastss", "(%rax),%ymm0", "avx"),
    ("vbroadcastss", "%xmm0,%ymm0", "avx2"),
    ("vfmadd231ps", "%ymm0,%ymm1,%ymm2", "fma"),
    ("vcvtph2ps", "%xmm0,%ymm1", "f16c"),
    ("vaddps", "%zmm0,%zmm1,%zmm2", "avx512"),
    ("vmovdqu8", "%xmm0,%xmm1{%k1}", "avx512"),
    ("vpternlogd", "$0x1,%xmm0,%xmm1,%xmm2", "avx512"),
    ("vmovdqa", "%xmm17,%xmm1", "avx512"),
]


def main():
    bad = 0
    for mnem, ops, want in CASES:
        got = check_levels.extension(mnem, ops)
        if got != want:
            print(f"{mnem} {ops}: got {got}, want {want}")
            bad += 1
    # End to end: one function per level, one of them above its level.
    src = """
    .text
    .globl qa_ok, qd_bad, qe_fine
    .hidden helper_only_qe
    qa_ok: haddps %xmm0,%xmm1; ret
    qd_bad: vaddps %xmm0,%xmm1,%xmm2; ret
    qe_fine: vaddps %ymm0,%ymm1,%ymm2; call helper_only_qe; ret
    helper_only_qe: vmulps %ymm0,%ymm1,%ymm2; ret
    .section .note.GNU-stack,"",@progbits
    """
    with tempfile.TemporaryDirectory() as d:
        s = os.path.join(d, "t.S")
        so = os.path.join(d, "libt.so")
        open(s, "w").write(src)
        subprocess.run(["cc", "-shared", "-nostdlib", "-o", so, s], check=True)
        r = subprocess.run([sys.executable, check_levels.__file__, so], capture_output=True,
                           text=True)
        if r.returncode == 0 or "qd_bad" not in r.stdout or "qe_fine" in r.stdout \
                or "helper_only_qe" in r.stdout:
            print("end-to-end check did not flag exactly qd_bad:\n" + r.stdout)
            bad += 1
    print("ok" if not bad else f"{bad} failure(s)")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
