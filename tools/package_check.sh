#!/usr/bin/env bash
# Builds the two Debian packages and checks them as a user and an operator
# would meet them: both install with dpkg into a throwaway root (their
# maintainer scripts confined to it), the installed game plays a headless bot
# match from outside the source tree with the source's assets hidden, the
# installed server starts with its unit's settings and answers /healthz, both
# remove and purge cleanly, a plain `cmake --install` into a temporary prefix
# runs too, and the validators pass: desktop-file-validate, appstreamcli,
# lintian. Needs root (dpkg, a mount namespace); the machine is left as it was.
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd)
build=$src/build/release
jobs=${JOBS:-$(nproc)}

make -s package JOBS="$jobs"
debs=("$build"/packages/kestrumble_*.deb "$build"/packages/kestrumble-server_*.deb)

work=$(mktemp -d /tmp/kestrumble-package.XXXXXX)
server_pid=""
cleanup() {
  if [ -n "$server_pid" ]; then kill "$server_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "package_check: $*" >&2
  exit 1
}

# The validators and lintian: errors and warnings fail; the packages carry no
# overrides today, so any tag shown at those levels is a fault to mend.
lintian --fail-on error,warning "${debs[@]}" ||
  fail "lintian reported the problems above"
echo "package_check: lintian clean"

# Every package the two depend on must exist for this release of Debian.
apt-get install --simulate --no-download "${debs[@]}" >"$work/apt.out" 2>&1 ||
  { cat "$work/apt.out" >&2; fail "the packages' dependencies cannot be met"; }

# A throwaway root: an empty dpkg database, maintainer scripts run without a
# chroot and told the root through DPKG_ROOT, so users, unit links and state
# land inside it. The root has no libraries of its own: the dependency check
# above stands in for resolving them here.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/etc"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg_root() { dpkg --root="$root" --force-script-chrootless --force-depends --log=/dev/null "$@"; }
dpkg_root -i "${debs[@]}" >"$work/dpkg.out" 2>&1 || { cat "$work/dpkg.out" >&2; fail "dpkg -i failed"; }
grep -q '^kestrumble-server:' "$root/etc/passwd" || fail "the server's system user was not created"
[ -L "$root/etc/systemd/system/multi-user.target.wants/kestrumble-server.service" ] ||
  fail "the server's unit was not enabled"
desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "desktop-file-validate failed"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli validate failed"
# The menu entry's icon is there in every size the desktop may ask for.
icon=$(sed -n 's/^Icon=//p' "$root"/usr/share/applications/*.desktop)
for size in scalable 16x16 32x32 48x48 64x64 128x128 256x256 512x512; do
  ls "$root/usr/share/icons/hicolor/$size/apps/$icon".* >/dev/null 2>&1 || fail "no $size icon named $icon"
done
# The metadata shows the screenshots CI takes (tools/ci_screens.sh), by name.
if [ -d "$src/build/screenshots" ]; then
  for shot in $(grep -o 'screenshots/[a-z_]*\.png' "$root"/usr/share/metainfo/*.metainfo.xml); do
    [ -s "$src/build/$shot" ] || fail "the metainfo shows $shot, which CI does not take"
  done
fi
echo "package_check: installed into a throwaway root; desktop entry and metainfo valid"

# Runs a command with the source tree's assets hidden, so the game can only
# find the data installed beside it; without a mount namespace (an unprivileged
# container) it runs as it is and says so.
hidden_source() {
  if unshare --mount true 2>/dev/null; then
    unshare --mount sh -c 'mount -t tmpfs none "$0/assets" && exec "$@"' "$src" "$@"
  else
    echo "package_check: no mount namespace here; the source's assets stay visible" >&2
    "$@"
  fi
}

# The installed game: a headless bot match from outside the source tree must
# give the very trace the build tree's game gives.
play() {
  local game=$1 name=$2
  (cd "$work" && hidden_source "$game" --headless --scene Juego --bot --seed 7 --dt 0.02 --seconds 40 \
    --data-dir "$work/$name-data" --trace "$work/$name.jsonl" >"$work/$name.out" 2>&1) ||
    { cat "$work/$name.out" >&2; fail "the $name game failed"; }
  cmp -s "$work/built.jsonl" "$work/$name.jsonl" || fail "the $name game played another match than the built one"
  # Drawing goes through the window program the package installs beside the game.
  (cd "$work" && hidden_source "$game" --headless --scene Menu --offline --data-dir "$work/$name-data" \
    --screenshot "$work/$name-menu.png" --at 0.2 >"$work/$name-shot.out" 2>&1) && [ -s "$work/$name-menu.png" ] ||
    { cat "$work/$name-shot.out" >&2; fail "the $name game could not draw its menu through its window program"; }
}
(cd "$work" && "$build/app/kestrumble" --headless --scene Juego --bot --seed 7 --dt 0.02 --seconds 40 \
  --data-dir "$work/built-data" --trace "$work/built.jsonl" >/dev/null 2>&1) || fail "the built game failed"
grep -q '"ev":"drop"' "$work/built.jsonl" || fail "the built game's match dropped nothing"
play "$root/usr/games/kestrumble" installed
echo "package_check: the installed game played a bot match and drew its menu from its own data"

# The installed server with its unit's settings (CI has no systemd running):
# the unit's Environment= defaults, then /etc/default, then its ExecStart, with
# the root's paths for the system's. An administrator's setting in
# /etc/default moves it to a free port, as it would move a real one.
unit=$root/lib/systemd/system/kestrumble-server.service
[ -f "$unit" ] || fail "no systemd unit installed"
for key in ProtectSystem=strict NoNewPrivileges=yes PrivateTmp=yes Restart=on-failure \
  StateDirectory=kestrumble-server User=kestrumble-server; do
  grep -qx "$key" "$unit" || fail "the unit lacks $key"
done
grep -q '^KESTRUMBLE_LISTEN=127.0.0.1:8080$' "$root/etc/default/kestrumble-server" ||
  fail "the server does not default to 127.0.0.1:8080"
sed -i 's/^KESTRUMBLE_LISTEN=.*/KESTRUMBLE_LISTEN=127.0.0.1:0/' "$root/etc/default/kestrumble-server"
state=$root/var/lib/kestrumble-server
mkdir -m 0700 -p "$state"  # what StateDirectory= makes
(
  while IFS= read -r line; do
    case $line in Environment=*) export "${line#Environment=}" ;; esac
  done <"$unit"
  set -a
  # shellcheck disable=SC1091
  . "$root/etc/default/kestrumble-server"
  set +a
  command=$(sed -n 's/^ExecStart=//p' "$unit")
  command=${command//\/var\/lib\/kestrumble-server/$state}
  command=${command//\/usr\/sbin\//$root\/usr\/sbin\/}
  KESTRUMBLE_DB=${KESTRUMBLE_DB//\/var\/lib\/kestrumble-server/$state}
  # The unit's own line, expanded as systemd does: ${VAR} one word, $VAR split.
  eval "set -- $command"
  cd "$work"
  exec "$@"
) >"$work/server.out" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 1 100); do
  port=$(grep -o 'listening on http://127.0.0.1:[0-9]*' "$work/server.out" | grep -o '[0-9]*$' || true)
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$port" ] || { cat "$work/server.out" >&2; fail "the installed server did not start"; }
health=$(curl -s --max-time 10 "http://127.0.0.1:$port/healthz") || fail "/healthz did not answer"
[ "$health" = '{"status":"ok"}' ] || fail "/healthz answered '$health'"
[ "$(stat -c %a "$state/ticket_secret")" = 600 ] || fail "the ticket secret is not mode 0600"
[ -s "$state/leaderboard.sqlite3" ] || fail "the server keeps its database elsewhere than its state folder"
kill "$server_pid"
wait "$server_pid" || fail "the server did not stop cleanly"
server_pid=""
echo "package_check: the installed server answered /healthz on its unit's settings"

# Removal and purge leave nothing of theirs behind.
dpkg_root -P kestrumble kestrumble-server >"$work/dpkg.out" 2>&1 || { cat "$work/dpkg.out" >&2; fail "dpkg -P failed"; }
left=$(cd "$root" && find usr lib etc/default var/lib/kestrumble-server -type f 2>/dev/null || true)
[ -z "$left" ] || fail "purging left files behind: $left"
echo "package_check: removed and purged cleanly"

# A plain install into a temporary prefix runs with the source's assets hidden.
cmake --install "$build" --prefix "$work/prefix" >/dev/null
[ -f "$work/prefix/etc/default/kestrumble-server" ] || fail "the server's defaults did not stay under the prefix"
play "$work/prefix/games/kestrumble" prefix
echo "package_check: cmake --install into $work/prefix runs; all good"
