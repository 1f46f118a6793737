#!/usr/bin/env bash
# The test program stops before any test when it cannot make a per-user
# folder of its own, and the caller's folder, which may be a player's,
# stays as it was.
# Usage: test_program_test.sh TESTS
set -u
tests=$1
# It stops on purpose, freeing nothing.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
source "$(dirname "$0")/temporary.sh"
make_temporary caller -d
trap 'rm -rf "$caller"' EXIT

fail() {
  echo "FAILED: $*"
  exit 1
}

mkdir -p "$caller/brennix/hollowbrick-quandry"
echo "kept" >"$caller/brennix/hollowbrick-quandry/config.yaml"
before=$(find "$caller" | sort)
# Tests that write into the per-user folder, and clear it first.
errors=$(XDG_DATA_HOME=$caller TMPDIR=$caller/missing "$tests" --gtest_filter='Engine.*:Packaged_asset.*' 2>&1 >/dev/null)
status=$?
[[ $status -eq 1 ]] || fail "exit status $status, expected 1"
[[ $errors == "tavlin_tests: cannot make a per-user folder of its own in $caller/missing: "* ]] || fail "message: $errors"
[[ $(find "$caller" | sort) == "$before" ]] || fail "the caller's folder changed: $(find "$caller")"
[[ $(<"$caller/brennix/hollowbrick-quandry/config.yaml") == kept ]] || fail "the caller's file changed"
echo "passed"
