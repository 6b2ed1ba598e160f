#!/usr/bin/env bash
# Plays a few seconds of a bot match in a real window under Xvfb and checks
# that frames were drawn and nothing went wrong in the debug log; then takes
# screenshots of the menu, a match and the game-over panel in English,
# Japanese and Russian into build/screenshots/ for reviewers.
set -euo pipefail
game=${1:-build/debug/app/kestrumble}
out=${2:-build/screenshots}
mkdir -p "$out"
work=$(mktemp -d /tmp/kestrumble-screens.XXXXXX)
trap 'rm -rf "$work"' EXIT

# A windowed bot match for a few seconds.
xvfb-run -a -s "-screen 0 1280x720x24" "$game" --scene Juego --bot --seconds 6 --data-dir "$work/window" \
  >"$work/window.out" 2>&1
frames=$(grep -o 'window: [0-9]* frames drawn' "$work/window/debug.log" | grep -o '[0-9]*' | tail -n 1)
if [ -z "$frames" ] || [ "$frames" -lt 30 ]; then
  echo "ci_screens: the window drew ${frames:-no} frames" >&2
  cat "$work/window.out" >&2
  exit 1
fi
# Our own debug log speaks plainly of anything that went wrong.
if grep -i -E 'error|cannot|missing|failed|refused|malformed' "$work/window/debug.log"; then
  echo "ci_screens: the windowed run logged a problem (above)" >&2
  exit 1
fi
echo "ci_screens: $frames frames drawn in the window, nothing wrong in the log"

# The game-over moment of a seeded losing bot, found headless (deterministic at a fixed frame time).
"$game" --headless --scene Juego --bot --bot-skill 0 --seed 2 --dt 0.02 --seconds 150 --data-dir "$work/probe" \
  --trace "$work/probe.jsonl" >/dev/null 2>&1
over=$(grep '"ev":"gameover"' "$work/probe.jsonl" | head -n 1 | grep -o '"t":[0-9.]*' | cut -d: -f2)
if [ -z "$over" ]; then
  echo "ci_screens: the losing bot never reached game over" >&2
  exit 1
fi
at_over=$(awk -v t="$over" 'BEGIN { printf "%.2f", t + 1.5 }')

for lang in en ja ru; do
  "$game" --headless --language "$lang" --scene Menu --data-dir "$work/$lang-menu" \
    --screenshot "$out/menu_$lang.png" --at 1.5 >/dev/null 2>&1
  "$game" --headless --language "$lang" --scene Juego --bot --seed 2 --dt 0.02 --data-dir "$work/$lang-match" \
    --screenshot "$out/match_$lang.png" --at 25 >/dev/null 2>&1
  "$game" --headless --language "$lang" --scene Juego --bot --bot-skill 0 --seed 2 --dt 0.02 \
    --data-dir "$work/$lang-over" --screenshot "$out/gameover_$lang.png" --at "$at_over" >/dev/null 2>&1
done
for f in "$out"/menu_*.png "$out"/match_*.png "$out"/gameover_*.png; do
  if [ ! -s "$f" ]; then
    echo "ci_screens: $f was not written" >&2
    exit 1
  fi
done
echo "ci_screens: screenshots in $out"
