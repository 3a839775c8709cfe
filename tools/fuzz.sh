#!/usr/bin/env bash
# Builds the fuzz preset (clang, libFuzzer, ASan + UBSan) and runs each harness for SECONDS (default 60).
# usage: tools/fuzz.sh [SECONDS] [HARNESS...]   (no names: every harness that was built)
# Each run starts from a fresh copy of the committed corpus in build/fuzz/corpus/<harness>; findings go to
# build/fuzz/artifacts/<harness>/ and the run's output to build/fuzz/logs/<harness>.log. Exits non-zero,
# naming the harness and the artifact, when any harness crashes, hangs (-timeout=2) or passes 2 GB.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${1:-60}
[ $# -gt 0 ] && shift
case "$seconds" in
  ''|*[!0-9]*) echo "fuzz: SECONDS must be a whole number, got '$seconds'" >&2; exit 2 ;;
esac

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

bin="$root/build/fuzz/tests/fuzz"
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  while read -r name; do
    [ -n "$name" ] && harnesses+=("$name")
  done <"$bin/harnesses.txt"
fi
if [ ${#harnesses[@]} -eq 0 ]; then
  echo "fuzz: no harnesses were built" >&2
  exit 1
fi

export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export ASAN_OPTIONS=detect_leaks=1

failed=0
for name in "${harnesses[@]}"; do
  exe="$bin/fuzz_$name"
  if ! grep -qx "$name" "$bin/harnesses.txt"; then
    echo "fuzz: no harness '$name' (not in tests/fuzz/ or its libraries are not built)" >&2
    failed=1
    continue
  fi
  seeds="$root/tests/fuzz/corpus/$name"
  work="$root/build/fuzz/corpus/$name"
  artifacts="$root/build/fuzz/artifacts/$name"
  logfile="$root/build/fuzz/logs/$name.log"
  rm -rf "$work"
  mkdir -p "$work" "$artifacts" "$(dirname "$logfile")"
  [ -d "$seeds" ] && cp -R "$seeds"/. "$work"/
  dict=()
  [ -f "$root/tests/fuzz/$name.dict" ] && dict=(-dict="$root/tests/fuzz/$name.dict")
  marker=$(mktemp)

  echo "fuzz: $name for ${seconds}s (log $logfile)"
  status=0
  "$exe" "$work" "${dict[@]}" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=2048 \
    -artifact_prefix="$artifacts/" -print_final_stats=1 >"$logfile" 2>&1 || status=$?

  artifact=$(find "$artifacts" -maxdepth 1 -type f -newer "$marker" | head -n 1)
  rm -f "$marker"
  if [ "$status" -ne 0 ] || [ -n "$artifact" ]; then
    failed=1
    echo "fuzz: FINDING in $name (exit $status): ${artifact:-no artifact written}" >&2
    tail -n 40 "$logfile" >&2
  else
    grep -E '^stat::number_of_executed_units|^#[0-9]+ *DONE' "$logfile" | tail -n 2 || true
    echo "fuzz: $name clean"
  fi
done
exit "$failed"
