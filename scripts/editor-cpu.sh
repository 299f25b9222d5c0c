#!/usr/bin/env bash
# Starts the Standalone application under a virtual X server with its window open, no audio input
# and nobody touching it, and prints the share of one core it used over a stated time, read from
# the utime and stime of /proc/<pid>/stat.
# Usage: scripts/editor-cpu.sh [seconds]   (default 30; BUILD_DIR picks the build, default build;
#        ZOOM=2 opens the window at 200 %)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
build=${BUILD_DIR:-build}
binary=$(realpath "$build/Dravlen2Lite_artefacts/Release/Standalone/Dravlen2Lite")

# The application keeps its settings under HOME; give it a throw-away one.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

if [ -n "${ZOOM:-}" ]; then
    mkdir -p "$scratch/config/ZLM"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="zoom" val="%s"/>\n</PROPERTIES>\n' \
        "$ZOOM" > "$scratch/config/ZLM/Dravlen2Lite.settings"
fi

HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
    xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
    bash -s "$binary" "$seconds" <<'INNER'
set -euo pipefail
binary=$1
seconds=$2

"$binary" > "$HOME/standalone.log" 2>&1 &
app=$!
trap 'kill "$app" 2> /dev/null || true' EXIT

window=""
for _ in $(seq 1 60); do
    window=$(xwininfo -root -tree | awk '/"Dravlen 2 Lite"/ && /[0-9]+x[0-9]+/ { print $1; exit }')
    [ -n "$window" ] && break
    sleep 0.5
done

if [ -z "$window" ]; then
    echo "The Standalone window did not appear" >&2
    cat "$HOME/standalone.log" >&2
    exit 1
fi

# Past the start-up work before measuring.
sleep 3

# Fields 14 and 15 of /proc/<pid>/stat (after the parenthesised name): user and system ticks.
ticks() { sed 's/^.*) //' "/proc/$app/stat" | awk '{ print $12 + $13 }'; }

hz=$(getconf CLK_TCK)
start_ticks=$(ticks)
start_ns=$(date +%s%N)
sleep "$seconds"
end_ticks=$(ticks)
end_ns=$(date +%s%N)

awk -v t=$((end_ticks - start_ticks)) -v hz="$hz" -v ns=$((end_ns - start_ns)) \
    'BEGIN { wall = ns / 1e9; printf "Standalone idle, window open: %.2f %% of one core over %.1f s (%d ticks at %d Hz)\n", 100 * t / hz / wall, wall, t, hz }'
INNER
