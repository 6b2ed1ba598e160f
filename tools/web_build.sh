#!/usr/bin/env bash
# make web: the browser build of the game into build/web/. The libraries
# come from tools/web_deps.sh (built once); the fonts from tools/web_fonts.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${JOBS:-$(nproc)}"
# The font cut is one Python process; it runs while the libraries build,
# once the tools both need are installed.
bash "$root/tools/deps.sh" web
bash "$root/tools/web_fonts.sh" & fonts_pid=$!
bash "$root/tools/web_deps.sh" || { kill "$fonts_pid" 2>/dev/null; wait "$fonts_pid" 2>/dev/null; exit 1; }
wait "$fonts_pid"
export NODE_PATH=/usr/share/nodejs
prefix="$root/build/web-deps/prefix"
emcmake cmake -S "$root" -B "$root/build/web-cmake" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRUMBLE_RELEASE_DEBUG_INFO=OFF \
  -DKESTRUMBLE_WERROR=ON -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" >/dev/null
cmake --build "$root/build/web-cmake" -j "$jobs" --target kestrumble_web
/usr/bin/python3 "$root/tools/web_finish.py" "$root/build/web-cmake/page" "$root/build/web"
echo "web: the game is in build/web/ (make server serves it at /play/)"
