#!/usr/bin/env bash
# Runs the built program headless.
# Usage: program_test.sh without_game|fallback|empty_data|no_display PROGRAM
#        program_test.sh command_line PROGRAM PACK
#        program_test.sh fatal_place|one_sound_line PROGRAM PACK TREE
#        program_test.sh check PROGRAM PACK STARTER
# (PACK: tavlin-pack; TREE: the engine tests' game as staged for packing,
# from which lost_room.sh makes a game that stops on a fatal error; STARTER:
# the starter game as staged for packing)
set -u
mode=$1
program=$2

export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy TZ=UTC
source "$(dirname "$0")/temporary.sh"
make_temporary work -d
trap 'rm -rf "$work"' EXIT
# The per-user folder, which must stay empty where nothing may be written.
export XDG_DATA_HOME=$work/per-user
mkdir "$XDG_DATA_HOME"

fail() {
  echo "FAILED: $*"
  exit 1
}

# A fatal end frees nothing, by design, and a display that does not open
# leaves what the windowing libraries keep: a sanitizer build's leak check
# covers the engine in the other tests.
case $mode in
  no_display | fatal_place | one_sound_line)
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    ;;
esac

# Nothing may appear in the per-user folder.
nothing_written() {
  [[ -z $(ls -A "$XDG_DATA_HOME") ]] || fail "wrote $(find "$XDG_DATA_HOME" -mindepth 1 | head -3)"
}

# run COMMAND...: sets status, out and errors. A program that plays on
# where it should have ended is stopped.
run() {
  timeout 20 "$@" >"$work/out" 2>"$work/errors"
  status=$?
  out=$(<"$work/out")
  errors=$(<"$work/errors")
}

# Runs the game of lost_room.sh, made from TREE by PACK.
run_lost_room() {
  source "$(dirname "$0")/lost_room.sh"
  [[ -x $work/game/tavlin ]] || {
    mkdir "$work/game"
    make_lost_room_game "$work/game" "$program" "$1" "$2" || fail "the game was not made"
  }
  run "$work/game/tavlin"
}

case $mode in
  without_game)
    errors=$("$program" 2>&1 >/dev/null)
    status=$?
    [[ $status -eq 1 ]] || fail "exit status $status, expected 1"
    [[ $errors == *"no game found"*"/data/"*"/no-game/data/"* ]] || fail "message: $errors"
    ;;
  fallback)
    # SDL turns SIGTERM into a quit event, as when the window is closed,
    # once it has started: a sanitizer build on a busy machine can take more
    # than three seconds to get there.
    timeout --preserve-status -s TERM 10 "$program"
    status=$?
    [[ $status -eq 0 ]] || fail "exit status $status, expected 0"
    # The sample game keeps its files in a folder of its own.
    [[ -f $XDG_DATA_HOME/brennix/lantern-yard/config.yaml ]] || fail "no configuration written"
    ;;
  empty_data)
    # A data folder beside the program is the game, even without one in it.
    folder=$work/beside
    mkdir -p "$folder/data"
    cp "$program" "$folder/tavlin"
    errors=$("$folder/tavlin" 2>&1 >/dev/null)
    status=$?
    [[ $status -eq 1 ]] || fail "exit status $status, expected 1"
    [[ $errors == *"no game found: $folder/data/ holds no general.data"* ]] || fail "message: $errors"
    ;;
  command_line)
    # Drivers that do not exist: a program that tried to play would stop.
    export SDL_VIDEODRIVER=none-such SDL_AUDIODRIVER=none-such
    pack=$3
    version='[0-9]+\.[0-9]+\.[0-9]+[^ ]*$'
    # Program | arguments | status | pattern of the output | pattern of the errors.
    while IFS='|' read -r name arguments expected out_pattern errors_pattern; do
      read -ra words <<<"$arguments"
      run "$name" "${words[@]}"
      [[ $status -eq $expected ]] || fail "$name $arguments: exit status $status, expected $expected"
      [[ $out =~ $out_pattern ]] || fail "$name $arguments: output: $out"
      [[ $errors =~ $errors_pattern ]] || fail "$name $arguments: errors: $errors"
      nothing_written
    done <<EOF
$program|--help|0|^Usage: tavlin .*--locale NAME.*--check \[DATA\].*DATA is .*brennix/<game id>/.*README|^$
$program|-l fr_FR -h|0|^Usage: tavlin |^$
$program|--version|0|^tavlin $version|^$
$program|--frobnicate|2|^$|^tavlin: unknown option --frobnicate.Usage: tavlin
$program|-l|2|^$|^tavlin: -l needs a language name.Usage: tavlin
$program|-l fr_FR data|2|^$|^tavlin: unexpected argument data.Usage: tavlin
$pack|-h|0|^Usage: tavlin-pack .*pack SOURCE DATA.*list DATA|^$
$pack|--version|0|^tavlin-pack $version|^$
$pack|pack --frobnicate|2|^$|^tavlin-pack: unknown option --frobnicate.Usage: tavlin-pack
EOF
    ;;
  no_display)
    # The caller names no video driver: the game never runs unseen, neither
    # without a display nor with one that does not open.
    unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
    run "$program"
    [[ $status -eq 1 ]] || fail "exit status $status, expected 1"
    [[ $errors == "Tavlin: no display: neither DISPLAY nor WAYLAND_DISPLAY is set; set DISPLAY or SDL_VIDEODRIVER" ]] ||
      fail "message: $errors"
    nothing_written
    # One line: the windowing libraries that SDL tries say nothing of their
    # own (Wayland's would, without a runtime folder).
    unset XDG_RUNTIME_DIR
    DISPLAY=:65535 run "$program"
    [[ $status -eq 1 ]] || fail "DISPLAY=:65535: exit status $status, expected 1"
    [[ $errors == "Tavlin: no display: cannot open the display :65535 ("*"); set DISPLAY or SDL_VIDEODRIVER" &&
      $errors != *$'\n'* ]] || fail "DISPLAY=:65535: $errors"
    nothing_written
    ;;
  fatal_place)
    run_lost_room "$3" "$4"
    [[ $status -eq 1 ]] || fail "exit status $status, expected 1"
    [[ $errors == "$lost_room_message" ]] || fail "message: $errors"
    # The engine's own source place, for its developers.
    TAVLIN_FATAL_SOURCE=1 run_lost_room "$3" "$4"
    [[ $errors =~ ^"$lost_room_message (".*/src/Tavlin/.*\.cpp:[0-9]+\)$ ]] ||
      fail "with TAVLIN_FATAL_SOURCE: $errors"
    ;;
  one_sound_line)
    # ALSA as on a machine without a sound card, whatever this one has.
    export SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=$work/asound.conf
    printf 'pcm.!default {\n  type hw\n  card { @func card_inum card tavlin_no_card }\n}\n' >"$ALSA_CONFIG_PATH"
    run_lost_room "$3" "$4"
    [[ $errors == "Tavlin: no sound device ("*"); playing without sound"$'\n'"$lost_room_message" ]] ||
      fail "not one line about sound: $errors"
    ;;
  check)
    pack=$3
    # The starter game with one mistake: its door leads to a room it lacks.
    cp -r "$4" "$work/source"
    door=$work/source/data/objects/door.yaml
    line=$(grep -n 'load: \[garden, from_hall\]' "$door" | cut -d: -f1)
    [[ -n $line ]] || fail "no load step in $door"
    sed -i 's/load: \[garden, from_hall\]/load: [gardn, from_hall]/' "$door"
    "$pack" pack "$work/source" "$work/game" >/dev/null || fail "the game was not packed"
    rooms=$(find "$work/source/data/rooms" -name '*.yaml' | wc -l)
    run "$program" --check "$work/game"
    [[ $status -eq 1 ]] || fail "exit status $status, expected 1"
    mapfile -t lines <<<"$out"
    [[ ${#lines[@]} -eq 2 ]] || fail "output: $out"
    [[ ${lines[0]} == "load: gardn is no room of the game (no data/rooms/gardn.yaml); did you mean garden? (data/objects/door.yaml:$line, "* ]] ||
      fail "mistake: ${lines[0]}"
    [[ ${lines[1]} =~ ^checked\ $rooms\ rooms,\ .*:\ 1\ mistake$ ]] || fail "summary: ${lines[1]}"
    [[ -z $errors ]] || fail "errors: $errors"
    nothing_written
    # What keeps the check from reading a game at all: one line on the
    # error stream, none on the output.
    mkdir -p "$work/empty" "$work/folder/general.data" "$work/unreadable"
    cp "$work/game/"*.data "$work/unreadable/"
    # A link to itself, which no one can read.
    rm "$work/unreadable/sounds.data"
    ln -s sounds.data "$work/unreadable/sounds.data"
    while IFS='|' read -r folder fault; do
      run "$program" --check "$work/$folder"
      [[ $status -eq 1 ]] || fail "$folder: exit status $status, expected 1"
      [[ -z $out ]] || fail "$folder: output: $out"
      [[ $errors == "Tavlin: no game to check in $work/$folder/: $fault"* && $errors != *$'\n'* ]] ||
        fail "$folder: errors: $errors"
      nothing_written
    done <<EOF
empty|general.data is missing
folder|general.data is a folder, not a file
unreadable|sounds.data cannot be read (
EOF
    # The trial start of a sound game plays in a per-user folder made in
    # TMPDIR: one that names a file instead is told, not thrown.
    "$pack" pack "$4" "$work/sound" >/dev/null || fail "the sound game was not packed"
    touch "$work/plain-file"
    TMPDIR=$work/plain-file/tmp run "$program" --check "$work/sound"
    [[ $status -eq 1 ]] || fail "TMPDIR a file: exit status $status, expected 1"
    [[ $errors == *"Cannot make a fresh per-user folder in $work/plain-file/tmp: Not a directory"* ]] ||
      fail "TMPDIR a file: errors: $errors"
    nothing_written
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
echo "passed"
