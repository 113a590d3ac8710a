#!/usr/bin/env bash
# Runs a Windows program under Wine (wine64) for the cross-built tests (CTest's emulator): the Wine
# prefix lies in the build tree (KELVORA_WINEPREFIX, else wine-prefix/ beside the program's
# bin/), never in the user's home, and Wine asks for no Mono or Gecko and logs nothing.
set -euo pipefail
exe=$1
shift
if [ -z "${KELVORA_WINEPREFIX:-}" ]; then
  KELVORA_WINEPREFIX=$(cd "$(dirname "$exe")/.." && pwd)/wine-prefix
fi
export WINEPREFIX=$KELVORA_WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="
# The first run makes the prefix; two tests starting together must not both make it.
if [ ! -e "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    [ -e "$WINEPREFIX/system.reg" ] || { wineboot -i >/dev/null 2>&1 && wineserver -w; }
  ) 9>"$WINEPREFIX.lock"
fi
exec wine "$exe" "$@"
