#!/usr/bin/env bash
# Runs the Standalone application under a virtual X server and saves PNG screenshots of its window,
# at 100 % and at the 200 % zoom.
# Usage: scripts/screenshot.sh [output.png]   (default: <build>/screenshots/editor.png; the 200 %
#        picture goes beside it as <name>-200.png)
# Sourced (as scripts/editor-cpu.sh does), it only defines run_standalone.
set -euo pipefail

# run_standalone <binary> <zoom> <action> [args...]: starts the Standalone under Xvfb with a
# throw-away HOME whose settings hold the zoom, waits for its window, then runs the bash code
# <action> with $APP (the process id), $WINDOW (the X window id) and the args. WINDOW_TITLE names
# the window to wait for (default: the Standalone's).
run_standalone() {
    local binary=$1 zoom=$2 action=$3 scratch status=0
    shift 3
    scratch=$(mktemp -d)
    mkdir -p "$scratch/config/ZLM"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="zoom" val="%s"/>\n</PROPERTIES>\n' \
        "$zoom" > "$scratch/config/ZLM/Dravlen2Lite.settings"

    HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
        xvfb-run --auto-servernum --server-args="-screen 0 1600x1200x24" \
        bash -c "$(declare -f _in_display); _in_display \"\$@\"" run "$binary" "$action" "$@" || status=$?
    rm -rf "$scratch"
    return $status
}

_in_display() {
    set -euo pipefail
    local binary=$1 action=$2
    shift 2
    "$binary" > "$HOME/standalone.log" 2>&1 &
    export APP=$!
    trap 'kill "$APP" 2> /dev/null || true' EXIT

    # Wait for the window to be mapped (at most about 30 seconds).
    WINDOW=""
    for _ in $(seq 1 60); do
        WINDOW=$(xwininfo -root -tree | awk -v title="\"${WINDOW_TITLE:-Dravlen 2 Lite}\"" \
            'index($0, title) && /[0-9]+x[0-9]+/ { print $1; exit }')
        [ -n "$WINDOW" ] && break
        sleep 0.5
    done

    if [ -z "$WINDOW" ]; then
        echo "The Standalone window did not appear" >&2
        cat "$HOME/standalone.log" >&2
        return 1
    fi

    export WINDOW
    bash -c "$action" action "$@"
}

[[ "${BASH_SOURCE[0]}" == "$0" ]] || return 0

cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
output=$(realpath -m "${1:-$build/screenshots/editor.png}")

scripts/install-deps.sh
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --target Dravlen2Lite_Standalone -j"${JOBS:-2}"

binary=$(realpath "$build/Dravlen2Lite_artefacts/Release/Standalone/Dravlen2Lite")
mkdir -p "$(dirname "$output")"

# Let the editor's refresh run a few ticks before the picture is taken.
shoot='sleep 2; import -window "$WINDOW" "$1"'

run_standalone "$binary" 1 "$shoot" "$output"
echo "Saved $output"
run_standalone "$binary" 2 "$shoot" "${output%.png}-200.png"
echo "Saved ${output%.png}-200.png"
