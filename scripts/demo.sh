#!/usr/bin/env bash
# The demo: installs what is missing, builds, then lets Kelvora play the Marivo reference table
# on your X display (or, without one, on a private Xvfb display with openbox): it finds the
# table's window, reads it, and plays three whole games with synthetic clicks. At the end it
# prints the table's own judgement of every move and saves a screenshot.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" release
bin="$root/build/release/bin"
out="$root/build/demo"
mkdir -p "$out"
games=${KELVORA_DEMO_GAMES:-3}
seed=${KELVORA_DEMO_SEED:-$((RANDOM % 10000))}

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  fdfile="$out/display"
  : > "$fdfile"
  Xvfb -displayfd 5 -screen 0 1600x1000x24 -nolisten tcp 5>"$fdfile" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.1; done
  export DISPLAY=":$(head -n1 "$fdfile")"
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  echo "demo: no X display given; using a private Xvfb display $DISPLAY"
fi

"$bin/marivo-table" window --seed "$seed" --port 0 >"$out/table.log" 2>&1 &
pids+=($!)
port=""
for _ in $(seq 100); do
  port=$(sed -n 's#.*serving on http://127.0.0.1:\([0-9]*\)/.*#\1#p' "$out/table.log")
  [ -n "$port" ] && break
  sleep 0.1
done
echo "demo: the Marivo reference table (seed $seed) is open; Kelvora takes over in a moment."
"$bin/kelvora-autoplay" --games "$games" --speed 1 | sed 's/^/kelvora: /'

state() {
  exec 6<>"/dev/tcp/127.0.0.1/$port" || return 1
  printf 'GET /state HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&6
  sed '1,/^\r\{0,1\}$/d' <&6
  exec 6<&-
}
json=""
[ -n "$port" ] && json=$(state || true)
if [ -n "$json" ]; then
  field() { sed -n "s/.*\"$1\":\([0-9]*\).*/\1/p" <<<"$json"; }
  echo "table: games $(field games), tokens $(field tokensTotal), clicks $(field clicks)," \
       "moves judged $(field moves), off the rules $(field offRule), missed clicks $(field misses)"
fi
win=$(xdotool search --classname '^marivo-table$' 2>/dev/null | head -n1 || true)
if import -window "${win:-root}" "$out/kelvora-demo.png" 2>/dev/null; then
  echo "demo: screenshot in $out/kelvora-demo.png"
fi
