#!/usr/bin/env bash
# Installs the library into a temporary prefix and builds the example against
# the installed tree twice: with pkg-config and with find_package. Both run.
set -euo pipefail
build=${1:?usage: check_install.sh BUILD_DIR}
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(ls -d "$prefix"/lib* | head -n1)
test -L "$libdir/libvxakit.so" && test -L "$(ls "$libdir"/libvxakit.so.[0-9]* | head -n1)"
test -f "$prefix/include/vxakit/vxakit.h"

echo "-- pkg-config"
export PKG_CONFIG_PATH=$libdir/pkgconfig
cc -std=c99 -Wall -Werror "$src/examples/hello_vxakit.c" $(pkg-config --cflags --libs vxakit) \
   -o "$work/hello_pc"
LD_LIBRARY_PATH=$libdir "$work/hello_pc"

echo "-- find_package"
cmake -S "$src/tests/install" -B "$work/host" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
      -DEXAMPLE_SOURCE="$src/examples/hello_vxakit.c" >/dev/null
cmake --build "$work/host" >/dev/null
LD_LIBRARY_PATH=$libdir "$work/host/hello_vxakit"
echo "installed tree works"
