# shellcheck shell=bash
# Sourced by the project's scripts: qv_configure DIR [cmake args...] sets up
# a Ninja build tree of the project (ROOT) in DIR. The caller defines note().

qv_configure() {
  local dir="$1"
  shift
  # A tree set up earlier by hand with another generator cannot be reused.
  if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$dir/CMakeCache.txt"; then
    note "$dir was configured with another generator; starting it afresh"
    rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
  fi
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@"
}
