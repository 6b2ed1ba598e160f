#!/usr/bin/env bash
# The web game in headless Chromium: starts a kestrumble-server on a free
# loopback port with a throwaway database and the built web game, installs
# the test's npm packages (never a browser: the system's Chromium is used)
# and runs play_test.mjs. Skips, saying why, when there is no web build or
# no Chromium.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
server="${KESTRUMBLE_SERVER:-$root/build/release/app/kestrumble-server}"
web="$root/build/web"
work="$root/build/web-test"
shots="$root/build/screenshots"
[ -x "$server" ] || server="$root/build/debug/app/kestrumble-server"
if [ ! -f "$web/index.html" ]; then echo "skip: no web build (make web)"; exit 0; fi
if ! command -v "${CHROMIUM:-chromium}" >/dev/null 2>&1 && [ ! -x "${CHROMIUM:-/usr/bin/chromium}" ]; then
  echo "skip: Chromium is not installed"; exit 0
fi
mkdir -p "$work" "$shots"
cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$root/tests/web/"*.mjs "$work/"
if [ ! -d "$work/node_modules/puppeteer-core" ]; then
  (cd "$work" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi

data="$(mktemp -d)"
log="$data/server.log"
"$server" --listen 127.0.0.1:0 --db "sqlite:$data/board.sqlite3" --secret-file "$data/secret" \
  --web-root "$web" > "$log" 2>&1 &
pid=$!
cleanup() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$data"; }
trap cleanup EXIT
url=""
for _ in $(seq 1 100); do
  url="$(grep -o 'http://127.0.0.1:[0-9]*' "$log" | head -n 1 || true)"
  [ -n "$url" ] && break
  kill -0 "$pid" 2>/dev/null || { cat "$log"; exit 1; }
  sleep 0.1
done
[ -n "$url" ] || { echo "the server did not start"; cat "$log"; exit 1; }
# The test stops the server itself (by this pid) to play with the board down.
(cd "$work" && timeout 600 node play_test.mjs "$url" "$shots" "$pid")
