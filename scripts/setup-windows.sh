#!/usr/bin/env bash
# Installs what the Windows cross build needs (as root, when missing): MinGW-w64 with POSIX
# threads, Wine to run the tests, NSIS, zip and unzip for the installer and the portable zip
# (scripts/package-windows.sh), Debian's wxWidgets 3.2 source package (Debian ships no
# Windows build of wxWidgets; scripts/wxmsw.sh builds one from it) and Debian's cpp-httplib
# source package (the loopback test server; Debian's own header is cut down to declarations for
# its compiled library, the source has the whole header-only one). The sources are unpacked into
# the cache folder, outside the work tree. Prints nothing when everything is in place.
set -euo pipefail
cache=${KELVORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvora}
packages=(g++-mingw-w64-x86-64-posix wine64 wine dpkg-dev nsis zip unzip)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
need_root() {
  if [ "$(id -u)" != 0 ]; then
    echo "setup-windows: $1 needs root" >&2
    exit 1
  fi
}
sources=/etc/apt/sources.list.d/kelvora-bookworm-src.sources
updated=
if [ ! -e "$sources" ]; then
  need_root "enabling Debian's source entry ($sources)"
  cat >"$sources" <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  apt-get update -qq
  updated=1
fi
if ((${#missing[@]})); then
  need_root "installing ${missing[*]}"
  echo "setup-windows: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  [ -n "$updated" ] || apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
fi
# Debian's wxWidgets 3.2 source, once per cache (a folder wxwidgets3.2-<version>/ in src/).
mkdir -p "$cache/src"
if ! compgen -G "$cache/src/wxwidgets3.2-*/configure" >/dev/null; then
  echo "setup-windows: fetching Debian's wxwidgets3.2 source into $cache/src"
  (cd "$cache/src" && apt-get source -qq wxwidgets3.2 >/dev/null)
fi
# Debian's cpp-httplib source, once per cache (cmake/WindowsDeps.cmake takes its httplib.h).
if ! compgen -G "$cache/src/cpp-httplib-*/httplib.h" >/dev/null; then
  echo "setup-windows: fetching Debian's cpp-httplib source into $cache/src"
  (cd "$cache/src" && apt-get source -qq cpp-httplib >/dev/null)
fi
