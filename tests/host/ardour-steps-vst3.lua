-- Run by ardour-steps-vst3.sh with DRAVLEN_ARDOUR_SUPPORT (the shared session script) and
-- DRAVLEN_SESSION_FOLDER set. Prints how Ardour reads each amount of the VST3; then records
-- automation of the amounts while a script sets them between steps, which the plug-in does not
-- answer outside the host's UI thread (Ardour, told of an edit on another thread while it records,
-- crashes), and prints what was recorded once a second of audio has run.
dofile (os.getenv ("DRAVLEN_ARDOUR_SUPPORT"))

local amounts = { "Transients", "Multiband Comp", "Parallel Comp" }

local _, processor = sessionWithPlugin (os.getenv ("DRAVLEN_SESSION_FOLDER"), "steps", "VST3", "drums")
local plugin = processor:to_insert ():plugin (0)
local controls = {}
for i = 0, plugin:parameter_count () - 1 do
    local _, descriptor = plugin:get_parameter_descriptor (i, ARDOUR.ParameterDescriptor ())
    controls[descriptor[2].label] = pluginControl (processor, i)
end

-- Its generic control and the points drawn on its automation lane go through the descriptor, which
-- rounds them to that many steps.
for _, label in ipairs (amounts) do
    local d = controls[label]:desc ()
    print (string.format ("%s: steps=%d step=%g range=%g..%g", label, d.rangesteps, d.step, d.lower, d.upper))
end
io.stdout:flush ()

letAudioRun ()
for _, label in ipairs (amounts) do
    controls[label]:set_automation_state (ARDOUR.AutoState.Write)
    controls[label]:set_value (0.3, PBD.GroupControlDisposition.NoGroup)
end
local start = AudioEngine:processed_samples ()
assert (waitUntil (60, function () return AudioEngine:processed_samples () > start + 48000 end),
        "Ardour's audio does not run")
local recorded = {}
for _, label in ipairs (amounts) do
    for event in controls[label]:alist ():events ():iter () do
        recorded[#recorded + 1] = string.format ("%g", event.value)
    end
end
print ("recorded: " .. table.concat (recorded, " "))
close_session ()
quit ()
