-- Run by ardour-step-values.sh with DRAVLEN_ARDOUR_SUPPORT (the shared session script),
-- DRAVLEN_SESSION_FOLDER and DRAVLEN_PHASE set. Phase "set" sets each amount of the VST3 between
-- two of its steps, as a script does, and saves the session once Ardour's controls show the steps
-- played; phase "reopen" opens that session again. Each prints the values Ardour's controls show.
dofile (os.getenv ("DRAVLEN_ARDOUR_SUPPORT"))
local folder = os.getenv ("DRAVLEN_SESSION_FOLDER")
local phase = os.getenv ("DRAVLEN_PHASE")

-- Normalised values between steps, each with the step the plug-in plays for it.
local amounts = {
    { label = "Transients", asked = 0.3, step = 0.25 },
    { label = "Multiband Comp", asked = 0.38, step = 0.5 },
    { label = "Parallel Comp", asked = 0.8, step = 0.75 },
}

local function controlsOf (processor)
    local plugin = processor:to_insert ():plugin (0)
    local controls = {}
    for i = 0, plugin:parameter_count () - 1 do
        local _, descriptor = plugin:get_parameter_descriptor (i, ARDOUR.ParameterDescriptor ())
        controls[descriptor[2].label] = pluginControl (processor, i)
    end
    return controls
end

local function showsSteps (controls)
    for _, amount in ipairs (amounts) do
        if math.abs (controls[amount.label]:get_value () - amount.step) > 1.0e-6 then
            return false
        end
    end
    return true
end

local function show (controls)
    local values = {}
    for _, amount in ipairs (amounts) do
        values[#values + 1] = string.format ("%g", controls[amount.label]:get_value ())
    end
    print (phase .. ": " .. table.concat (values, " "))
    io.stdout:flush ()
end

-- How Ardour reads each amount: its generic control and the points drawn on its automation lane
-- go through the descriptor, which rounds them to that many steps.
local function showSteps (controls)
    for _, amount in ipairs (amounts) do
        local d = controls[amount.label]:desc ()
        print (string.format ("%s: steps=%d step=%g range=%g..%g", amount.label, d.rangesteps, d.step, d.lower,
                              d.upper))
    end
end

local processor
if phase == "set" then
    _, processor = sessionWithPlugin (folder, "steps", "VST3", "drums")
    letAudioRun ()
    local controls = controlsOf (processor)
    showSteps (controls)
    for _, amount in ipairs (amounts) do
        controls[amount.label]:set_value (amount.asked, PBD.GroupControlDisposition.NoGroup)
    end
    waitUntil (60, function () return showsSteps (controls) end)
    show (controls)
    Session:save_state ("", false, false, false, false, false)
else
    processor = reopenSession (folder, "steps"):route_by_name ("drums"):nth_plugin (0)
    local controls = controlsOf (processor)
    waitUntil (60, function () return showsSteps (controls) end)
    show (controls)
end
close_session ()
quit ()
