#!/usr/bin/env bash
# clang-tidy with the committed .clang-tidy over the project's own code, from
# the compile commands of a build folder (default build/debug, made by
# `make test`). Exits non-zero on any finding.
#   tools/tidy.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/debug}"
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: build first (make test)"; exit 2; }
root="$(pwd)"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# The build uses g++, whose warning options clang does not all know.
run-clang-tidy-14 -p "$build" -j "$(nproc)" -quiet -extra-arg=-Wno-unknown-warning-option \
  "^$root/(framework|match_core|player|match_flow|localisation|server|app)/" >"$log" 2>&1 || true
if grep -E "(warning|error): " "$log" | sort -u; then
  echo "clang-tidy: findings above"
  exit 1
fi
echo "clang-tidy: clean"
