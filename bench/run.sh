#!/usr/bin/env bash
# Runs every benchmark, each beside its floor in the same run, prints one
# table (figure, ours, floor, ratio, target) and writes it as JSON.
#   bash bench/run.sh [BUILD_DIR (build/release)] [JSON_OUT (build/bench.json)]
# bench/README.md says what each figure measures.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
json=${2:-$root/build/bench.json}
bin=$build/bench
game=$build/app/kestrumble
window=$build/app/kestrumble-window  # what a windowed `kestrumble` becomes
work=$(mktemp -d /tmp/kestrumble-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
xvfb=(xvfb-run -a -s "-screen 0 1280x720x24")
rows=()

# value KEY FILE: the value of a key=value line
value() { awk -F= -v k="$1" '$1 == k { v = $2 } END { print v }' "$2"; }
calc() { awk "BEGIN { printf \"%.6g\", $1 }"; }
# row FIGURE UNIT OURS FLOOR TARGET_TEXT PASS(1/0/-)
row() { rows+=("$1|$2|$3|$4|$5|$6"); }
pass() { awk "BEGIN { print (($1) ? 1 : 0) }"; }

# One CPU for every timed child (the last one this process may use), so
# neighbours on a loaded machine move both sides of a ratio alike.
cpu=$(taskset -pc $$ 2>/dev/null | awk -F': ' '{ n = split($2, r, ","); split(r[n], a, "-"); print (a[2] == "" ? a[1] : a[2]) }')
pin=(taskset -c "${cpu:-0}")
# median FILE...: the median of the cpu_seconds lines of the files
median() { for f in "$@"; do value cpu_seconds "$f"; done | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

echo "== simulation: a full headless match beside the bare Box2D floor (3 alternating pairs, one CPU)" >&2
match=(--headless --scene Juego --seconds 482 --bot --bot-skill 1 --seed 1 --dt 0.0166666667 --offline)
for i in 1 2 3; do
  "${pin[@]}" "$bin/bench_child_stats" -- "$game" "${match[@]}" --data-dir "$work/sim$i" >/dev/null 2>"$work/sim$i.txt"
  "${pin[@]}" "$bin/bench_child_stats" -- "$bin/bench_physics_floor" 482 >/dev/null 2>"$work/floor$i.txt"
done
cp "$work/sim1.txt" "$work/sim.txt"  # its peak RSS is reported below
sim=$(median "$work"/sim[123].txt); floor=$(median "$work"/floor[123].txt)
simMin=$(calc "$sim / (482 / 60)"); floorMin=$(calc "$floor / (482 / 60)")
row "simulation CPU s per simulated minute" s "$simMin" "$floorMin" "ratio <= 3" "$(pass "$simMin <= 3 * $floorMin")"
row "full match CPU s" s "$sim" "-" "< 1.5" "$(pass "$sim < 1.5")"
# What the process's start costs of that figure: the same command stopped
# after one frame (loading the libraries, the world, the match scene, the
# board's login, the exit), three runs pinned to the same CPU, the median.
for i in 1 2 3; do
  "${pin[@]}" "$bin/bench_child_stats" -- "$game" --headless --scene Juego --seconds 0.02 --offline \
    --data-dir "$work/start$i" >/dev/null 2>"$work/start$i.txt"
done
startCpu=$(median "$work"/start[123].txt)
row "headless start-up CPU s (share of the full match)" s "$startCpu" "$sim" "-" "-"

echo "== verification: a server worker re-playing an 8-minute run's replay, beside the match itself" >&2
# The bot at full skill is still playing at 482 s, and a run is verified by
# its game over: the verified run is the same bot on the on-screen joystick
# (a phone's player), whose game over comes at about 478 s.
"$game" --headless --scene Juego --seconds 482 --bot-finger --seed 1 --dt 0.0166666667 --offline --data-dir "$work/rec" \
  --record "$work/run.krp" --trace "$work/rec.jsonl" >/dev/null 2>&1
claimed=$(awk -F'"score":' '/"ev":"gameover"/ { split($2, a, /[,}]/); s = a[1] } END { print (s == "" ? 0 : s) }' "$work/rec.jsonl")
verifications=5
"$bin/bench_child_stats" -- "$bin/bench_verify" "$work/run.krp" "$claimed" "$verifications" >"$work/verify.out" 2>"$work/verify.txt"
vcpu=$(value cpu_seconds "$work/verify.txt")
vrate=$(calc "$verifications / $vcpu"); mrate=$(calc "1 / $sim")
verdict=$(value verdict "$work/verify.out")
echo "   $verdict: $(value reason "$work/verify.out")" >&2
row "verifications per CPU s, 8-minute run" "1/s" "$vrate" "$mrate" "ratio >= 0.8, verified" \
  "$( [ "$verdict" = verified ] && pass "$vrate >= 0.8 * $mrate" || echo 0)"
"$game" "${match[@]}" --data-dir "$work/bot" --record "$work/bot.krp" >/dev/null 2>&1
row "replay size, 8-minute bot run" KiB "$(calc "$(stat -c %s "$work/bot.krp") / 1024")" "-" "< 96" \
  "$(pass "$(stat -c %s "$work/bot.krp") < 98304")"
# A phone's input: the verified run above, the autopilot dragging the on-screen joystick with a finger at whole pixels.
row "replay size, 8-minute touch run" KiB "$(calc "$(stat -c %s "$work/run.krp") / 1024")" "-" "< 64" \
  "$(pass "$(stat -c %s "$work/run.krp") < 65536")"
# A person's input: a key held and let go about three times a second for the whole match.
awk 'BEGIN { for (t = 0.5; t < 480; t += 0.35) { k = (int(t / 0.35) % 2) ? "Left" : "Right";
  printf "{\"t\": %.2f, \"key\": \"%s\", \"down\": true}\n{\"t\": %.2f, \"key\": \"%s\", \"down\": false}\n", t, k, t + 0.3, k } }' \
  >"$work/keys.jsonl"
"$game" --headless --scene Juego --seconds 482 --seed 1 --dt 0.0166666667 --offline --data-dir "$work/keys" \
  --input-script "$work/keys.jsonl" --record "$work/keys.krp" >/dev/null 2>&1
row "replay size, 8-minute keyboard run" KiB "$(calc "$(stat -c %s "$work/keys.krp") / 1024")" "-" "< 64" \
  "$(pass "$(stat -c %s "$work/keys.krp") < 65536")"

echo "== allocations on the frame path" >&2
"$bin/bench_sim_alloc" "${match[@]}" --data-dir "$work/alloc" >"$work/alloc.json" 2>/dev/null
allocs=$(sed -n 's/.*"allocations": \([0-9]*\).*/\1/p' "$work/alloc.json")
o1=$(sed -n 's/.*"objects_at_start": \([0-9]*\).*/\1/p' "$work/alloc.json")
o2=$(sed -n 's/.*"objects_at_end": \([0-9]*\).*/\1/p' "$work/alloc.json")
allAllocs=$(sed -n 's/.*"all_threads_allocations": \([0-9]*\).*/\1/p' "$work/alloc.json")
row "heap allocations after load (main thread)" count "${allocs:-?}" "-" "0" "$(pass "${allocs:-1} == 0")"
row "heap allocations after load (every thread)" count "${allAllocs:-?}" "-" "-" "-"
row "scene objects start/end of play" count "${o1:-?}/${o2:-?}" "-" "equal" "$(pass "${o1:-0} == ${o2:--1}")"

echo "== frame and routine cases" >&2
# Apart: the CSV report wants the same counters in every row of one run.
"${pin[@]}" "$bin/bench_frame" --benchmark_filter=-SlowDisk --benchmark_format=csv >"$work/frame.csv" 2>/dev/null
"${pin[@]}" "$bin/bench_frame" --benchmark_filter=SlowDisk --benchmark_format=csv >"$work/slowdisk.csv" 2>/dev/null
# csv BENCHMARK COLUMN [FILE]: a column of the benchmark's row, found by the header's name
csv() {
  awk -F, -v b="\"$1\"" -v c="$2" '/^name,/ { for (i = 1; i <= NF; i++) { gsub(/"/, "", $i); col[$i] = i }; next }
    $1 == b && (c in col) { print $(col[c]) }' "${3:-$work/frame.csv}"
}
frame_us=$(csv BM_MatchFrame/iterations:18000 cpu_time)
frame_real_us=$(csv BM_MatchFrame/iterations:18000 real_time)
frame_worst_us=$(csv BM_MatchFrame/iterations:18000 worst_frame_us)
slow_worst_ms=$(csv BM_MatchWorstFrameSlowDisk/iterations:1 worst_frame_ms "$work/slowdisk.csv")
wait_ns=$(csv BM_RoutineWaitResume cpu_time)
restart_ns=$(csv BM_RoutineRestart cpu_time)
row "busy match frame (game logic), CPU" us "$(calc "${frame_us:-0}")" "-" "<= 3" "$(pass "${frame_us:-99} <= 3")"
row "busy match frame, real time" us "$(calc "${frame_real_us:-0}")" "${frame_us:-?}" "-" "-"
row "busy match worst frame, real time" us "$(calc "${frame_worst_us:-0}")" "-" "-" "-"
slow_blocked=$(csv BM_MatchWorstFrameSlowDisk/iterations:1 frames_that_blocked "$work/slowdisk.csv")
row "frames that blocked in a match, slow disk" count "${slow_blocked:-?}" "-" "0" "$(pass "${slow_blocked:-1} == 0")"
row "worst frame of a match, slow disk" ms "$(calc "${slow_worst_ms:-0}")" "-" "<= 2" "$(pass "${slow_worst_ms:-99} <= 2")"
row "routine wait + resume" ns "$(calc "${wait_ns:-0}")" "-" "< 100" "$(pass "${wait_ns:-999} < 100")"
row "routine restart (new run)" ns "$(calc "${restart_ns:-0}")" "-" "-" "-"

echo "== drawing under Xvfb after minute 6, vsync off (3 alternating rounds, one CPU, the renderer the game picks; GL single-threaded)" >&2
# The game plays its first 360 s undrawn (as a headless run would), then draws
# 10 s of the ramp's busiest stretch; the floors copy that run's last frame.
fpsGame=(); fpsFloor=(); cpuGame=(); cpuFloor=(); cpuClear=()
for i in 1 2 3; do
  LP_NUM_THREADS=0 KESTRUMBLE_VSYNC=0 KESTRUMBLE_FRAME_STATS="$work/draw.txt" timeout 180 "${xvfb[@]}" "${pin[@]}" \
    "$game" --scene Juego --bot --seed 1 --play-ahead 360 --seconds 370 --offline --data-dir "$work/draw$i" >/dev/null 2>&1
  fpsGame+=("$(calc "$(value frames "$work/draw.txt") / $(value loop_seconds "$work/draw.txt")")")
  cpuGame+=("$(calc "$(value loop_cpu_seconds "$work/draw.txt") / $(value frames "$work/draw.txt") * 1e6")")
  LP_NUM_THREADS=0 timeout 60 "${xvfb[@]}" "${pin[@]}" "$bin/bench_draw_floor" "$work/draw.txt" 10 \
    >"$work/drawfloor.txt" 2>/dev/null
  fpsFloor+=("$(value fps "$work/drawfloor.txt")")
  cpuFloor+=("$(value cpu_per_frame_us "$work/drawfloor.txt")")
  LP_NUM_THREADS=0 timeout 60 "${xvfb[@]}" "${pin[@]}" "$bin/bench_draw_floor" "$work/draw.txt" 10 --clear-only \
    >"$work/drawclear.txt" 2>/dev/null
  cpuClear+=("$(value cpu_per_frame_us "$work/drawclear.txt")")
done
mid() { printf '%s\n' "$@" | sort -g | sed -n 2p; }
gameFps=$(mid "${fpsGame[@]}"); floorFps=$(mid "${fpsFloor[@]}")
gameCpu=$(mid "${cpuGame[@]}"); floorCpu=$(mid "${cpuFloor[@]}"); clearCpu=$(mid "${cpuClear[@]}")
row "busy match frames per second (after minute 6)" fps "$gameFps" "${floorFps:-?}" "ratio >= 0.8" "$(pass "$gameFps >= 0.8 * ${floorFps:-1e9}")"
row "busy drawn frame, main-thread CPU (after minute 6)" us "$gameCpu" "${floorCpu:-?}" "-" "-"
row "clear-and-present frame, CPU (floor of any frame)" us "${clearCpu:-?}" "-" "-" "-"
row "text textures built per drawn frame" count \
  "$(calc "$(value text_rasterisations "$work/draw.txt") / ($(value frames "$work/draw.txt") + 1)")" "-" "only on change" "-"

echo "== start-up and memory" >&2
# start_ms SHADER_CACHE DATA_DIR: launch to the first menu frame, in ms
# A player's machine has a sound device, and the game makes its sounds for it:
# OpenAL Soft's null device stands in for one (without a device the game
# runs silent and makes none, which would flatter the figure).
start_ms() {
  ALSOFT_DRIVERS=null ALSOFT_CONF=/dev/null \
  MESA_SHADER_CACHE_DIR="$1" KESTRUMBLE_FRAME_STATS="$work/start.txt" timeout 60 "${xvfb[@]}" "$bin/bench_child_stats" -- \
    "$game" --scene Menu --frames 1 --offline --data-dir "$2" >/dev/null 2>"$work/startchild.txt"
  calc "($(value first_frame_ns "$work/start.txt") - $(value launch_ns "$work/startchild.txt")) / 1e6"
}
# Cold: the game's executables (the headless one a player starts and the window
# program it becomes), their libraries, its assets and the data folder
# (its sprite cache) dropped from the page cache (dd's nocache drops a file's
# clean pages; where the kernel keeps them anyway the run is warmer than cold,
# never colder), an empty shader cache.
drop_game_files() {
  { echo "$game"; echo "$window"; ldd "$game" "$window" | awk '/=>/ { print $3 }' | sort -u
    find "$root/assets" "$@" -type f; } | while read -r f; do
    [ -f "$f" ] && dd if="$f" iflag=nocache count=0 status=none 2>/dev/null
  done
}
# An installed game starts with the sprite cache its first run left; a first
# run (an empty data folder) rasterises every sprite. Both, alternating.
start_ms "$work/shaders-prime" "$work/start-installed" >/dev/null  # the installed game's first run
coldFirst=(); coldCached=()
for i in 1 2 3; do
  drop_game_files
  mkdir -p "$work/shaders-first-$i"
  coldFirst+=("$(start_ms "$work/shaders-first-$i" "$work/start-first-$i")")
  drop_game_files "$work/start-installed"
  mkdir -p "$work/shaders-cold-$i"
  coldCached+=("$(start_ms "$work/shaders-cold-$i" "$work/start-installed")")
done
coldMedian=$(printf '%s\n' "${coldCached[@]}" | sort -g | sed -n 2p)
coldFirstMedian=$(printf '%s\n' "${coldFirst[@]}" | sort -g | sed -n 2p)
best=""
mkdir -p "$work/shaders-warm"
for i in 1 2 3; do  # the first run warms the font and shader caches; the best of the rest counts
  ms=$(start_ms "$work/shaders-warm" "$work/start-installed")
  [ "$i" -gt 1 ] && { [ -z "$best" ] || [ "$(pass "$ms < $best")" = 1 ]; } && best=$ms
done
row "launch to first menu frame (cold, installed: sprite cache present, median of 3)" ms "${coldMedian:-?}" "-" "<= 400" "$(pass "${coldMedian:-1e9} <= 400")"
row "launch to first menu frame (cold, first run: no sprite cache, median of 3)" ms "${coldFirstMedian:-?}" "-" "-" "-"
row "launch to first menu frame (warm)" ms "${best:-?}" "-" "< 400" "$(pass "${best:-1e9} < 400")"
KESTRUMBLE_VSYNC=0 timeout 120 "${xvfb[@]}" "$bin/bench_child_stats" -- \
  "$game" --scene Juego --bot --seed 1 --seconds 20 --language Japanese --offline --data-dir "$work/mem" \
  >/dev/null 2>"$work/mem.txt"
rssWindow=$(calc "$(value max_rss_kb "$work/mem.txt") / 1024")
rssMatch=$(calc "$(value max_rss_kb "$work/sim.txt") / 1024")
heapPeak=$(sed -n 's/.*"heap_peak_bytes": \([0-9]*\).*/\1/p' "$work/alloc.json")
row "peak RSS, window, CJK fonts" MB "$rssWindow" "-" "< 200" "$(pass "$rssWindow < 200")"
row "peak RSS, full headless match" MB "$rssMatch" "-" "< 200" "$(pass "$rssMatch < 200")"
row "heap peak, full headless match" MB "$(calc "${heapPeak:-0} / 1048576")" "-" "-" "-"

echo "== server beside Redis (takes a few minutes)" >&2
bash "$root/tools/test_services.sh" bash "$root/bench/server.sh" "$build" "$work/server.txt" >&2
s=$work/server.txt
zadd=$(value redis.zadd.rps "$s"); zrange=$(value redis.zrange.rps "$s"); always=$(value redis.zadd_always.rps "$s")
# The durable floor's own tail, as redis-benchmark saw it with the same client threads and connections.
always_p99=$(value redis.zadd_always.p99_ms "$s")
for store in sqlite postgres; do
  [ -n "$(value "server.$store.top10.rps" "$s")" ] || continue
  for call in top10 submit login; do
    rps=$(value "server.$store.$call.rps" "$s"); p99=$(value "server.$store.$call.p99_ms" "$s")
    failed=$(value "server.$store.$call.failed" "$s")
    if [ "$call" = top10 ]; then
      row "$store $call rps (floor: ZRANGE)" rps "$rps" "$zrange" "ratio >= 1" "$(pass "$rps >= $zrange")"
    else
      row "$store $call rps (floor: ZADD)" rps "$rps" "$zadd" "ratio >= 0.5" "$(pass "$rps >= 0.5 * $zadd")"
    fi
    p99floor="-"; [ "$call" = submit ] && p99floor=${always_p99:--}
    row "$store $call p99" ms "$p99" "$p99floor" "< 10" "$(pass "$p99 < 10")"
    row "$store $call failed requests" count "$failed" "-" "0" "$(pass "$failed == 0")"
    if [ "$call" = submit ]; then
      row "$store submit rps (floor: ZADD fsync always)" rps "$rps" "$always" "ratio >= 1" "$(pass "$rps >= $always")"
    fi
  done
  hp99=$(value "server.$store.hostile_top10.p99_ms" "$s")
  row "$store top10 p99, 12,000 hostile conns" ms "$hp99" "-" "< 10" "$(pass "${hp99:-1e9} < 10")"
  row "$store hostile connections held" count "$(value "server.$store.hostile_open" "$s")" "-" "12000" "-"
  row "$store top10 failed, hostile" count "$(value "server.$store.hostile_top10.failed" "$s")" "-" "0" \
    "$(pass "$(value "server.$store.hostile_top10.failed" "$s") == 0")"
  row "$store players seeded" count "$(value "server.$store.players" "$s")" "-" "100000" "-"
done

if [ -f "$root/build/web/index.html" ]; then
  echo "== the web build in headless Chromium" >&2
  if bash "$root/bench/web.sh" "$build/app/kestrumble-server" "$work/web.txt" >&2; then
    w=$work/web.txt
    bytes=$(value web.download_bytes "$w"); mb=$(calc "${bytes:-0} / 1048576")
    row "web: compressed download before the menu" MB "$mb" "-" "<= 4" "$(pass "${bytes:-1e12} <= 4 * 1048576")"
    ff=$(value web.first_frame_ms "$w"); fff=$(value web.floor_first_frame_ms "$w")
    row "web: first menu frame (floor: bare SDL2 page)" ms "${ff:-?}" "${fff:-?}" "<= floor + 1000" \
      "$(pass "${ff:-1e9} <= ${fff:-0} + 1000")"
    fps=$(value web.match_fps "$w"); ffps=$(value web.floor_fps "$w")
    row "web: busy match fps (floor: bare SDL2 page)" fps "${fps:-?}" "${ffps:-?}" "ratio >= 0.8" \
      "$(pass "${fps:-0} >= 0.8 * ${ffps:-1e9}")"
    wm=$(value web.headless_match_ms "$w"); nm=$(value web.native_match_ms "$w")
    row "web: 8-minute bot match CPU (floor: native)" ms "${wm:-?}" "${nm:-?}" "ratio <= 2" \
      "$(pass "${wm:-1e12} <= 2 * ${nm:-0}")"
    same=0
    [ -n "$(value web.headless_match_digest "$w")" ] && [ "$(value web.headless_match_digest "$w")" = "$(value web.native_match_digest "$w")" ] && same=1
    row "web: that match's trace equals the native one" bool "$same" "-" "1" "$same"
  else
    row "web: measurements" - "failed" "-" "-" "0"
  fi
else
  echo "== the web build: skipped (make web builds it)" >&2
fi

# The table and the JSON.
printf '%-44s %-6s %12s %12s %8s  %-16s %s\n' figure unit ours floor ratio target met >&2
mkdir -p "$(dirname "$json")"
{
  echo "["
  n=${#rows[@]}; i=0
  for r in "${rows[@]}"; do
    IFS='|' read -r fig unit ours floorv target ok <<<"$r"
    ratio="-"
    if [[ "$floorv" =~ ^[0-9][0-9.eE+-]*$ && "$ours" =~ ^[0-9][0-9.eE+-]*$ ]]; then ratio=$(calc "$ours / $floorv"); fi
    met=$([ "$ok" = 1 ] && echo yes || { [ "$ok" = 0 ] && echo NO || echo -; })
    printf '%-44s %-6s %12s %12s %8s  %-16s %s\n' "$fig" "$unit" "$ours" "$floorv" "$ratio" "$target" "$met" >&2
    i=$((i + 1)); sep=$([ $i -lt $n ] && echo , || echo)
    printf '  {"figure": "%s", "unit": "%s", "ours": "%s", "floor": "%s", "ratio": "%s", "target": "%s", "met": "%s"}%s\n' \
      "$fig" "$unit" "$ours" "$floorv" "$ratio" "$target" "$met" "$sep"
  done
  echo "]"
} >"$json"
echo "written: $json" >&2
