#!/usr/bin/env bash
# jalv hosting the plug-in on a JACK server of its own (dummy driver, no sound card): one instance
# at its defaults and one started with -c gainId=-6; the second must come out 6 dB lower.
# Usage: jalv-gain.sh LV2_FOLDER PLUGIN_URI PROBE
set -uo pipefail
lv2_folder=${1:?usage: jalv-gain.sh LV2_FOLDER PLUGIN_URI PROBE}
uri=${2:?}
probe=${3:?}

# One server name per build folder: JACK reclaims the slot of a server of the same name that died
# without cleaning up, but not of one with another name, and it has only a few slots; builds in
# other folders may run this test at the same time.
export JACK_DEFAULT_SERVER="dravlen-test-$(realpath "$probe" | md5sum | cut -c1-8)"
export LV2_PATH="$lv2_folder"
export JACK_NO_AUDIO_RESERVATION=1
log=$(mktemp -d)
clients=()
server=
# The clients go first: a JACK client that closes while its server is already going away can hang
# in jack_client_close, so jalv quits (its command pipe closed, then told) before the server is
# stopped, and anything still stuck is killed a few seconds later.
cleanup() {
    exec 3>&-
    for pid in "${clients[@]}"; do kill "$pid" 2> /dev/null; done
    for pid in "${clients[@]}"; do wait "$pid" 2> /dev/null; done
    kill "$server" 2> /dev/null
    wait 2> /dev/null
    rm -rf "$log"
}
trap cleanup EXIT

timeout -k 5 60 jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 > "$log/jackd" 2>&1 &
server=$!

wait_for_port() {
    for _ in $(seq 100); do
        jack_lsp 2> /dev/null | grep -qx "$1" && return 0
        sleep 0.1
    done
    echo "no JACK port $1"
    cat "$log"/*
    return 1
}

# jalv reads commands from its standard input and quits at its end: give it a pipe this script
# holds open until it ends.
commands=$(mktemp -u)
mkfifo "$commands"
exec 3<> "$commands"
rm "$commands"
timeout -k 5 60 jalv -x -n dravlen_default "$uri" <&3 > "$log/default" 2>&1 &
clients+=($!)
timeout -k 5 60 jalv -x -n dravlen_lower -c gainId=-6 "$uri" <&3 > "$log/lower" 2>&1 &
clients+=($!)

wait_for_port "dravlen_default:out_right" || exit 1
wait_for_port "dravlen_lower:out_right" || exit 1

difference=$(timeout 30 "$probe" dravlen_default dravlen_lower 2) || { echo "the probe failed"; cat "$log"/*; exit 1; }
echo "output of the instance with -c gainId=-6 against the default one: $difference dB"
awk -v d="$difference" 'BEGIN { exit (d > -6.02 && d < -5.98) ? 0 : 1 }' || { echo "expected -6 dB (within 0.02 dB)"; exit 1; }
