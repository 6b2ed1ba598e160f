-- The top-10 fetch, as the game's leaderboard screen asks for it.
-- wrk -s top10.lua URL -- <dir with tickets-*.txt>
local counter = 0
function setup(thread)
  thread:set("id", counter)
  counter = counter + 1
end

function init(args)
  local f = io.open(args[1] .. "/tickets-" .. id .. ".txt")
  local line = f and f:read("*l")
  local ticket = line and line:match("^%d+ (.+)$")
  if f then f:close() end
  if not ticket then error("no ticket for thread " .. id) end
  wrk.method = "GET"
  wrk.path = "/v1/leaderboard?statistic=KestrumbleScore&start=0&max=10"
  wrk.headers["Authorization"] = "Bearer " .. ticket
end
