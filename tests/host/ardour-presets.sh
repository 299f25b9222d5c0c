#!/usr/bin/env bash
# Ardour 7, headless with its dummy backend: it lists the VST3's factory presets by name, loading one
# gives the values of its preset file, and a saved session reopened keeps its own edited values.
# Usage: ardour-presets.sh VST3_BUNDLE FACTORY_PRESET_FOLDER
set -euo pipefail
bundle=$(realpath "${1:?usage: ardour-presets.sh VST3_BUNDLE FACTORY_PRESET_FOLDER}")
presets=$(realpath "${2:?usage: ardour-presets.sh VST3_BUNDLE FACTORY_PRESET_FOLDER}")
here=$(cd "$(dirname "$0")" && pwd)

scratch=$(mktemp -d)
trap '[ -n "${KEEP_SCRATCH:-}" ] || rm -rf "$scratch"' EXIT
# Ardour keeps its configuration and plug-in index in the home folder: a scratch one leaves the
# user's alone.
export HOME="$scratch/home"
source "$here/ardour-vst3.sh"
index_vst3_for_ardour "$bundle"

names=""
for file in "$presets"/*.zlm2; do
    names+="\"$(basename "$file" .zlm2)\", "
done

run() {
    local phase=$1
    {
        echo "dofile (\"$here/../support/ardour-session-with-plugin.lua\")"
        echo "phase = \"$phase\""
        echo "sessionDir = \"$scratch/session\""
        echo "presetDir = \"$presets\""
        echo "presetNames = { $names }"
        cat "$here/ardour-presets.lua"
    } > "$scratch/$phase.lua"
    (cd "$scratch" && timeout 120 ardour7-lua "$scratch/$phase.lua" 2>&1) | grep -v '^\[WARNING\]' | tee "$scratch/$phase.log"
    grep -qx "PASS $phase" "$scratch/$phase.log"
}

run create
run reopen
