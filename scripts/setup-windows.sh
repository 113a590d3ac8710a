#!/usr/bin/env bash
# Installs what the Windows cross build needs (as root, when missing): MinGW-w64 with POSIX
# threads, Wine to run the tests, NSIS, zip and unzip for the installer and the portable zip
# (scripts/package-windows.sh), Debian's wxWidgets 3.2 source package (Debian ships no
# Windows build of wxWidgets; scripts/wxmsw.sh builds one from it) and Debian's cpp-httplib
# source package (the loopback test server; Debian's own header is cut down to declarations for
# its compiled library, the source has the whole header-only one). The sources are unpacked into
# the cache folder, outside the work tree. Prints nothing when everything is in place.
set -euo pipefail
packages=(g++-mingw-w64-x86-64-posix wine64 wine dpkg-dev nsis zip unzip)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" != 0 ]; then
    echo "setup-windows: installing ${missing[*]} needs root" >&2
    exit 1
  fi
  echo "setup-windows: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi
here=$(dirname "$0")
# Debian's wxWidgets 3.2 source, once per cache (a folder wxwidgets3.2-<version>/ in src/).
bash "$here/debian-source.sh" wxwidgets3.2 'wxwidgets3.2-*/configure'
# Debian's cpp-httplib source, once per cache (cmake/WindowsDeps.cmake takes its httplib.h).
bash "$here/debian-source.sh" cpp-httplib 'cpp-httplib-*/httplib.h'
