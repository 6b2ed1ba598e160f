#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang-14 and runs each for a
# bounded time from the committed seeds, as many at once as there are cores;
# exits non-zero when any of them finds a fault, leaving the input that
# triggered it in the build folder.
#   tools/fuzz.sh [SECONDS_EACH]        (default 20; FUZZ_BUILD_DIR to build elsewhere)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
build="${FUZZ_BUILD_DIR:-build/fuzz}"
targets=(fuzz_preference_file fuzz_scene_loader fuzz_server_bodies fuzz_replay)

CC=clang-14 CXX=clang++-14 cmake -S fuzz -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target "${targets[@]}" -j "${JOBS:-$(nproc)}"

# Each fuzzer runs on one core, so as many run at once as there are cores.
parallel="${FUZZ_JOBS:-${JOBS:-$(nproc)}}"
run_one() {
  local t=$1 corpus="$build/corpus/$1"  # grows from run to run; the seeds stay as committed
  mkdir -p "$corpus" "$build/findings/$t"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    timeout --kill-after=10 $((seconds + 60)) \
    "$build/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=16384 \
    -artifact_prefix="$build/findings/$t/" -print_final_stats=1 \
    "$corpus" "fuzz/corpus/$t" 2>"$build/$t.log"
}

failed=0
for ((i = 0; i < ${#targets[@]}; i += parallel)); do
  batch=("${targets[@]:i:parallel}")
  pids=()
  for t in "${batch[@]}"; do
    echo "== $t for ${seconds}s"
    run_one "$t" &
    pids+=($!)
  done
  for k in "${!batch[@]}"; do
    t=${batch[$k]}
    if ! wait "${pids[$k]}"; then
      echo "$t FAILED; see $build/$t.log and $build/findings/$t/"
      tail -n 40 "$build/$t.log"
      failed=$((failed + 1))
    else
      echo "$t:"
      grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$build/$t.log" | tail -n 2 || true
    fi
  done
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz: $(( ${#targets[@]} - failed )) passed, $failed failed"
  exit 1
fi
echo "fuzz: ${#targets[@]} passed, 0 failed"
