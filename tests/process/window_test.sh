#!/usr/bin/env bash
# Runs the built program in a virtual X display, as a player starts it, and
# waits for a drawn frame that is not black. Usage: window_test.sh PROGRAM
# Exits 77 (skipped) where no virtual display can be made.
set -u
program=$1
bound=${WINDOW_TEST_SECONDS:-90}

for tool in xvfb-run xauth import convert; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done

if [[ ${1:-} != --inside ]]; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$0" --inside "$program"
fi
program=$2

unset SDL_VIDEODRIVER SDL_RENDER_DRIVER
# Under X, SDL opens the desktop bus, whose library keeps its buffers to the
# end of the process; a sanitizer build's leak check covers the engine in the
# other tests, on the dummy drivers.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
export SDL_AUDIODRIVER=dummy TZ=UTC
XDG_DATA_HOME=$(mktemp -d)
export XDG_DATA_HOME
shots=$(mktemp -d)
trap 'rm -rf "$XDG_DATA_HOME" "$shots"' EXIT

fail() {
  echo "FAILED: $*"
  [[ -n ${pid:-} ]] && kill "$pid" 2>/dev/null
  exit 1
}

"$program" &
pid=$!
deadline=$((SECONDS + bound))
brightest=0
while ((SECONDS < deadline)); do
  kill -0 "$pid" 2>/dev/null || fail "the program ended before drawing"
  if import -window root "$shots/screen.png" 2>/dev/null; then
    # The brightest channel value of the screen, 0 to 255.
    brightest=$(convert "$shots/screen.png" -format '%[fx:int(255*maxima)]' info: 2>/dev/null || echo 0)
    ((brightest > 16)) && break
  fi
  sleep 1
done
((brightest > 16)) || fail "only a black screen after ${bound} s"

# SDL turns SIGTERM into a quit event, as when the window is closed.
kill -TERM "$pid"
wait "$pid"
status=$?
[[ $status -eq 0 ]] || fail "exit status $status after closing, expected 0"
echo "passed: a frame of brightness $brightest"
