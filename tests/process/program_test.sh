#!/usr/bin/env bash
# Runs the built program headless. Usage: program_test.sh without_game|fallback|empty_data PROGRAM
set -u
mode=$1
program=$2

export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy TZ=UTC
XDG_DATA_HOME=$(mktemp -d)
export XDG_DATA_HOME
trap 'rm -rf "$XDG_DATA_HOME"' EXIT

fail() {
  echo "FAILED: $*"
  exit 1
}

case $mode in
  without_game)
    errors=$("$program" 2>&1 >/dev/null)
    status=$?
    [[ $status -eq 1 ]] || fail "exit status $status, expected 1"
    [[ $errors == *"no game found"*"/data/"*"/no-game/data/"* ]] || fail "message: $errors"
    ;;
  fallback)
    # SDL turns SIGTERM into a quit event, as when the window is closed.
    timeout --preserve-status -s TERM 3 "$program"
    status=$?
    [[ $status -eq 0 ]] || fail "exit status $status, expected 0"
    # The sample game keeps its files in a folder of its own.
    [[ -f $XDG_DATA_HOME/brennix/lantern-yard/config.yaml ]] || fail "no configuration written"
    ;;
  empty_data)
    # A data folder beside the program is the game, even without one in it.
    folder=$(mktemp -d)
    cp "$program" "$folder/tavlin"
    mkdir "$folder/data"
    errors=$("$folder/tavlin" 2>&1 >/dev/null)
    status=$?
    rm -rf "$folder"
    [[ $status -eq 1 ]] || fail "exit status $status, expected 1"
    [[ $errors == *"no game found: $folder/data/ holds no general.data"* ]] || fail "message: $errors"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
echo "passed"
