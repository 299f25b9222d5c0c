#!/usr/bin/env bash
# The Standalone with a JACK server running (JACK's dummy backend, started here under its own server
# name) and an X server of its own: it appears as a JACK client with two input and two output ports.
# Usage: standalone-jack.sh STANDALONE
set -uo pipefail
standalone=${1:?usage: standalone-jack.sh STANDALONE}
source "$(dirname "$0")/../support/processes.sh"

start_jack_server || exit 1
start_display || exit 1
start standalone 600 "$standalone" < /dev/null

# "NAME direction" for each port of the Standalone's client.
standalone_ports() {
    jack_lsp -p 2> /dev/null | awk '/^Dravlen 2 Lite:/ { name = $0; next }
                                    name != "" && /properties:/ { print name, $2; name = "" }'
}
has_four_ports() {
    [ "$(standalone_ports | wc -l)" -ge 4 ]
}
wait_until 120 "the Standalone registering four JACK ports" has_four_ports || exit 1

ports=$(standalone_ports)
echo "JACK ports of the Standalone:"
echo "$ports"
inputs=$(grep -c ' input,' <<< "$ports")
outputs=$(grep -c ' output,' <<< "$ports")
if [ "$inputs" -ne 2 ] || [ "$outputs" -ne 2 ]; then
    echo "FAIL: expected 2 input and 2 output ports, found $inputs and $outputs"
    show_logs
    exit 1
fi
