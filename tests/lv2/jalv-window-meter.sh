#!/usr/bin/env bash
# Debian's console jalv as the README starts it (-s), on a JACK server (dummy driver) and an X server
# of the test's own: the plug-in's window comes up as a window of its own, and jalv -p prints the
# meter's output ports. A 1 kHz sine at half of full scale, passed through unchanged (power off),
# must read a held peak of -6.02 dB on both sides, a bar at that height of the meter's 48 dB, and no
# clip.
# Usage: jalv-window-meter.sh LV2_FOLDER PLUGIN_URI TONE WINDOW_MANAGER_ATOMS
set -uo pipefail
lv2_folder=${1:?usage: jalv-window-meter.sh LV2_FOLDER PLUGIN_URI TONE WINDOW_MANAGER_ATOMS}
uri=${2:?}
tone=${3:?}
window_manager_atoms=${4:?}
source "$(dirname "$0")/../support/processes.sh"

export LV2_PATH="$lv2_folder"
start_display || exit 1
# As on a desktop, where a window manager has made them before any window opens.
"$window_manager_atoms" || exit 1
start_jack_server --sync --timeout 2000 || exit 1

window_shown() {
    xwininfo -root -tree | grep -q '"Dravlen 2 Lite"'
}
# Console jalv with a window of its own takes two signals to end: the first ends the window's loop
# and hides it, the second ends jalv.
before_stopping() {
    stop tone
    running jalv || return 0
    signal_session TERM "${session_of[jalv]}"
    wait_until 30 "the window closing on the first signal" eval '! window_shown'
    stop jalv
}

start jalv 300 jalv -s -p -x -n dravlen_meter -c powerId=0 "$uri" < /dev/null
has_port() {
    jack_lsp | grep -qx "$1"
}
wait_until 60 "the JACK port dravlen_meter:in_right appearing" has_port dravlen_meter:in_right || exit 1
wait_until 60 "the plug-in's window appearing" window_shown || { xwininfo -root -tree; exit 1; }

start tone 300 "$tone" dravlen_meter 0.5
# What jalv prints from the third second on shows the steady tone, whatever the first cycles held.
wait_until 120 "three seconds of tone" grep -qx "played 3" "$scratch/tone.log" || exit 1
printed_lines=$(wc -l < "$scratch/jalv.log")
wait_until 120 "two more seconds of tone" grep -qx "played 5" "$scratch/tone.log" || exit 1

# The median of the values jalv printed for a port from the third second on: on a loaded machine the
# dummy driver may skip a cycle of the tone's, which the meter shows for a moment.
median_value() {
    tail -n +"$printed_lines" "$scratch/jalv.log" | sed -nE "s/^$1 *= *(-?[0-9.]+)$/\1/p" | sort -g |
        awk '{ values[NR] = $1 } END { if (NR > 0) print values[int((NR + 1) / 2)] }'
}

status=0
expect() {
    local symbol=$1 low=$2 high=$3 value
    value=$(median_value "$symbol")
    echo "$symbol = ${value:-(none printed)}, expected $low to $high"
    awk -v v="$value" -v lo="$low" -v hi="$high" 'BEGIN { exit (v != "" && v >= lo && v <= hi) ? 0 : 1 }' || status=1
}
# 20·log10(0.5) = -6.0206 dB; the bar at 1 - 6.0206/48 = 0.87457, falling a little between peaks.
for side in left right; do
    expect "peak_$side" -6.03 -6.01
    expect "level_$side" 0.86 0.8746
    expect "clip_$side" 0 0
done
[ "$status" -eq 0 ] || { echo "FAIL: the meter's outputs do not show the sine"; show_logs; }
exit "$status"
