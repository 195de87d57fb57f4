-- wrk: every request a new submission. Each line of $SITE_TARGETS is a
-- request target without its "md" (a player's machine); a thread takes the
-- machines in turn, with an "md" of its own for each round, so no request
-- repeats within a run (up to 16,384 rounds a thread).
-- SITE_CLOSE=1 asks for a new connection per request.
local next_id = 0
function setup(thread)
  thread:set("id", next_id)
  next_id = next_id + 1
end

local bases = {}
local counter = 0
function init(args)
  for line in io.lines(os.getenv("SITE_TARGETS")) do bases[#bases + 1] = line end
  if os.getenv("SITE_CLOSE") == "1" then wrk.headers["Connection"] = "close" end
end

function request()
  local base = bases[(counter % #bases) + 1]
  local md = (id * 16384 + math.floor(counter / #bases)) % 32768
  counter = counter + 1
  return wrk.format("GET", base .. "&md=" .. md)
end
