#!/usr/bin/env bash
# Runs the Standalone application under a virtual X server and saves PNG screenshots of its window,
# at 100 % and at the 200 % zoom.
# Usage: scripts/screenshot.sh [output.png]   (default: <build>/screenshots/editor.png; the 200 %
#        picture goes beside it as <name>-200.png)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
output=$(realpath -m "${1:-$build/screenshots/editor.png}")

scripts/install-deps.sh
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --target Dravlen2Lite_Standalone -j"${JOBS:-2}"

binary=$(realpath "$build/Dravlen2Lite_artefacts/Release/Standalone/Dravlen2Lite")
mkdir -p "$(dirname "$output")"

# shoot <zoom> <output>: one run of the application, with a throw-away HOME whose settings hold the zoom.
shoot() {
    local zoom=$1 picture=$2 scratch
    scratch=$(mktemp -d)
    mkdir -p "$scratch/config/ZLM"
    printf '<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n  <VALUE name="zoom" val="%s"/>\n</PROPERTIES>\n' \
        "$zoom" > "$scratch/config/ZLM/Dravlen2Lite.settings"

    HOME="$scratch" XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" \
        xvfb-run --auto-servernum --server-args="-screen 0 1600x1200x24" \
        bash -s "$binary" "$picture" <<'INNER' || { rm -rf "$scratch"; return 1; }
set -euo pipefail
binary=$1
output=$2

"$binary" > "$HOME/standalone.log" 2>&1 &
app=$!
trap 'kill "$app" 2> /dev/null || true' EXIT

# Wait for the window to be mapped (at most about 30 seconds).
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

# Let the editor's refresh run a few ticks before the picture is taken.
sleep 2
import -window "$window" "$output"
INNER
    rm -rf "$scratch"
    echo "Saved $picture"
}

shoot 1 "$output"
shoot 2 "${output%.png}-200.png"
