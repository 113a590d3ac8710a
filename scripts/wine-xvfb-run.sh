#!/usr/bin/env bash
# Runs a Windows program under Wine on a private Xvfb display, for the tests that make real
# Win32 windows (CTest label wine): starts Xvfb on a free display number (-displayfd), runs the
# program through scripts/wine-run.sh with DISPLAY set, then stops Wine's server of that prefix
# and Xvfb. The prefix is wine-prefix-xvfb/ beside the program's bin/ (KELVORA_WINEPREFIX
# overrides), kept apart from the prefix of the tests without a display; runs that share it take
# turns (flock), since Wine's desktop process stays bound to the display it started on.
# Exits 77 (skipped) when Xvfb is not installed. Xvfb's screen: KELVORA_XVFB_SCREEN, default
# 1024x768x24.
set -euo pipefail
exe=$1
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v Xvfb >/dev/null; then
  echo "wine-xvfb-run: no Xvfb" >&2
  exit 77
fi
if [ -z "${KELVORA_WINEPREFIX:-}" ]; then
  KELVORA_WINEPREFIX=$(cd "$(dirname "$exe")/.." && pwd)/wine-prefix-xvfb
fi
export KELVORA_WINEPREFIX
mkdir -p "$(dirname "$KELVORA_WINEPREFIX")"
exec 8>"$KELVORA_WINEPREFIX.run-lock"
flock 8

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  WINEPREFIX=$KELVORA_WINEPREFIX wineserver -k >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb writes the display number it took once it accepts connections.
Xvfb -displayfd 3 -screen 0 "${KELVORA_XVFB_SCREEN:-1024x768x24}" -nolisten tcp -noreset \
  3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 200); do
  if grep -q '^[0-9]' "$work/display" 2>/dev/null; then break; fi
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "wine-xvfb-run: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
display=$(head -n 1 "$work/display")
if [ -z "$display" ]; then
  echo "wine-xvfb-run: Xvfb gave no display" >&2
  exit 1
fi
# No window manager: Wine then stacks, activates and frames its windows itself, as Windows does
# (openbox refuses a program's own switch of the active window between two of its windows);
# the price is a wait of some 2 s in Wine for each window it hides or destroys.
# A fresh Wine server, so that its desktop opens on this display.
WINEPREFIX=$KELVORA_WINEPREFIX wineserver -k >/dev/null 2>&1 || true
set +e
DISPLAY=:$display "$here/wine-run.sh" "$@"
status=$?
set -e
exit $status
