#!/usr/bin/env bash
# The README's filter-chain config on a PipeWire daemon of the test's own: no session manager, no
# sound card, a dummy driver; a file is played into the filter with pw-cat, linked by pw-link, and
# what comes out is recorded. The caller compares the recording with the renderer.
# Usage: pipewire-filter-chain.sh README LV2_FOLDER INPUT_WAV OUTPUT_WAV
set -uo pipefail
readme=${1:?usage: pipewire-filter-chain.sh README LV2_FOLDER INPUT_WAV OUTPUT_WAV}
lv2_folder=${2:?}
input=${3:?}
output=${4:?}

scratch=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null; done
    wait 2> /dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

# Everything of this daemon stays in the scratch folder: its socket, its configuration.
export XDG_RUNTIME_DIR="$scratch/run" XDG_CONFIG_HOME="$scratch/config" PIPEWIRE_RUNTIME_DIR="$scratch/run"
export PIPEWIRE_REMOTE="dravlen-test" LV2_PATH="$lv2_folder" PIPEWIRE_LOG_SYSTEMD=false DISABLE_RTKIT=1
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/pipewire/dravlen-test.conf.d"
chmod 700 "$XDG_RUNTIME_DIR"

cat > "$XDG_CONFIG_HOME/pipewire/dravlen-test.conf" << 'CONF'
context.properties = {
    core.daemon = true
    core.name   = dravlen-test
    default.clock.rate    = 48000
    # Long cycles leave a busy machine time to keep up.
    default.clock.quantum = 4096
    default.clock.min-quantum = 4096
}
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.*       = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-spa-node-factory }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-access args = { } }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-link-factory }
]
context.objects = [
    { factory = spa-node-factory
        args = {
            factory.name    = support.node.driver
            node.name       = Dummy-Driver
            node.group      = pipewire.dummy
            priority.driver = 20000
        }
    }
]
CONF

# The README's block, as a user saves it, in the daemon's drop-in folder.
awk '/^<!-- The filter-chain test runs this block/ { take = 1; next }
     take && /^```$/ { if (inside) exit; inside = 1; next }
     inside { print }' "$readme" > "$XDG_CONFIG_HOME/pipewire/dravlen-test.conf.d/dravlen2lite-mic.conf"
grep -q 'libpipewire-module-filter-chain' "$XDG_CONFIG_HOME/pipewire/dravlen-test.conf.d/dravlen2lite-mic.conf" \
    || { echo "no filter-chain config found in $readme"; exit 1; }

timeout 60 pipewire -c dravlen-test.conf > "$scratch/daemon.log" 2>&1 &
pids+=($!)

wait_for_port() {
    for _ in $(seq 100); do
        pw-link -io 2> /dev/null | grep -qx "$1" && return 0
        sleep 0.1
    done
    echo "no port $1"
    cat "$scratch"/*.log
    return 1
}

node_id() {
    pw-cli ls Node 2> /dev/null | awk -v name="\"$1\"" '/^\tid / { gsub(",", "", $2); id = $2 } $1 == "node.name" && $3 == name { print id }'
}

# A session manager would give each stream its ports; here that is done by hand, as wireplumber
# does it: planar float ports, one per channel.
give_ports() {
    local node=$1 direction=$2 id=""
    for _ in $(seq 100); do
        id=$(node_id "$node")
        [ -n "$id" ] && break
        sleep 0.1
    done
    [ -n "$id" ] || { echo "no node $node"; cat "$scratch"/*.log; return 1; }
    pw-cli set-param "$id" PortConfig "{ \"direction\": \"$direction\", \"mode\": \"dsp\", \"format\": {
        \"mediaType\": \"audio\", \"mediaSubtype\": \"raw\", \"format\": \"F32P\", \"rate\": 48000,
        \"channels\": 2, \"position\": [ \"FL\", \"FR\" ] } }" > /dev/null
}

link() {
    wait_for_port "$1" && wait_for_port "$2" && pw-link "$1" "$2"
}

give_ports capture.dravlen2lite_mic Input || exit 1
give_ports dravlen2lite_mic Output || exit 1

# The recorder first, linked to the filter's output; then the player, which starts playing once
# it is linked to the filter's input (an unlinked stream is not scheduled).
timeout 60 pw-cat --record --target 0 --rate 48000 --channels 2 --format f32 -P '{ node.name = dravlen-recorder }' \
    "$output" > "$scratch/recorder.log" 2>&1 &
recorder=$!
pids+=($recorder)
give_ports dravlen-recorder Input || exit 1
link dravlen2lite_mic:capture_FL dravlen-recorder:input_FL || exit 1
link dravlen2lite_mic:capture_FR dravlen-recorder:input_FR || exit 1

timeout 60 pw-cat --playback --target 0 -P '{ node.name = dravlen-player }' "$input" > "$scratch/player.log" 2>&1 &
player=$!
pids+=($player)
give_ports dravlen-player Output || exit 1
link dravlen-player:output_FL capture.dravlen2lite_mic:input_FL || exit 1
link dravlen-player:output_FR capture.dravlen2lite_mic:input_FR || exit 1

wait "$player" || { echo "pw-cat could not play the file"; cat "$scratch/player.log"; exit 1; }
# What the filter still holds comes out within a few quanta.
sleep 1
kill -INT "$recorder"
wait "$recorder" 2> /dev/null
[ -s "$output" ] || { echo "nothing was recorded"; cat "$scratch"/*.log; exit 1; }
echo "$output"
