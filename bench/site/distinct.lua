-- wrk: every request a new submission. Each line of $SITE_TARGETS is a
-- request target without its "md"; each thread walks its own share of
-- them, md from 0 to 32767 on each, so no request repeats within a run.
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
  local base = bases[((id * 20 + math.floor(counter / 32768)) % #bases) + 1]
  local path = base .. "&md=" .. (counter % 32768)
  counter = counter + 1
  return wrk.format("GET", path)
end
