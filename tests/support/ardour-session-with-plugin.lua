-- Loaded (dofile) by the Ardour test scripts, run by ardour7-lua on its dummy backend: a session
-- with the plug-in on a stereo track, and waiting for what Ardour's audio cycles bring about.

local lv2Uri = "https://www.zolmerton.com/plugins/dravlen2lite"
local vst3Name = "Dravlen 2 Lite"

-- Creates a session of that name in folder, with the plug-in in the format given ("LV2" or "VST3")
-- first on a track of trackName. Answers the session and the plug-in's processor.
function sessionWithPlugin (folder, name, format, trackName)
    AudioEngine:set_backend ("None (Dummy)", "", "")
    local session = create_session (folder, name, 48000)
    assert (session, "no session")
    local track = session:new_audio_track (2, 2, nil, 1, trackName, ARDOUR.PresentationInfo.max_order,
                                           ARDOUR.TrackMode.Normal, true):front ()
    local plugin
    if format == "VST3" then
        -- Ardour only inserts a plug-in its index lists.
        local listed = false
        for info in ARDOUR.LuaAPI.list_plugins ():iter () do
            listed = listed or (info.type == ARDOUR.PluginType.VST3 and info.name == vst3Name)
        end
        assert (listed, "Ardour does not list the VST3")
        plugin = ARDOUR.LuaAPI.new_plugin (session, vst3Name, ARDOUR.PluginType.VST3, "")
    else
        plugin = ARDOUR.LuaAPI.new_plugin (session, lv2Uri, ARDOUR.PluginType.LV2, "")
    end
    assert (not plugin:isnil (), "the plug-in was not found")
    track:add_processor_by_index (plugin, 0, nil, true)
    return session, plugin
end

-- Opens the session of that name in folder again; answers it.
function reopenSession (folder, name)
    AudioEngine:set_backend ("None (Dummy)", "", "")
    local session = load_session (folder, name)
    assert (session, "the session did not open again")
    return session
end

-- Polls condition while Ardour's audio runs; answers whether it came true within seconds.
function waitUntil (seconds, condition)
    local deadline = os.time () + seconds
    while not condition () do
        if os.time () >= deadline then
            return false
        end
        ARDOUR.LuaAPI.usleep (10000)
    end
    return true
end

-- Waits until Ardour has run a few more audio cycles (the plug-in with them).
function letAudioRun ()
    local start = AudioEngine:processed_samples ()
    assert (waitUntil (60, function () return AudioEngine:processed_samples () > start + 4096 end),
            "Ardour's audio does not run")
end

-- The control Ardour's generic control, automation lane and session keep for one plug-in
-- parameter (for an LV2 its port index, for a VST3 its parameter index).
function pluginControl (plugin, number)
    return plugin:to_insert ():to_automatable ():automation_control (
        Evoral.Parameter (ARDOUR.AutomationType.PluginAutomation, 0, number), false)
end
