#!/usr/bin/env bash
# Runs the main job: the example Lua script through the host runner. A desk's
# afternoon: a parent order, its reports, an instruction's performance tree
# read from BSON v2, walked, changed and written back, and one instrument's
# statistics listed with their descriptor columns.
#
#   scripts/run.sh                     installs what is missing, builds, runs
#                                      examples/desk_day.lua
#   scripts/run.sh other.lua [args]    runs another script instead
#
# Environment:
#   QV_JOBS=N           build jobs (default: nproc)
#   QV_WERROR=ON        build with -Werror (default OFF)
#   QV_BUILD_TYPE=...   build type (default RelWithDebInfo)
#   QV_SKIP_SETUP=1     do not run scripts/setup.sh
set -euo pipefail

CALLER_DIR="$PWD"
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

BUILD_DIR="$ROOT/build"
RUNNER_TARGET="qvlua"
RUNNER="$BUILD_DIR/platform/host/qvlua"
EXAMPLE="examples/desk_day.lua"
BUILD_TARGETS=(QVAlgoStructs "$RUNNER_TARGET")

JOBS="${QV_JOBS:-$(nproc)}"
WERROR="${QV_WERROR:-OFF}"
BUILD_TYPE="${QV_BUILD_TYPE:-RelWithDebInfo}"

die() { printf 'run.sh: error: %s\n' "$*" >&2; exit 1; }
note() { printf 'run.sh: %s\n' "$*"; }

if [ "$#" -gt 0 ]; then
  # A script named on the command line is relative to where run.sh was started.
  case "$1" in
    /*) EXAMPLE="$1" ;;
    *) EXAMPLE="$CALLER_DIR/$1" ;;
  esac
  shift
fi
[ -f "$EXAMPLE" ] || die "the script $EXAMPLE does not exist (yet)"

if [ "${QV_SKIP_SETUP:-0}" != 1 ]; then
  bash "$ROOT/scripts/setup.sh"
fi

# Same options as the main build of scripts/test.sh, so both share build/.
# shellcheck source=scripts/configure.sh
. "$ROOT/scripts/configure.sh"
qv_configure "$BUILD_DIR" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" -DQV_WERROR="$WERROR" >/dev/null \
  || die "configuring $BUILD_DIR failed (run: cmake -S . -B build -G Ninja)"

# The list is taken whole first: under pipefail, grep -q stopping at the first
# match can make ninja fail on the closed pipe and the check with it.
targets="$(ninja -C "$BUILD_DIR" -t targets all 2>/dev/null || true)"
if ! grep -q "^$RUNNER_TARGET:" <<<"$targets"; then
  die "the build has no '$RUNNER_TARGET' target (yet): the host runner is not part of the tree"
fi
cmake --build "$BUILD_DIR" --parallel "$JOBS" --target "${BUILD_TARGETS[@]}" \
  || die "building ${BUILD_TARGETS[*]} failed"
[ -x "$RUNNER" ] || die "$RUNNER was not built (has its path changed? set RUNNER in $0)"

note "${RUNNER#"$ROOT"/} $EXAMPLE${*:+ $*}"
exec "$RUNNER" "$EXAMPLE" "$@"
