#!/usr/bin/env bash
# Installs what is needed, builds QVAlgoStructs and runs every test.
#
#   scripts/test.sh              all stages, in this order:
#     setup     scripts/setup.sh (Debian packages)
#     main      build/       Ninja, RelWithDebInfo, ctest
#     asan      build-asan/  AddressSanitizer + UndefinedBehaviorSanitizer, ctest
#     tsan      build-tsan/  ThreadSanitizer, the tests labelled `concurrency`
#     fuzz      build-fuzz/  clang + libFuzzer, each target for a bounded time
#     valgrind  one test binary of build/ under memcheck
#   scripts/test.sh main asan    only the stages named
#
# A stage whose part of the tree does not exist yet says so and is skipped.
# The script goes on after a failed stage, prints a summary at the end and
# exits non-zero if any stage failed.
#
# Environment:
#   QV_JOBS=N                 build and test jobs (default: nproc)
#   QV_WERROR=ON              build with -Werror (default OFF)
#   QV_BUILD_TYPE=...         build type of every build (default RelWithDebInfo)
#   QV_TEST_TIMEOUT=S         per-test time limit in seconds for ctest (default 300)
#   QV_FUZZ_SECONDS=S         time given to each fuzz target (default 30)
#   QV_VALGRIND_TEST=NAME     test binary for the valgrind stage (default: see
#                             VALGRIND_PREFERRED below)
#   QV_SKIP_SETUP=1           do not run scripts/setup.sh
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

JOBS="${QV_JOBS:-$(nproc)}"
WERROR="${QV_WERROR:-OFF}"
BUILD_TYPE="${QV_BUILD_TYPE:-RelWithDebInfo}"
TEST_TIMEOUT="${QV_TEST_TIMEOUT:-300}"
export QV_FUZZ_SECONDS="${QV_FUZZ_SECONDS:-30}"

BUILD_DIR="$ROOT/build"
ASAN_DIR="$ROOT/build-asan"
TSAN_DIR="$ROOT/build-tsan"
FUZZ_DIR="$ROOT/build-fuzz"
FUZZ_SCRIPT="$ROOT/scripts/fuzz.sh"
TSAN_LABEL="concurrency"
# Name patterns of the test binaries tried in this order for the valgrind
# stage; the first one built wins, failing all of them the first test binary
# found under build/tests.
VALGRIND_PREFERRED=('robustness_tests' '*registry*' '*record*' '*bson*')
VALGRIND_SUPPRESSIONS="$ROOT/scripts/valgrind.supp"

ALL_STAGES=(setup main asan tsan fuzz valgrind)

LOG_DIR="$(mktemp -d "${TMPDIR:-/tmp}/qv-test.XXXXXX")"
trap 'rm -rf "$LOG_DIR"' EXIT

banner() { printf '\n==== %s ====\n' "$*"; }
note() { printf 'test.sh: %s\n' "$*"; }
# shellcheck source=scripts/configure.sh
. "$ROOT/scripts/configure.sh"

# Inside a stage: give up on it with a reason (reported as "skipped").
skip() {
  note "skipping: $*"
  printf '%s\n' "$*" >"$LOG_DIR/$STAGE.skip"
  exit 3
}

# configure DIR [cmake args...]: Ninja build tree of the project in DIR.
configure() {
  local dir="$1"
  shift
  qv_configure "$dir" -DCMAKE_BUILD_TYPE="$BUILD_TYPE" -DQV_WERROR="$WERROR" "$@"
}

build() {
  local dir="$1"
  shift
  cmake --build "$dir" --parallel "$JOBS" "$@"
}

# run_ctest DIR [ctest args...]: its closing lines are kept for the summary.
run_ctest() {
  local dir="$1"
  shift
  ctest --test-dir "$dir" --output-on-failure --no-tests=error \
    --parallel "$JOBS" --timeout "$TEST_TIMEOUT" "$@" 2>&1 | tee "$LOG_DIR/$STAGE.ctest"
}

# ---- stages ---------------------------------------------------------------
# Each runs in a subshell with `set -e`: a failing command fails the stage.

stage_setup() {
  if [ "${QV_SKIP_SETUP:-0}" = 1 ]; then
    skip "QV_SKIP_SETUP=1"
  fi
  bash "$ROOT/scripts/setup.sh"
}

stage_main() {
  configure "$BUILD_DIR"
  build "$BUILD_DIR"
  run_ctest "$BUILD_DIR"
}

stage_asan() {
  configure "$ASAN_DIR" -DQV_SANITIZE=address,undefined -DQV_BUILD_BENCHMARKS=OFF
  build "$ASAN_DIR"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_ctest "$ASAN_DIR"
}

stage_tsan() {
  if ! grep -rqsw --include=CMakeLists.txt "$TSAN_LABEL" "$ROOT/tests"; then
    skip "no test labelled '$TSAN_LABEL' under tests/ yet"
  fi
  configure "$TSAN_DIR" -DQV_SANITIZE=thread -DQV_BUILD_BENCHMARKS=OFF
  build "$TSAN_DIR"
  local listed
  listed="$(ctest --test-dir "$TSAN_DIR" -N -L "$TSAN_LABEL")"
  if ! grep -q '^ *Test *#' <<<"$listed"; then
    skip "no test labelled '$TSAN_LABEL' in $TSAN_DIR"
  fi
  # Address-space randomisation off: ThreadSanitizer's fixed memory layout
  # clashes with the large mmap randomisation of some kernels.
  local norandom=()
  if setarch "$(uname -m)" -R true >/dev/null 2>&1; then
    norandom=(setarch "$(uname -m)" -R)
  fi
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    "${norandom[@]}" ctest --test-dir "$TSAN_DIR" --output-on-failure --no-tests=error \
      --parallel "$JOBS" --timeout "$TEST_TIMEOUT" -L "$TSAN_LABEL" 2>&1 | tee "$LOG_DIR/$STAGE.ctest"
}

stage_fuzz() {
  if [ ! -f "$ROOT/fuzz/CMakeLists.txt" ]; then
    skip "fuzz/CMakeLists.txt does not exist yet"
  fi
  if [ ! -f "$FUZZ_SCRIPT" ]; then
    skip "scripts/fuzz.sh does not exist yet"
  fi
  CC=clang CXX=clang++ configure "$FUZZ_DIR" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQV_BUILD_FUZZERS=ON -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCHMARKS=OFF -DQV_SANITIZE=address,undefined
  build "$FUZZ_DIR"
  # scripts/fuzz.sh BUILD_DIR runs every fuzz target built there, each for
  # QV_FUZZ_SECONDS seconds, and fails when one of them finds a crash.
  bash "$FUZZ_SCRIPT" "$FUZZ_DIR"
}

# test_binaries PATTERN: executables built under build/tests named PATTERN.
test_binaries() {
  find "$BUILD_DIR/tests" \( -name CMakeFiles -o -path "$BUILD_DIR/tests/install/work" \) -prune \
    -o -type f -perm -u+x -name "$1" -print | sort
}

stage_valgrind() {
  command -v valgrind >/dev/null 2>&1 || { note "valgrind is not installed"; return 1; }
  [ -d "$BUILD_DIR/tests" ] || skip "no test binaries in $BUILD_DIR/tests (run the main stage first)"
  local bin="" pattern
  if [ -n "${QV_VALGRIND_TEST:-}" ]; then
    bin="$(test_binaries "$QV_VALGRIND_TEST" | head -n 1)"
    [ -n "$bin" ] || { note "QV_VALGRIND_TEST=$QV_VALGRIND_TEST: no such test binary in $BUILD_DIR/tests"; return 1; }
  else
    for pattern in "${VALGRIND_PREFERRED[@]}" '*'; do
      bin="$(test_binaries "$pattern" | head -n 1)"
      [ -z "$bin" ] || break
    done
  fi
  [ -n "$bin" ] || skip "no test binary built in $BUILD_DIR/tests yet"
  local supp=()
  [ ! -f "$VALGRIND_SUPPRESSIONS" ] || supp=(--suppressions="$VALGRIND_SUPPRESSIONS")
  note "valgrind: ${bin#"$ROOT"/}"
  # Like ctest, from the binary's own build directory.
  local rc=0
  (cd "$(dirname "$bin")" &&
    valgrind --quiet --error-exitcode=99 --leak-check=full --show-leak-kinds=definite \
      --errors-for-leak-kinds=definite "${supp[@]}" "$bin" --gtest_brief=1) || rc=$?
  case $rc in
    0) note "valgrind: no errors" ;;
    99) note "valgrind: memcheck found errors (above)"; return 1 ;;
    *) note "valgrind: the tests themselves failed (exit $rc)"; return 1 ;;
  esac
}

# ---- driver ---------------------------------------------------------------

stages=("$@")
[ "${#stages[@]}" -gt 0 ] || stages=("${ALL_STAGES[@]}")
for s in "${stages[@]}"; do
  if ! declare -F "stage_$s" >/dev/null; then
    echo "test.sh: unknown stage '$s' (stages: ${ALL_STAGES[*]})" >&2
    exit 2
  fi
done

note "root $ROOT, $JOBS jobs, QV_WERROR=$WERROR, build type $BUILD_TYPE"
declare -A RESULT SECONDS_TAKEN
failed=0
for STAGE in "${stages[@]}"; do
  banner "$STAGE"
  start=$SECONDS
  set +e
  (set -e; "stage_$STAGE")
  rc=$?
  set -e
  SECONDS_TAKEN[$STAGE]=$((SECONDS - start))
  case $rc in
    0) RESULT[$STAGE]=ok ;;
    3) RESULT[$STAGE]=skipped ;;
    *) RESULT[$STAGE]=FAILED; failed=1 ;;
  esac
  if [ "$STAGE" = setup ] && [ "$rc" != 0 ] && [ "$rc" != 3 ]; then
    note "setup failed: not going on without the packages"
    break
  fi
done

banner "summary"
for s in "${stages[@]}"; do
  [ -n "${RESULT[$s]:-}" ] || continue
  line="$(printf '  %-9s %-8s %5ss' "$s" "${RESULT[$s]}" "${SECONDS_TAKEN[$s]}")"
  if [ -f "$LOG_DIR/$s.skip" ]; then
    line="$line  ($(cat "$LOG_DIR/$s.skip"))"
  fi
  echo "$line"
  # ctest's own closing line for that stage, as it printed it.
  if [ -f "$LOG_DIR/$s.ctest" ]; then
    grep -E '^[0-9]+% tests passed' "$LOG_DIR/$s.ctest" | tail -n 1 || true
  fi
done
if [ "$failed" -ne 0 ]; then
  note "FAILED"
  exit 1
fi
note "all stages ok"
