#!/usr/bin/env bash
# Runs every libFuzzer target for a bounded time and fails on any finding.
#
#   scripts/fuzz.sh [BUILD_DIR] [SECONDS]
#     BUILD_DIR  clang fuzz build (default build-fuzz); configured and built
#                here when it has no fuzz targets yet (clang, libFuzzer,
#                AddressSanitizer + UndefinedBehaviorSanitizer)
#     SECONDS    time per target (default $QV_FUZZ_SECONDS, else 30)
#   Either may come alone: a number is taken as SECONDS.
#
# Environment:
#   QV_FUZZ_SECONDS=S   time per target when SECONDS is not given
#   QV_FUZZ_WORKERS=N   processes per target (default 4; 1 = no fork mode)
#   QV_FUZZ_TARGETS=".." only these targets, e.g. a long run of one:
#                       QV_FUZZ_TARGETS=fuzz_script QV_FUZZ_WORKERS=6 scripts/fuzz.sh 3600
#   QV_JOBS=N           build jobs (default: nproc)
#
# Seeds and dictionaries are written afresh by make_seeds into
# BUILD_DIR/fuzz/seeds; what the fuzzer learns stays in BUILD_DIR/fuzz/corpus.
# A finding is written to BUILD_DIR/fuzz/findings/<target>/ and printed with
# the command that reproduces it (for fuzz_script also the one that prints
# the input as a Lua script); the script then exits 1.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="$ROOT/build-fuzz"
SECONDS_PER_TARGET="${QV_FUZZ_SECONDS:-30}"
WORKERS="${QV_FUZZ_WORKERS:-4}"
JOBS="${QV_JOBS:-$(nproc)}"
TARGETS=(fuzz_record fuzz_json fuzz_script)
if [ -n "${QV_FUZZ_TARGETS:-}" ]; then
  read -r -a TARGETS <<<"$QV_FUZZ_TARGETS"
fi

for arg in "$@"; do
  case "$arg" in
    -h|--help) sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *[!0-9]*|'') BUILD_DIR="$(cd "$(dirname "$arg")" && pwd)/$(basename "$arg")" ;;
    *) SECONDS_PER_TARGET="$arg" ;;
  esac
done

note() { printf 'fuzz.sh: %s\n' "$*"; }

if [ ! -x "$BUILD_DIR/fuzz/fuzz_record" ]; then
  note "configuring $BUILD_DIR"
  CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQV_BUILD_FUZZERS=ON -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCHMARKS=OFF \
    -DQV_SANITIZE=address,undefined
fi
# A no-op when the targets are up to date.
cmake --build "$BUILD_DIR" --parallel "$JOBS" --target "${TARGETS[@]}" make_seeds

WORK="$BUILD_DIR/fuzz"
SEEDS="$WORK/seeds"
rm -rf "$SEEDS"
"$WORK/make_seeds" "$SEEDS"

# The fuzzer reports leaks itself; a sanitizer report must end the run.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

fork=()
[ "$WORKERS" -le 1 ] || fork=(-fork="$WORKERS")

failed=()
for target in "${TARGETS[@]}"; do
  corpus="$WORK/corpus/$target"
  findings="$WORK/findings/$target"
  log="$WORK/$target.log"
  mkdir -p "$corpus" "$findings"
  marker="$(mktemp)"
  note "$target: ${SECONDS_PER_TARGET}s, ${WORKERS} worker(s), log $log"
  rc=0
  (cd "$WORK" && "$WORK/$target" "${fork[@]}" \
      -max_total_time="$SECONDS_PER_TARGET" -rss_limit_mb=2048 -timeout=10 \
      -dict="$SEEDS/$target.dict" -artifact_prefix="$findings/" -print_final_stats=1 \
      "$corpus" "$SEEDS/$target") >"$log" 2>&1 || rc=$?
  new="$(find "$findings" -type f -newer "$marker" | sort)"
  rm -f "$marker"
  if [ "$rc" -ne 0 ] || [ -n "$new" ]; then
    failed+=("$target")
    note "$target: FINDING (exit $rc)"
    grep -E 'ERROR|SUMMARY|fuzz_(record|json|script):|#[0-9]+ 0x' "$log" | head -n 40 || true
    if [ -n "$new" ]; then
      while IFS= read -r f; do
        note "  finding: $f"
        note "  reproduce: $WORK/$target $f"
        [ "$target" != fuzz_script ] || note "  as Lua:    QV_FUZZ_SCRIPT_TRACE=1 $WORK/$target $f"
      done <<<"$new"
    else
      note "  no input was written; see $log"
    fi
  else
    note "$target: no finding ($(grep -oE '^#[0-9]+' "$log" | tail -n 1 | tr -d '#') runs)"
  fi
done

if [ "${#failed[@]}" -ne 0 ]; then
  note "FAILED: ${failed[*]}"
  exit 1
fi
note "all targets ran clean"
