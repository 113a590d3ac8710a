#!/usr/bin/env bash
# kelvora.exe playing marivo-table.exe's window, both under Wine, on a private Xvfb with openbox:
#   kelvora_wine_e2e.sh BIN_DIR WORK_DIR
# A copy of kelvora.exe from a folder of its own with its own "Orvanti.ini" (fastest pace, game
# after game) beside the table's window; AutoPlay pressed with a real XTest click; five whole
# games; the table's window moved, then covered in the middle by a window kept above it (no
# press reaches the cover or the backdrop under everything, play goes on once it is gone); the
# table's program killed (auto-play stops with it) and a new table started (nothing is clicked
# until AutoPlay is pressed again, then it plays); the left button held still over Kelvora's own
# display panel for 4 s stops auto-play, and so does `kelvora.exe --stop` (status 0; with none
# running it says so, status 1). The table judges every click: nothing off the rules,
# no miss. Screenshots and Kelvora's DebugLog.txt stay in WORK_DIR. Exits 77 (skipped) when a
# tool is missing, unless KELVORA_REQUIRE_ALL=1.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
[ $# -eq 2 ] || { echo "usage: $0 BIN_DIR WORK_DIR" >&2; exit 2; }
bin=$1
work=$2
for tool in Xvfb openbox xdotool xwininfo xev curl import wine; do
  if ! command -v "$tool" >/dev/null; then
    echo "kelvora_wine_e2e: no $tool (scripts/setup.sh installs it)" >&2
    [ "${KELVORA_REQUIRE_ALL:-}" = 1 ] && exit 1
    exit 77
  fi
done
stage_name=kelvora_wine_e2e
# shellcheck source=../../scripts/wine-stage.sh
source "$root/scripts/wine-stage.sh"
rm -rf "$work"
start=$SECONDS
fails=0
check() {  # check WHAT CONDITION...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what" >&2; fails=$((fails + 1)); fi
}
verdict_clean() {
  local json=$1
  echo "$(stage_verdict "$json")"
  [ "$(xs_field "$json" offRule)" = 0 ] && [ "$(xs_field "$json" misses)" = 0 ] && return 0
  # The last clicks, when (ms of the table's run), where (page points) and what each hit
  # ("-" for nothing), to tell what went wrong.
  echo "$json" | python3 -c 'import json,sys
clicks = json.load(sys.stdin)["lastClicks"]
print("  last clicks:", " ".join("%d:%d,%d:%s" % (c["t"], c["x"], c["y"], "-" if c["hit"] is None else c["hit"]) for c in clicks))'
  return 1
}
not_playing() { ! stage_playing; }
# A free loopback port, as the kernel hands one out.
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# Kelvora in the top-left corner, the table at its right; the pointer's corner away from both.
# Room for the browser stand-in at 250 % (2000 x 1600) beside Kelvora.
screen_w=2300 screen_h=1660 table_x=260 away_x=2290 away_y=1650
stage_open "$bin" "$work" "$screen_w" "$screen_h"
# The backdrop: a window under everything, as big as the screen, counting the presses it gets.
stage_xev "${screen_w}x${screen_h}+0+0" backdrop
stage_table 4242 "$(free_port)" "$table_x" 0
# No Kelvora runs yet: the stop command says so in one line, status 1.
stop_status=0
stop_said=$("$root/scripts/wine-run.sh" "$bin/kelvora.exe" --stop 2>&1 | tr -d '\r') || stop_status=$?
check "kelvora.exe --stop with none running: status 1 (status $stop_status, said: $stop_said)" \
  test "$stop_status" = 1 -a "$stop_said" = "kelvora: no Kelvora is running, nothing to stop"
stage_kelvora "$work/kelvora" 0 0
panel=$(stage_panel_sum)

# Kelvora finds the table by itself (its display panel shows a hint, which may already show at
# the first look; AutoPlay turning on proves the game found), then plays five games.
stage_wait_hint "$panel" 60 || echo "(the panel showed no change: the hint was there at the first look)"
stage_shot start >/dev/null
stage_autoplay "$away_x" "$away_y" || { stage_shot autoplay-off >/dev/null; stage_fail "AutoPlay did not turn on"; }
t0=$SECONDS
check "five games played" stage_wait_games 5 900
echo "five games in $((SECONDS - t0)) s"
stage_shot played >/dev/null

# Waits until the pointer is away from the table's window (no click under way), up to 30 s.
pointer_away() {
  local g tx ty tw th x y
  g=$(stage_geometry "$stage_twin")
  read -r tx ty tw th <<<"$g"
  for _ in $(seq 300); do
    eval "$(xdotool getmouselocation --shell)"
    x=$X y=$Y
    if [ "$x" -lt "$tx" ] || [ "$x" -ge $((tx + tw)) ] || [ "$y" -lt "$ty" ] || [ "$y" -ge $((ty + th)) ]; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# The table's window moved while it plays: play goes on where it now is.
pointer_away
clicks=$(stage_count clicks)
xdotool windowmove --sync "$stage_twin" $((table_x + 140)) 300
check "play goes on after the table's window moved" stage_wait_clicks "$clicks" 3 120
pointer_away
xdotool windowmove --sync "$stage_twin" "$table_x" 0
check "play goes on after it moved back" stage_wait_clicks "$(stage_count clicks)" 3 120

# Covered in the middle of its game area by a window kept above it: nothing is pressed there;
# once it is gone, play goes on.
pointer_away
stage_xev "360x240+$((table_x + 220))+200" stage-cover
sleep 8
stage_shot covered >/dev/null
check "no press on the covering window" test "$(stage_presses stage-cover)" = 0
clicks=$(stage_count clicks)
kill "${stage_pids[-1]}" 2>/dev/null || true
check "play goes on once the cover is gone" stage_wait_clicks "$clicks" 3 120
first=$(stage_state)
check "the first table's judgement is clean" verdict_clean "$first"

# The table's program killed mid-play, a new one started in its place: nothing is clicked on
# it until AutoPlay is pressed again; then it plays.
stage_kill_table
sleep 3
panel=$(stage_panel_sum)
stage_table 777 "$(free_port)" "$table_x" 0
stage_wait_hint "$panel" 60 || true
sleep 8
check "no click on the new table before AutoPlay" test "$(stage_count clicks)" = 0
stage_autoplay "$away_x" "$away_y" || stage_fail "AutoPlay did not turn on for the new table"
check "the new table is played" stage_wait_games 1 300

# The left button held still over Kelvora's own display panel for 4 s: auto-play stops.
read -r before after <<<"$(stage_hold $((stage_kx + 113)) $((stage_skin + 80)) 4)"
check "no click after the button was held ($before, then $after)" test "$before" = "$after"
# AutoPlay again, then `kelvora.exe --stop` as a key binding runs it: status 0 and not a word,
# the button shows AutoPlay again, and no click follows.
stage_autoplay "$away_x" "$away_y" || stage_fail "AutoPlay did not turn on again"
check "play goes on before the stop" stage_wait_clicks "$(stage_count clicks)" 2 120
xdotool mousemove "$away_x" "$away_y"
stop_status=0
stop_said=$("$root/scripts/wine-run.sh" "$work/kelvora/kelvora.exe" --stop 2>&1) || stop_status=$?
check "kelvora.exe --stop ends with status 0 (status $stop_status, said: $stop_said)" \
  test "$stop_status" = 0 -a -z "$stop_said"
sleep 0.5
before=$(stage_count clicks)
sleep 3
after=$(stage_count clicks)
check "no click after the stop command ($before, then $after)" test "$before" = "$after"
check "auto-play no longer runs" not_playing
stage_shot end >/dev/null
second=$(stage_state)
check "the new table's judgement is clean" verdict_clean "$second"
cp "$work/kelvora/DebugLog.txt" "$work/" 2>/dev/null || true
echo "at 100 %: $((SECONDS - start)) s"

# A browser on a scaled screen: the table's window standing in for Chromium (its class, its zoom
# levels, a copy named chrome.exe), the page drawn at the screen's scale, pixelated or smoothed,
# under Wine with the screen's dpi set. Kelvora (started again at that dpi) finds the page, steps
# the zoom down where a level undoes the scale (80 % at 125 %, two thirds at 150 %, 50 % at 200 %)
# or reads the scaled pixels (250 %), and plays one whole game by the rules with no miss; its own
# window shows the high-dpi layout. A case marked "later" (a scale Kelvora does not play yet)
# runs only with KELVORA_WINE_E2E_LATER=1.
scaled_cases=(
  # dpi canvas    seed when
  "120 pixelated 31 now"
  "144 smoothed 32 now"
  "192 pixelated 33 now"
  "240 smoothed 34 now"
)
mkdir -p "$work/browser"
cp "$bin/marivo-table.exe" "$work/browser/chrome.exe"
for case in "${scaled_cases[@]}"; do
  read -r dpi canvas seed when <<<"$case"
  name="$((dpi * 100 / 96)) % ($canvas)"
  if [ "$when" = later ] && [ "${KELVORA_WINE_E2E_LATER:-}" != 1 ]; then
    echo "not run: $name, a scale Kelvora does not seek yet (KELVORA_WINE_E2E_LATER=1 runs it)"
    continue
  fi
  t0=$SECONDS
  stage_dpi "$dpi"
  canvas_args=(--browser)
  [ "$canvas" = smoothed ] && canvas_args+=(--smooth)
  stage_table "$seed" "$(free_port)" "$table_x" 0 "$work/browser/chrome.exe" "${canvas_args[@]}"
  stage_kelvora "$work/kelvora" 0 0
  panel=$(stage_panel_sum)
  # Brought to the front, as a player brings the game there: the zoom keys go to it.
  xdotool windowactivate --sync "$stage_twin" 2>/dev/null || true
  xdotool mousemove "$away_x" "$away_y"
  if ! stage_wait_hint "$panel" 90; then
    stage_shot "dpi$dpi-not-found" >/dev/null
    check "$name: the page is found" false
    continue
  fi
  look=$(stage_kelvora_look "$(stage_shot "dpi$dpi-start")")
  echo "$look" | sed "s/^/  $name: /"
  check "$name: Kelvora's window drawn at the high-dpi sizes" \
    test -z "$(echo "$look" | grep -v ': 0\( \|$\)')"
  stage_autoplay "$away_x" "$away_y" || stage_fail "$name: AutoPlay did not turn on"
  check "$name: a whole game played" stage_wait_games 1 300
  stage_shot "dpi$dpi-played" >/dev/null
  json=$(stage_state)
  check "$name: the judgement is clean" verdict_clean "$json"
  grep -a 'kelvora: zoom' "$stage_out/kelvora.log" | tail -n 3 | sed "s/^/  $name: /" || true
  # Each case's log kept beside its screenshots: Kelvora is started again for the next.
  cp "$stage_out/kelvora.log" "$work/kelvora-dpi$dpi.log" 2>/dev/null || true
  echo "$name: $(xs_field "$json" clicks) clicks, $((SECONDS - t0)) s"
done
check "no press on the backdrop" test "$(stage_presses backdrop)" = 0

echo "kelvora_wine_e2e: $(xs_field "$first" games) + $(xs_field "$second" games) games," \
  "$(xs_field "$first" clicks) + $(xs_field "$second" clicks) clicks, $((SECONDS - start)) s;" \
  "screenshots in $work"
[ "$fails" = 0 ]
