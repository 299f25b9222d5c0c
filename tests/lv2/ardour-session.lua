-- Ardour 7 with its dummy backend: a session with the plug-in on a track, two of its values changed,
-- saved, closed and opened again. Prints the eight control values Ardour shows at each step.
-- Usage (through ardour-session.sh): ardour7-lua ardour-session.lua, with DRAVLEN_SESSION_FOLDER set.
local folder = os.getenv("DRAVLEN_SESSION_FOLDER")
local uri = "https://www.zolmerton.com/plugins/dravlen2lite"

local function show(step, plugin)
    local values = {}
    for i = 0, 7 do
        values[#values + 1] = string.format("%g", ARDOUR.LuaAPI.get_processor_param(plugin, i, true))
    end
    print(step .. ": " .. table.concat(values, " "))
end

AudioEngine:set_backend("None (Dummy)", "", "")
local session = create_session(folder, "dravlen", 48000)
assert(session, "no session")
local track = session:new_audio_track(2, 2, nil, 1, "drums", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true):front()
local plugin = ARDOUR.LuaAPI.new_plugin(session, uri, ARDOUR.PluginType.LV2, "")
assert(not plugin:isnil(), "the plug-in was not found")
track:add_processor_by_index(plugin, 0, nil, true)
show("inserted", plugin)

ARDOUR.LuaAPI.set_processor_param(plugin, 1, 75)
ARDOUR.LuaAPI.set_processor_param(plugin, 7, -6)
show("changed", plugin)
session:save_state("", false, false, false, false, false)
close_session()

AudioEngine:set_backend("None (Dummy)", "", "")
session = load_session(folder, "dravlen")
assert(session, "the session did not open again")
show("reopened", session:route_by_name("drums"):nth_plugin(0))
close_session()
quit()
