#!/usr/bin/env bash
# Runs a command (the test suite) with the local services some tests use:
# a throwaway PostgreSQL cluster on 127.0.0.1, started here and stopped after.
# When no server can be started the tests that need it skip with a reason.
set -uo pipefail
pgdir=""
pgport=""
cleanup() {
  if [ -n "$pgdir" ]; then
    run_pg "$pgbin/pg_ctl" -D "$pgdir/data" -m fast stop >/dev/null 2>&1 || true
    rm -rf "$pgdir"
  fi
}
trap cleanup EXIT

run_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "${KESTRUMBLE_TEST_PG:-}" ] && [ -n "$pgbin" ] && [ -x "$pgbin/initdb" ]; then
  pgdir=$(mktemp -d /tmp/kestrumble-pg.XXXXXX)
  chmod 755 "$pgdir"
  [ "$(id -u)" -eq 0 ] && chown postgres "$pgdir"
  pgport=$(( 20000 + RANDOM % 20000 ))
  if run_pg "$pgbin/initdb" -D "$pgdir/data" -A trust -U kestrumble >/dev/null 2>&1 &&
     run_pg "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/log" -w -o "-p $pgport -k $pgdir -c listen_addresses=127.0.0.1" start >/dev/null 2>&1; then
    run_pg "$pgbin/createdb" -h 127.0.0.1 -p "$pgport" -U kestrumble kestrumble_test >/dev/null 2>&1 || true
    export KESTRUMBLE_TEST_PG="postgresql://kestrumble@127.0.0.1:$pgport/kestrumble_test"
  else
    echo "note: could not start a PostgreSQL server; its tests will skip" >&2
    rm -rf "$pgdir"; pgdir=""
  fi
fi
"$@"
