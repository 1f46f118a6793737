# Sourced by the process tests: every test writes under a temporary folder
# of its own, and one that cannot make it stops at once, before it writes
# anything (an empty name would put its files at the filesystem's root).

# make_temporary VARIABLE [MKTEMP_OPTIONS...]: sets VARIABLE to a new
# temporary folder (-d) or file, or fails the test with a message.
make_temporary() {
  local variable=$1 made
  shift
  if ! made=$(mktemp "$@") || [[ -z $made ]]; then
    echo "FAILED: cannot make a temporary folder or file: mktemp $* (TMPDIR: ${TMPDIR:-not set})"
    exit 1
  fi
  printf -v "$variable" '%s' "$made"
}
