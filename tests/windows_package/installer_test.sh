#!/usr/bin/env bash
# The Windows installer and portable zip of a Windows build, tried under Wine:
#   installer_test.sh BIN_DIR ICON TEST_EXE WORK_DIR
# Makes both from BIN_DIR's programs (packaging/windows/make-package.sh) into WORK_DIR, unpacks
# the zip into a folder there, and runs TEST_EXE (windows_package_test.exe) once on a private
# Xvfb display (scripts/wine-xvfb-run.sh) in a fresh Wine prefix under WORK_DIR, with the
# installer and the unpacked copy in KELVORA_SETUP and KELVORA_PORTABLE. First checks the
# checksum file beside them: it names the installer and the zip, nothing else, and
# `sha256sum -c` finds both as they are. Exits 77 (skipped) when makensis, zip or unzip is
# missing, unless KELVORA_REQUIRE_ALL=1.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ $# -ne 4 ]; then
  echo "usage: $0 BIN_DIR ICON TEST_EXE WORK_DIR" >&2
  exit 2
fi
bin=$1
icon=$2
exe=$3
work=$4
for tool in makensis zip unzip; do
  if ! command -v "$tool" >/dev/null; then
    echo "installer_test: no $tool (scripts/setup-windows.sh installs it)" >&2
    [ "${KELVORA_REQUIRE_ALL:-}" = 1 ] && exit 1
    exit 77
  fi
done

# A fresh work folder and Wine prefix: no earlier install, no earlier settings.
if [ -e "$work/wine-prefix/system.reg" ]; then
  WINEPREFIX=$work/wine-prefix wineserver -k >/dev/null 2>&1 || true
fi
rm -rf "$work"
mkdir -p "$work"
"$root/packaging/windows/make-package.sh" "$bin" "$icon" "$work/package" >"$work/artifacts"
setup=$(sed -n 1p "$work/artifacts")
zip=$(sed -n 2p "$work/artifacts")
sums=$(sed -n 3p "$work/artifacts")
listed=$(awk '{ print $2 }' "$sums" | sed 's/^\*//' | sort | tr '\n' ' ')
wanted=$(printf '%s\n' "$(basename "$setup")" "$(basename "$zip")" | sort | tr '\n' ' ')
if [ "$listed" != "$wanted" ]; then
  echo "installer_test: $sums names '$listed', not '$wanted'" >&2
  exit 1
fi
(cd "$(dirname "$sums")" && sha256sum --strict -c "$(basename "$sums")") ||
  { echo "installer_test: the checksums in $sums do not match the files" >&2; exit 1; }
unzip -q "$zip" -d "$work/portable"
portable=("$work"/portable/kelvora-*)
if [ ! -d "${portable[0]}" ]; then
  echo "installer_test: the zip holds no kelvora-<version>/ folder" >&2
  exit 1
fi
echo "installer: $setup ($(stat -c %s "$setup") bytes)"
echo "portable zip: $zip ($(stat -c %s "$zip") bytes)"

export KELVORA_WINEPREFIX=$work/wine-prefix
export KELVORA_SETUP="Z:$setup"
export KELVORA_PORTABLE="Z:${portable[0]}"
exec "$root/scripts/wine-xvfb-run.sh" "$exe"
