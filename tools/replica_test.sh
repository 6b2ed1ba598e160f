#!/usr/bin/env bash
# Three server replicas on one PostgreSQL database and one ticket secret,
# behind Debian's haproxy (health check on /readyz): a bounded submission
# load through the balancer, one replica SIGKILLed in the middle. Checks that
# every submission answered 200 is stored, that a submission made on one
# replica shows on every other within its cache lifetime, and that a ticket
# from one replica works on the others. Everything listens on 127.0.0.1.
#
# usage: bash tools/test_services.sh bash tools/replica_test.sh [path/to/kestrumble-server]
set -uo pipefail
server=${1:-build/debug/app/kestrumble-server}
db=${KESTRUMBLE_TEST_PG:-}
if [ -z "$db" ]; then echo "replica test: no PostgreSQL (run it through tools/test_services.sh)"; exit 1; fi
command -v haproxy >/dev/null || { echo "replica test: haproxy is not installed (make deps)"; exit 1; }

players=24
rounds=15
cache_ms=500
work=$(mktemp -d /tmp/kestrumble-replicas.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "replica test FAILED: $*"; for f in "$work"/*.log; do echo "--- $f"; tail -5 "$f"; done; exit 1; }

head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$work/secret"
chmod 600 "$work/secret"

ports=()
for i in 1 2 3; do
  # Plain score writes (no replay): this checks replicas, not verification.
  "$server" --listen 127.0.0.1:0 --metrics-listen off --db "$db" --secret-file "$work/secret" --rate-limit 0 \
    --accept-unverified --cache-ttl-ms $cache_ms >"$work/r$i.log" 2>&1 &
  pids+=($!)
  eval "pid$i=$!"
  port=""
  for _ in $(seq 100); do
    port=$(sed -n 's/.*listening on http:\/\/127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/r$i.log")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || fail "replica $i did not start"
  ports+=("$port")
done

front=""
for attempt in $(seq 10); do
  candidate=$(( 20000 + RANDOM % 30000 ))
  cat >"$work/haproxy.cfg" <<CFG
global
  maxconn 2000
defaults
  mode http
  timeout connect 2s
  timeout client 10s
  timeout server 10s
  retries 2
  option redispatch
frontend kestrumble
  bind 127.0.0.1:$candidate
  default_backend replicas
backend replicas
  balance roundrobin
  option httpchk GET /readyz
  default-server check inter 200ms fall 2 rise 2
  server r1 127.0.0.1:${ports[0]}
  server r2 127.0.0.1:${ports[1]}
  server r3 127.0.0.1:${ports[2]}
CFG
  haproxy -f "$work/haproxy.cfg" -db >"$work/haproxy.log" 2>&1 &
  hpid=$!
  sleep 0.5
  if kill -0 $hpid 2>/dev/null; then front=$candidate; pids+=($hpid); break; fi
done
[ -n "$front" ] || fail "haproxy did not start"

# The first answer through the balancer once every replica is up.
for _ in $(seq 50); do curl -fs -m 2 "http://127.0.0.1:$front/readyz" >/dev/null && break; sleep 0.2; done

login() {  # port custom_id -> ticket
  curl -s -m 5 -X POST "http://127.0.0.1:$1/v1/login/custom" -d "{\"custom_id\":\"$2\",\"create_account\":true}" |
    sed -n 's/.*"session_ticket":"\([^"]*\)".*/\1/p'
}
submit() {  # port ticket value -> HTTP status
  curl -s -m 5 -o /dev/null -w '%{http_code}' -X POST "http://127.0.0.1:$1/v1/player/statistics" \
    -H "Authorization: Bearer $2" -d "{\"statistics\":[{\"name\":\"KestrumbleScore\",\"value\":$3}]}"
}
player_of() { echo "$1" | cut -d. -f1 | tr '_-' '/+' | base64 -d 2>/dev/null | cut -d: -f2; }

# The load: each player submits rising values through the balancer and
# records the last one answered 200.
run_player() {
  local n=$1 ticket=""
  for _ in $(seq 5); do ticket=$(login "$front" "replica-player-$n"); [ -n "$ticket" ] && break; done
  [ -n "$ticket" ] || { echo "none" >"$work/acked.$n"; return; }
  echo "$ticket" >"$work/ticket.$n"
  local acked=0
  for r in $(seq $rounds); do
    local value=$(( n * 1000 + r ))
    [ "$(submit "$front" "$ticket" $value)" = 200 ] && acked=$value
    echo "$r" >"$work/progress.$n"
  done
  echo "$acked" >"$work/acked.$n"
}
for n in $(seq $players); do run_player "$n" & done

# SIGKILL one replica about a third of the way through (bounded wait).
for _ in $(seq 200); do
  done_rounds=$(cat "$work"/progress.* 2>/dev/null | awk '{s += $1} END {print s + 0}')
  [ "$done_rounds" -ge $(( players * rounds / 3 )) ] && break
  sleep 0.05
done
kill -KILL "$pid2"
echo "replica 2 killed after $done_rounds submissions"
wait $(jobs -p | grep -v -e "$pid1" -e "$pid3" -e "$hpid") 2>/dev/null

# Every acknowledged submission is stored (read on a surviving replica).
sleep $(awk "BEGIN {print $cache_ms / 1000 + 0.3}")
check_ticket=$(login "${ports[0]}" replica-checker)
[ -n "$check_ticket" ] || fail "cannot log in on replica 1"
board=$(curl -s -m 5 -H "Authorization: Bearer $check_ticket" \
  "http://127.0.0.1:${ports[2]}/v1/leaderboard?statistic=KestrumbleScore&max=100")
acked_total=0
for n in $(seq $players); do
  acked=$(cat "$work/acked.$n" 2>/dev/null)
  [ "$acked" = none ] || [ -z "$acked" ] && fail "player $n never logged in"
  [ "$acked" -eq 0 ] && continue
  acked_total=$((acked_total + 1))
  player=$(player_of "$(cat "$work/ticket.$n")")
  # Read as JSON: the entry's fields may come in any order and grow.
  stored=$(echo "$board" | python3 -c '
import json, sys
for entry in json.load(sys.stdin).get("entries", []):
    if entry.get("player_id") == sys.argv[1]:
        print(entry["value"])' "$player")
  [ -n "$stored" ] || fail "player $n ($player) acknowledged $acked but has no stored score"
  [ "$stored" -ge "$acked" ] || fail "player $n acknowledged $acked but $stored is stored"
done
[ $acked_total -eq $players ] || fail "only $acked_total of $players players had a submission acknowledged"

# A ticket from replica 1 works on replica 3; its new best shows on both
# within the cache lifetime.
t=$(login "${ports[0]}" replica-crossing)
[ "$(submit "${ports[2]}" "$t" 999999)" = 200 ] || fail "a ticket from replica 1 was refused by replica 3"
sleep $(awk "BEGIN {print $cache_ms / 1000 + 0.3}")
for p in "${ports[0]}" "${ports[2]}"; do
  top=$(curl -s -m 5 -H "Authorization: Bearer $t" "http://127.0.0.1:$p/v1/leaderboard?statistic=KestrumbleScore&max=1")
  echo "$top" | grep -q '"value":999999' || fail "replica on port $p does not show the new best: $top"
done
echo "replica test passed: $players players x $rounds submissions through haproxy, one replica killed, every acknowledged submission stored"
