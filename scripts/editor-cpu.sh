#!/usr/bin/env bash
# Starts the Standalone application under a virtual X server with its window open, no audio input
# and nobody touching it, and prints the share of one core it used over a stated time, read from
# the schedstat of each of its threads. Then the same for an empty framework window of the same
# size: the floor any JUCE 7 window costs (its repaint pump wakes the process at the display's frame
# rate, 100 Hz on a virtual display that reports none).
# Usage: scripts/editor-cpu.sh [seconds]   (default 30; BUILD_DIR picks the build, default build;
#        ZOOM=2 opens the window at 200 %)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/screenshot.sh

seconds=${1:-30}
build=${BUILD_DIR:-build}

[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --target Dravlen2Lite_Standalone dravlen_empty_window -j"${JOBS:-2}" > /dev/null

binary=$(realpath "$build/Dravlen2Lite_artefacts/Release/Standalone/Dravlen2Lite")
empty_window=$(realpath "$build/bench/editor/dravlen_empty_window")

measure='
seconds=$1
# Past the start-up work before measuring.
sleep 3

# Nanoseconds on a CPU, summed over every thread (the first field of each task'"'"'s schedstat).
cpu_ns() { cat /proc/$APP/task/*/schedstat 2> /dev/null | awk "{ sum += \$1 } END { print sum }"; }

start_cpu=$(cpu_ns)
start_ns=$(date +%s%N)
sleep "$seconds"
end_cpu=$(cpu_ns)
end_ns=$(date +%s%N)

awk -v cpu=$((end_cpu - start_cpu)) -v ns=$((end_ns - start_ns)) -v what="$2" \
    "BEGIN { printf \"%s: %.2f %% of one core over %.1f s\\n\", what, 100 * cpu / ns, ns / 1e9 }"
'

run_standalone "$binary" "${ZOOM:-1}" "$measure" "$seconds" "Standalone idle, window open"
WINDOW_TITLE="Empty JUCE window" run_standalone "$empty_window" 1 "$measure" "$seconds" "Empty JUCE window, for comparison"
