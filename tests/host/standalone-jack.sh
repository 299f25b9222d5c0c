#!/usr/bin/env bash
# The Standalone with a JACK server running (JACK's dummy backend, started here under its own server
# name): it appears as a JACK client with two input and two output ports.
# Usage: standalone-jack.sh STANDALONE
set -euo pipefail
standalone=${1:?usage: standalone-jack.sh STANDALONE}

scratch=$(mktemp -d)
export HOME="$scratch/home"
mkdir -p "$HOME"
export JACK_DEFAULT_SERVER="dravlen-test-$$"
export JACK_NO_AUDIO_RESERVATION=1

pids=()
cleanup() {
    for pid in "${pids[@]}"; do
        kill -- "-$pid" 2> /dev/null || true
    done
    sleep 0.5
    for pid in "${pids[@]}"; do
        kill -9 -- "-$pid" 2> /dev/null || true
    done
    rm -rf "$scratch"
}
trap cleanup EXIT

# Each in a process group of its own, so that the program and the helpers it starts stop together.
setsid jackd --no-realtime -d dummy -r 48000 -p 256 > "$scratch/jackd.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
    jack_lsp > /dev/null 2>&1 && break
    sleep 0.2
done
jack_lsp > /dev/null 2>&1 || { cat "$scratch/jackd.log"; echo "FAIL: the JACK server did not start"; exit 1; }

setsid xvfb-run -a "$standalone" > "$scratch/standalone.log" 2>&1 &
pids+=($!)

ports=""
for _ in $(seq 100); do
    ports=$(jack_lsp -p 2> /dev/null | awk '/^Dravlen 2 Lite:/ { name = $0; next } name != "" && /properties:/ { print name, $2; name = "" }')
    [ "$(wc -l <<< "$ports")" -ge 4 ] && break
    sleep 0.2
done
echo "JACK ports of the Standalone:"
echo "$ports"

inputs=$(grep -c ' input,' <<< "$ports" || true)
outputs=$(grep -c ' output,' <<< "$ports" || true)
if [ "$inputs" -ne 2 ] || [ "$outputs" -ne 2 ]; then
    cat "$scratch/standalone.log"
    echo "FAIL: expected 2 input and 2 output ports, found $inputs and $outputs"
    exit 1
fi
