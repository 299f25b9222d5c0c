#!/usr/bin/env bash
# Ardour 7 (headless, dummy backend) with the VST3: it offers each amount as its five steps; amounts
# a script sets between two steps show in Ardour's controls as the steps the plug-in plays, and are
# saved so; a session saved with values between steps (as sessions were before the plug-in handed
# steps back) opens showing the steps.
# Usage: ardour-step-values.sh VST3_BUNDLE
set -uo pipefail
bundle=$(realpath "${1:?usage: ardour-step-values.sh VST3_BUNDLE}")
here=$(dirname "$(realpath "$0")")
source "$here/../support/processes.sh"
source "$here/ardour-vst3.sh"

# Ardour's configuration, caches and plug-in index stay in the scratch folder.
cd "$scratch" || exit 1
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
index_vst3_for_ardour "$bundle" || exit 1
session="$scratch/session/steps.ardour"

# Runs one phase of the script and checks the values Ardour's controls showed.
run_phase() {
    local phase=$1 expected=$2
    start "$phase" 150 env DRAVLEN_PHASE="$phase" DRAVLEN_SESSION_FOLDER="$scratch/session" \
        DRAVLEN_ARDOUR_SUPPORT="$here/../support/ardour-session-with-plugin.lua" \
        ardour7-lua "$here/ardour-step-values.lua" < /dev/null
    phase_ended() { ! running "$phase"; }
    wait_until 180 "Ardour's $phase phase ending" phase_ended || return 1
    grep -x "$phase: $expected" "$scratch/$phase.log" ||
        { echo "expected $phase: $expected"; show_logs; return 1; }
}

# The controls, and the session saved, hold the steps played: Transients 25 %, Multiband 50 %,
# Parallel 75 %, set as 30, 38 and 80 %.
run_phase set "0.25 0.5 0.75" || exit 1
# Ardour offers only the five steps, 0 to 100 % (0 to 1 as VST3 values), in its generic control and
# for points drawn on an automation lane.
for amount in Transients "Multiband Comp" "Parallel Comp"; do
    grep -qx "$amount: steps=5 step=0.25 range=0..1" "$scratch/set.log" ||
        { echo "expected $amount: steps=5 step=0.25 range=0..1"; show_logs; exit 1; }
done
for saved in 'Transients" [^>]*value="0.25"' 'Multiband Comp" [^>]*value="0.5"' 'Parallel Comp" [^>]*value="0.75"'; do
    grep -q "<Controllable name=\"$saved" "$session" ||
        { echo "the saved session does not hold <Controllable name=\"$saved"; exit 1; }
done

# The session as it was saved before: Transients at 30 % in Ardour's control and plug-in port.
sed -i 's/value="0.25"/value="0.3"/g' "$session"
grep -q '<Controllable name="Transients" [^>]*value="0.3"' "$session" || { echo "no old session made"; exit 1; }
run_phase reopen "0.25 0.5 0.75"
