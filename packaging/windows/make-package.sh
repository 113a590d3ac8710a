#!/usr/bin/env bash
# Makes Kelvora's Windows installer and portable zip from the built programs:
#   make-package.sh BIN_DIR ICON OUT_DIR
# BIN_DIR holds kelvora.exe, kelvora-options.exe, kelvora-autoplay.exe, kelvora-inspect.exe and
# marivo-table.exe (a Windows build's bin/), ICON is Kelvora's .ico (the build's
# generated/kelvora.ico). Writes OUT_DIR/kelvora-<version>-setup.exe (makensis, kelvora.nsi) and
# OUT_DIR/kelvora-<version>-portable.zip (a folder kelvora-<version>/ with the programs and the
# default settings file "Orvanti.ini" beside them, which keeps a copy's settings in its folder)
# and OUT_DIR/SHA256SUMS (the SHA-256 of both, as sha256sum writes it and `sha256sum -c` checks
# it), and prints the three paths. The programs are packed stripped of their debugging
# information.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
if [ $# -ne 3 ]; then
  echo "usage: $0 BIN_DIR ICON OUT_DIR" >&2
  exit 2
fi
bin=$1
icon=$2
out=$3
programs=(kelvora kelvora-options kelvora-autoplay kelvora-inspect marivo-table)

version=$(sed -n 's/.*kProgramVersion = "\([0-9.]*\)".*/\1/p' "$root/app/dialog/Version.h")
if [ -z "$version" ]; then
  echo "make-package: no kProgramVersion in app/dialog/Version.h" >&2
  exit 1
fi
# Windows' four-part version: 3.2 -> 3.2.0.0.
IFS=. read -r -a parts <<<"$version.0.0.0"
version4="${parts[0]}.${parts[1]}.${parts[2]}.${parts[3]}"

for tool in makensis zip sha256sum x86_64-w64-mingw32-strip; do
  if ! command -v "$tool" >/dev/null; then
    echo "make-package: $tool is missing (scripts/setup-windows.sh installs it)" >&2
    exit 1
  fi
done
for p in "${programs[@]}"; do
  if [ ! -f "$bin/$p.exe" ]; then
    echo "make-package: $bin/$p.exe is missing" >&2
    exit 1
  fi
done
if [ ! -f "$icon" ]; then
  echo "make-package: no icon $icon" >&2
  exit 1
fi

mkdir -p "$out"
out=$(cd "$out" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
folder=$stage/kelvora-$version
mkdir -p "$folder"
for p in "${programs[@]}"; do
  x86_64-w64-mingw32-strip --strip-all -o "$folder/$p.exe" "$bin/$p.exe"
done

setup=$out/kelvora-$version-setup.exe
rm -f "$setup"
makensis -V2 -NOCD "-DVERSION=$version" "-DVERSION4=$version4" "-DBINDIR=$folder" \
  "-DICON=$icon" "-DOUTFILE=$setup" "$here/kelvora.nsi" >"$stage/makensis.log" ||
  { cat "$stage/makensis.log" >&2; exit 1; }

# The portable copy: the same programs and the default settings (Windows line ends).
sed 's/$/\r/' "$here/Orvanti.ini" >"$folder/Orvanti.ini"
zipfile=$out/kelvora-$version-portable.zip
rm -f "$zipfile"
(cd "$stage" && zip -q -X -9 -r "$zipfile" "kelvora-$version")

# The checksums players compare with what they downloaded (the README's Windows section).
sums=$out/SHA256SUMS
(cd "$out" && sha256sum "$(basename "$setup")" "$(basename "$zipfile")") >"$sums"

echo "$setup"
echo "$zipfile"
echo "$sums"
