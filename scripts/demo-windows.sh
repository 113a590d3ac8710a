#!/usr/bin/env bash
# The demo with the Windows programs (KELVORA_DEMO_WINDOWS=1 bash scripts/demo.sh): builds
# build/windows, then on a private Xvfb display with openbox shows marivo-table.exe's window and
# starts kelvora.exe beside it, both under Wine (scripts/wine-stage.sh). Kelvora finds the table
# by itself and shows its hint; the demo presses AutoPlay with a real pointer click, lets it play
# whole games (KELVORA_DEMO_GAMES, 3 by default), then holds the mouse button still over
# Kelvora's display panel, which hands the mouse back: auto-play stops. At the end it prints the
# table's own judgement of every move and keeps screenshots in build/demo-windows/.
# KELVORA_DEMO_BUILD=0 shows the programs build/windows already holds, without building.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ "${KELVORA_DEMO_BUILD:-1}" = 0 ] || "$root/scripts/build.sh" windows
bin="$root/build/windows/bin"
out="$root/build/demo-windows"
games=${KELVORA_DEMO_GAMES:-3}
seed=${KELVORA_DEMO_SEED:-$((RANDOM % 10000))}
stage_name=demo
# shellcheck source=wine-stage.sh
source "$root/scripts/wine-stage.sh"
rm -rf "$out"
stage_open "$bin" "$out" 1280 1024
echo "demo: a private Xvfb display $DISPLAY with openbox; Wine's prefix $WINEPREFIX"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
stage_table "$seed" "$port" 260 0
echo "demo: the Marivo reference table (seed $seed) is open in its own window (marivo-table.exe)."
stage_kelvora "$out/kelvora" 0 0
panel=$(stage_panel_sum)
echo "demo: kelvora.exe is running; it finds the table and shows its hint in the display panel."
stage_wait_hint "$panel" 120 || echo "demo: (the hint showed before the first look)"
echo "demo: screenshot $(stage_shot kelvora-hint)"

stage_autoplay 1270 1010 || stage_fail "AutoPlay did not turn on"
echo "demo: AutoPlay pressed; Kelvora plays $games games at its fastest pace."
stage_wait_clicks 0 12 120 && echo "demo: screenshot $(stage_shot kelvora-playing)"
stage_wait_games "$games" $((150 * games)) ||
  stage_fail "only $(stage_count games) of $games games were played in time"
echo "demo: $(stage_count games) games played; holding the mouse button still hands the mouse back."

read -r before after <<<"$(stage_hold $((stage_kx + 113)) $((stage_skin + 80)) 4)"
if [ "$before" = "$after" ]; then
  echo "demo: auto-play stopped when the button was held."
else
  echo "demo: auto-play did not stop when the button was held ($before then $after clicks)" >&2
fi
echo "demo: screenshot $(stage_shot kelvora-end)"
json=$(stage_state)
stage_verdict "$json"
[ "$(xs_field "$json" offRule)" = 0 ] && [ "$(xs_field "$json" misses)" = 0 ] && [ "$before" = "$after" ]
