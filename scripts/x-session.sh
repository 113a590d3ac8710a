# shellcheck shell=bash
# A private X display, the X tools and the settings the whole-program scripts share (demo.sh,
# wine-stage.sh). Sourced, not run. Needs Xvfb, openbox, xprop and xdotool.

# Processes started here (Xvfb, openbox), for the caller's clean-up to end; Xvfb's alone.
xs_pids=()
xs_xvfb=""

# A private Xvfb of WIDTH x HEIGHT with openbox (OPENBOX_CONFIG when given, else its default),
# managing the screen before it returns; DISPLAY exported; Xvfb's output in OUT_DIR/xvfb.log.
# Returns 1 with a message on stderr when Xvfb did not start.
xs_open_display() {
  local fdfile="$3/display"
  : >"$fdfile"
  Xvfb -displayfd 5 -screen 0 "${1}x${2}x24" -nolisten tcp -noreset 5>"$fdfile" \
    >"$3/xvfb.log" 2>&1 &
  xs_xvfb=$!
  xs_pids+=($!)
  for _ in $(seq 200); do [ -s "$fdfile" ] && break; sleep 0.05; done
  if [ ! -s "$fdfile" ]; then
    echo "Xvfb did not start: $(cat "$3/xvfb.log")" >&2
    return 1
  fi
  DISPLAY=":$(head -n1 "$fdfile")"
  export DISPLAY
  openbox --sm-disable ${4:+--config-file "$4"} >/dev/null 2>&1 &
  xs_pids+=($!)
  # openbox manages the screen once it names itself on the root window.
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
}

# The first visible window whose name matches PATTERN, looked for every 0.1 s for up to SECONDS;
# prints nothing when none showed.
xs_find_window() {
  local id=""
  for _ in $(seq $(($2 * 10))); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}

# The settings file a player would choose to watch Kelvora play: fastest pace, game after game
# with no time limit, the hint always shown, no start-up sound, on top, and a news ticker that
# asks no site outside this machine.
xs_watch_settings='[SPEED]
PlaySpeed:=1
[GENERAL]
AlwaysHint:=1
MinimizeToTray:=0
AlwaysOnTop:=1
[AUTO-PLAY]
AlwaysPlayAgain:=1
PlayTime:=6
[SOUND]
PlaySoundOnStart:=0
PlaySoundOnStart2:=0
[WEB]
MakerSite:=http://127.0.0.1:9'

# One whole-number field of a JSON document such as the table's /state (games, clicks, ...).
xs_field() { sed -n "s/.*\"$2\":\([0-9]*\).*/\1/p" <<<"$1"; }

# The left button, just pressed at (X, Y), pressed there again five times over the next second.
# On X, xdotool presses through the same XTest device Kelvora clicks with, so a click of
# Kelvora's that was under way as the button went down lets it up again and puts the pointer back
# (a player's mouse is a device of its own, which a synthetic release leaves held). Once it sees
# the button down Kelvora clicks no more; a press of a button already down changes nothing.
xs_hold_again() {
  local _
  for _ in 1 2 3 4 5; do
    sleep 0.2
    xdotool mousemove "$1" "$2" mousedown 1
  done
}
