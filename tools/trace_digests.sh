#!/usr/bin/env bash
# The stored digests of headless bot-match traces: a few seeds at both frame
# times. A change that is not meant to alter play must leave every one as it
# is; a change meant to alter play regenerates them and says why.
#   bash tools/trace_digests.sh check KESTRUMBLE [DIGESTS]   exit 1 on any difference
#   bash tools/trace_digests.sh write KESTRUMBLE [DIGESTS]   records the digests afresh
# DIGESTS defaults to tests/app/trace_digests.txt: one "seed dt seconds sha256" line per run.
set -euo pipefail
mode=${1:?check or write}
game=${2:?the kestrumble executable}
root=$(cd "$(dirname "$0")/.." && pwd)
digests=${3:-$root/tests/app/trace_digests.txt}
work=$(mktemp -d /tmp/kestrumble-digests.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Four simulated minutes reach the ramp's faster half, the power-ups and game overs.
runs=("1 0.02 240" "1 0.016666666666666666 240" "7 0.02 240" "7 0.016666666666666666 240"
      "42 0.02 240" "42 0.016666666666666666 240")

digest() {  # seed dt seconds -> sha256 of the trace
  local dir=$work/$1-$2
  mkdir -p "$dir"
  "$game" --headless --scene Juego --seconds "$3" --dt "$2" --seed "$1" --bot --offline \
    --data-dir "$dir/data" --trace "$dir/trace.jsonl" --snapshot-every 5 >/dev/null 2>&1
  sha256sum "$dir/trace.jsonl" | cut -d' ' -f1
}

case $mode in
  write)
    {
      echo "# seed dt seconds sha256 (tools/trace_digests.sh write regenerates this file)"
      for run in "${runs[@]}"; do
        read -r seed dt seconds <<<"$run"
        echo "$seed $dt $seconds $(digest "$seed" "$dt" "$seconds")"
      done
    } >"$digests"
    echo "written: $digests"
    ;;
  check)
    fail=0 n=0
    while read -r seed dt seconds want; do
      [[ -z "$seed" || "$seed" == \#* ]] && continue
      got=$(digest "$seed" "$dt" "$seconds")
      n=$((n + 1))
      if [ "$got" = "$want" ]; then
        echo "same  seed=$seed dt=$dt seconds=$seconds"
      else
        echo "DIFF  seed=$seed dt=$dt seconds=$seconds: $got, stored $want"
        fail=1
      fi
    done <"$digests"
    [ "$n" -gt 0 ] || { echo "no digests in $digests"; exit 1; }
    exit $fail
    ;;
  *) echo "usage: $0 check|write KESTRUMBLE [DIGESTS]" >&2; exit 2 ;;
esac
