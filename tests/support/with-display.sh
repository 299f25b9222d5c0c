#!/usr/bin/env bash
# Runs a command on an X server of its own, started for it and stopped after it.
# Usage: with-display.sh COMMAND [ARGUMENT...]
set -uo pipefail
source "$(dirname "$0")/processes.sh"
start_display || exit 1
"$@"
