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

# own_home FOLDER: the program gets a home of its own under the test's
# folder, and XDG folders beside it, so that neither the engine nor a
# library it loads (the sound server's client, the graphics driver's shader
# cache) writes into the home of whoever runs the tests. The XDG folders lie
# outside the home: a write into the home is then one that ignored them,
# which the window tests catch by comparing the home before and after. The
# sound server's client keeps its folder in the runtime folder, else in a
# pulse-* folder of the temporary folder that nobody removes.
own_home() {
  export HOME=$1/home XDG_CONFIG_HOME=$1/config XDG_CACHE_HOME=$1/cache XDG_STATE_HOME=$1/state \
    XDG_RUNTIME_DIR=$1/runtime
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}
