#!/usr/bin/env bash
# Runs the built program, headless, on games that save as they start: the
# starter game whose first room takes the player, emits a signal of the
# copy's own (copy_a, copy_b: which copy's bytes a save holds), saves in the
# automatic slot and, unless the game's name ends in _plays, ends (the
# settings are written as it ends).
#   make PACK STARTER GAMES NAME: packs the game NAME (a, b, a_plays or
#     b_plays) into GAMES/NAME/data, once for every test that plays it.
#   size_limit PROGRAM GAMES: under a file-size limit (prlimit --fsize) a
#     write past it fails as on a full disk: the program tells it and ends
#     with the status 1, the previous files kept, no temporary file left.
#   sigterm|sigint|sighup PROGRAM GAMES: a game that saves as it starts and
#     plays on, ended by the signal: its end keeps the progress as Quit keeps
#     it (way_out_keeps_progress in saving_game.sh).
#   no_audio_thread PROGRAM GAMES: that game started where no thread can be
#     made (prlimit --nproc, as a user other than root, whom the limit does
#     not bind), so that no sound output opens, not even a silent one: it
#     says so in one line and plays without sound.
#   two_copies PROGRAM GAMES: two copies on one per-user folder, in the
#     orderings that lost saves: the copy that holds the folder writes, the
#     other writes nothing, says so and ends with the status 1, whatever the
#     other does (plays on, ends, is killed), and no save is ever empty, torn
#     or the other's.
# (PACK: tavlin-pack; STARTER: the starter game as staged for packing; GAMES:
# the folder the make mode packed the games into)
set -u
mode=$1
bound=60

export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy TZ=UTC
source "$(dirname "$0")/temporary.sh"
source "$(dirname "$0")/saving_game.sh"
make_temporary work -d
trap 'rm -rf "$work"' EXIT
own_home "$work"

fail() {
  echo "FAILED: $*"
  exit 1
}

if [[ $mode == make ]]; then
  pack=$2 starter=$3 games=$4 name=$5
  steps=$'      - emit: [copy_'"${name:0:1}"$']\n      - save: []\n'
  [[ $name == *_plays ]] || steps+=$'      - exit: []\n'
  # Packed in the test's own folder, then put in place whole.
  make_saving_game "$work/$name" "$pack" "$starter" "$steps" || fail "the game $name was not made"
  rm -rf "${games:?}/$name"
  mkdir -p "$games/$name"
  cp -r "$work/$name/data" "$games/$name/data" || fail "the game $name was not put in $games"
  echo "passed: the game $name packed"
  exit 0
fi
program=$2
games=$3

# game NAME: $work/NAME/tavlin, a copy of the game NAME to play.
game() {
  copy_saving_game "$games" "$1" "$work/$1" "$program" || fail "the game $1 was not copied"
}

# A fresh per-user folder; sets folder to the game's own in it.
fresh_folder() {
  make_temporary XDG_DATA_HOME -d -p "$work"
  export XDG_DATA_HOME
  folder=$XDG_DATA_HOME/brennix/starter-game
  mkdir -p "$folder"
}

contents() { cat "$folder/$1" 2>/dev/null; }
temporary_files() { find "$folder" -name '*.tmp*'; }

# The signals a save holds, as "copy_a" or "copy_a copy_b".
saved_copies() {
  grep -o 'copy_[a-z]' "$folder/save_auto.yaml" 2>/dev/null | tr '\n' ' ' | sed 's/ $//'
}

case $mode in
  size_limit)
    game a
    fresh_folder
    # The previous files: made without a limit.
    "$work/a/tavlin" 2>"$work/errors" || fail "the first run: $(cat "$work/errors")"
    config=$(contents config.yaml)
    save=$(contents save_auto.yaml)
    [[ $save == *copy_a* && -n $config ]] || fail "the first run wrote no save and settings"
    config_size=${#config}
    save_size=${#save}
    ((config_size < save_size)) || fail "the settings ($config_size bytes) are no smaller than the save ($save_size)"
    # Limit | what fails.
    while IFS='|' read -r limit failed; do
      # The limit binds the game alone: its error stream goes to a pipe.
      prlimit --fsize="$limit:$limit" "$work/a/tavlin" 2>&1 >/dev/null | cat >"$work/errors"
      status=${PIPESTATUS[0]}
      errors=$(<"$work/errors")
      # A write failed: the end says so (153 would be SIGXFSZ).
      [[ $status -eq 1 ]] || fail "limit $limit: exit status $status, expected 1 (153 is SIGXFSZ): $errors"
      for what in settings game; do
        told=false
        [[ $what == settings && $errors == *"the settings were not saved: "*"config.yaml"*"File too large"* ]] && told=true
        [[ $what == game && $errors == *"the game was not saved in slot auto: "*"save_auto.yaml"*"File too large"* ]] &&
          told=true
        [[ $failed == *$what* ]] && expected=true || expected=false
        [[ $told == "$expected" ]] || fail "limit $limit: the $what failing told: $told, expected $expected: $errors"
      done
      [[ $(contents save_auto.yaml) == "$save" ]] || fail "limit $limit: the previous save changed"
      [[ $failed == *settings* && $(contents config.yaml) != "$config" ]] && fail "limit $limit: the settings changed"
      [[ $(contents config.yaml) == locale:* ]] || fail "limit $limit: no settings: $(contents config.yaml)"
      [[ -z $(temporary_files) ]] || fail "limit $limit: left $(temporary_files)"
    done <<EOF
64|settings game
$(((config_size + save_size) / 2))|game
EOF
    ;;
  sigterm | sigint | sighup)
    game a_plays
    fresh_folder
    signal=${mode#sig}
    send() { kill "-${signal^^}" "$1"; }
    way_out_keeps_progress "$work/a_plays/tavlin" send
    echo "passed: SIG${signal^^} keeps the progress"
    ;;
  no_audio_thread)
    game a_plays
    fresh_folder
    run_as=(prlimit --nproc=1)
    if [[ $(id -u) -eq 0 ]]; then
      run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups "${run_as[@]}")
      "${run_as[@]}" true 2>/dev/null || { echo "skipped: root cannot become user 65534 here"; exit 77; }
      # User 65534 passes through the test's folder to the game and its own.
      chmod 711 "$work"
      chown -R 65534:65534 "$XDG_DATA_HOME"
    fi
    # The sanitizers' leak check needs a thread of its own at the end.
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
    send() { kill -TERM "$1"; }
    way_out_run "$work/a_plays/tavlin" send
    [[ $status -eq 0 && $errors != *"fatal error"* ]] || fail "exit status $status: $errors"
    [[ $(grep -c "^Tavlin: no sound device (.*); playing without sound$" <<<"$errors") -eq 1 ]] ||
      fail "not one line of the missing sound: $errors"
    echo "passed: without a thread for the sound, the game plays silent"
    ;;
  two_copies)
    # Copies that end as they start (a, b), and copies that save as they
    # start and play on until the test ends them (as a player's end, the
    # progress kept): a copy runs on past what it says, so that one that
    # ended as it started could write before the test had seen the line and
    # stopped it.
    for name in a b a_plays b_plays; do
      game "$name"
    done
    # Each copy's error stream is read line by line as it comes, so that
    # the test waits on what a copy says, never on time.
    # start COPY [GAME]: runs $work/GAME/tavlin (GAME: COPY) as the copy.
    start() {
      local stream
      exec {stream}< <(exec "$work/${2:-$1}/tavlin" 2>&1 >/dev/null)
      printf -v "pid_$1" '%s' "$!"
      printf -v "stream_$1" '%s' "$stream"
      : >"$work/$1.log"
    }
    # await COPY TEXT: until the copy says TEXT.
    await() {
      local stream=stream_$1 line
      while IFS= read -r -t "$bound" -u "${!stream}" line; do
        echo "$line" >>"$work/$1.log"
        [[ $line == *"$2"* ]] && return 0
      done
      fail "copy $1 never said \"$2\": $(<"$work/$1.log")"
    }
    # in_play COPY: until the copy, which holds the folder, has saved as it
    # started: its start is over, and it writes nothing more until it ends.
    in_play() {
      local pid=pid_$1 deadline=$((SECONDS + bound))
      until [[ -n $(saved_copies) ]]; do
        kill -0 "${!pid}" 2>/dev/null || fail "copy $1 ended before it saved"
        ((SECONDS < deadline)) || fail "copy $1 did not save as it started"
        sleep 0.1
      done
    }
    # finish COPY: until the copy ends; sets log to what it said and status
    # to its exit status.
    finish() {
      local stream=stream_$1 pid=pid_$1
      local fd=${!stream}
      cat <&"$fd" >>"$work/$1.log"
      exec {fd}<&-
      wait "${!pid}"
      status=$?
      log=$(<"$work/$1.log")
    }
    broken="broken: ["
    held_elsewhere="another copy of the game is running on $work"
    # holds COPY: the copy wrote and said nothing of another copy.
    holds() {
      [[ $log != *"another copy"* && $log != *"not saved"* ]] || fail "copy $1 did not hold the folder: $log"
      [[ $status -eq 0 ]] || fail "copy $1 ended with status $status: $log"
    }
    # stood_back COPY: the copy wrote nothing and said so, at its start and
    # for the save and the settings.
    stood_back() {
      [[ $log == *"$held_elsewhere"*": this one writes no save and no settings"* &&
        $log == *"the game was not saved in slot auto: another copy"* &&
        $log == *"the settings were not saved: another copy"* ]] || fail "copy $1 did not say it stood back: $log"
      # Its writes failed: its end says so.
      [[ $status -eq 1 ]] || fail "copy $1 ended with status $status, expected 1: $log"
    }
    whole_save_of() {
      [[ $(saved_copies) == "copy_$1" && $(contents save_auto.yaml) == *"active_animations:"* ]] ||
        fail "$2: the save holds '$(saved_copies)', not copy_$1's whole: $(contents save_auto.yaml)"
      [[ -z $(temporary_files) ]] || fail "$2: left $(temporary_files)"
    }

    # 1. B starts and ends while A holds the folder, before the end of A's
    # game writes its settings and its save.
    fresh_folder
    echo "$broken" >"$folder/config.yaml"
    start a a_plays
    in_play a
    save=$(contents save_auto.yaml)
    kill -STOP "$pid_a"
    start b
    finish b
    stood_back b
    [[ $(contents save_auto.yaml) == "$save" && $(contents config.yaml) == "$broken" && -z $(temporary_files) ]] ||
      fail "1: copy b wrote: $(ls -A "$folder")"
    [[ -z $(find "$folder" -name '*.damaged*') ]] || fail "1: copy b set a file aside"
    kill -CONT "$pid_a"
    kill -TERM "$pid_a"
    finish a
    holds a
    whole_save_of a "1"
    [[ $(contents config.yaml.damaged) == "$broken" && $(contents config.yaml) == locale:* ]] ||
      fail "1: copy a did not set the broken settings aside and write its own"
    echo "passed: B while A holds the folder"

    # 2. B starts while A plays, A saves and ends, then B saves.
    fresh_folder
    echo "$broken" >"$folder/config.yaml"
    start a a_plays
    in_play a
    start b b_plays
    await b "the game was not saved in slot auto"
    kill -TERM "$pid_a"
    finish a
    holds a
    kill -TERM "$pid_b"
    finish b
    stood_back b
    [[ $log == *"another copy of the game wrote in $work"*"after this one started"* ]] ||
      fail "2: copy b did not say that the other copy wrote after it started: $log"
    whole_save_of a "2"
    echo "passed: B goes on standing back after A has ended"

    # 3. A is killed while it holds the folder, in the middle of a write:
    # the next copy holds the folder, drops what the write left, and writes,
    # going on from A's last save.
    fresh_folder
    echo "$broken" >"$folder/config.yaml"
    start a a_plays
    in_play a
    kill -STOP "$pid_a"
    echo "date: 17" >"$folder/save_auto.yaml.tmp"
    kill -KILL "$pid_a"
    wait "$pid_a" 2>/dev/null
    exec {stream_a}<&-
    start b
    finish b
    holds b
    [[ $(saved_copies) == "copy_a copy_b" && $(contents save_auto.yaml) == *"active_animations:"* ]] ||
      fail "3: the save holds '$(saved_copies)', not copy_b's whole after copy_a's"
    [[ -z $(temporary_files) ]] || fail "3: left $(temporary_files)"
    echo "passed: after A is killed, B holds the folder"

    # 4. Both at once, a few times: a copy that stood back said so, and the
    # save is whole and the other's. Two copies that did not meet (the one
    # ended before the other began) both wrote: the later one went on from
    # the earlier one's save, and its save holds both signals.
    for round in 1 2 3; do
      fresh_folder
      start a
      start b
      for copy in a b; do
        finish "$copy"
        printf -v "log_$copy" '%s' "$log"
        printf -v "status_$copy" '%s' "$status"
      done
      writers=""
      for copy in a b; do
        log_copy=log_$copy
        log=${!log_copy}
        status_copy=status_$copy
        status=${!status_copy}
        if [[ $log == *"another copy"* ]]; then
          stood_back "$copy"
        else
          holds "$copy"
          writers+=$copy
        fi
      done
      case $writers in
        a | b) whole_save_of "$writers" "4, round $round" ;;
        ab) [[ $(saved_copies) == "copy_a copy_b" && -z $(temporary_files) ]] ||
          fail "4, round $round: both wrote, the save holds '$(saved_copies)'" ;;
        *) fail "4, round $round: neither copy wrote" ;;
      esac
    done
    echo "passed: both at once"
    ;;
  *)
    fail "unknown mode $mode"
    ;;
esac
echo "passed"
