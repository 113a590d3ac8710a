#!/usr/bin/env bash
# debian-source.sh PACKAGE TEST: unpacks Debian's source package PACKAGE into the cache folder
# (~/.cache/kelvora/src/, KELVORA_CACHE moves it), outside the work tree, once: nothing is done
# while a path matching the glob TEST (relative to that folder) exists. Enables Debian's source
# entry first when it is missing (as root). The build takes files from there (the wlroots
# protocol files of platform/wayland/wlr); nothing else is downloaded.
set -euo pipefail
package=$1
test=$2
cache=${KELVORA_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelvora}
mkdir -p "$cache/src"
if compgen -G "$cache/src/$test" >/dev/null; then
  exit 0
fi
sources=/etc/apt/sources.list.d/kelvora-bookworm-src.sources
if [ ! -e "$sources" ]; then
  if [ "$(id -u)" != 0 ]; then
    echo "debian-source: enabling Debian's source entry ($sources) needs root" >&2
    exit 1
  fi
  cat >"$sources" <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  apt-get update -qq
fi
echo "debian-source: fetching Debian's $package source into $cache/src"
(cd "$cache/src" && apt-get source -qq "$package" >/dev/null)
