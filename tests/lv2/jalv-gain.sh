#!/usr/bin/env bash
# jalv hosting the plug-in on a JACK server of its own (dummy driver, no sound card): one instance
# at its defaults and one started with -c gainId=-6; the second must come out 6 dB lower.
# Usage: jalv-gain.sh LV2_FOLDER PLUGIN_URI PROBE
set -uo pipefail
lv2_folder=${1:?usage: jalv-gain.sh LV2_FOLDER PLUGIN_URI PROBE}
uri=${2:?}
probe=${3:?}
source "$(dirname "$0")/../support/processes.sh"

export LV2_PATH="$lv2_folder"
# jalv crashes on its way out when it cannot reach its server: it starts only once the server
# accepts clients.
start_jack_server --sync --timeout 2000 || exit 1

# jalv reads commands from its standard input: each instance gets a pipe of its own that this script
# holds open. jalv ends, closing its JACK client, once told to and its input is at its end.
mkfifo "$scratch/default.commands" "$scratch/lower.commands"
exec 3<> "$scratch/default.commands" 4<> "$scratch/lower.commands"
before_stopping() {
    exec 4>&-
    stop lower
    exec 3>&-
    stop default
}
start default 120 jalv -x -n dravlen_default "$uri" <&3 3>&- 4>&-
start lower 120 jalv -x -n dravlen_lower -c gainId=-6 "$uri" <&4 3>&- 4>&-

has_port() {
    jack_lsp | grep -qx "$1"
}
wait_until 60 "the JACK port dravlen_default:out_right appearing" has_port dravlen_default:out_right || exit 1
wait_until 60 "the JACK port dravlen_lower:out_right appearing" has_port dravlen_lower:out_right || exit 1

difference=$(timeout -k 5 60 "$probe" dravlen_default dravlen_lower 2) || { echo "FAIL: the probe failed"; show_logs; exit 1; }
echo "output of the instance with -c gainId=-6 against the default one: $difference dB"
awk -v d="$difference" 'BEGIN { exit (d > -6.02 && d < -5.98) ? 0 : 1 }' || { echo "FAIL: expected -6 dB (within 0.02 dB)"; exit 1; }
