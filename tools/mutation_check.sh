#!/usr/bin/env bash
# One-line faults the suite must catch: each is applied to the source in turn,
# the one test binary that should catch it is rebuilt and run, and the source
# is put back. Prints a table of fault -> result; exits non-zero when a fault
# passes its test or no longer applies (the code moved: update its line here).
#   tools/mutation_check.sh [BUILD_DIR]     (default build/debug, configured)
# Leaves the working tree as it found it, even when interrupted; rebuild after.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/debug}"
[ -f "$build/build.ninja" ] || { echo "mutation_check: $build is not a configured build" >&2; exit 2; }

# name | file | sed expression | binary (under build/tests) | gtest filter
mutations=(
  "owl stops choosing spots|match_core/culoMov.cpp|s/if (fw::PositionsEqual(gameObject().position(), destino)) EligePosicion();/if (fw::PositionsEqual(gameObject().position(), destino)) {}/|match_core/match_core_tests|PoolTest.*"
  "ninth spot never chosen|match_core/culoMov.cpp|s/Range(0, kSpots)/Range(0, kSpots - 1)/|match_core/match_core_tests|PoolTest.*"
  "energy 0 is no game over|player/movimientoPlayer.cpp|s/cantidadBarra <= 0/cantidadBarra < 0/|player/player_tests|*"
  "player speed row 3.95 -> 3.59|player/movimientoPlayer.cpp|s/{3.00f, 3.95f}/{3.00f, 3.59f}/|player/player_tests|*"
  "gravity row 0.60 -> 0.66|match_core/gravedadCaida.h|s/0.59f, 0.60f,/0.59f, 0.66f,/|match_core/match_core_tests|*"
  "limiter lets one extra through|server/rate_limiter.cpp|s/if (b.tokens < 1.0) return false;/if (b.tokens < 0.0) return false;/|server/server_tests|*RateLimiter*"
  "limiter burst doubled|server/rate_limiter.cpp|s/burst_(std::max(1.0, burst))/burst_(std::max(1.0, 2 * burst))/|server/server_tests|*RateLimiter*"
  "limiter refills at a quarter|server/rate_limiter.cpp|s/std::max(0.0, seconds) \* rate_)/std::max(0.0, seconds) * rate_ \/ 4)/|server/server_tests|*RateLimiter*"
  "second fetch after 1 s|match_flow/gestorGameOver.cpp|s/co_await fw::WaitSeconds{2.0f};/co_await fw::WaitSeconds{1.0f};/|match_flow/match_flow_tests|GameOverFlow.*"
  "U+061C accepted in names|framework/text/display_name.cpp|s/const UChar32 c = cps\[i\].c;/const UChar32 c = cps[i].c; if (c == 0x061C) continue;/|server/server_tests|*DisplayName*"
  "ticket without a player accepted|server/ticket_signer.cpp|s/if (player.empty()) return std::nullopt;//|server/server_tests|Tickets.*"
  "pop-up top line 0.55 -> 0.45|match_core/objetoPuntos.h|s/kLineaArriba = 0.55f;/kLineaArriba = 0.45f;/|match_core/match_core_tests|*"
)

backup=""
original=""
restore() {
  if [ -n "$backup" ]; then cp "$backup" "$original"; rm -f "$backup"; backup=""; fi
}
trap restore EXIT INT TERM

failed=0
results=()
for m in "${mutations[@]}"; do
  IFS='|' read -r name file expr binary filter <<<"$m"
  original="$file"
  backup=$(mktemp)
  cp "$file" "$backup"
  sed -i "$expr" "$file"
  if cmp -s "$file" "$backup"; then
    results+=("$name | did not apply to $file")
    failed=1
    restore
    continue
  fi
  target=$(basename "$binary")
  if ! cmake --build "$build" --target "$target" -j "${JOBS:-$(nproc)}" >"$build/mutation.log" 2>&1; then
    results+=("$name | caught by the compiler")
  elif "$build/tests/$binary" --gtest_filter="$filter" --gtest_brief=1 >"$build/mutation.out" 2>&1; then
    results+=("$name | NOT CAUGHT by $binary $filter")
    failed=1
  else
    caught=$(grep -o '^\[  FAILED  \] [A-Za-z0-9_/.]*' "$build/mutation.out" | head -n 3 | sed 's/^\[  FAILED  \] //' | tr '\n' ' ')
    results+=("$name | caught: $caught")
  fi
  restore
done
printf '%s\n' "${results[@]}"
exit "$failed"
