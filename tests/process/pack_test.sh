#!/usr/bin/env bash
# Runs the built packer as an author does.
#   size_limit PACK PROGRAM STARTER: under a file-size limit (prlimit
#     --fsize) a pack over an earlier one fails as on a full disk: the packer
#     says so with the file and ends with the status 1, the earlier packages
#     are kept byte for byte, no temporary file is left, and the note of the
#     failed pack holds a reason (the new one, or where even that cannot be
#     written, the one before: never an empty note), which the check repeats.
# (PACK: tavlin-pack; PROGRAM: tavlin; STARTER: the starter game as staged
# for packing)
set -u
mode=$1
pack=$2
program=$3
starter=$4

export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy TZ=UTC
source "$(dirname "$0")/temporary.sh"
make_temporary work -d
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*"
  exit 1
}

case $mode in
  size_limit)
    source=$work/source
    data=$work/data
    note=$data/unfinished-pack.txt
    cp -r "$starter" "$source"
    # Bytes that do not compress, packed last: the packages before them are
    # written to their temporary files when the last one fails.
    head -c 2000000 /dev/urandom >"$source/sounds/noise.bin"
    "$pack" pack "$source" "$data" >/dev/null || fail "the earlier pack failed"
    cp -r "$data" "$work/earlier"
    general=$(stat -c %s "$data/general.data")
    # Limit | the file that cannot be written | the file the note blames
    # (none: no note).
    while IFS='|' read -r limit unwritten blamed; do
      # The limit binds the packer alone: its error stream goes to a pipe.
      prlimit --fsize="$limit:$limit" "$pack" pack "$source" "$data" 2>&1 >/dev/null | cat >"$work/errors"
      status=${PIPESTATUS[0]}
      errors=$(<"$work/errors")
      [[ $status -eq 1 ]] || fail "limit $limit: exit status $status, expected 1 (153 is SIGXFSZ): $errors"
      [[ $errors == "tavlin-pack: $data/$unwritten: cannot be written (File too large)"* ]] ||
        fail "limit $limit: the error does not name $unwritten: $errors"
      [[ $errors == *"nothing was packed into $data: the packages there are an earlier pack's"* ]] ||
        fail "limit $limit: the error does not say the packages are kept: $errors"
      for package in "$work"/earlier/*.data; do
        cmp -s "$package" "$data/${package##*/}" || fail "limit $limit: ${package##*/} changed"
      done
      left=$(find "$data" -name '*.tmp')
      [[ -z $left ]] || fail "limit $limit: left $left"
      if [[ -z $blamed ]]; then
        [[ ! -e $note ]] || fail "limit $limit: a note: $(<"$note")"
        continue
      fi
      reason="tavlin-pack pack $source failed: $data/$blamed: cannot be written (File too large)"
      [[ $(<"$note") == "$reason" ]] || fail "limit $limit: the note: '$(<"$note")', expected '$reason'"
      "$program" --check "$data" >/dev/null 2>"$work/errors" && fail "limit $limit: the check took the folder"
      [[ $(<"$work/errors") == *"its last pack did not finish ($reason); the packages there are not that pack's" ]] ||
        fail "limit $limit: the check: $(<"$work/errors")"
    done <<EOF
0|unfinished-pack.txt.tmp|
4096|general.data.tmp|general.data.tmp
0|unfinished-pack.txt.tmp|general.data.tmp
$((general + 4096))|sounds.data.tmp|sounds.data.tmp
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
