#!/usr/bin/env bash
# Runs the built program headless.
# Usage: program_test.sh without_game|fallback|empty_data|no_display PROGRAM
#        program_test.sh command_line PROGRAM PACK
#        program_test.sh fatal_place|one_sound_line PROGRAM PACK TREE
#        program_test.sh damage|pack_limit|refused|start_signal PROGRAM PACK STARTER
#        program_test.sh check PROGRAM PACK STARTER PACKED
# (PACK: tavlin-pack; TREE: the engine tests' game as staged for packing,
# from which lost_room.sh makes a game that stops on a fatal error; STARTER:
# the starter game as staged for packing; PACKED: the starter game as the
# build packed it, read and never written)
set -u
mode=$1
program=$2

export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy TZ=UTC
source "$(dirname "$0")/temporary.sh"
make_temporary work -d
trap 'rm -rf "$work"' EXIT
own_home "$work"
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
  no_display | fatal_place | one_sound_line | damage | refused)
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
    # Started as a test may start it, on the dummy video driver alone, which
    # has no accelerated renderer: the engine takes the software one. Once
    # it plays, SIGTERM ends it as when the window is closed; during its
    # start, which ends at once, nothing is written. How long a start takes
    # is the machine's: the signal comes a while after the start has made
    # its per-user folder, a while twice as long at each start it ended,
    # until one finds the game in play.
    unset SDL_RENDER_DRIVER
    # The sample game keeps its files in a folder of its own.
    folder=$XDG_DATA_HOME/brennix/lantern-yard
    for delay in 0.5 1 2 4 8 16 32; do
      "$program" &
      pid=$!
      for ((i = 0; i < 600; ++i)); do
        [[ -d $folder ]] || ! kill -0 "$pid" 2>/dev/null && break
        sleep 0.05
      done
      sleep "$delay"
      kill -TERM "$pid"
      wait "$pid"
      status=$?
      [[ $status -eq 0 ]] || fail "exit status $status, expected 0 (SIGTERM $delay s after the start)"
      [[ -f $folder/config.yaml ]] && break
      [[ -z $(find "$XDG_DATA_HOME" -type f) ]] || fail "a start ended by SIGTERM wrote $(find "$XDG_DATA_HOME" -type f)"
      echo "$delay s: ended in its start, nothing written"
      rm -rf "${XDG_DATA_HOME:?}"/*
    done
    [[ -f $folder/config.yaml ]] || fail "no configuration written"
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
$pack|-h|0|^Usage: tavlin-pack .*pack \[--no-check\] SOURCE DATA.*list DATA|^$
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
    unchecked=$(lost_room_unchecked "$work/game")
    [[ $status -eq 1 ]] || fail "exit status $status, expected 1"
    [[ $errors == "$unchecked"$'\n'"$lost_room_message" ]] || fail "message: $errors"
    # The engine's own source place, for its developers.
    TAVLIN_FATAL_SOURCE=1 run_lost_room "$3" "$4"
    [[ $errors =~ ^"$unchecked"$'\n'"$lost_room_message (".*/src/Tavlin/.*\.cpp:[0-9]+\)$ ]] ||
      fail "with TAVLIN_FATAL_SOURCE: $errors"
    ;;
  one_sound_line)
    # ALSA as on a machine without a sound card, whatever this one has.
    export SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=$work/asound.conf
    printf 'pcm.!default {\n  type hw\n  card { @func card_inum card tavlin_no_card }\n}\n' >"$ALSA_CONFIG_PATH"
    run_lost_room "$3" "$4"
    [[ $errors == "$(lost_room_unchecked "$work/game")"$'\n'"Tavlin: no sound device ("*"); playing without sound"$'\n'"$lost_room_message" ]] ||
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
    "$pack" pack --no-check "$work/source" "$work/game" >/dev/null || fail "the game was not packed"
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
    touch "$work/plain-file"
    TMPDIR=$work/plain-file/tmp run "$program" --check "$5"
    [[ $status -eq 1 ]] || fail "TMPDIR a file: exit status $status, expected 1"
    [[ $errors == *"Cannot make a fresh per-user folder in $work/plain-file/tmp: Not a directory"* ]] ||
      fail "TMPDIR a file: errors: $errors"
    nothing_written
    ;;
  damage)
    # Damaged packages and runaway game data: the check and the start each
    # end with the status 1 and a message that names the package and the
    # member, or the file and line, never with an abort.
    pack=$3
    starter=$4
    mkdir "$work/beside"
    cp "$program" "$work/beside/tavlin"
    game=$work/beside/data
    # The little-endian 32-bit word of FILE at BYTE, read or written.
    word_at() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }
    set_word_at() {
      printf "$(printf '\\x%02x' $(($3 & 255)) $((($3 >> 8) & 255)) $((($3 >> 16) & 255)) $((($3 >> 24) & 255)))" |
        dd of="$1" bs=1 seek="$2" conv=notrunc status=none
    }
    # Cuts the index record off the end of a package, so that its records
    # are walked and a damaged header read as it stands.
    strip_index() {
      local size
      size=$(stat -c %s "$1")
      truncate -s $((size - $(word_at "$1" $((size - 5))) - 16)) "$1"
      printf '\0' >>"$1"
    }
    # Where the unpacked size of the compressed member MEMBER of FILE stands.
    size_at() { echo $(($(grep -abo "$2.lz4" "$1" | head -1 | cut -d: -f1) + ${#2} + 4)); }
    # The starter packed as it stands, once: the cases that damage its
    # packages start from a copy of it.
    "$pack" pack --no-check "$starter" "$work/plain" >/dev/null || fail "the starter was not packed"
    # damage CASE: the starter packed into $game, damaged so.
    damage() {
      rm -rf "$work/source" "$game"
      local init=$work/source/data/init.yaml hall=$work/source/data/rooms/hall.yaml at
      case $1 in
        huge_room | long_name) cp -r "$starter" "$work/source" ;;
      esac
      case $1 in
        huge_room)
          grep -v '^objects:' "$hall" >"$work/hall"
          { printf 'objects: [seeds'; for ((i = 0; i < 1000; ++i)); do printf ', door'; done; printf ']\n'; } >>"$work/hall"
          mv "$work/hall" "$hall"
          ;;
        long_name)
          { grep -v '^id: \|^name: ' "$init"; printf 'name: "'; head -c 10485760 /dev/zero | tr '\0' l; printf '"\n'; } >"$work/init"
          mv "$work/init" "$init"
          # The packer refuses it as the start does (compared below); packed
          # under another name, then named back, it makes the damaged game.
          "$pack" pack "$work/source" "$work/refused" >/dev/null 2>"$work/pack-errors" && fail "$1: packed"
          mv "$init" "$work/source/data/init.yamx"
          # The packer takes no game without an init file: a stand-in holds
          # its place, and is named away when the long one is named back.
          echo 'name: stand-in' >"$init"
          ;;
      esac
      if [[ -d $work/source ]]; then
        "$pack" pack --no-check "$work/source" "$game" >/dev/null || fail "$1: not packed"
      else
        cp -r "$work/plain" "$game"
      fi
      strip_index "$game/general.data"
      [[ $1 == long_name ]] && sed -i 's|data/init\.yaml|data/init.yamz|g; s|data/init\.yamx|data/init.yaml|g' "$game/general.data"
      at=$(size_at "$game/general.data" data/init.yaml)
      case $1 in
        claims_10) set_word_at "$game/general.data" "$at" 10 ;;
        claims_255_blocks) set_word_at "$game/general.data" "$at" $((255 * $(word_at "$game/general.data" $((at + 4))))) ;;
        sparse) truncate -s 64G "$game/images.data" ;;
        # Refused at its first fault, the padding unread: reading it whole
        # took a minute and 3 GB.
        padded) truncate -s 3G "$game/images.data" ;;
      esac
    }
    name_line=$(($(grep -cv '^id: \|^name: ' "$starter/data/init.yaml") + 1))
    objects_line=$(($(grep -cv '^objects:' "$starter/data/rooms/hall.yaml") + 1))
    # Case | where the check tells it (out: a mistake; errors: no game to
    # check) | the message as a pattern, after "Tavlin: no game to check in
    # <folder>: " or "Tavlin: fatal error: ", <data> the data folder.
    while IFS='|' read -r case stream message; do
      damage "$case"
      pattern=${message//<data>/$game}
      run "$program" --check "$game"
      [[ $status -eq 1 ]] || fail "$case: the check's exit status $status, expected 1"
      if [[ $stream == errors ]]; then
        [[ -z $out && $errors == "Tavlin: no game to check in $game/: "$pattern ]] || fail "$case: the check: $out $errors"
      else
        [[ $out == $pattern* && -z $errors ]] || fail "$case: the check: $out $errors"
      fi
      nothing_written
      run "$work/beside/tavlin"
      [[ $status -eq 1 ]] || fail "$case: the start's exit status $status, expected 1"
      # Packed without the check, which refuses them: a start that can read
      # the packages says so before it reads the game.
      told=""
      [[ $message != "Broken package"* ]] &&
        told="Tavlin: $game/ was packed without this engine's check; run tavlin --check $game/ to see its mistakes"$'\n'
      [[ $errors == "$told""Tavlin: fatal error: "$pattern ]] || fail "$case: the start: $errors"
      if [[ $case == long_name ]]; then
        [[ $(head -1 "$work/pack-errors") == "tavlin-pack: "$pattern ]] || fail "$case: the packer: $(head -c 300 "$work/pack-errors")"
      fi
      # A game that reads its rooms has chosen its own per-user folder.
      rm -rf "${XDG_DATA_HOME:?}"/*
    done <<EOF
claims_10|errors|LZ4 decompressed size differs from expected (*!= 10) (package <data>/general.data, member data/init.yaml)
claims_255_blocks|errors|LZ4 decompressed size differs from expected (*) (package <data>/general.data, member data/init.yaml)
sparse|errors|Broken package <data>/images.data: 68719476736 bytes, more than the 4 GiB a package may hold
padded|errors|Broken package <data>/images.data: data after the final zero byte at byte *
huge_room|out|objects: lists 1001 entities, more than the 1000 one list may hold (data/rooms/hall.yaml:$objects_line, room hall)
long_name|out|name: a text of 10485760 bytes, more than the 65536 a value may hold (data/init.yaml:$name_line, column 7)
EOF
    ;;
  refused)
    # The packer refuses what the check refuses, with the lines of the
    # check, and leaves the packages packed before as they were. A start of
    # what it packed says nothing of the check and plays; a start of a game
    # packed without the check says once what to run, and plays.
    pack=$3
    starter=$4
    mkdir "$work/beside"
    cp "$program" "$work/beside/tavlin"
    game=$work/beside/data
    "$pack" pack "$starter" "$game" >"$work/out" || fail "the clean game was not packed"
    [[ $(<"$work/out") =~ ^checked\ 2\ rooms,\ .*:\ no\ mistakes$ ]] || fail "the clean pack: $(<"$work/out")"
    cp -r "$game" "$work/earlier"
    pip_line=$(grep -n 'mouth: {skin: mouth, size: 3' "$starter/data/characters/pip.yaml" | cut -d: -f1)
    # An unknown key is placed at its value, on the line after a block list's key.
    garden_line=$(($(grep -n '^objects:' "$starter/data/rooms/garden.yaml" | cut -d: -f1) + 1))
    # Case | the file | what becomes what in it (sed), or nothing to remove
    # it | a mistake that the check tells.
    while IFS='|' read -r case file edit mistake; do
      rm -rf "$work/source" "$work/unchecked"
      cp -r "$starter" "$work/source"
      if [[ -n $edit ]]; then
        sed -i "$edit" "$work/source/$file"
      else
        rm "$work/source/$file"
      fi
      "$pack" pack "$work/source" "$game" >"$work/out" 2>"$work/pack-errors"
      status=$?
      [[ $status -eq 1 ]] || fail "$case: the packer's exit status $status, expected 1"
      for package in "$work"/earlier/*; do
        cmp -s "$package" "$game/${package##*/}" || fail "$case: ${package##*/} changed"
      done
      if ! "$pack" pack --no-check "$work/source" "$work/unchecked" >/dev/null 2>&1; then
        # What the packer refuses of where the files stand, it refuses in
        # the check's words before it packs anything.
        [[ $(head -1 "$work/pack-errors") == "tavlin-pack: $mistake" ]] || fail "$case: $(<"$work/pack-errors")"
        continue
      fi
      [[ $(<"$work/pack-errors") == "tavlin-pack: the check refused the game"$'\n'"nothing was packed into $game: the packages there are an earlier pack's; tavlin --check refuses the folder until a pack succeeds" ]] ||
        fail "$case: the packer's errors: $(<"$work/pack-errors")"
      packed=$(<"$work/out")
      grep -qxF "$mistake" <<<"$packed" || fail "$case: the packer does not tell '$mistake': $packed"
      run "$program" --check "$work/unchecked"
      [[ $out == "$packed" ]] || fail "$case: the packer's lines differ from the check's: $packed; the check: $out"
    done <<EOF
unknown key in the second room|data/rooms/garden.yaml|s/^objects:/objectz:/|objectz: unknown key; did you mean objects? (data/rooms/garden.yaml:$garden_line)
a number out of its range|data/characters/pip.yaml|s/mouth: {skin: mouth, size: 3/mouth: {skin: mouth, size: -1/|size: expected a number of frames from 1 to 16384, found -1 (data/characters/pip.yaml:$pip_line, character pip)
no init file|data/init.yaml||Can't open data/init.yaml
EOF
    # start_until CONDITION: the game started, ended as a closed window once
    # CONDITION holds (or after 30 s); sets status and errors.
    start_until() {
      local tries=0
      "$work/beside/tavlin" >/dev/null 2>"$work/errors" &
      local started=$!
      until eval "$1" || ((++tries > 300)); do sleep 0.1; done
      kill -TERM "$started"
      wait "$started"
      status=$?
      errors=$(<"$work/errors")
    }
    # Its per-user folder is made as it starts.
    played='[[ -d $XDG_DATA_HOME/brennix/starter-game ]]'
    # The clean pack back in place (that a pack which succeeds drops the
    # note of one that failed is the packer limit test's).
    rm -rf "$game"
    cp -r "$work/earlier" "$game"
    start_until "$played"
    [[ $status -eq 0 && -z $errors ]] || fail "a checked game: status $status, errors: $errors"
    rm -rf "${XDG_DATA_HOME:?}"/*
    "$pack" pack --no-check "$starter" "$game" >"$work/out" || fail "the game was not packed without the check"
    [[ ! -s $work/out ]] || fail "packed without the check: $(<"$work/out")"
    start_until "$played && [[ -s \$work/errors ]]"
    [[ $status -eq 0 && $errors == "Tavlin: $game/ was packed without this engine's check; run tavlin --check $game/ to see its mistakes" ]] ||
      fail "a game packed without the check: status $status, errors: $errors"
    rm -rf "${XDG_DATA_HOME:?}"/*
    echo "passed: the packer refuses what the check refuses, in its lines; a start tells a game packed without it"
    ;;
  start_signal)
    # A SIGTERM at 0.1, 0.5 and 2 s into a start of a game of 1,000 rooms
    # (made by the bench's maker, with small pictures that pack in seconds)
    # ends it, with the status of any way out: 0, as nothing failed to be
    # written. It ends within a few hundredths of a second on a quiet
    # machine (each time is printed); the test fails only where it would
    # still run after five seconds, as a start deaf to the signal would, so
    # that a machine busy with other tests does not fail it. On a busy machine the first may come
    # while the system still loads the program's libraries, before the
    # program takes the signal: its default action then ends it (143).
    pack=$3
    starter=$4
    /usr/bin/python3 "$(dirname "$0")/../../bench/scale/make_game.py" "$starter" "$work/rooms" --rooms 1000 --light ||
      fail "the game was not made"
    mkdir "$work/game"
    "$pack" pack "$work/rooms" "$work/game/data" >/dev/null || fail "the game was not packed"
    cp "$program" "$work/game/tavlin"
    # Whether the program has ended (a zombie until waited for).
    ended() {
      local state
      read -r _ _ state _ 2>/dev/null <"/proc/$1/stat" || return 0
      [[ $state == Z ]]
    }
    for delay in 0.1 0.5 2; do
      rm -rf "${XDG_DATA_HOME:?}"/* "${XDG_CACHE_HOME:?}"/*
      "$work/game/tavlin" 2>"$work/errors" &
      pid=$!
      sleep "$delay"
      ended "$pid" && fail "$delay s: the start ended before the signal: $(<"$work/errors")"
      kill -TERM "$pid"
      sent=$(date +%s%N)
      while ! ended "$pid" && (($(date +%s%N) - sent < 5000000000)); do
        sleep 0.01
      done
      took=$((($(date +%s%N) - sent) / 1000000))
      ended "$pid" || fail "$delay s: still running ${took} ms after SIGTERM"
      wait "$pid"
      status=$?
      [[ $status -eq 0 || ($status -eq 143 && ! -s $work/errors) ]] ||
        fail "$delay s: exit status $status, expected 0: $(<"$work/errors")"
      echo "$delay s: ended ${took} ms after SIGTERM"
    done
    # What the start left running of its own (its check) goes too.
    for left in $(pgrep -f "$work/game/"); do
      kill -KILL "$left"
    done
    echo "passed: a start ends on SIGTERM"
    ;;
  pack_limit)
    # Under a file-size limit (prlimit --fsize) a pack over an earlier one
    # fails as on a full disk: the packer says so with the file and ends
    # with the status 1, the earlier packages are kept byte for byte, no
    # temporary file is left, and the note of the failed pack holds a reason
    # (the new one, or where even that cannot be written, the one before:
    # never an empty note), which the check repeats.
    pack=$3
    starter=$4
    source=$work/source
    data=$work/data
    note=$data/unfinished-pack.txt
    cp -r "$starter" "$source"
    # Bytes that do not compress, packed last: the packages before them are
    # written to the packing folder when the last one fails.
    head -c 2000000 /dev/urandom >"$source/sounds/noise.bin"
    "$pack" pack "$source" "$data" >/dev/null || fail "the earlier pack failed"
    cp -r "$data" "$work/earlier"
    general=$(stat -c %s "$data/general.data")
    # Limit | the file that cannot be written | the file the note blames
    # (none: no note), each below $work.
    while IFS='|' read -r limit unwritten blamed; do
      # The limit binds the packer alone: its error stream goes to a pipe.
      prlimit --fsize="$limit:$limit" "$pack" pack "$source" "$data" 2>&1 >/dev/null | cat >"$work/errors"
      status=${PIPESTATUS[0]}
      errors=$(<"$work/errors")
      [[ $status -eq 1 ]] || fail "limit $limit: exit status $status, expected 1 (153 is SIGXFSZ): $errors"
      [[ $errors == "tavlin-pack: $work/$unwritten: cannot be written (File too large)"* ]] ||
        fail "limit $limit: the error does not name $unwritten: $errors"
      [[ $errors == *"nothing was packed into $data: the packages there are an earlier pack's"* ]] ||
        fail "limit $limit: the error does not say the packages are kept: $errors"
      for package in "$work"/earlier/*.data; do
        cmp -s "$package" "$data/${package##*/}" || fail "limit $limit: ${package##*/} changed"
      done
      left=$(find "$data" "$work/data.packing" -name '*.tmp' -o -name data.packing 2>/dev/null)
      [[ -z $left ]] || fail "limit $limit: left $left"
      if [[ -z $blamed ]]; then
        [[ ! -e $note ]] || fail "limit $limit: a note: $(<"$note")"
        continue
      fi
      reason="tavlin-pack pack $source failed: $work/$blamed: cannot be written (File too large)"
      [[ $(<"$note") == "$reason" ]] || fail "limit $limit: the note: '$(<"$note")', expected '$reason'"
      "$program" --check "$data" >/dev/null 2>"$work/errors" && fail "limit $limit: the check took the folder"
      [[ $(<"$work/errors") == *"its last pack did not finish ($reason); the packages there are not that pack's" ]] ||
        fail "limit $limit: the check: $(<"$work/errors")"
    done <<EOF
0|data/unfinished-pack.txt.tmp|
4096|data.packing/general.data|data.packing/general.data
0|data/unfinished-pack.txt.tmp|data.packing/general.data
$((general + 4096))|data.packing/sounds.data|data.packing/sounds.data
EOF
    # Without a limit the same sources give the earlier packages again.
    "$pack" pack "$source" "$data" >/dev/null || fail "the last pack failed"
    [[ ! -e $note ]] || fail "the note stays after a pack that succeeded"
    diff -r "$work/earlier" "$data" >/dev/null || fail "the last pack differs from the earlier one"
    echo "passed: the earlier packages kept at every limit, no temporary left, the note never empty"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
echo "passed"
