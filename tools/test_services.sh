#!/usr/bin/env bash
# Runs a command (the test suite) with the local services some tests use:
# a throwaway PostgreSQL cluster on 127.0.0.1, started here and stopped after.
# When no server can be started the tests that need it skip with a reason,
# except in a CI run (CI=true): there the run fails at once with the reason,
# since a CI that skipped them would pass without testing that store.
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

# No PostgreSQL: a note and a skip for a developer, a failure for CI.
no_postgres() {
  if [ "${CI:-}" = "true" ]; then
    echo "error: CI=true and no PostgreSQL server could be started: $1" >&2
    echo "error: the PostgreSQL tests must run in CI (install postgresql, or set KESTRUMBLE_TEST_PG)" >&2
    exit 1
  fi
  echo "note: could not start a PostgreSQL server ($1); its tests will skip" >&2
}

pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "${KESTRUMBLE_TEST_PG:-}" ]; then
  if [ -z "$pgbin" ] || [ ! -x "$pgbin/initdb" ]; then
    no_postgres "no initdb under /usr/lib/postgresql/*/bin"
  else
    pgdir=$(mktemp -d /tmp/kestrumble-pg.XXXXXX)
    chmod 755 "$pgdir"
    [ "$(id -u)" -eq 0 ] && chown postgres "$pgdir"
    started=false
    if run_pg "$pgbin/initdb" -D "$pgdir/data" -A trust -U kestrumble >"$pgdir/initdb.out" 2>&1; then
      # Other runs on this machine hold ports of their own: a port in use means another try.
      for _ in 1 2 3 4 5 6 7 8; do
        pgport=$(( 20000 + RANDOM % 20000 ))
        if run_pg "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/log" -w -o "-p $pgport -k $pgdir -c listen_addresses=127.0.0.1" start >"$pgdir/start.out" 2>&1; then
          started=true
          break
        fi
      done
    fi
    if $started; then
      run_pg "$pgbin/createdb" -h 127.0.0.1 -p "$pgport" -U kestrumble kestrumble_test >/dev/null 2>&1 || true
      export KESTRUMBLE_TEST_PG="postgresql://kestrumble@127.0.0.1:$pgport/kestrumble_test"
      # Its data folder, for a benchmark that pins the cluster's processes to the server's CPUs.
      export KESTRUMBLE_TEST_PG_DATA="$pgdir/data"
    else
      reason=$(tail -n 3 "$pgdir/initdb.out" "$pgdir/start.out" "$pgdir/log" 2>/dev/null | grep -v '^==>' | grep . | tail -n 3 | tr '\n' ' ')
      rm -rf "$pgdir"; pgdir=""
      no_postgres "initdb or pg_ctl failed: ${reason:-no output}"
    fi
  fi
fi
"$@"
