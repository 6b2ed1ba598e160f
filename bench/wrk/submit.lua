-- Score submissions: every request submits a score for the next player of
-- this thread's share of all the seeded tickets, so every seeded player
-- submits in turn. Each player belongs to one thread and the thread's value
-- only grows, so every submission is an improvement: each one writes its row.
-- wrk -t T -s submit.lua URL -- <dir with tickets-*.txt> <seed files> <T>
local counter = 0
function setup(thread)
  thread:set("id", counter)
  counter = counter + 1
end

function init(args)
  tickets = {}
  local files, threads, n = tonumber(args[2]), tonumber(args[3]), 0
  for i = 0, files - 1 do
    for line in io.lines(args[1] .. "/tickets-" .. i .. ".txt") do
      local ticket = line:match("^%d+ (.+)$")
      if ticket then
        if n % threads == id then table.insert(tickets, ticket) end
        n = n + 1
      end
    end
  end
  if #tickets == 0 then error("no tickets for thread " .. id) end
  nextTicket = 1
  value = 0
  wrk.method = "POST"
  wrk.headers["Content-Type"] = "application/json"
end

function request()
  local t = tickets[nextTicket]
  nextTicket = nextTicket % #tickets + 1
  value = value + 1
  return wrk.format(nil, "/v1/player/statistics", {["Authorization"] = "Bearer " .. t, ["Content-Type"] = "application/json"},
    '{"statistics":[{"name":"KestrumbleScore","value":' .. value .. '}]}')
end
