#!/usr/bin/env bash
# Runs the built program in a virtual X display without a window manager.
#   play PROGRAM: as a player starts it the first time (no configuration),
#     the picture must be letterboxed into the window the display really
#     gave it, and once the player skips the opening scene the pointer
#     must land where it is drawn. Then once more without SDL_AUDIODRIVER,
#     as on a machine whose sound, if any, the engine has to find by
#     itself.
#   fatal PROGRAM PACK TREE: a game that stops on a fatal error shows the
#     message in a box over its window; closing the box ends the program
#     with status 1 (the game is made as in lost_room.sh).
#   fatal_signal PROGRAM PACK TREE: SIGTERM, then SIGINT, sent while that
#     box is up end the program at once with status 1.
#   fatal_wide PROGRAM PACK TREE: the same box for a message of hundreds of
#     characters (a room of a very long name) is wrapped to fit the screen,
#     never cut at its sides.
#   restored PROGRAM: under a window manager, a window size kept from a
#     larger screen (2500 x 800, or a side larger than any window) opens in
#     the game's 16:9 shape, whole on this screen and as wide as half of it
#     at least; ended, the settings keep the size it opened at.
#   destroyed PROGRAM: under a window manager, Alt+Enter takes the game out
#     of full screen, then another program destroys its window: the game
#     ends as when its window is closed, status 0, the settings written
#     with the change, and no X error ends it first. Then a start whose
#     window is destroyed as soon as it shows (the program stopped
#     meanwhile, so that its next frame meets the destroyed window, and
#     PRELOAD preloaded into it, so that the drawing of that frame crashes
#     every time): it ends the same way.
#   closed PROGRAM GAMES: under a window manager, a game that saves as it
#     starts and plays on (the game a_plays that saving_test.sh made into
#     GAMES from the starter game), its window closed with Alt+F4: its end
#     keeps the progress as Quit keeps it (way_out_keeps_progress).
#   display_killed PROGRAM GAMES: the same game, whose client another
#     program kills (the display's connection breaks): it ends as when its
#     window is closed, not by the X library's own end.
# Usage: window_test.sh play|restored PROGRAM
#        window_test.sh destroyed PROGRAM PRELOAD
#        window_test.sh fatal|fatal_signal|fatal_wide PROGRAM PACK TREE
#        window_test.sh closed|display_killed PROGRAM GAMES
# Exits 77 (skipped) where no virtual display can be made.
set -u
bound=${WINDOW_TEST_SECONDS:-90}

mode=$1
program=$2
tools=(Xvfb import xdotool xwininfo xprop xdpyinfo od)
[[ $mode == destroyed || $mode == closed || $mode == restored ]] && tools+=(openbox)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done

# The screen: not 16:9, so that the picture has bars.
width=1280
height=1024

source "$(dirname "$0")/temporary.sh"
source "$(dirname "$0")/saving_game.sh"
make_temporary work -d
trap 'stop_display; rm -rf "$work"' EXIT
# A home of the program's own, holding a file of the player's; whatever
# the runs change in it (a library that writes into the home rather than
# its XDG folder) fails the test.
own_home "$work"
echo "a file of the player's" >"$HOME/.profile"
home_listing() {
  find "$HOME" -mindepth 1 -printf '%P %y %s %T@\n' | sort
}
home_before=$(home_listing)

# Each run has a display of its own: Xvfb picks a free number itself, taking
# its sockets atomically (the abstract one claims the number: with
# -displayfd no lock file is written), and tells it on a pipe once clients
# can connect (a number picked by looking for a free one, as xvfb-run -a
# does, may be taken by another server started at the same moment). It never
# resets: by default an X server resets when its last client leaves, and
# drops the connections that arrive meanwhile, so that a program connecting
# just as another client left (a screenshot's, the run before it) found no
# display at random. A display
# that does not start, or dies under the program, is the machine's failure,
# not the program's: the run is made again on a new display.
display_failed=75
# The X server compiles its keyboard map with xkbcomp into the system's
# folder for that (/var/lib/xkb, or /tmp where that cannot be written),
# fixed when the server was built: no option moves it. Where the test may
# make a mount namespace (as root, or in a user namespace of its own), the
# server runs in one where a folder of the test's own stands at that place,
# and its keymaps go with the test's folder.
keymaps=/var/lib/xkb
own_keymaps=()
mkdir "$work/keymaps"
if [[ -d $keymaps ]]; then
  for namespace in -m -rm; do
    if unshare "$namespace" mount --bind "$work/keymaps" "$keymaps" 2>/dev/null; then
      own_keymaps=(unshare "$namespace" sh -c 'mount --bind "$0" "$1" && shift && exec "$@"' "$work/keymaps" "$keymaps")
      break
    fi
  done
fi
start_display() {
  local number
  rm -f "$work/display"
  mkfifo "$work/display" || return 1
  "${own_keymaps[@]}" Xvfb -displayfd 3 -nolisten tcp -noreset -screen 0 "${width}x${height}x24" \
    3>"$work/display" >"$work/display.log" 2>&1 &
  display_pid=$!
  read -r -t "$bound" number <"$work/display"
  [[ $number =~ ^[0-9]+$ ]] || return 1
  export DISPLAY=:$number
  unset XAUTHORITY
}
stop_display() {
  [[ -n ${display_pid:-} ]] || return 0
  kill "$display_pid" 2>/dev/null
  wait "$display_pid" 2>/dev/null
  display_pid=""
}
# Whether the display still answers.
display_lives() {
  kill -0 "$display_pid" 2>/dev/null && xdpyinfo >/dev/null 2>&1
}

unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
# Under X, SDL opens the desktop bus, whose library keeps its buffers to the
# end of the process; a sanitizer build's leak check covers the engine in the
# other tests, on the dummy drivers.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export TZ=UTC
shot=$work/screen.rgb
bar="48 48 48"

# A failure while the display no longer answers is the display's.
fail() {
  [[ -n ${pid:-} ]] && kill "$pid" 2>/dev/null
  if ! display_lives; then
    echo "the display $DISPLAY failed ($*)"
    sed 's/^/  Xvfb: /' "$work/display.log"
    exit "$display_failed"
  fi
  echo "FAILED: $*"
  [[ -s $work/errors ]] && sed 's/^/  stderr: /' "$work/errors"
  exit 1
}

# Starts the program (the command given) on a fresh per-user folder.
start() {
  make_temporary XDG_DATA_HOME -d -p "$work"
  export XDG_DATA_HOME
  "$@" 2>"$work/errors" &
  pid=$!
}

# The engine ends a game in play on SIGTERM as when its window is closed.
close() {
  kill -TERM "$pid"
  wait "$pid"
  local status=$?
  [[ $status -eq 0 ]] || fail "exit status $status after closing, expected 0"
  grep -q "fatal error" "$work/errors" && fail "a fatal error"
  pid=""
}

# A screenshot as raw RGB bytes, row by row: cheap to take and to read, so
# that the polling takes little from a busy machine.
shoot() {
  import -window root -depth 8 "rgb:$shot" 2>/dev/null
}

# The colour of a screen pixel as "R G B", from the last screenshot; nothing
# off the screen.
pixel() {
  (($1 >= 0 && $1 < width && $2 >= 0 && $2 < height)) || return 0
  od -An -tu1 -j $((($2 * width + $1) * 3)) -N3 "$shot" | awk '{ print $1, $2, $3 }'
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
  find_view && shoot || return 1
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

# Waits until the condition (a command) holds. Each wait has its own bound:
# on a busy machine every step is slow. A condition that reads pixels takes
# its own screenshot: the others ask the display alone, which costs little.
wait_for() {
  local what=$1 deadline=$((SECONDS + bound))
  shift
  while ((SECONDS < deadline)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      fail "the program ended (exit status $?) while waiting for $what"
    fi
    "$@" && return 0
    sleep 0.2
  done
  fail "no $what after ${bound} s"
}

# Whether the pointer's light fill (art/interface/cursor.svg, FBF1DC) shows
# just below and right of a logical point, where the arrow's body lies: in
# the 16 x 16 pixels from there.
light_near() {
  local x y
  x=$(screen_x "$1")
  y=$(screen_y "$2")
  od -An -v -tu1 -w3 -j $((y * width * 3)) -N $((16 * width * 3)) "$shot" |
    awk -v x="$x" -v w="$width" '
      { c = (NR - 1) % w }
      c >= x && c < x + 16 && $1 == 251 && $2 == 241 && $3 == 220 { found = 1; exit }
      END { exit !found }'
}
pointer_at() { shoot && light_near "$1" "$2" && ! light_near "$3" "$4"; }
# pointer_at, and until it holds the player presses Escape (over the window,
# which has the keyboard without a window manager) every two seconds: in a
# cutscene a first press shows the notice to press again, the next skips
# the scene; a press before the scene may go unheard. A press comes only
# while no pointer shows, that is before the player has control, where
# Escape would open the menu.
skipping_to_pointer_at() {
  pointer_at "$@" && return 0
  if ((SECONDS >= next_press)); then
    xdotool key Escape
    next_press=$((SECONDS + 2))
  fi
  return 1
}

play() {
  # The first start, with the audio driver the caller chose (dummy in the tests).
  start "$program"
  wait_for "letterboxed frame" letterboxed
  # The engine's own pointer, a light arrow with its tip at the mouse, shows
  # once the opening scene has given the player control. Both points are on
  # bare ground and sky, far from every object, exit and line of the yard:
  # over an object the pointer takes another picture, and its label is
  # drawn beside it. The player skips the scene: played whole, its frames
  # drawn in software took three quarters of the test's time.
  xdotool mousemove "$(screen_x 1600)" "$(screen_y 950)"
  next_press=0
  wait_for "pointer at 1600, 950" skipping_to_pointer_at 1600 950 600 400
  xdotool mousemove "$(screen_x 600)" "$(screen_y 400)"
  wait_for "pointer at 600, 400" pointer_at 600 400 1600 950
  close
  echo "passed: letterboxed in the window $window_box, the pointer where it is drawn"

  # Once more without SDL_AUDIODRIVER: a machine without sound plays silently,
  # and the terminal hears of it from the engine alone.
  unset SDL_AUDIODRIVER
  start "$program"
  wait_for "letterboxed frame without SDL_AUDIODRIVER" letterboxed
  close
  grep -q "^ALSA lib" "$work/errors" && fail "the sound library's own lines"
  grep "^Tavlin" "$work/errors"
  echo "passed: without SDL_AUDIODRIVER"
}

# The game's window under a window manager, which full screen needs; sets
# window.
find_window() {
  window=$(xdotool search --onlyvisible --class tavlin 2>/dev/null | tail -1)
  [[ -n $window ]]
}
in_full_screen() {
  find_window && xprop -id "$window" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN
}
windowed() {
  find_window && ! xprop -id "$window" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_FULLSCREEN
}

# The game's window in the game's shape (16:9, to a pixel of rounding) and
# whole on the screen; sets window, X, Y, WIDTH and HEIGHT.
in_the_games_shape() {
  local SCREEN WINDOW
  find_window || return 1
  eval "$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)"
  ((WIDTH >= width / 2 && X >= 0 && Y >= 0 && X + WIDTH <= width && Y + HEIGHT <= height)) &&
    ((WIDTH * 9 - HEIGHT * 16 <= 16 && HEIGHT * 16 - WIDTH * 9 <= 16))
}

restored() {
  openbox >"$work/openbox.log" 2>&1 &
  local manager=$! kept settings
  for kept in "2500, 800" "1280, 99999"; do
    make_temporary XDG_DATA_HOME -d -p "$work"
    export XDG_DATA_HOME
    settings=$XDG_DATA_HOME/brennix/lantern-yard/config.yaml
    mkdir -p "${settings%/*}"
    printf 'fullscreen: false\nwindow: [%s]\n' "$kept" >"$settings"
    "$program" 2>"$work/errors" &
    pid=$!
    wait_for "window in the game's shape on the screen for a kept size of [$kept]" in_the_games_shape
    close
    grep -qxF "window: [$WIDTH, $HEIGHT]" "$settings" ||
      fail "the settings do not keep the ${WIDTH} x ${HEIGHT} window: $(cat "$settings")"
    echo "passed: a kept size of [$kept] opens as ${WIDTH} x ${HEIGHT} at $X, $Y"
  done
  kill "$manager"
}

destroyed() {
  local preload=$1
  # The window manager ends with the display, or here.
  openbox >"$work/openbox.log" 2>&1 &
  local manager=$!
  start "$program"
  # A new game opens in full screen; Alt+Enter, pressed in its window,
  # leaves it.
  wait_for "the window in full screen" in_full_screen
  xdotool windowactivate --sync "$window" 2>/dev/null
  xdotool key alt+Return
  wait_for "the window out of full screen" windowed
  xdotool windowclose "$window"
  wait_for_end "its window was destroyed"
  [[ $status -eq 0 ]] || fail "exit status $status after the window was destroyed, expected 0"
  grep -q "X Error\|fatal error" "$work/errors" && fail "an error ended it"
  local settings
  settings=$(find "$XDG_DATA_HOME" -name config.yaml)
  [[ -n $settings ]] || fail "no settings written"
  grep -qx "fullscreen: false" "$settings" || fail "the settings lost the change: $(cat "$settings")"
  echo "passed: a window destroyed by another program ends the game, its settings written"

  # A frame presented to the vanished window crashed the software OpenGL
  # driver, in about half of the starts whose window went as it showed.
  start env LD_PRELOAD="$preload" "$program"
  wait_for "the window of the stopped start" find_window
  kill -STOP "$pid"
  xdotool windowclose "$window"
  local deadline=$((SECONDS + bound))
  while xwininfo -id "$window" >/dev/null 2>&1; do
    if ((SECONDS >= deadline)); then
      kill -CONT "$pid"
      fail "the window $window still stands ${bound} s after it was destroyed"
    fi
    sleep 0.1
  done
  kill -CONT "$pid"
  wait_for_end "its window was destroyed as it showed"
  [[ $status -eq 0 ]] || fail "exit status $status after the window was destroyed as it showed, expected 0"
  grep -q "X Error\|fatal error" "$work/errors" && fail "an error ended the start whose window was destroyed as it showed"
  [[ -n $(find "$XDG_DATA_HOME" -name config.yaml) ]] || fail "no settings written at the end of the start whose window was destroyed as it showed"
  kill "$manager"
  echo "passed: a window destroyed as it shows ends the game, its settings written"
}

# The ways out of a game that saves as it starts: its window closed by the
# window manager, and its client killed.
close_window() {
  find_window || fail "no window to close"
  xdotool windowactivate --sync "$window" 2>/dev/null
  xdotool key alt+F4
}
kill_client() {
  find_window || fail "no window whose client to kill"
  xdotool windowkill "$window"
}
keeps_progress() {
  local way=$1 what=$2 manager
  [[ -x $work/a_plays/tavlin ]] || copy_saving_game "$3" a_plays "$work/a_plays" "$program" ||
    fail "the game was not copied"
  openbox >"$work/openbox.log" 2>&1 &
  manager=$!
  make_temporary XDG_DATA_HOME -d -p "$work"
  export XDG_DATA_HOME
  folder=$XDG_DATA_HOME/brennix/starter-game
  way_out_keeps_progress "$work/a_plays/tavlin" "$way"
  kill "$manager"
  echo "passed: $what keeps the progress"
}

# The box's window, found by its title (whose UTF-8 text xdotool does not
# read); sets box.
find_box() {
  box=$(xwininfo -root -tree 2>/dev/null | awk '/ "Tavlin: fatal error": / { print $1; exit }')
  [[ -n $box ]]
}

# Starts the game that stops on a fatal error (lost_room.sh, its room named
# ROOM if given), and waits for its box.
start_fatal() {
  # shellcheck source=lost_room.sh
  source "$(dirname "$0")/lost_room.sh"
  [[ -x $work/tavlin ]] || make_lost_room_game "$work" "$program" "$3" "$4" "${5:-}" || fail "the game was not made"
  start "$work/tavlin"
  wait_for "message box" find_box
}

# Waits for the program to end; sets status.
wait_for_end() {
  local deadline=$((SECONDS + bound))
  while kill -0 "$pid" 2>/dev/null; do
    ((SECONDS < deadline)) || fail "the program still runs ${bound} s after $1"
    sleep 0.1
  done
  wait "$pid"
  status=$?
  pid=""
}

fatal() {
  start_fatal "$@"
  grep -qxF "$lost_room_message" "$work/errors" || fail "not the message on stderr"
  # The box belongs to the game's window and stands in the middle of it.
  local X Y WIDTH HEIGHT SCREEN WINDOW box_x box_y window owner
  window=$(xdotool search --onlyvisible --class tavlin | tail -1)
  owner=$(xprop -id "$box" WM_TRANSIENT_FOR | sed -n 's/.*window id # //p')
  [[ -n $owner && $((owner)) -eq $window ]] || fail "the box belongs to window '$owner', not $window"
  eval "$(xdotool getwindowgeometry --shell "$box")"
  box_x=$((X + WIDTH / 2))
  box_y=$((Y + HEIGHT / 2))
  eval "$(xdotool getwindowgeometry --shell "$window")"
  ((box_x > X && box_x < X + WIDTH && box_y > Y && box_y < Y + HEIGHT)) ||
    fail "the box ($box_x, $box_y) is not over the window at $X, $Y, $WIDTH x $HEIGHT"
  close_box
  echo "passed: the message in a box over the game's window"
}

# Return presses the box's one button; the program then ends, with 1.
close_box() {
  xdotool windowfocus --sync "$box" key Return
  local status
  wait_for_end "the box was closed"
  [[ $status -eq 1 ]] || fail "exit status $status after the box, expected 1"
}

fatal_wide() {
  local X Y WIDTH HEIGHT SCREEN WINDOW room
  room=$(printf 'cellar_%.0s' {1..60})
  start_fatal "$@" "${room}end"
  eval "$(xdotool getwindowgeometry --shell "$box")"
  ((X >= 0 && X + WIDTH <= width && Y >= 0 && Y + HEIGHT <= height)) ||
    fail "the box at $X, $Y, $WIDTH x $HEIGHT does not fit the screen of $width x $height"
  close_box
  echo "passed: a box of a long message fits the screen ($WIDTH x $HEIGHT)"
}

fatal_signal() {
  local ending status
  for ending in TERM INT; do
    start_fatal "$@"
    kill "-$ending" "$pid"
    wait_for_end "SIG$ending"
    [[ $status -eq 1 ]] || fail "exit status $status after SIG$ending while the box was up, expected 1"
    # The box goes with the program.
    local deadline=$((SECONDS + bound))
    while find_box; do
      ((SECONDS < deadline)) || fail "the box is still up ${bound} s after SIG$ending ended the program"
      sleep 0.1
    done
  done
  echo "passed: SIGTERM and SIGINT end the program while the box is up"
}

for attempt in 1 2 3; do
  if start_display; then
    (
      case $mode in
        play) play ;;
        fatal) fatal "$@" ;;
        fatal_signal) fatal_signal "$@" ;;
        fatal_wide) fatal_wide "$@" ;;
        restored) restored ;;
        destroyed) destroyed "$3" ;;
        closed) keeps_progress close_window "a window closed" "$3" ;;
        display_killed) keeps_progress kill_client "a broken display" "$3" ;;
        *) fail "unknown mode $mode" ;;
      esac
    )
    status=$?
    stop_display
    if [[ $status -eq 0 && $(home_listing) != "$home_before" ]]; then
      echo "FAILED: the program wrote into its home:"
      diff <(echo "$home_before") <(home_listing) | sed 's/^/  /'
      exit 1
    fi
    [[ $status -eq $display_failed ]] || exit "$status"
  else
    echo "the display did not start"
    sed 's/^/  Xvfb: /' "$work/display.log"
    stop_display
  fi
  echo "attempt $attempt: once more on a new display"
done
echo "FAILED: no display lasted in 3 attempts"
exit 1
