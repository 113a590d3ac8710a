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

port=$((20000 + RANDOM % 20000))
"$bin/marivo-table" window --seed "$seed" --port "$port" >"$out/table.log" 2>&1 &
pids+=($!)
echo "demo: the Marivo reference table (seed $seed) is open; Kelvora takes over in a moment."
sleep 2
"$bin/kelvora-autoplay" --games "$games" --speed 1 | sed 's/^/kelvora: /'

state() {
  exec 6<>"/dev/tcp/127.0.0.1/$port" || return 1
  printf 'GET /state HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&6
  sed '1,/^\r\{0,1\}$/d' <&6
  exec 6<&-
}
json=$(state || true)
if [ -n "$json" ]; then
  field() { sed -n "s/.*\"$1\":\([0-9]*\).*/\1/p" <<<"$json"; }
  echo "table: games $(field games), tokens $(field tokensTotal), clicks $(field clicks)," \
       "moves judged $(field moves), off the rules $(field offRule), missed clicks $(field misses)"
fi
if import -window root "$out/kelvora-demo.png" 2>/dev/null; then
  echo "demo: screenshot in $out/kelvora-demo.png"
fi
