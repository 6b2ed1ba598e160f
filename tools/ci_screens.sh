#!/usr/bin/env bash
# Plays a few seconds of a bot match in a real window under Xvfb and checks
# that frames were drawn and nothing went wrong in the debug log; then takes
# screenshots of the menu, a busy match, the game-over panel, a full top-ten
# table and the pause panel in English, Japanese, Greek and Russian into
# build/screenshots/ for reviewers.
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

# The game-over moment of a seeded bot, found headless (deterministic at a fixed frame time).
game_over_at() {  # seed skill -> game time of the game over
  "$game" --headless --scene Juego --bot --bot-skill "$2" --seed "$1" --dt 0.02 --seconds 240 \
    --data-dir "$work/probe-$1-$2" --trace "$work/probe-$1-$2.jsonl" >/dev/null 2>&1
  grep '"ev":"gameover"' "$work/probe-$1-$2.jsonl" | head -n 1 | grep -o '"t":[0-9.]*' | cut -d: -f2
}
plus() { awk -v t="$1" -v d="$2" 'BEGIN { printf "%.2f", t + d }'; }

over=$(game_over_at 2 0)
if [ -z "$over" ]; then
  echo "ci_screens: the losing bot never reached game over" >&2
  exit 1
fi

# A full top ten on a throwaway server: ten players log in, name themselves
# and post a score through the service's own API.
server=$(dirname "$game")/kestrumble-server
# The made-up scores come without replays, so this server takes them unverified.
"$server" --listen 127.0.0.1:0 --db "sqlite:$work/board.sqlite3" --secret-file "$work/secret" --accept-unverified \
  >"$work/server.out" 2>&1 &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
url=""
for _ in $(seq 1 100); do
  url=$(grep -o 'http://127.0.0.1:[0-9]*' "$work/server.out" | head -n 1 || true)
  [ -n "$url" ] && break
  sleep 0.1
done
if [ -z "$url" ]; then
  echo "ci_screens: the leaderboard server did not start" >&2
  cat "$work/server.out" >&2
  exit 1
fi
names=(Ana Bo Chen Dara Eli Femi Gus Hana Ivo Juno)
for i in "${!names[@]}"; do
  ticket=$(curl -sf -X POST "$url/v1/login/custom" -H 'Content-Type: application/json' \
    -d "{\"custom_id\": \"screens-player-$i\", \"create_account\": true}" |
    grep -o '"session_ticket":"[^"]*"' | cut -d'"' -f4)
  if [ -z "$ticket" ]; then
    echo "ci_screens: the server refused a login" >&2
    exit 1
  fi
  curl -sf -X POST "$url/v1/player/display-name" -H "Authorization: Bearer $ticket" \
    -H 'Content-Type: application/json' -d "{\"display_name\": \"${names[$i]}\"}" >/dev/null
  curl -sf -X POST "$url/v1/player/statistics" -H "Authorization: Bearer $ticket" \
    -H 'Content-Type: application/json' \
    -d "{\"statistics\": [{\"name\": \"KestrumbleScore\", \"value\": $((12500 - i * 1075))}]}" >/dev/null
done
printf '{"t": %s, "click": "Canvas/botonRanking"}\n' "$(plus "$over" 1.0)" >"$work/ranking.jsonl"
printf '{"t": 5.0, "click": "Canvas/Pausa"}\n' >"$work/pause.jsonl"

# The busy match: far enough into the ramp for the owl to roam quickly over its spots.
# Each language's menu, match, game-over and pause shots are independent
# headless runs, so the languages run side by side, one per core.
shots() {  # language
  local lang=$1
  "$game" --headless --language "$lang" --scene Menu --data-dir "$work/$lang-menu" \
    --screenshot "$out/menu_$lang.png" --at 1.5 >/dev/null 2>&1
  "$game" --headless --language "$lang" --scene Juego --bot --seed 2 --dt 0.02 --data-dir "$work/$lang-match" \
    --screenshot "$out/match_$lang.png" --at 95 >/dev/null 2>&1
  "$game" --headless --language "$lang" --scene Juego --bot --bot-skill 0 --seed 2 --dt 0.02 \
    --data-dir "$work/$lang-over" --screenshot "$out/gameover_$lang.png" --at "$(plus "$over" 1.5)" >/dev/null 2>&1
  "$game" --headless --language "$lang" --scene Juego --bot --seed 2 --dt 0.02 --data-dir "$work/$lang-pause" \
    --input-script "$work/pause.jsonl" --screenshot "$out/pause_$lang.png" --at 6.5 >/dev/null 2>&1
}
languages=(en ja el ru)
parallel=${JOBS:-$(nproc)}
for ((i = 0; i < ${#languages[@]}; i += parallel)); do
  pids=()
  for lang in "${languages[@]:i:parallel}"; do
    shots "$lang" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || { echo "ci_screens: a headless screenshot run failed" >&2; exit 1; }
  done
done
# The top-ten shots one after another: each run's game over reaches the same board.
for lang in "${languages[@]}"; do
  "$game" --headless --language "$lang" --scene Juego --bot --bot-skill 0 --seed 2 --dt 0.02 \
    --data-dir "$work/$lang-table" --leaderboard "$url" --input-script "$work/ranking.jsonl" \
    --screenshot "$out/topten_$lang.png" --at "$(plus "$over" 3.5)" >/dev/null 2>&1
done
for kind in menu match gameover topten pause; do
  for lang in en ja el ru; do
    f="$out/${kind}_$lang.png"
    if [ ! -s "$f" ]; then
      echo "ci_screens: $f was not written" >&2
      exit 1
    fi
  done
done
echo "ci_screens: screenshots in $out"
