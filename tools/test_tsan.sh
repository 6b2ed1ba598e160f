#!/usr/bin/env bash
# The service clients, the server and the desktop sound under ThreadSanitizer: builds the tsan
# preset (those targets only) and runs their test folders, with the local
# PostgreSQL of tools/test_services.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset tsan >/dev/null
jobs="${JOBS:-$(nproc)}"
cmake --build --preset tsan -j "$jobs"
export jobs
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tools/tsan.supp"
# shellcheck disable=SC2016
bash tools/test_services.sh bash -c '
  set -e
  for dir in leaderboard_client ads server; do
    ctest --test-dir build/tsan/tests/$dir -j $((jobs * 2)) --timeout 900 --output-on-failure
  done
  # The desktop sound makes its music on threads of its own.
  ctest --test-dir build/tsan/tests/audio -R "^OpenAlNullDevice" --timeout 900 --output-on-failure
  # The real server process under load, killed and stopped; the game tests of this folder are not built here.
  ctest --test-dir build/tsan/tests/reliability -R "^(Server|Databases/ServerFault)" -j 4 --timeout 900 --output-on-failure
'
