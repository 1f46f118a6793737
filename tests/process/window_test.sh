#!/usr/bin/env bash
# Runs the built program in a virtual X display without a window manager, as
# a player starts it the first time (no configuration): the picture must be
# letterboxed into the window the display really gave it, and the pointer
# must land where it is drawn. Then once more without SDL_AUDIODRIVER, as on
# a machine whose sound, if any, the engine has to find by itself.
# Usage: window_test.sh PROGRAM
# Exits 77 (skipped) where no virtual display can be made.
set -u
program=$1
bound=${WINDOW_TEST_SECONDS:-90}

for tool in xvfb-run xauth import convert xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done

if [[ ${1:-} != --inside ]]; then
  # Not 16:9, so that the picture has bars.
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --inside "$program"
fi
program=$2

unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
# Under X, SDL opens the desktop bus, whose library keeps its buffers to the
# end of the process; a sanitizer build's leak check covers the engine in the
# other tests, on the dummy drivers.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export TZ=UTC
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shot=$work/screen.png
bar="48 48 48"

fail() {
  echo "FAILED: $*"
  [[ -n ${pid:-} ]] && kill "$pid" 2>/dev/null
  [[ -s $work/errors ]] && sed 's/^/  stderr: /' "$work/errors"
  exit 1
}

# Starts the program on a fresh per-user folder.
start() {
  XDG_DATA_HOME=$(mktemp -d -p "$work")
  export XDG_DATA_HOME
  "$program" 2>"$work/errors" &
  pid=$!
  deadline=$((SECONDS + bound))
}

# SDL turns SIGTERM into a quit event, as when the window is closed.
close() {
  kill -TERM "$pid"
  wait "$pid"
  local status=$?
  [[ $status -eq 0 ]] || fail "exit status $status after closing, expected 0"
  grep -q "fatal error" "$work/errors" && fail "a fatal error"
  pid=""
}

# The colour of a screen pixel as "R G B", from the last screenshot.
pixel() {
  convert "$shot" -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
    sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}

# Where the 1920 x 1080 logical screen lies, from the size the program's
# window really has (SDL makes its first window anew for the renderer): one
# factor, centred; sets view_x, view_y, scale and window_box.
find_view() {
  local window X Y WIDTH HEIGHT SCREEN WINDOW
  window=$(xdotool search --onlyvisible --class tavlin 2>/dev/null | tail -1)
  [[ -n $window ]] || return 1
  eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)"
  [[ -n ${WIDTH:-} ]] || return 1
  read -r view_x view_y scale < <(awk -v x="$X" -v y="$Y" -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
    s = w / 1920; if (h / 1080 < s) s = h / 1080
    printf "%d %d %.6f\n", x + int((w - int(1920 * s)) / 2), y + int((h - int(1080 * s)) / 2), s }')
  window_box="$X $Y $WIDTH $HEIGHT"
}

# The screen point of a logical point.
screen_x() { awk -v v="$view_x" -v s="$scale" -v p="$1" 'BEGIN { printf "%d", v + p * s }'; }
screen_y() { awk -v v="$view_y" -v s="$scale" -v p="$1" 'BEGIN { printf "%d", v + p * s }'; }

# Whether the last screenshot shows the picture letterboxed: at each corner of
# the view, drawn inside and the bars' grey outside, where the window has room
# for bars.
letterboxed() {
  local x y inside_x inside_y wx wy ww wh
  find_view || return 1
  read -r wx wy ww wh <<<"$window_box"
  for corner in "0 0" "1920 0" "0 1080" "1920 1080"; do
    read -r x y <<<"$corner"
    x=$(screen_x "$x")
    y=$(screen_y "$y")
    inside_x=$((x == view_x ? x + 3 : x - 4))
    inside_y=$((y == view_y ? y + 3 : y - 4))
    [[ $(pixel "$inside_x" "$inside_y") != "$bar" ]] || return 1
    if ((view_y > wy)); then
      [[ $(pixel "$inside_x" $((y == view_y ? y - 4 : y + 3))) == "$bar" ]] || return 1
    fi
    if ((view_x > wx)); then
      [[ $(pixel $((x == view_x ? x - 4 : x + 3)) "$inside_y") == "$bar" ]] || return 1
    fi
  done
}

# Waits until the condition (a command run on each new screenshot) holds.
wait_for() {
  local what=$1
  shift
  while ((SECONDS < deadline)); do
    kill -0 "$pid" 2>/dev/null || fail "the program ended while waiting for $what"
    import -window root "$shot" 2>/dev/null && "$@" && return 0
    sleep 0.2
  done
  fail "no $what after ${bound} s"
}

# Whether the pointer's light fill (art/interface/cursor.svg) shows just below
# and right of a logical point, where the arrow's body lies.
light_near() {
  convert "$shot" -crop "16x16+$(screen_x "$1")+$(screen_y "$2")" -depth 8 txt:- 2>/dev/null |
    grep -q "#FBF1DC"
}
pointer_at() { light_near "$1" "$2" && ! light_near "$3" "$4"; }

# The first start, with the audio driver the caller chose (dummy in the tests).
start
wait_for "letterboxed frame" letterboxed
# The engine's own pointer, a light arrow with its tip at the mouse, shows
# once the opening scene has given the player control.
xdotool mousemove "$(screen_x 1300)" "$(screen_y 700)"
wait_for "pointer at 1300, 700" pointer_at 1300 700 600 400
xdotool mousemove "$(screen_x 600)" "$(screen_y 400)"
wait_for "pointer at 600, 400" pointer_at 600 400 1300 700
close
echo "passed: letterboxed in the window $window_box, the pointer where it is drawn"

# Once more without SDL_AUDIODRIVER: a machine without sound plays silently.
unset SDL_AUDIODRIVER
start
wait_for "letterboxed frame without SDL_AUDIODRIVER" letterboxed
close
grep "^Tavlin" "$work/errors"
echo "passed: without SDL_AUDIODRIVER"
