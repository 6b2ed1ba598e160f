#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang-14 and runs each for a
# bounded time from the committed seeds; exits non-zero on the first finding,
# leaving the input that triggered it in the build folder.
#   tools/fuzz.sh [SECONDS_EACH]        (default 20; FUZZ_BUILD_DIR to build elsewhere)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
build="${FUZZ_BUILD_DIR:-build/fuzz}"
targets=(fuzz_preference_file fuzz_scene_loader fuzz_server_bodies fuzz_replay)

CC=clang-14 CXX=clang++-14 cmake -S fuzz -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target "${targets[@]}" -j "$(nproc)"

failed=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"  # grows from run to run; the seeds stay as committed
  mkdir -p "$corpus" "$build/findings/$t"
  echo "== $t for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      timeout --kill-after=10 $((seconds + 60)) \
      "$build/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len=16384 \
      -artifact_prefix="$build/findings/$t/" -print_final_stats=1 \
      "$corpus" "fuzz/corpus/$t" 2>"$build/$t.log"; then
    echo "$t FAILED; see $build/$t.log and $build/findings/$t/"
    tail -n 40 "$build/$t.log"
    failed=1
  else
    grep -E "stat::number_of_executed_units|Done [0-9]+ runs" "$build/$t.log" | tail -n 2 || true
  fi
done
if [ "$failed" -ne 0 ]; then
  echo "fuzz: 0 passed, 1 failed"
  exit 1
fi
echo "fuzz: ${#targets[@]} passed, 0 failed"
