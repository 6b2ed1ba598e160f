-- Logins of existing accounts: random players of bench-0 .. bench-<players-1>,
-- never creating one (an unknown id would answer 404 and count as failed).
-- wrk -s login.lua URL -- <players>
local counter = 0
function setup(thread)
  thread:set("id", counter)
  counter = counter + 1
end

function init(args)
  players = tonumber(args[1])
  math.randomseed(1000 + id)
  wrk.method = "POST"
  wrk.headers["Content-Type"] = "application/json"
end

function request()
  local p = math.random(0, players - 1)
  return wrk.format(nil, "/v1/login/custom", nil,
    '{"custom_id":"bench-' .. p .. '","create_account":false,"get_player_profile":true}')
end
