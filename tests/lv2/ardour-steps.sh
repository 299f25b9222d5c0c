#!/usr/bin/env bash
# Ardour 7 (headless, dummy backend) offers the amounts' five steps only: it reads each amount as a
# list of its named steps (its generic control a drop-down of them), 25 apart.
# Usage: ardour-steps.sh LV2_FOLDER
set -uo pipefail
lv2_folder=${1:?usage: ardour-steps.sh LV2_FOLDER}
here=$(dirname "$(realpath "$0")")
source "$here/../support/processes.sh"

# Ardour's configuration and caches stay in the scratch folder.
cd "$scratch" || exit 1
XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" LV2_PATH="$lv2_folder" \
    DRAVLEN_SESSION_FOLDER="$scratch/session" DRAVLEN_ARDOUR_SUPPORT="$here/../support/ardour-session-with-plugin.lua" \
    start ardour 120 ardour7-lua "$here/ardour-steps.lua" < /dev/null
ardour_ended() { ! running ardour; }
wait_until 120 "Ardour's script ended" ardour_ended || exit 1

report=$(cat "$scratch/ardour.log")
echo "$report" | grep -E '^(Transients|Multiband|Parallel):'
status=0
for amount in Transients Multiband Parallel; do
    expected="$amount: enumeration=true steps=5 step=25 range=0..100"
    grep -qx "$expected" <<< "$report" || { echo "expected $expected"; status=1; }
done
[ "$status" -eq 0 ] || tail -20 "$scratch/ardour.log"
exit "$status"
