#!/usr/bin/env bash
# Ardour 7 (headless, dummy backend) keeps the plug-in's values through a saved and reopened session.
# Usage: ardour-session.sh LV2_FOLDER
set -uo pipefail
lv2_folder=${1:?usage: ardour-session.sh LV2_FOLDER}
here=$(dirname "$(realpath "$0")")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Ardour's configuration and caches stay in the scratch folder.
report=$(cd "$scratch" && XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache" LV2_PATH="$lv2_folder" \
    DRAVLEN_SESSION_FOLDER="$scratch/session" DRAVLEN_ARDOUR_SUPPORT="$here/../support/ardour-session-with-plugin.lua" \
    timeout 90 ardour7-lua "$here/ardour-session.lua" \
    < /dev/null 2>&1)
echo "$report" | grep -E '^(inserted|changed|reopened):'

status=0
expect() {
    grep -qx "$1: $2" <<< "$report" || { echo "expected $1: $2"; status=1; }
}
expect inserted "1 50 1 50 1 50 1 0"
expect changed "1 75 1 50 1 50 1 -6"
expect reopened "1 75 1 50 1 50 1 -6"
[ "$status" -eq 0 ] || echo "$report" | tail -20
exit "$status"
