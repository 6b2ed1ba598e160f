#!/usr/bin/env bash
# The web section of the benchmarks: builds the bare SDL2 floor page the
# same way as the game, serves both from a kestrumble-server on a free
# loopback port and measures them in headless Chromium (bench/web/measure.mjs).
# The browser runs pinned to two cores (KESTRUMBLE_WEB_CPUS, default the last
# two), so what other programs do on the machine moves its figures less.
#   bash bench/web.sh SERVER OUT_FILE
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
server=$1
out=$2
prefix=$root/build/web-deps/prefix
work=$(mktemp -d /tmp/kestrumble-webbench.XXXXXX)
pid=""
cleanup() { [ -n "$pid" ] && { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }; rm -rf "$work"; }
trap cleanup EXIT

site=$work/site
mkdir -p "$site/floor"
cp "$root"/build/web/* "$site/"
export NODE_PATH=/usr/share/nodejs
em++ -std=c++20 -O3 -fwasm-exceptions -I"$prefix/include/SDL2" -I"$prefix/include" "$root/bench/web/sprite_page.cpp" \
  -L"$prefix/lib" -lSDL2_image -lSDL2_ttf -lharfbuzz -lfreetype -lz -lSDL2 \
  -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web -sMINIFY_HTML=0 \
  --preload-file "$root/assets/sprites@/assets/sprites" \
  --preload-file "$root/build/web-fonts/NotoSans-Regular.ttf@/fonts/NotoSans-Regular.ttf" \
  -o "$site/floor/floor.js"
cp "$root/bench/web/page.html" "$root/bench/web/floor-setup.js" "$site/floor/"
# Compressed like the game's files, so both pages pay the same for their bytes.
/usr/bin/python3 - "$site/floor" <<'PY'
import gzip, pathlib, sys
for p in pathlib.Path(sys.argv[1]).iterdir():
    if p.suffix in (".js", ".wasm", ".data", ".html"):
        p.with_name(p.name + ".gz").write_bytes(gzip.compress(p.read_bytes(), 9, mtime=0))
PY

mkdir -p "$root/build/web-test"
cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$root/bench/web/measure.mjs" "$root/build/web-test/"
if [ ! -d "$root/build/web-test/node_modules/puppeteer-core" ]; then
  (cd "$root/build/web-test" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
"$server" --listen 127.0.0.1:0 --db "sqlite:$work/board.sqlite3" --secret-file "$work/secret" --web-root "$site" \
  --rate-limit 0 >"$work/server.log" 2>&1 &
pid=$!
url=""
for _ in $(seq 1 100); do
  url=$(grep -o 'http://127.0.0.1:[0-9]*' "$work/server.log" | head -n 1 || true)
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { cat "$work/server.log" >&2; exit 1; }
n=$(nproc)
cpus=${KESTRUMBLE_WEB_CPUS:-$(( n > 2 ? n - 2 : 0 ))-$(( n - 1 ))}
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$cpus")
# The native game (the release game beside the server) plays the same bot
# match between the page's, on the same cores.
game="$(cd "$(dirname "$server")" && pwd)/kestrumble"
(cd "$root/build/web-test" && timeout 1200 "${pin[@]}" node measure.mjs "$url" "$game" "$work") \
  >"$out"
echo "web: browser pinned to cpus ${cpus} (${pin[*]:-no taskset})" >&2
