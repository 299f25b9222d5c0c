-- Ardour 7 with its dummy backend: how it reads each amount's control, the one its generic control
-- and automation lane are built from. Prints one line per amount.
-- Usage (through ardour-steps.sh): ardour7-lua ardour-steps.lua, with DRAVLEN_SESSION_FOLDER set.
local folder = os.getenv("DRAVLEN_SESSION_FOLDER")
local uri = "https://www.zolmerton.com/plugins/dravlen2lite"
-- The amounts' LV2 port indices, which are Ardour's parameter numbers.
local amounts = { Transients = 5, Multiband = 7, Parallel = 9 }

AudioEngine:set_backend("None (Dummy)", "", "")
local session = create_session(folder, "dravlen", 48000)
assert(session, "no session")
local track = session:new_audio_track(2, 2, nil, 1, "drums", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true):front()
local plugin = ARDOUR.LuaAPI.new_plugin(session, uri, ARDOUR.PluginType.LV2, "")
assert(not plugin:isnil(), "the plug-in was not found")
track:add_processor_by_index(plugin, 0, nil, true)

for _, name in ipairs({ "Transients", "Multiband", "Parallel" }) do
    local control = plugin:to_insert():to_automatable():automation_control(
        Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, amounts[name]), false)
    local d = control:desc()
    print(string.format("%s: enumeration=%s steps=%d step=%g range=%g..%g", name, tostring(d.enumeration),
                        d.rangesteps, d.step, d.lower, d.upper))
end
close_session()
quit()
