-- Run by ardour-presets.sh, which loads the shared session script and sets phase, sessionDir,
-- presetDir and presetNames first.
-- Phase "create" lists the VST3's presets, loads one, edits the gain and saves the session;
-- phase "reopen" loads that session and reads the plug-in's values back.

local chosen = "Punchy Drums"
local editedGain = 0.25
local nameOfId = {
    powerId = "Power", transientsId = "Transients", transientsPowerId = "Transients Power",
    multibandId = "Multiband Comp", multibandPowerId = "Multiband Comp Power",
    parallelId = "Parallel Comp", parallelPowerId = "Parallel Comp Power", gainId = "Gain" }

local function fail (message)
    print ("FAIL " .. message)
    io.stdout:flush ()
    error (message)
end

-- Parameter name and normalised value of each entry of a preset file.
local function presetValues (label)
    local file = io.open (presetDir .. "/" .. label .. ".zlm2") or fail ("no preset file " .. label)
    local lines = {}
    for line in file:lines () do lines[#lines + 1] = line end
    file:close ()
    local values = {}
    for i = 3, #lines - 1, 2 do values[nameOfId[lines[i]]] = tonumber (lines[i + 1]) end
    return values
end

local function valuesOf (proc)
    local plugin = proc:to_insert ():plugin (0)
    local values, indices = {}, {}
    for i = 0, plugin:parameter_count () - 1 do
        local _, descriptor = plugin:get_parameter_descriptor (i, ARDOUR.ParameterDescriptor ())
        values[descriptor[2].label] = ARDOUR.LuaAPI.get_processor_param (proc, i, true)
        indices[descriptor[2].label] = i
    end
    return values, indices
end

-- The first parameter whose value differs from the one expected, as a sentence; nil when none does.
local function mismatch (proc, expected)
    local actual = valuesOf (proc)
    for name, value in pairs (expected) do
        if actual[name] == nil or math.abs (actual[name] - value) > 1.0e-4 then
            return name .. " is " .. tostring (actual[name]) .. ", expected " .. value
        end
    end
    return nil
end

-- The plug-in tells the host about values it set itself with the audio cycles that follow.
local function expectValues (proc, expected, what)
    waitUntil (60, function () return mismatch (proc, expected) == nil end)
    local difference = mismatch (proc, expected)
    if difference then fail (what .. ": " .. difference) end
end

local expected = presetValues (chosen)
if phase == "create" then
    local _, proc = sessionWithPlugin (sessionDir, "presets", "VST3", "Drums")
    local plugin = proc:to_insert ():plugin (0)

    -- The instance's preset list, as the plug-in's preset menu shows it.
    for _, name in ipairs (presetNames) do
        local preset = plugin:preset_by_label (name)
        if preset == nil or not preset.valid then fail ("Ardour does not list the preset " .. name) end
        print ("preset: " .. preset.label .. " (" .. preset.uri .. ")")
    end
    local unknown = plugin:preset_by_label ("No Such Preset")
    if unknown ~= nil and unknown.valid then fail ("Ardour lists a preset that does not exist") end

    -- The user chooses a preset once the inserted plug-in runs.
    letAudioRun ()
    local preset = plugin:preset_by_label (chosen)
    if preset == nil or not preset.valid or not plugin:load_preset (preset) then fail ("cannot load " .. chosen) end
    expectValues (proc, expected, "after loading " .. chosen)

    local _, indices = valuesOf (proc)
    ARDOUR.LuaAPI.set_processor_param (proc, indices["Gain"], editedGain)
    expected["Gain"] = editedGain
    expectValues (proc, expected, "after editing the gain")
    Session:save_state ("", false, false, false, false, false)
else
    local proc = reopenSession (sessionDir, "presets"):route_by_name ("Drums"):nth_plugin (0)
    if proc:isnil () then fail ("the reopened session lost the plug-in") end
    expected["Gain"] = editedGain
    expectValues (proc, expected, "after reopening")
end

print ("PASS " .. phase)
io.stdout:flush ()
