-- Ardour 7 with its dummy backend: how it reads each amount's control, the one its generic control
-- and automation lane are built from. Prints one line per amount.
-- Usage (through ardour-steps.sh): ardour7-lua ardour-steps.lua, with DRAVLEN_ARDOUR_SUPPORT (the
-- shared session script) and DRAVLEN_SESSION_FOLDER set.
dofile (os.getenv ("DRAVLEN_ARDOUR_SUPPORT"))
-- The amounts' LV2 port indices, which are Ardour's parameter numbers.
local amounts = { Transients = 5, Multiband = 7, Parallel = 9 }

local _, plugin = sessionWithPlugin (os.getenv ("DRAVLEN_SESSION_FOLDER"), "dravlen", "LV2", "drums")

for _, name in ipairs ({ "Transients", "Multiband", "Parallel" }) do
    local d = pluginControl (plugin, amounts[name]):desc ()
    print (string.format ("%s: enumeration=%s steps=%d step=%g range=%g..%g", name, tostring (d.enumeration),
                          d.rangesteps, d.step, d.lower, d.upper))
end
close_session ()
quit ()
