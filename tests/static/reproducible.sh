#!/bin/bash
# Builds the shipped launcher again in a fresh tree elsewhere and compares
# the bytes with the tested one.
# usage: reproducible.sh SOURCE_DIR EXE
set -eu
source=$1 exe=$2
other=$(mktemp -d /tmp/tw-repro.XXXXXX)
trap 'rm -rf "$other"' EXIT
cmake -S "$source" -B "$other" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-i686.cmake" \
      -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF >/dev/null
cmake --build "$other" --target TambleWick_Start -j"$(nproc)" >/dev/null
if cmp "$exe" "$other/launcher/TambleWick_Start.exe"; then
    echo "identical: $(stat -c %s "$exe") bytes, sha256 $(sha256sum "$exe" | cut -d' ' -f1)"
else
    echo "FAIL: a second clean build differs"
    exit 1
fi
