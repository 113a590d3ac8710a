#!/usr/bin/env bash
# Builds Kelvora's Windows installer and portable zip on Debian: builds build/windows (the cross
# build, scripts/build.sh windows, which installs what is missing first), makes
# build/windows/package/kelvora-<version>-setup.exe (NSIS),
# build/windows/package/kelvora-<version>-portable.zip and build/windows/package/SHA256SUMS
# (the SHA-256 of both) from its programs (packaging/windows/make-package.sh) and prints their
# paths.
#   package-windows.sh [BUILD_DIR]
# BUILD_DIR: another Windows build tree, already built, packed as it is into BUILD_DIR/package/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -ge 1 ]; then
  build=$(cd "$1" && pwd)
else
  build=$root/build/windows
  "$root/scripts/build.sh" windows >&2
fi
"$root/packaging/windows/make-package.sh" "$build/bin" "$build/generated/kelvora.ico" \
  "$build/package"
