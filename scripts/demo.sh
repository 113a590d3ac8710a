#!/usr/bin/env bash
# The demo: installs what is missing, builds, then shows the Marivo reference table in Chromium and
# starts Kelvora beside it on your X display (or, without one, on a private Xvfb display with
# openbox). Kelvora finds the page by itself and shows its hint in the display panel; the demo presses
# AutoPlay with a real pointer click, lets it play whole games (3 by default), then holds the
# mouse button still for a moment, which hands the mouse back: auto-play stops. At the end it
# prints the table's own judgement of every move and keeps screenshots in build/demo/.
# KELVORA_DEMO_SCALE=2 (or 1.25, 1.5, 1.75, 2.5, 3) shows it on a screen scaled for large text: the
# browser draws the page at that device scale, and Kelvora finds it there (zooming the page
# back to one pixel per page pixel where a zoom level does that exactly).
# KELVORA_DEMO_WINDOWS=1 tells the same story with the Windows programs under Wine, the table's
# own window in place of the browser (scripts/demo-windows.sh).
# KELVORA_DEMO_WAYLAND=1 tells it on a headless GNOME Wayland desktop, Chromium and Kelvora
# native there, the desktop's consent dialog answered by the demo (scripts/demo-wayland.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=x-session.sh
source "$root/scripts/x-session.sh"
if [ "${KELVORA_DEMO_WINDOWS:-}" = 1 ]; then exec "$root/scripts/demo-windows.sh"; fi
if [ "${KELVORA_DEMO_WAYLAND:-}" = 1 ]; then exec "$root/scripts/demo-wayland.sh"; fi
"$root/scripts/setup.sh"
"$root/scripts/build.sh" release
bin="$root/build/release/bin"
out="$root/build/demo"
games=${KELVORA_DEMO_GAMES:-3}
seed=${KELVORA_DEMO_SEED:-$((RANDOM % 10000))}
scale=${KELVORA_DEMO_SCALE:-1}
[[ "$scale" =~ ^[0-9]+(\.[0-9]+)?$ ]] || { echo "demo: KELVORA_DEMO_SCALE must be a number" >&2; exit 1; }
# Sizes at the natural scale times the device scale, rounded up.
scaled() { awk -v n="$1" -v s="$scale" 'BEGIN { v = n * s; printf "%d", (v == int(v)) ? v : int(v) + 1 }'; }
rm -rf "$out"
mkdir -p "$out/kelvora" "$out/config"

pids=()
browser=""
cleanup() {
  xdotool mouseup 1 2>/dev/null || true
  # The browser runs in a process group of its own, with all its helper processes.
  [ -n "$browser" ] && kill -- "-$browser" 2>/dev/null || true
  for pid in "${pids[@]}" "${xs_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$out/chromium-profile"
}
trap cleanup EXIT
fail() {
  echo "demo: $*" >&2
  exit 1
}
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  # Room for the browser at the device scale with Kelvora at its right.
  xs_open_display "$(($(scaled 1200) + 400))" "$(($(scaled 1000) + 200))" "$out" || fail "no X display"
  echo "demo: no X display given; using a private Xvfb display $DISPLAY"
fi

# The table's page, served on a loopback port with the table's judgement at /state.
"$bin/marivo-table" serve --seed "$seed" --port 0 >"$out/table.log" 2>&1 &
pids+=($!)
port=""
for _ in $(seq 100); do
  port=$(sed -n 's#.*serving on http://127.0.0.1:\([0-9]*\)/.*#\1#p' "$out/table.log")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || fail "the table did not start: $(cat "$out/table.log")"

# Chromium from a fresh profile, with the flags the tests use at the demo's device scale, as
# large as the screen allows with room for Kelvora at its right (its size is given in pixels
# of the natural scale).
read -r screen_w screen_h < <(xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*\)x\([0-9]*\).*/\1 \2/p')
room_w=$(awk -v n="$((screen_w - 260))" -v s="$scale" 'BEGIN { printf "%d", n / s }')
room_h=$(awk -v n="$((screen_h - 60))" -v s="$scale" 'BEGIN { printf "%d", n / s }')
browser_w=$((room_w < 1200 ? room_w : 1200))
browser_h=$((room_h < 1000 ? room_h : 1000))
mapfile -t flags < <(sed '/^#/d; /^$/d' "$root/scripts/chromium.flags" |
  sed "s/^--force-device-scale-factor=.*/--force-device-scale-factor=$scale/")
setsid chromium "${flags[@]}" --user-data-dir="$out/chromium-profile" \
  --window-size="$browser_w,$browser_h" --window-position=0,0 "http://127.0.0.1:$port/" \
  >"$out/chromium.log" 2>&1 &
browser=$!
page=$(xs_find_window '^Marivo' 60)
[ -n "$page" ] || fail "Chromium did not show the table's page: $(tail -n 5 "$out/chromium.log")"
state() {
  exec 6<>"/dev/tcp/127.0.0.1/$port" || return 1
  printf 'GET /state HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&6
  sed '1,/^\r\{0,1\}$/d' <&6
  exec 6<&-
}
echo "demo: the Marivo reference table (seed $seed) is open in Chromium at $scale x."

# Kelvora as a player starts it, from a folder of its own whose settings file asks for the
# fastest pace, game after game, and no start-up sound; its news ticker asks no site outside
# this machine.
cp "$bin/kelvora" "$out/kelvora/kelvora"
printf '%s\n' "$xs_watch_settings" >"$out/kelvora/Orvanti.ini"
XDG_CONFIG_HOME="$out/config" "$out/kelvora/kelvora" >"$out/kelvora.log" 2>&1 &
pids+=($!)
win=$(xs_find_window '^Kelvora 3\.2 - Zentro version$' 15)
[ -n "$win" ] || fail "Kelvora's window did not show: $(cat "$out/kelvora.log")"
# Beside the browser, then back to the page, as a player would.
xdotool windowmove "$win" "$(($(scaled "$browser_w") + 20))" 0
sleep 0.5
xdotool windowactivate --sync "$page" 2>/dev/null || true
echo "demo: Kelvora is running; it finds the page and shows its hint in the display panel."

# The window's client area: the menu bar, then the 328-pixel skin with AutoPlay at (119, 235)
# and the display panel at the top.
geometry() { xwininfo -id "$win" | sed -n "s/^ *$1: *\(-\{0,1\}[0-9]*\).*/\1/p"; }
wx=$(geometry 'Absolute upper-left X')
wy=$(geometry 'Absolute upper-left Y')
wh=$(geometry 'Height')
skin=$((wy + wh - 328))
autoplay_x=$((wx + 119 + 46)) autoplay_y=$((skin + 235 + 15))
panel_x=$((wx + 113)) panel_y=$((skin + 80))
shot() { import -window "$win" "$out/$1.png" 2>/dev/null && echo "demo: screenshot $out/$1.png"; }

import -window root "$out/start.png" 2>/dev/null && echo "demo: screenshot $out/start.png"

# Until Kelvora has found the page, its display panel shows the bare skin; then the hint.
convert "$root/resources/bitmaps/156.bmp" -crop 212x177+8+11 +repage "$out/empty-panel.png"
hinted=0
for _ in $(seq 60); do
  import -window root -crop "212x177+$((wx + 8))+$((skin + 11))" +repage "$out/panel.png" 2>/dev/null || true
  changed=$(compare -metric AE "$out/empty-panel.png" "$out/panel.png" null: 2>&1 || true)
  if [ "${changed%% *}" -gt 200 ] 2>/dev/null; then
    hinted=1
    break
  fi
  sleep 0.5
done
rm -f "$out/empty-panel.png" "$out/panel.png"
[ "$hinted" = 1 ] || fail "Kelvora did not find the page within 30 s: $(cat "$out/kelvora.log")"
# On a scaled screen Kelvora first finds the page scaled, then zooms it back where a zoom level
# does that exactly (a second after its zoom reset) and finds it again: AutoPlay waits for that.
[ "$scale" = 1 ] || sleep 5
shot kelvora-hint

xdotool mousemove "$autoplay_x" "$autoplay_y" click 1
xdotool mousemove "$((wx + 113))" "$((skin + 330))"
echo "demo: AutoPlay pressed; Kelvora plays $games games at its fastest pace."
deadline=$((SECONDS + 150 * games))
running_shot=0
while :; do
  json=$(state || true)
  played=$(xs_field "$json" games)
  clicks=$(xs_field "$json" clicks)
  if [ "$running_shot" = 0 ] && [ "${clicks:-0}" -ge 12 ]; then
    shot kelvora-playing
    running_shot=1
  fi
  [ "${played:-0}" -ge "$games" ] && break
  [ "$SECONDS" -lt "$deadline" ] || fail "only ${played:-0} of $games games were played in time"
  sleep 1
done
echo "demo: $played games played; holding the mouse button still hands the mouse back."

# Held still for 3 s, the button stops auto-play; no click reaches the table after that.
xdotool mousemove "$panel_x" "$panel_y" mousedown 1
xs_hold_again "$panel_x" "$panel_y"
sleep 3.5
before=$(xs_field "$(state)" clicks)
sleep 2
xdotool mouseup 1
json=$(state)
after=$(xs_field "$json" clicks)
if [ "$before" = "$after" ]; then
  echo "demo: auto-play stopped when the button was held."
else
  echo "demo: auto-play did not stop when the button was held ($before then $after clicks)" >&2
fi
sleep 1.5
shot kelvora-end
import -window root "$out/desktop.png" 2>/dev/null || true

echo "table: games $(xs_field "$json" games), tokens $(xs_field "$json" tokensTotal)," \
  "score on the table $(xs_field "$json" score), clicks $(xs_field "$json" clicks)," \
  "moves judged $(xs_field "$json" moves), off the rules $(xs_field "$json" offRule)," \
  "missed clicks $(xs_field "$json" misses)"
[ "$(xs_field "$json" offRule)" = 0 ] && [ "$(xs_field "$json" misses)" = 0 ] && [ "$before" = "$after" ]
