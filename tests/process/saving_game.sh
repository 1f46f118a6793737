# Sourced by the process tests: games that save as they start, made from
# the starter game, whose first room takes the player and then runs steps
# of the test's own, in a new game and in a game loaded from a save.

# make_saving_game FOLDER PACK STARTER STEPS: FOLDER/data, packed by the
# packer PACK from a copy of STARTER (the starter game as staged for
# packing). STEPS are the lines of steps, each indented as an action's, that
# the new game runs once Pip is the player, and that the hall's action
# hall_save runs when a save is loaded there.
make_saving_game() {
  local folder=$1 pack=$2 starter=$3 steps=$4
  mkdir -p "$folder"
  cp -r "$starter" "$folder/source"
  local room=$folder/source/data/rooms/hall.yaml
  local first=$'      - control: [pip]\n'
  # The new game's start, and the start from a save.
  awk -v first="$first" -v rest="$steps" '
    /^  - id: start$/ { print; print "    effect:"; printf "%s%s", first, rest
                        print "  - id: hall_save"; print "    effect:"; printf "%s", rest; skip = 1; next }
    skip && /^  [-#]/ { skip = 0 }
    !skip' "$room" >"$room.new" && mv "$room.new" "$room"
  grep -q "hall_save" "$room" || return 1
  "$pack" pack "$folder/source" "$folder/data" >/dev/null
}

# copy_saving_game GAMES NAME FOLDER PROGRAM: FOLDER/tavlin beside a copy
# of the game NAME that saving_test.sh made into GAMES (the program plays the
# data folder beside it). Packing is the costly step: each game is packed
# once, for all the tests that play it, and each test plays its own copy.
copy_saving_game() {
  mkdir -p "$3" && cp -r "$1/$2/data" "$3/data" && cp "$4" "$3/tavlin"
}

# The played time of the game's autosave in the per-user folder $folder;
# empty without one.
saved_time() {
  sed -n 's/^time: //p' "$folder/save_auto.yaml" 2>/dev/null
}

# way_out_run GAME WAY [LIMIT]: starts GAME (after the words of the array
# run_as, if any, which must end by running it; its errors in $work/errors), waits
# until it has saved as it starts (the autosave's time changed or, under the
# file-size limit LIMIT, its failure told), then runs the command WAY with
# the game's process id as its last argument, and waits for the end; sets
# status, errors and marked (the time the start saved).
way_out_run() {
  local game=$1 way=$2 limit=${3:-} before deadline reader
  before=$(saved_time)
  # The errors go through a pipe, which the file-size limit does not bind.
  rm -f "$work/errors.pipe"
  mkfifo "$work/errors.pipe"
  cat "$work/errors.pipe" >"$work/errors" &
  reader=$!
  # SIGINT stays as a terminal's Ctrl+C sends it, not ignored as in a job of
  # a shell without job control.
  if [[ -n $limit ]]; then
    prlimit --fsize="$limit:$limit" env --default-signal=INT "${run_as[@]}" "$game" 2>"$work/errors.pipe" >/dev/null &
  else
    env --default-signal=INT "${run_as[@]}" "$game" 2>"$work/errors.pipe" >/dev/null &
  fi
  pid=$!
  deadline=$((SECONDS + ${bound:-60}))
  while :; do
    kill -0 "$pid" 2>/dev/null || fail "the game ended before its start saved: $(cat "$work/errors")"
    ((SECONDS < deadline)) || fail "no save of the start after ${bound:-60} s: $(cat "$work/errors")"
    marked=$(saved_time)
    if [[ -n $limit ]]; then
      grep -q "not saved in slot auto" "$work/errors" && break
    elif [[ -n $marked && $marked != "$before" ]]; then
      break
    fi
    sleep 0.2
  done
  "$way" "$pid"
  wait "$pid"
  status=$?
  # The pipe's reader ends with the game.
  wait "$reader"
  errors=$(<"$work/errors")
  pid=""
}

# way_out_keeps_progress GAME WAY: three starts of GAME (made by
# make_saving_game with a save step) on the per-user folder $folder, each
# ended by WAY (see way_out_run) once it has saved as it started:
# 1. the end writes the settings and the autosave, after the start's save;
# 2. the next start loads that save: its time, set to 5000 meanwhile, goes
#    on in the saves that follow;
# 3. under a file-size limit, the end's writes fail and are told, the
#    autosave and the settings once each, and the status is 1; the files
#    written before are kept.
way_out_keeps_progress() {
  local game=$1 way=$2 count
  way_out_run "$game" "$way"
  [[ $status -eq 0 ]] || fail "1: exit status $status, expected 0: $errors"
  [[ $errors != *"not saved"* && $errors != *"X connection"* ]] || fail "1: $errors"
  [[ -s $folder/config.yaml ]] || fail "1: no settings written"
  awk -v end="$(saved_time)" -v start="$marked" 'BEGIN { exit !(end > start) }' ||
    fail "1: the autosave of the end (time $(saved_time)) is not after the start's (time $marked)"

  sed -i 's/^time: .*/time: 5000/' "$folder/save_auto.yaml"
  way_out_run "$game" "$way"
  [[ $status -eq 0 ]] || fail "2: exit status $status, expected 0: $errors"
  awk -v end="$(saved_time)" -v start="$marked" 'BEGIN { exit !(start >= 5000 && end > start) }' ||
    fail "2: the save was not loaded: the start saved the time $marked, the end $(saved_time)"

  local save config
  save=$(<"$folder/save_auto.yaml")
  config=$(<"$folder/config.yaml")
  way_out_run "$game" "$way" 64
  [[ $status -eq 1 ]] || fail "3: exit status $status under the file-size limit, expected 1: $errors"
  # The start's save failed once before the way out.
  count=$(grep -c "the game was not saved in slot auto: .*save_auto.yaml.*File too large" <<<"$errors")
  [[ $count -eq 2 ]] || fail "3: the autosave's failure told $count times, expected 2 (the start's, the end's): $errors"
  count=$(grep -c "the settings were not saved: .*config.yaml.*File too large" <<<"$errors")
  [[ $count -eq 1 ]] || fail "3: the settings' failure told $count times, expected 1: $errors"
  [[ $(<"$folder/save_auto.yaml") == "$save" && $(<"$folder/config.yaml") == "$config" ]] ||
    fail "3: the files written before changed"
}
