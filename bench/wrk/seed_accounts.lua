-- Creates the benchmark's players bench-0 .. bench-<players-1> by logging each
-- in with account creation. Thread t of n owns the players t, t + n, ...; it
-- keeps each ticket it gets as "<player> <ticket>" in <dir>/tickets-<t>.txt
-- and, run again, skips the players it already has, so bench/server.sh can
-- repeat short runs until every player exists. A thread with nothing left
-- asks for /healthz.
-- wrk -t N -s seed_accounts.lua URL -- <dir> <players> <N>
local counter = 0
function setup(thread)
  thread:set("id", counter)
  counter = counter + 1
end

function init(args)
  local dir, players, step = args[1], tonumber(args[2]), tonumber(args[3])
  local file = dir .. "/tickets-" .. id .. ".txt"
  local have = {}
  local f = io.open(file)
  if f then
    for line in f:lines() do
      local p = tonumber(line:match("^(%d+) "))
      if p then have[p] = true end
    end
    f:close()
  end
  -- wrk asks for one request per thread that it never sends (it probes
  -- whether the script's requests change); the -1 placeholder takes that.
  todo = {-1}
  for p = id, players - 1, step do
    if not have[p] then table.insert(todo, p) end
  end
  nextTodo = 1
  sent, sentHead, sentTail = {}, 1, 0  -- players asked for and not yet answered, oldest first
  out = io.open(file, "a")
end

function request()
  if nextTodo > #todo then return wrk.format("GET", "/healthz") end
  local p = todo[nextTodo]
  nextTodo = nextTodo + 1
  if p < 0 then return wrk.format("GET", "/healthz") end
  sentTail = sentTail + 1
  sent[sentTail] = p  -- explicit ends: # is undefined once the head has holes
  return wrk.format("POST", "/v1/login/custom", {["Content-Type"] = "application/json"},
    '{"custom_id":"bench-' .. p .. '","create_account":true,"get_player_profile":false}')
end

-- The answer does not name the custom id, so the player is the oldest one
-- asked for: exact with one connection per thread (run with -c equal to -t).
function response(status, headers, body)
  local ticket = body:match('"session_ticket"%s*:%s*"([^"]+)"')
  if not ticket and not body:match('"error"') then return end  -- a /healthz answer
  local p = sent[sentHead]
  sent[sentHead] = nil
  sentHead = sentHead + 1
  if status == 200 and ticket and p then
    out:write(p, " ", ticket, "\n")
    out:flush()
  end
end
