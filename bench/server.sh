#!/usr/bin/env bash
# The leaderboard server under wrk beside Redis under redis-benchmark, in one run.
#   bash bench/server.sh BUILD_DIR OUT_FILE
# Writes key=value lines to OUT_FILE: for each store (sqlite, and postgres when
# KESTRUMBLE_TEST_PG names a database: run through tools/test_services.sh) the
# requests per second, p99 in ms and failed requests (non-2xx, socket errors)
# of login, submit and top10; and redis.zadd / redis.zrange rps and p99.
# Every server started here listens on 127.0.0.1 and is stopped by its pid.
# On a shared machine KESTRUMBLE_BENCH_SERVER_CPUS and KESTRUMBLE_BENCH_CLIENT_CPUS
# (taskset lists such as 0-3) pin the servers (ours and redis) and the load
# generators to separate CPUs, so both sides of a ratio get the same cores.
set -uo pipefail
build=${1:?build dir}
out=${2:?output file}
here=$(cd "$(dirname "$0")" && pwd)
server_bin="$build/app/kestrumble-server"
players=${KESTRUMBLE_BENCH_PLAYERS:-100000}
duration=${KESTRUMBLE_BENCH_SECONDS:-10}
connections=64
seed_threads=64
on_server=()
on_client=()
[ -n "${KESTRUMBLE_BENCH_SERVER_CPUS:-}" ] && on_server=(taskset -c "$KESTRUMBLE_BENCH_SERVER_CPUS")
[ -n "${KESTRUMBLE_BENCH_CLIENT_CPUS:-}" ] && on_client=(taskset -c "$KESTRUMBLE_BENCH_CLIENT_CPUS")
# One load thread per client CPU, for wrk and redis-benchmark alike: more
# threads than CPUs take turns on them, and a thread waiting for its turn
# counts that wait in every latency it reports (the client's delay, not the
# server's). The 64 connections are the same either way.
threads=${KESTRUMBLE_BENCH_CLIENT_THREADS:-$("${on_client[@]}" nproc)}
[ "$threads" -ge 1 ] 2>/dev/null || threads=1
[ "$threads" -le $connections ] || threads=$connections

# The CPUs of a taskset list ("8-11", "4,6-7"), one per line.
cpu_list() {
  local part
  for part in ${1//,/ }; do
    if [[ $part == *-* ]]; then seq "${part%-*}" "${part#*-}"; else echo "$part"; fi
  done
}
client_cpus=()
[ -n "${KESTRUMBLE_BENCH_CLIENT_CPUS:-}" ] && mapfile -t client_cpus < <(cpu_list "$KESTRUMBLE_BENCH_CLIENT_CPUS")

# Runs a load generator with each of its threads on a client CPU of its own.
# Left to the scheduler, two of them often share one CPU while another is
# idle, and each waits for the other: about a quarter of their running time
# here, counted in every latency they report. wrk and redis-benchmark start
# all their threads at once, so they are pinned as soon as they exist.
on_client_cpus() {
  "${on_client[@]}" "$@" &
  local pid=$! i k=0 t
  if [ ${#client_cpus[@]} -gt 0 ]; then
    for i in $(seq 1 100); do
      [ "$(ls "/proc/$pid/task" 2>/dev/null | wc -l)" -gt "$threads" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.01
    done
    for t in $(ls "/proc/$pid/task" 2>/dev/null | sort -n | tail -n +2); do
      taskset -p -c "${client_cpus[$((k % ${#client_cpus[@]}))]}" "$t" >/dev/null 2>&1
      k=$((k + 1))
    done
  fi
  wait "$pid"
}

# The PostgreSQL cluster is the database, as redis is: its processes run on
# the server's CPUs too. Unpinned, its backends ran on the load generator's
# CPUs as well, and wrk's threads waited for them (a third of their running
# time), which showed as submission latency. Only a cluster whose data folder
# is named (tools/test_services.sh's throwaway one) is pinned; new backends
# inherit the postmaster's CPUs.
pin_postgres() {
  local data=${KESTRUMBLE_TEST_PG_DATA:-} pm p
  [ -n "${KESTRUMBLE_BENCH_SERVER_CPUS:-}" ] && [ -n "$data" ] && [ -r "$data/postmaster.pid" ] || return 0
  pm=$(head -1 "$data/postmaster.pid")
  [ "$pm" -gt 0 ] 2>/dev/null || return 0
  for p in "$pm" $(ps -o pid= --ppid "$pm"); do
    taskset -a -p -c "$KESTRUMBLE_BENCH_SERVER_CPUS" "$p" >/dev/null 2>&1
  done
  record postgres.pinned_cpus "$KESTRUMBLE_BENCH_SERVER_CPUS"
  # Sharing its cores with the database, the server leaves it one, as
  # docs/server.md advises for such a host: network threads on every core
  # kept preempting the backends and the writers, and were preempted by them
  # with requests unread.
  local cores
  cores=$("${on_server[@]}" nproc)
  [ "$cores" -ge 2 ] && pg_flags=(--threads $((cores - 1)))
  record postgres.server_threads "${pg_flags[1]:-default}"
}
pg_flags=()
work=$(mktemp -d /tmp/kestrumble-bench-server.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
: >"$out"

# Below the kernel's ephemeral range (32768 and up by default): the 12,000
# hostile client sockets take ports there, and a listener can collide with one.
free_port() {
  local port tries=0
  while [ $tries -lt 50 ]; do
    port=$(( 12000 + RANDOM % 20000 ))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then echo "$port"; return 0; fi
    tries=$((tries + 1))
  done
  return 1
}

wait_healthy() {  # port; at most 10 s
  local i
  for i in $(seq 1 100); do
    curl -fs "http://127.0.0.1:$1/healthz" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# wrk's summary -> "rps p99_ms failed"
parse_wrk() {
  awk '
    /Requests\/sec:/ { rps = $2 }
    $1 == "99%" { v = $2; if (v ~ /us$/) { sub(/us$/, "", v); p99 = v / 1000 } else if (v ~ /ms$/) { sub(/ms$/, "", v); p99 = v } else if (v ~ /s$/) { sub(/s$/, "", v); p99 = v * 1000 } }
    /Non-2xx or 3xx responses:/ { failed += $NF }
    /Socket errors:/ { gsub(/,/, ""); failed += $4 + $6 + $8 + $10 }
    END { printf "%s %s %d\n", rps + 0, p99 + 0, failed + 0 }'
}

record() { echo "$1=$2" >>"$out"; }

bench_store() {  # name db_url [server flags...]
  local name=$1 db=$2 port dir="$work/$1"
  shift 2
  mkdir -p "$dir/tickets"
  port=$(free_port) || { echo "no free port" >&2; return 1; }
  # The store's write path is measured with plain writes; verified scores have their own figure in run.sh.
  "${on_server[@]}" "$server_bin" --listen "127.0.0.1:$port" --db "$db" --secret-file "$dir/secret" --rate-limit 0 \
    --keep-alive 60 --header-timeout 60 --max-connections-per-address 0 --metrics-listen off --accept-unverified "$@" >"$dir/server.log" 2>&1 &
  local spid=$!
  pids+=("$spid")
  if ! wait_healthy "$port"; then
    echo "server ($name) did not start:" >&2; tail -5 "$dir/server.log" >&2
    return 1
  fi
  local url="http://127.0.0.1:$port"
  # Seeding: short runs until every player has an account and a ticket (bounded).
  local have=0 round
  for round in $(seq 1 40); do
    "${on_client[@]}" wrk -t $seed_threads -c $seed_threads -d 5s -s "$here/wrk/seed_accounts.lua" "$url" -- "$dir/tickets" "$players" \
      "$seed_threads" >/dev/null 2>&1
    have=$(cat "$dir/tickets"/tickets-*.txt 2>/dev/null | awk '{print $1}' | sort -u | wc -l)
    [ "$have" -ge "$players" ] && break
  done
  record "server.$name.players" "$have"
  local r
  r=$(on_client_cpus wrk -t $threads -c $connections -d "${duration}s" --latency -s "$here/wrk/login.lua" "$url" -- "$players" | parse_wrk)
  set -- $r; record "server.$name.login.rps" "$1"; record "server.$name.login.p99_ms" "$2"; record "server.$name.login.failed" "$3"
  r=$(on_client_cpus wrk -t $threads -c $connections -d "${duration}s" --latency -s "$here/wrk/submit.lua" "$url" -- "$dir/tickets" \
    "$seed_threads" "$threads" | parse_wrk)
  set -- $r; record "server.$name.submit.rps" "$1"; record "server.$name.submit.p99_ms" "$2"; record "server.$name.submit.failed" "$3"
  r=$(on_client_cpus wrk -t $threads -c $connections -d "${duration}s" --latency -s "$here/wrk/top10.lua" "$url" -- "$dir/tickets" | parse_wrk)
  set -- $r; record "server.$name.top10.rps" "$1"; record "server.$name.top10.p99_ms" "$2"; record "server.$name.top10.failed" "$3"
  # The same reads while 10,000 idle and 2,000 slowloris connections are held open.
  "${on_client[@]}" "$build/bench/bench_hostile_clients" "$port" 10000 2000 $((duration + 8)) >"$dir/hostile.txt" 2>&1 &
  local hpid=$!
  pids+=("$hpid")
  sleep 4  # let the connections open before measuring
  r=$(on_client_cpus wrk -t $threads -c $connections -d "${duration}s" --latency -s "$here/wrk/top10.lua" "$url" -- "$dir/tickets" | parse_wrk)
  set -- $r; record "server.$name.hostile_top10.rps" "$1"; record "server.$name.hostile_top10.p99_ms" "$2"
  record "server.$name.hostile_top10.failed" "$3"
  wait "$hpid" 2>/dev/null
  record "server.$name.hostile_open" "$(sed -n 's/open=//p' "$dir/hostile.txt")"
  kill "$spid" 2>/dev/null; wait "$spid" 2>/dev/null
}

bench_redis() {
  local port dir="$work/redis"
  mkdir -p "$dir"
  port=$(free_port) || return 1
  "${on_server[@]}" redis-server --bind 127.0.0.1 --port "$port" --save "" --appendonly no --dir "$dir" >"$dir/log" 2>&1 &
  local rpid=$!
  pids+=("$rpid")
  local i
  for i in $(seq 1 100); do redis-cli -p "$port" ping >/dev/null 2>&1 && break; sleep 0.1; done
  # As many requests as roughly the server's runs take; redis-benchmark counts requests, not seconds.
  local n=${KESTRUMBLE_BENCH_REDIS_REQUESTS:-1000000}
  # CSV: "test","rps","avg_latency_ms","min_latency_ms","p50_latency_ms","p95_latency_ms","p99_latency_ms","max_latency_ms"
  local line
  line=$(on_client_cpus redis-benchmark -p "$port" -c $connections --threads "$threads" -n "$n" -r "$players" --csv ZADD lb __rand_int__ player:__rand_int__ | tail -1)
  record redis.zadd.rps "$(echo "$line" | awk -F'"' '{print $4}')"
  record redis.zadd.p99_ms "$(echo "$line" | awk -F'"' '{print $14}')"
  line=$(on_client_cpus redis-benchmark -p "$port" -c $connections --threads "$threads" -n "$n" --csv ZRANGE lb 0 9 REV WITHSCORES | tail -1)
  record redis.zrange.rps "$(echo "$line" | awk -F'"' '{print $4}')"
  record redis.zrange.p99_ms "$(echo "$line" | awk -F'"' '{print $14}')"
  kill "$rpid" 2>/dev/null; wait "$rpid" 2>/dev/null
  # The durable floor: every write fsynced before its answer, as ours are committed.
  mkdir -p "$dir/always"
  port=$(free_port) || return 1
  "${on_server[@]}" redis-server --bind 127.0.0.1 --port "$port" --save "" --appendonly yes --appendfsync always --dir "$dir/always" \
    >"$dir/always.log" 2>&1 &
  rpid=$!
  pids+=("$rpid")
  for i in $(seq 1 100); do redis-cli -p "$port" ping >/dev/null 2>&1 && break; sleep 0.1; done
  line=$(on_client_cpus redis-benchmark -p "$port" -c $connections --threads "$threads" -n $((n / 4)) -r "$players" --csv ZADD lb __rand_int__ player:__rand_int__ | tail -1)
  record redis.zadd_always.rps "$(echo "$line" | awk -F'"' '{print $4}')"
  record redis.zadd_always.p99_ms "$(echo "$line" | awk -F'"' '{print $14}')"
  kill "$rpid" 2>/dev/null; wait "$rpid" 2>/dev/null
}

bench_redis
bench_store sqlite "sqlite:$work/sqlite.db"
if [ -n "${KESTRUMBLE_TEST_PG:-}" ]; then
  pin_postgres
  bench_store postgres "$KESTRUMBLE_TEST_PG" "${pg_flags[@]}"
fi
