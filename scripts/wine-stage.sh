# The Windows programs side by side under Wine on a private X display, for the shell scripts that
# show or test them whole (tests/wine_e2e, demo.sh with KELVORA_DEMO_WINDOWS=1). Sourced, not run:
#   source scripts/wine-stage.sh; stage_open BIN_DIR OUT_DIR WIDTH HEIGHT
# then stage_table, stage_kelvora, stage_autoplay, stage_wait_games, stage_hold ...; stage_close
# (also on EXIT) ends what the stage started. Needs Xvfb, openbox, xdotool, xwininfo, curl and
# ImageMagick's import. The Wine prefix is wine-prefix-xvfb/ beside BIN_DIR (KELVORA_WINEPREFIX
# overrides), shared with scripts/wine-xvfb-run.sh: runs take turns on its lock, and each starts a
# fresh Wine server so that Wine's desktop opens on the stage's display.

stage_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=x-session.sh
source "$stage_root/scripts/x-session.sh"
stage_pids=()
stage_table_pid=""
stage_kelvora_pid=""
# Kelvora's window and where its skin is: the menu bar, then the 328-pixel skin with AutoPlay's
# centre at (165, 250) and the display panel's inside from (8, 11) to (220, 188).
stage_kwin="" stage_kx=0 stage_ky=0 stage_kw=0 stage_skin=0
stage_twin="" stage_port=""

stage_fail() {
  echo "${stage_name:-stage}: $*" >&2
  exit 1
}

# A window's absolute position and size: "x y width height".
stage_geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF }
    END { if (w != "") print x, y, w, h }'
}

# A private Xvfb of WIDTH x HEIGHT with openbox, DISPLAY set to it, the Wine prefix taken.
stage_open() {
  stage_bin=$1
  stage_out=$2
  mkdir -p "$stage_out"
  export WINEPREFIX=${KELVORA_WINEPREFIX:-$(cd "$stage_bin/.." && pwd)/wine-prefix-xvfb}
  export KELVORA_WINEPREFIX=$WINEPREFIX
  export WINEDEBUG=${WINEDEBUG:--all}
  trap stage_close EXIT
  exec 8>"$WINEPREFIX.run-lock"
  flock 8
  # openbox as configured by default, with the windows titled stage-cover kept above the others.
  sed 's#^<applications>$#&<application title="stage-cover*"><layer>above</layer></application>#' \
    /etc/xdg/openbox/rc.xml >"$stage_out/openbox.xml"
  xs_open_display "$3" "$4" "$stage_out" "$stage_out/openbox.xml" || stage_fail "no X display"
  wineserver -k >/dev/null 2>&1 || true
}

# Ends everything the stage started: Wine's server of the prefix, then the X programs and Xvfb.
stage_close() {
  xdotool mouseup 1 >/dev/null 2>&1 || true
  wineserver -k >/dev/null 2>&1 || true
  if [ "${stage_dpi_set:-96}" != 96 ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 || true
    wineserver -k >/dev/null 2>&1 || true
  fi
  local pid
  for pid in "${stage_pids[@]}" "${xs_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}

# The table's /state document; one counter of it (games, clicks, offRule, misses, ...).
stage_state() { curl -s --max-time 5 "http://127.0.0.1:$stage_port/state" || true; }
stage_count() { xs_field "$(stage_state)" "$1"; }

# marivo-table.exe window on a loopback port (SEED, PORT), its window moved to (X, Y); sets
# stage_twin and stage_port. After them: the program to start instead (a copy of the table under
# another name) and more words for its command line.
stage_table() {
  local seed=$1 port=$2 x=$3 y=$4 exe=${5:-$stage_bin/marivo-table.exe} log="$stage_out/table.log"
  shift $(($# < 5 ? $# : 5))
  "$stage_root/scripts/wine-run.sh" "$exe" window --seed "$seed" --port "$port" "$@" \
    >>"$log" 2>&1 &
  stage_table_pid=$!
  stage_port=$port
  stage_twin=$(xs_find_window '^Marivo$' 60)
  [ -n "$stage_twin" ] || stage_fail "the table's window did not show: $(tail -n 5 "$log")"
  for _ in $(seq 100); do [ -n "$(stage_count games)" ] && break; sleep 0.2; done
  [ -n "$(stage_count games)" ] || stage_fail "the table does not answer on port $port"
  xdotool windowmove --sync "$stage_twin" "$x" "$y" 2>/dev/null || true
}

# Ends the table's program (as a crash would: its Wine process killed).
stage_kill_table() {
  # wine-run.sh execs Wine, whose loader keeps the process id: the id started is the program's.
  kill -9 "$stage_table_pid" 2>/dev/null || true
  wait "$stage_table_pid" 2>/dev/null || true
  stage_table_pid=""
  for _ in $(seq 100); do
    [ -z "$(xdotool search --onlyvisible --name '^Marivo$' 2>/dev/null)" ] && return 0
    sleep 0.2
  done
  stage_fail "the table's window stayed after its program was killed"
}

# kelvora.exe as a player starts it: a copy in DIR with its own "Orvanti.ini", its window moved
# to (X, Y); sets stage_kwin and where its skin lies.
stage_kelvora() {
  local dir=$1 x=$2 y=$3
  mkdir -p "$dir"
  cp "$stage_bin/kelvora.exe" "$dir/kelvora.exe"
  printf '%s\n' "$xs_watch_settings" >"$dir/Orvanti.ini"
  (cd "$dir" && exec "$stage_root/scripts/wine-run.sh" "$dir/kelvora.exe") \
    >"$stage_out/kelvora.log" 2>&1 &
  stage_kelvora_pid=$!
  stage_kwin=$(xs_find_window '^Kelvora 3\.2 - Zentro version$' 60)
  [ -n "$stage_kwin" ] || stage_fail "Kelvora's window did not show: $(tail -n 5 "$stage_out/kelvora.log")"
  xdotool windowmove --sync "$stage_kwin" "$x" "$y" 2>/dev/null || true
  sleep 0.5
  stage_locate_kelvora
}

stage_locate_kelvora() {
  local g
  g=$(stage_geometry "$stage_kwin")
  [ -n "$g" ] || stage_fail "Kelvora's window has no geometry"
  read -r stage_kx stage_ky stage_kw kh <<<"$g"
  stage_skin=$((stage_ky + kh - 328))
}

# A window of xev at GEOMETRY (WxH+X+Y) named NAME, writing the button events it gets to
# OUT_DIR/NAME.events; waits until it shows.
stage_xev() {
  xev -geometry "$1" -name "$2" -event button >"$stage_out/$2.events" 2>&1 &
  stage_pids+=($!)
  local id=""
  for _ in $(seq 100); do
    id=$(xdotool search --name "^$2\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q IsViewable && return 0
    sleep 0.2
  done
  stage_fail "the window $2 did not show: $(cat "$stage_out/$2.events")"
}
# The presses the xev window NAME got.
stage_presses() { grep -c '^ButtonPress' "$stage_out/$1.events" || true; }

# Screen shots: the whole screen, or a window.
stage_shot() { import -window root "$stage_out/$1.png" 2>/dev/null && echo "$stage_out/$1.png"; }

# Whether auto-play runs: Kelvora's Play Hint button shows its disabled picture (bitmap 162)
# exactly while it does. Not AutoPlay's own look: its hover or pressed picture, repainted late
# after a click, changes it as much as auto-play turning on does.
stage_playing() {
  local shot="$stage_out/play-hint.png" differing
  import -window root -crop "92x30+$((stage_kx + 15))+$((stage_skin + 269))" +repage "$shot" \
    2>/dev/null || return 1
  differing=$(compare -metric AE "$shot" "$stage_root/resources/bitmaps/162.bmp" null: 2>&1 |
    cut -d' ' -f1)
  [ "$differing" = 0 ]
}
# A picture of Kelvora's display panel.
stage_panel_sum() {
  import -window root -crop "212x177+$((stage_kx + 8))+$((stage_skin + 11))" +repage rgb:- \
    2>/dev/null | md5sum | cut -c1-32
}

# Waits until Kelvora's display panel changes from what it showed at first (the hint for a game
# found), up to TRIES half-seconds.
stage_wait_hint() {
  local before=$1 tries=$2
  for _ in $(seq "$tries"); do
    [ "$(stage_panel_sum)" != "$before" ] && return 0
    sleep 0.5
  done
  return 1
}

# A real pointer click (XTest) on AutoPlay until auto-play runs, up to 5 clicks (a click while
# the game is not found, or while its page is being redrawn after a zoom key, leaves it off).
# Clicked again only while it is still off: a click answered late would be undone by another.
stage_autoplay() {
  local away_x=$1 away_y=$2
  for _ in 1 2 3 4 5; do
    stage_playing && return 0
    xdotool mousemove "$((stage_kx + 165))" "$((stage_skin + 250))" sleep 0.1 click 1
    xdotool mousemove "$away_x" "$away_y"
    for _ in $(seq 10); do
      stage_playing && return 0
      sleep 0.2
    done
    sleep 2
  done
  stage_playing
}

# Waits until the table counts GAMES games, up to SECONDS seconds.
stage_wait_games() {
  local games=$1 deadline=$((SECONDS + $2)) played
  while :; do
    played=$(stage_count games)
    [ "${played:-0}" -ge "$games" ] && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 1
  done
}

# Waits until the table counts N more clicks than BEFORE, up to SECONDS seconds.
stage_wait_clicks() {
  local before=$1 more=$2 deadline=$((SECONDS + $3)) now
  while :; do
    now=$(stage_count clicks)
    [ "${now:-0}" -ge $((before + more)) ] && return 0
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.5
  done
}

# The left button held still at (X, Y) for HOLD seconds, then released; prints the table's
# clicks when released and 2 s later ("before after").
stage_hold() {
  local x=$1 y=$2 hold=$3 before after
  xdotool mousemove "$x" "$y" sleep 0.2 mousedown 1
  sleep "$hold"
  before=$(stage_count clicks)
  sleep 0.5
  xdotool mouseup 1
  sleep 2
  after=$(stage_count clicks)
  echo "$before $after"
}

# The table's verdict in one line.
stage_verdict() {
  local json=$1
  echo "table: games $(xs_field "$json" games), clicks $(xs_field "$json" clicks)," \
    "moves judged $(xs_field "$json" moves), off the rules $(xs_field "$json" offRule)," \
    "missed clicks $(xs_field "$json" misses)"
}

# The screen's dpi for the programs the stage starts next (Wine's LogPixels: 96, 120, 144, 192,
# 240 ...): Wine's server is ended (with every program of the prefix) and the value written; each
# Wine process takes it when it starts. stage_close puts 96 back, for the tests after.
stage_dpi() {
  wineserver -k >/dev/null 2>&1 || true
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1 ||
    stage_fail "cannot set the screen's dpi to $1"
  stage_dpi_set=$1
}

# What of Kelvora's skin a screenshot (PNG) does not show as designed, one "what: count" line
# per part (0 where all is right): the skin's first 11 rows over the client area's width (above
# 96 dpi the whole window is 1.03 skin widths, 233 pixels, and the client area what the frame
# leaves of it, at most the skin's), the four buttons' pictures, and the status texts
# ("Games: N" white in slot 2, the search's word dark in slot 0; missing under 20 pixels).
stage_kelvora_look() {
  local shot=$1 bitmaps="$stage_root/resources/bitmaps" x=$stage_kx y=$stage_skin
  local id bx by columns=$((stage_kw < 227 ? stage_kw : 227))
  crop_diff() {  # crop_diff W H SKIN_X SKIN_Y PICTURE PICTURE_X PICTURE_Y
    convert "$shot" -crop "$1x$2+$((x + $3))+$((y + $4))" +repage "$stage_out/look-a.png"
    convert "$5" -crop "$1x$2+$6+$7" +repage "$stage_out/look-b.png"
    compare -metric AE "$stage_out/look-a.png" "$stage_out/look-b.png" null: 2>&1 | cut -d' ' -f1
  }
  echo "client area wider than the skin: $((stage_kw > 227 ? 1 : 0)) ($stage_kw pixels)"
  echo "skin rows 0-10: $(crop_diff "$columns" 11 0 0 "$bitmaps/156.bmp" 0 0)"
  while read -r id bx by; do
    echo "button $id: $(crop_diff 92 30 "$bx" "$by" "$bitmaps/$id.bmp" 0 0)"
  done <<<"147 15 235
144 15 269
150 119 235
138 119 269"
  text_pixels() {  # text_pixels W H SKIN_X SKIN_Y white|dark
    local op='-threshold 78%' neg=''
    [ "$5" = dark ] && op='-threshold 31%' neg='-negate'
    convert "$shot" -crop "$1x$2+$((x + $3))+$((y + $4))" +repage -channel RGB $op $neg \
      -separate -evaluate-sequence min -format '%[fx:round(mean*w*h)]' info:
  }
  local games search
  games=$(text_pixels 102 13 18 190 white)
  search=$(text_pixels 143 17 9 309 dark)
  echo "status slot 2 text missing: $([ "$games" -ge 20 ] && echo 0 || echo 1) ($games pixels)"
  echo "status slot 0 text missing: $([ "$search" -ge 20 ] && echo 0 || echo 1) ($search pixels)"
}
