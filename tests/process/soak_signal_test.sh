#!/usr/bin/env bash
# scripts/soak ended mid-run by SIGTERM, or by Ctrl-C (SIGINT to its whole
# process group, as a terminal sends it), stops with the signal's status and
# leaves no temporary folder behind. Usage: soak_signal_test.sh BUILD_FOLDER
set -u
build=$1
soak=$(dirname "$0")/../../scripts/soak
source "$(dirname "$0")/temporary.sh"

fail() {
  echo "FAILED: $*"
  exit 1
}

for signal in TERM INT; do
  make_temporary folder -d
  mkfifo "$folder.out" || fail "$signal: cannot make the pipe $folder.out"
  # A process group of its own, so that the signal reaches the whole group,
  # and SIGINT heard, as in a terminal (a command started in the background
  # of a script ignores it).
  TMPDIR=$folder setsid env --default-signal=INT "$soak" 100000000 7 "$build" > "$folder.out" 2>&1 &
  run=$!
  exec 3< "$folder.out"
  # The first report comes once the game plays: its folders are there.
  report=""
  while [[ $report != "soak: frame "* ]] && read -r report <&3; do :; done
  [[ $report == "soak: frame "* ]] || fail "$signal: the soak ended before its first report"
  [[ -n $(ls -A "$folder") ]] || fail "$signal: no temporary folder while the soak runs"
  if [[ $signal == INT ]]; then kill -INT -- "-$run"; else kill -TERM "$run"; fi
  wait "$run"
  status=$?
  cat <&3 > /dev/null
  exec 3<&-
  left=$(ls -A "$folder")
  rm -rf "$folder" "$folder.out"
  [[ $status -eq 130 || $status -eq 143 ]] || fail "$signal: exit status $status"
  [[ -z $left ]] || fail "$signal: left behind: $left"
done
echo "both signals stop the soak and leave nothing behind"
