#!/usr/bin/env bash
# Configures and builds Kelvora into build/<name> (default: build/release); build/windows is
# the cross build for Windows (cmake/mingw-w64.cmake).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
name=${1:-release}
shift || true
if [ "$name" = windows ]; then
  # The Windows cross build: MinGW-w64, and wxMSW built once into the cache (scripts/wxmsw.sh).
  "$root/scripts/setup-windows.sh"
  wx=$("$root/scripts/wxmsw.sh")
  set -- "-DCMAKE_TOOLCHAIN_FILE=$root/cmake/mingw-w64.cmake" "-DKELVORA_WXMSW=$wx" "$@"
fi
cmake -S "$root" -B "$root/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORA_WERROR=ON "$@" >/dev/null
cmake --build "$root/build/$name"
