#!/usr/bin/env bash
# Runs the benchmark programs of the release build (./qv bench builds it first) and writes their JSON
# results and the summary table into build/bench/.
#
#   ./qv bench                       every benchmark, then the summary
#   ./qv bench --filter REGEX        only the benchmarks whose names match (results of the others stay)
#   ./qv bench --callgrind [REGEX]   instructions per iteration under callgrind for each matching
#                                    benchmark (default: the figures that report instructions)
#   ./qv bench --summary             the summary of the results already there
#
# QV_BENCH_REPETITIONS (default 5) and QV_BENCH_MIN_TIME (seconds per repetition, default 0.1) tune
# the timed runs; the summary takes the median of the repetitions.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/release/bench
out=build/bench
# Figures whose instructions the summary reports.
callgrind_default='^(ChartLoad/2000|LevelFrame/2000/iterations:7600)$'

mode=run
filter=.
while [ $# -gt 0 ]; do
  case "$1" in
    --filter) filter=${2:?--filter needs a regular expression}; shift 2 ;;
    --callgrind)
      mode=callgrind
      filter=$callgrind_default
      if [ $# -gt 1 ] && [[ "$2" != --* ]]; then filter=$2; shift; fi
      shift
      ;;
    --summary) mode=summary; shift ;;
    -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
    *) echo "bench: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
done

mkdir -p "$out"
# Only programs that still have their source: a removed benchmark's binary may linger in the build.
programs=()
for program in "$bin"/*_bench; do
  [ -x "$program" ] && [ -f "bench/$(basename "$program").cpp" ] && programs+=("$program")
done
if [ ${#programs[@]} -eq 0 ]; then
  echo "bench: no benchmark programs in $bin (is libbenchmark-dev installed?)" >&2
  exit 1
fi

# The benchmarks of one program that match the filter, one name a line.
matching() {
  "$1" --benchmark_list_tests=true --benchmark_filter="$filter" 2>/dev/null || true
}

case "$mode" in
  run)
    for program in "${programs[@]}"; do
      name=$(basename "$program")
      [ -n "$(matching "$program")" ] || continue
      echo "== $name"
      "$program" --benchmark_filter="$filter" \
        --benchmark_repetitions="${QV_BENCH_REPETITIONS:-5}" --benchmark_report_aggregates_only=true \
        --benchmark_min_time="${QV_BENCH_MIN_TIME:-0.1}" \
        --benchmark_out="$out/$name.json" --benchmark_out_format=json
    done
    ;;
  callgrind)
    command -v valgrind >/dev/null || { echo "bench: valgrind is not installed" >&2; exit 1; }
    mkdir -p "$out/callgrind"
    found=0
    for program in "${programs[@]}"; do
      while read -r benchmark; do
        [ -n "$benchmark" ] || continue
        found=1
        file=$out/callgrind/$(echo "$benchmark" | tr '/:' '__')
        # Collection is off until a benchmark's CallgrindZone turns it on around its measured loop; a
        # tiny minimum time makes that loop run once.
        valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$file.out" \
          "$program" --benchmark_filter="^${benchmark}\$" --benchmark_min_time=1e-9 \
          --benchmark_repetitions=1 --benchmark_format=json >"$file.json" 2>"$file.log" ||
          { echo "bench: callgrind run of $benchmark failed, see $file.log" >&2; exit 1; }
        python3 bench/summarize.py callgrind "$out" "$benchmark" "$file.out" "$file.json"
      done < <(matching "$program")
    done
    [ "$found" = 1 ] || { echo "bench: no benchmark matches $filter" >&2; exit 1; }
    ;;
esac

echo
python3 bench/summarize.py "$out" bench/goals.json
