# The Release build the benchmarks run.

# Sets BUILD: $DRAVEMO_BUILD when it is set (used as it is), else build-rel, configured once
# and brought up to date for the given targets.
release_build() {
  BUILD=${DRAVEMO_BUILD:-$DRAVEMO_ROOT/build-rel}
  [ -n "${DRAVEMO_BUILD:-}" ] && return 0
  local target
  for target in "$@"; do
    build_tree --target "$target" "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null || return 1
  done
}

# The path of the built program $1 in $BUILD.
built_program() { find "$BUILD" -name "$1" -type f -perm -u+x | head -n1; }
