#!/usr/bin/env bash
# The process tests (the ctest tests that are no test of the test program:
# the program's, the soak's and the test program's own) run with a TMPDIR in
# which nothing can be made: each that needs a folder of its own fails at
# once, saying so, and none writes anywhere: not at the filesystem's root,
# not in the home folder, not in the build folder.
# Usage: unwritable_tmpdir.sh BUILD_FOLDER
set -u
build=$(realpath "$1")
source "$(dirname "$0")/temporary.sh"
make_temporary work -d
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*"
  exit 1
}

# A read-only folder, or where permissions do not bind (as root) a path
# through a plain file, in which no one can make anything.
unwritable=$work/read-only
mkdir "$unwritable"
chmod 555 "$unwritable"
if [[ -w $unwritable ]]; then
  touch "$work/plain-file"
  unwritable=$work/plain-file/tmp
fi
home=$work/home
mkdir "$home"
touch "$work/started"
root_before=$(ls -A /)

mapfile -t names < <(ctest --test-dir "$build" -N -R '^(Program|Soak|Test_program)\.' |
  sed -n 's/^ *Test *#[0-9]*: //p')
[[ ${#names[@]} -gt 0 ]] || fail "no process tests in $build"
failed=0
for name in "${names[@]}"; do
  pattern="^$(sed 's/[.[\*^$()+?{|]/\\&/g' <<<"$name")\$"
  output=$(TMPDIR=$unwritable HOME=$home env -u XDG_DATA_HOME \
    ctest --test-dir "$build" -R "$pattern" --output-on-failure 2>&1)
  if [[ $output == *"tests passed, 0 tests failed"* ]]; then
    echo "passed, needing no folder: $name"
  elif [[ ${output,,} == *"cannot make a"* ]]; then
    echo "failed at once, saying so: $name"
    failed=$((failed + 1))
  else
    fail "$name failed without saying that it cannot make its folder:"$'\n'"$output"
  fi
done
[[ $failed -gt 0 ]] || fail "no test needed a folder of its own"

[[ $(ls -A /) == "$root_before" ]] || fail "written at the filesystem's root: $(diff <(echo "$root_before") <(ls -A /))"
[[ -z $(ls -A "$home") ]] || fail "written in the home folder: $(find "$home" -mindepth 1 | head -5)"
# ctest keeps its own records in Testing/.
written=$(find "$build" -newer "$work/started" -not -path "$build/Testing*" | head -5)
[[ -z $written ]] || fail "written in the build folder: $written"
echo "passed: ${#names[@]} process tests, $failed of them stopped for want of a folder, nothing written"
