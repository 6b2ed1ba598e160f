#!/usr/bin/env bash
# Builds and runs the drawing demo, writing a PNG to look at.
#   tools/gfx_demo.sh OUT.png [gfx_demo options: --window, --size WxH, --label KEY, --only F,F]
# Offscreen by default; with --window it runs under xvfb-run when there is no display.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${GFX_BUILD_DIR:-$here/build/debug}"
if [ $# -lt 1 ]; then
  sed -n '2,4p' "$0"
  exit 2
fi
cmake --preset debug -S "$here" -B "$build" >/dev/null
cmake --build "$build" --target gfx_demo >/dev/null
demo="$build/tests/graphics/gfx_demo"
out="$1"
shift
wants_window=0
for a in "$@"; do [ "$a" = "--window" ] && wants_window=1; done
if [ "$wants_window" = 1 ] && [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a "$demo" "$@" "$out"
fi
exec "$demo" "$@" "$out"
