#!/usr/bin/env bash
# Runs a command on an X server of its own, started for it and stopped after it; with --before, a
# command that prepares the server runs first.
# Usage: with-display.sh [--before COMMAND [ARGUMENT...] --] COMMAND [ARGUMENT...]
set -uo pipefail
source "$(dirname "$0")/processes.sh"
start_display || exit 1
if [ "${1:-}" = "--before" ]; then
    shift
    before=()
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do
        before+=("$1")
        shift
    done
    [ $# -gt 0 ] || { echo "usage: with-display.sh [--before COMMAND [ARGUMENT...] --] COMMAND [ARGUMENT...]"; exit 2; }
    shift
    "${before[@]}" || exit 1
fi
"$@"
