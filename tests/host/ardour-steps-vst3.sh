#!/usr/bin/env bash
# Ardour 7 (headless, dummy backend) with the VST3: it offers each amount as its five steps, and
# records automation of amounts a script sets between steps without crashing.
# Usage: ardour-steps-vst3.sh VST3_BUNDLE
set -uo pipefail
bundle=$(realpath "${1:?usage: ardour-steps-vst3.sh VST3_BUNDLE}")
here=$(dirname "$(realpath "$0")")
source "$here/../support/processes.sh"
source "$here/ardour-vst3.sh"

# Ardour's configuration, caches and plug-in index stay in the scratch folder.
cd "$scratch" || exit 1
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache"
index_vst3_for_ardour "$bundle" || exit 1

start ardour 150 env DRAVLEN_SESSION_FOLDER="$scratch/session" \
    DRAVLEN_ARDOUR_SUPPORT="$here/../support/ardour-session-with-plugin.lua" \
    ardour7-lua "$here/ardour-steps-vst3.lua" < /dev/null
ardour_ended() { ! running ardour; }
wait_until 180 "Ardour's script ending" ardour_ended || exit 1

status=0
expect() {
    grep -qx "$1" "$scratch/ardour.log" || { echo "expected $1"; status=1; }
}
# The five steps, 0 to 100 % (0 to 1 as VST3 values).
for amount in Transients "Multiband Comp" "Parallel Comp"; do
    expect "$amount: steps=5 step=0.25 range=0..1"
done
# What the script set, where the write pass began, for each amount; and Ardour ran on to the end.
expect "recorded: 0.3 0.3 0.3"
[ "$status" -eq 0 ] || show_logs
exit "$status"
