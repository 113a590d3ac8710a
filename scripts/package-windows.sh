#!/usr/bin/env bash
# Builds Kelvora's Windows installer and portable zip on Debian: builds build/windows (the cross
# build, scripts/build.sh windows, which installs what is missing first), makes
# build/windows/package/kelvora-<version>-setup.exe (NSIS) and
# build/windows/package/kelvora-<version>-portable.zip from its programs
# (packaging/windows/make-package.sh) and prints their paths.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/windows
"$root/scripts/build.sh" windows >&2
"$root/packaging/windows/make-package.sh" "$build/bin" "$build/generated/kelvora.ico" \
  "$build/package"
