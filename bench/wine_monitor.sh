#!/usr/bin/env bash
# kelvora.exe's cost while it monitors under Wine: the table's window (marivo-table.exe) shown and
# found, auto-play off, on a private Xvfb with openbox (scripts/wine-stage.sh). After the hint
# shows and 10 s more, samples for SPAN seconds (default 60): CPU share of one core and resident
# memory (VmRSS at the end, largest each second) of kelvora.exe's process, of all processes of
# the Wine prefix (wineserver, Wine's services and desktop, kelvora.exe; the table's process
# left out) and Xvfb's CPU share.
#   bench/wine_monitor.sh [BIN_DIR] [SPAN]
# With WINE_MONITOR_KEEP=DIR the stage's logs are kept in DIR; run with WINEDEBUG=+server, the
# Wine server's trace is in DIR/table.log (the table is the prefix's first program), and the
# lines written during the span are those between the two numbers printed as "trace lines".
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/windows/bin}
span=${2:-60}
stage_name=wine_monitor
# shellcheck source=../scripts/wine-stage.sh
source "$root/scripts/wine-stage.sh"
out=$(mktemp -d)
stage_open "$bin" "$out" 1280 1024
stage_table 4242 "$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')" 260 0
stage_kelvora "$out/kelvora" 0 0
panel=$(stage_panel_sum)
stage_wait_hint "$panel" 120 || echo "wine_monitor: no hint seen (it may have shown before the first look)"
sleep 10
hz=$(getconf CLK_TCK)
# The processes of this stage's Wine prefix, the table's, Xvfb and openbox left out.
prefix_pids() {
  local p
  for p in $(pgrep -u "$(id -u)" .); do
    case " $stage_table_pid ${xs_pids[*]} ${stage_pids[*]} " in *" $p "*) continue ;; esac
    { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && echo "$p"
  done
}
ticks() { local t=0 p; for p in "$@"; do t=$((t + $(awk '{ print $14 + $15 }' "/proc/$p/stat" 2>/dev/null || echo 0))); done; echo $t; }
rss() { local t=0 p; for p in "$@"; do t=$((t + $(awk '/^VmRSS/ { print $2 }' "/proc/$p/status" 2>/dev/null || echo 0))); done; echo $t; }
mapfile -t wine < <(prefix_pids)
k=$stage_kelvora_pid
server=$(for p in "${wine[@]}"; do [ "$(cat "/proc/$p/comm" 2>/dev/null)" = wineserver64 ] && echo "$p"; done || true)
k0=$(ticks "$k") w0=$(ticks "${wine[@]}") x0=$(ticks "$xs_xvfb") s0=$(ticks $server) t0=$(date +%s.%N)
l0=$(wc -l <"$out/table.log")
kpeak=0 wpeak=0
for _ in $(seq "$span"); do
  sleep 1
  r=$(rss "$k"); [ "$r" -gt "$kpeak" ] && kpeak=$r
  r=$(rss "${wine[@]}"); [ "$r" -gt "$wpeak" ] && wpeak=$r
done
k1=$(ticks "$k") w1=$(ticks "${wine[@]}") x1=$(ticks "$xs_xvfb") s1=$(ticks $server) t1=$(date +%s.%N)
l1=$(wc -l <"$out/table.log")
clicks=$(stage_count clicks)
awk -v s="$(echo "$t1 - $t0" | bc)" -v hz="$hz" -v k=$((k1 - k0)) -v w=$((w1 - w0)) -v x=$((x1 - x0)) -v sv=$((s1 - s0)) \
  -v kr="$(rss "$k")" -v kp="$kpeak" -v wr="$(rss "${wine[@]}")" -v wp="$wpeak" -v n="${#wine[@]}" 'BEGIN {
  printf "span %.1f s\n", s
  printf "kelvora.exe: %.2f %% of a core, RSS %.1f MiB (peak %.1f MiB)\n", 100 * k / hz / s, kr / 1024, kp / 1024
  printf "Wine prefix (%d processes with kelvora.exe): %.2f %% of a core, RSS %.1f MiB (peak %.1f MiB)\n", n, 100 * w / hz / s, wr / 1024, wp / 1024
  printf "wineserver: %.2f %% of a core\n", 100 * sv / hz / s
  printf "Xvfb: %.2f %% of a core\n", 100 * x / hz / s }'
echo "table clicks during the run: $clicks"
echo "trace lines $l0 $l1"
ps -o pid,comm,args -p "$(IFS=,; echo "${wine[*]}")" | cut -c1-100
[ -n "${WINE_MONITOR_KEEP:-}" ] && cp -r "$out" "$WINE_MONITOR_KEEP"
rm -rf "$out"
