-- Ardour 7 with its dummy backend: a session with the plug-in on a track, two of its values changed,
-- saved, closed and opened again. Prints the eight control values Ardour shows at each step.
-- Usage (through ardour-session.sh): ardour7-lua ardour-session.lua, with DRAVLEN_ARDOUR_SUPPORT (the
-- shared session script) and DRAVLEN_SESSION_FOLDER set.
dofile(os.getenv("DRAVLEN_ARDOUR_SUPPORT"))
local folder = os.getenv("DRAVLEN_SESSION_FOLDER")

local function show(step, plugin)
    local values = {}
    for i = 0, 7 do
        values[#values + 1] = string.format("%g", ARDOUR.LuaAPI.get_processor_param(plugin, i, true))
    end
    print(step .. ": " .. table.concat(values, " "))
end

local session, plugin = sessionWithPlugin(folder, "dravlen", "LV2", "drums")
show("inserted", plugin)

ARDOUR.LuaAPI.set_processor_param(plugin, 1, 75)
ARDOUR.LuaAPI.set_processor_param(plugin, 7, -6)
show("changed", plugin)
session:save_state("", false, false, false, false, false)
close_session()

session = reopenSession(folder, "dravlen")
show("reopened", session:route_by_name("drums"):nth_plugin(0))
close_session()
quit()
