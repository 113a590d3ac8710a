#!/usr/bin/env bash
# Builds Kelvora's Debian package: installs what is missing (setup.sh), builds the packaged
# programs in release form with Debian's build flags (hardening included) into build/package,
# makes the .deb with CPack and prints its path.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build="$root/build/package"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVORA_WERROR=ON \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" --target kelvora_install_parts
rm -f "$build"/kelvora_*.deb
(cd "$build" && cpack -G DEB -B "$build" >/dev/null)
deb=$(ls "$build"/kelvora_*.deb)
echo "$deb"
