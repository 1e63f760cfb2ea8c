#!/usr/bin/env bash
# Builds the benchmarks in Release (build-bench/), runs them and prints a
# table: each library operation in ns, its floor (the same job written by
# hand), the ratio to the floor, the ratio to a second floor where a group
# has one (the same job with what it cannot avoid, such as the allocation a
# new document needs) and, where it applies, the ratio to libbson.
#
#   scripts/bench.sh                          build, run everything, print the table
#   scripts/bench.sh --benchmark_filter=RE    extra arguments go to qv_bench
#
# Environment:
#   QV_JOBS=N              build jobs (default: nproc)
#   QV_BENCH_REPS=N        repetitions of each benchmark (default 3)
#   QV_BENCH_STAT=min|median  which repetition the table shows (default min:
#                          the least disturbed one on a shared machine)
#   QV_BENCH_MIN_TIME=S    minimum time of each repetition in seconds (default 0.2)
#   QV_BENCH_CPU=N         pin the run to CPU N with taskset (default: not pinned)
#   QV_SKIP_SETUP=1        do not run scripts/setup.sh
#
# Results: build-bench/bench-results.json (Google Benchmark's JSON),
# build-bench/bench-console.txt (its console output) and
# build-bench/bench-table.md (the table as Markdown, for bench/README.md).
# The repetitions of all benchmarks run in random interleaved order, so a
# burst of load on a shared machine hits a library row and its floor alike.
# Nothing here fails on a time: the numbers are for people to read.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

BUILD_DIR="$ROOT/build-bench"
BIN="$BUILD_DIR/bench/qv_bench"
JSON="$BUILD_DIR/bench-results.json"
CONSOLE="$BUILD_DIR/bench-console.txt"
TABLE_MD="$BUILD_DIR/bench-table.md"

JOBS="${QV_JOBS:-$(nproc)}"
REPS="${QV_BENCH_REPS:-3}"
MIN_TIME="${QV_BENCH_MIN_TIME:-0.2}"
STAT="${QV_BENCH_STAT:-min}"

die() { printf 'bench.sh: error: %s\n' "$*" >&2; exit 1; }
note() { printf 'bench.sh: %s\n' "$*"; }

command -v python3 >/dev/null 2>&1 || die "python3 is needed to print the table"
case "$STAT" in min|median) ;; *) die "QV_BENCH_STAT must be min or median, not '$STAT'" ;; esac

if [ "${QV_SKIP_SETUP:-0}" != 1 ]; then
  bash "$ROOT/scripts/setup.sh"
fi

# shellcheck source=scripts/configure.sh
. "$ROOT/scripts/configure.sh"
qv_configure "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DQV_BUILD_TESTS=OFF -DQV_BUILD_BENCHMARKS=ON >/dev/null \
  || die "configuring $BUILD_DIR failed"
cmake --build "$BUILD_DIR" --parallel "$JOBS" --target qv_bench \
  || die "building qv_bench failed"
[ -x "$BIN" ] || die "$BIN was not built"

pin=()
if [ -n "${QV_BENCH_CPU:-}" ]; then
  command -v taskset >/dev/null 2>&1 || die "QV_BENCH_CPU is set but taskset is not installed"
  pin=(taskset -c "$QV_BENCH_CPU")
fi

CPU_MODEL="$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
note "machine: $(nproc) CPUs, ${CPU_MODEL:-unknown CPU}, load average $(cut -d' ' -f1-3 /proc/loadavg)"
note "running ${BIN#"$ROOT"/} ($REPS repetitions of at least ${MIN_TIME}s each); console output in ${CONSOLE#"$ROOT"/}"
"${pin[@]}" "$BIN" \
  --benchmark_repetitions="$REPS" \
  --benchmark_display_aggregates_only=true \
  --benchmark_enable_random_interleaving=true \
  --benchmark_min_time="$MIN_TIME" \
  --benchmark_out="$JSON" --benchmark_out_format=json \
  "$@" >"$CONSOLE" 2>&1 \
  || { tail -n 20 "$CONSOLE" >&2; die "qv_bench failed (see ${CONSOLE#"$ROOT"/})"; }

# The table keeps the order in which the benchmarks are declared.
ORDER="$BUILD_DIR/bench-order.txt"
"$BIN" --benchmark_list_tests=true "$@" >"$ORDER" 2>/dev/null || : >"$ORDER"

python3 - "$JSON" "$TABLE_MD" "$(nproc)" "$CPU_MODEL" "$STAT" "$REPS" "$ORDER" <<'PY'
import json
import sys
from collections import OrderedDict
from datetime import datetime, timezone

path, md_path, nproc, cpu, stat, reps, order_path = sys.argv[1:8]
with open(order_path) as f:
    declared = {line.strip(): i for i, line in enumerate(f) if line.strip()}
with open(path) as f:
    data = json.load(f)

SCALE = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

# One value per benchmark: the fastest repetition (min) or the median one.
# Times are per operation: a benchmark iteration that runs several (the Lua
# loops) says how many in its "ops_per_iter" counter.
samples = OrderedDict()
medians = {}
for b in data["benchmarks"]:
    name = b.get("run_name", b["name"])
    ns = b["real_time"] * SCALE[b.get("time_unit", "ns")]
    ns /= float(b.get("ops_per_iter", 1) or 1)
    if b.get("run_type") == "aggregate":
        if b.get("aggregate_name") == "median":
            medians[name] = ns
        continue
    samples.setdefault(name, []).append(ns)
runs = OrderedDict()
for name, values in sorted(samples.items(), key=lambda kv: declared.get(kv[0], len(declared))):
    runs[name] = medians.get(name, sorted(values)[len(values) // 2]) if stat == "median" else min(values)

# "<group>/<role>:<what>" -> groups of rows.
groups = OrderedDict()
for name, ns in runs.items():
    group, _, rest = name.partition("/")
    role, _, what = rest.partition(":")
    g = groups.setdefault(group, {"rows": [], "floor": None, "floor2": None, "libbson": None})
    if role == "floor":
        g["floor"] = (what, ns)
    elif role == "floor2":
        g["floor2"] = (what, ns)
    elif role == "libbson":
        g["libbson"] = (what, ns)
    g["rows"].append((role, what, ns))

def num(v):
    return "-" if v is None else ("%.1f" % v if v < 100 else "%.0f" % v)

def ratio(a, b):
    return "-" if a is None or b is None or b == 0 else "%.2f" % (a / b)

header = ["operation", "ns/op", "floor ns/op", "x floor", "floor 2 ns/op", "x floor 2", "libbson ns/op", "x libbson"]
table = []
for group, g in groups.items():
    floor = g["floor"][1] if g["floor"] else None
    floor2 = g["floor2"][1] if g["floor2"] else None
    lib = g["libbson"][1] if g["libbson"] else None
    def second(ns):
        return [num(floor2), ratio(ns, floor2)] if floor2 is not None else ["", ""]
    for role, what, ns in g["rows"]:
        if role in ("floor", "floor2"):
            continue
        label = "%s: %s" % (group, what)
        if role == "libbson":
            table.append([label + " [libbson]", num(ns), num(floor), ratio(ns, floor)] + second(ns) + ["", ""])
        elif role == "ref":
            table.append([label + " [ref]", num(ns), num(floor), ratio(ns, floor)] + second(ns) + ["", ""])
        else:
            table.append([label, num(ns), num(floor), ratio(ns, floor)] + second(ns) + [num(lib), ratio(ns, lib)])

widths = [max(len(r[i]) for r in [header] + table) for i in range(len(header))]
def line(cells):
    return "  ".join(c.ljust(widths[0]) if i == 0 else c.rjust(widths[i]) for i, c in enumerate(cells))
print()
print(line(header))
print("  ".join("-" * w for w in widths))
for r in table:
    print(line(r))
print()
print("each time is the %s of %s repetitions, in ns per operation" % ("fastest" if stat == "min" else "median", reps))
print("floors (what 'x floor' and 'x floor 2' divide by):")
for group, g in groups.items():
    if g["floor"]:
        print("  %-22s %s" % (group, g["floor"][0]))
    if g["floor2"]:
        print("  %-22s %s (floor 2)" % ("", g["floor2"][0]))

when = datetime.now(timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
with open(md_path, "w") as f:
    f.write("Measured %s on %s CPUs (%s); each time is the %s of %s repetitions.\n\n"
            % (when, nproc, cpu or "unknown CPU", "fastest" if stat == "min" else "median", reps))
    f.write("| " + " | ".join(header) + " |\n")
    f.write("|" + "|".join(["---"] + ["---:"] * (len(header) - 1)) + "|\n")
    for r in table:
        f.write("| " + " | ".join(c if c else " " for c in r) + " |\n")
    f.write("\n| group | floor | floor 2 |\n|---|---|---|\n")
    for group, g in groups.items():
        if g["floor"]:
            f.write("| %s | %s | %s |\n" % (group, g["floor"][0], g["floor2"][0] if g["floor2"] else ""))
PY
note "table also in ${TABLE_MD#"$ROOT"/}, raw results in ${JSON#"$ROOT"/}"
