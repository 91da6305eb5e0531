#!/usr/bin/env bash
# Builds the threaded reconstruction tests with clang-14, LLVM's OpenMP
# runtime (libomp-14-dev) and ThreadSanitizer, and runs them with the OpenMP
# tool libarcher, which makes the runtime's barriers and regions visible to
# ThreadSanitizer. Any report fails the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/tsan}"

cmake -S "$root/tests/tsan" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
cmake --build "$build" -j8 --target recon_tsan_tests

archer="$(find /usr/lib/llvm-14 -name 'libarcher.so' -print -quit)"
if [ -z "$archer" ]; then
  echo "libarcher.so not found (libomp-14-dev)" >&2
  exit 1
fi
export OMP_TOOL_LIBRARIES="$archer"
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 suppressions=$root/tests/tsan/suppressions.txt ${TSAN_OPTIONS:-}"
"$build/recon_tsan_tests"
