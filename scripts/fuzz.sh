#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# (in build-fuzz/, apart from the normal build) and runs each of them for SECONDS.
#   scripts/fuzz.sh [SECONDS] [TARGET...]    SECONDS defaults to 60; TARGETs default to all
#   FUZZ_JOBS=N scripts/fuzz.sh ...          runs N targets at once (default 1)
# Each target starts from its seeds in fuzz/corpus/<target>/ and from what earlier runs found,
# kept in build-fuzz/corpus/<target>/. A failing input is written to build-fuzz/artifacts/<target>/
# and the log of every run to build-fuzz/logs/<target>.log. Ends with one line per target: its run
# time, executions and executions per second; exits non-zero when any target found a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
jobs=${FUZZ_JOBS:-1}
./scripts/deps.sh
dir=build-fuzz
cmake -S . -B "$dir" -G Ninja -DPELLUND_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir"

targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp:print_suppressions=0"
mkdir -p "$dir/logs"

# Extra libFuzzer flags for one target; every target runs with the common ones for now.
flags_for() {
  case $1 in
    *) ;;
  esac
}

run_one() {
  local t=$1 log="$dir/logs/$1.log"
  mkdir -p "$dir/corpus/$t" "$dir/artifacts/$t"
  local start=$SECONDS status=0
  # shellcheck disable=SC2046
  "$dir/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 $(flags_for "$t") \
    -artifact_prefix="$dir/artifacts/$t/" "$dir/corpus/$t" "fuzz/corpus/$t" >"$log" 2>&1 || status=$?
  local runs rate
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  printf '%-16s %5ss %12s executions %8s/s  %s\n' "$t" "$((SECONDS - start))" "${runs:-?}" "${rate:-?}" \
    "$( ((status == 0)) && echo ok || echo "FAULT, see $log")"
  echo "$status" >"$dir/logs/$t.status"
}

for t in "${targets[@]}"; do
  [[ -f fuzz/$t.cpp ]] || { echo "no fuzz target $t" >&2; exit 2; }
  rm -f "$dir/logs/$t.status"
done
for t in "${targets[@]}"; do
  run_one "$t" &
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
done
wait

failed=0
for t in "${targets[@]}"; do
  [[ $(cat "$dir/logs/$t.status" 2>/dev/null) == 0 ]] && continue
  failed=1
  echo "---- $t"
  grep -E -B2 -A30 "ERROR|property does not hold" "$dir/logs/$t.log" | head -60 || tail -20 "$dir/logs/$t.log"
done
exit "$failed"
