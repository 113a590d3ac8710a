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
# The project's own build: warnings stop it, and so does a piece some tests need that is missing
# (KELVORA_REQUIRE_ALL names it), where a plain configure would leave those tests out.
cmake -S "$root" -B "$root/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORA_WERROR=ON \
  -DKELVORA_REQUIRE_ALL=ON "$@" >/dev/null
cmake --build "$root/build/$name"
