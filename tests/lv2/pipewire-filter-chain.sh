#!/usr/bin/env bash
# The README's filter-chain config on a PipeWire daemon of the test's own: no session manager, no
# sound card, and no driver: the test's client plays a file into the filter, records what comes out
# and drives the graph itself, a cycle only once the one before has ended, so the recording is the
# same on a busy machine as on an idle one. The caller compares it with the renderer.
# Usage: pipewire-filter-chain.sh README LV2_FOLDER PLAY_RECORD INPUT OUTPUT FRAMES
# (PLAY_RECORD is dravlen-pipewire-play-record; INPUT and OUTPUT hold raw stereo 32-bit floats.)
set -uo pipefail
readme=${1:?usage: pipewire-filter-chain.sh README LV2_FOLDER PLAY_RECORD INPUT OUTPUT FRAMES}
lv2_folder=${2:?}
play_record=${3:?}
input=${4:?}
output=${5:?}
frames=${6:?}
source "$(dirname "$0")/../support/processes.sh"

# Everything of this daemon stays in the scratch folder: its socket, its configuration. Its name
# is this run's alone.
name="dravlen-filter-chain-$$"
export XDG_RUNTIME_DIR="$scratch/run" XDG_CONFIG_HOME="$scratch/config" PIPEWIRE_RUNTIME_DIR="$scratch/run"
export PIPEWIRE_REMOTE="$name" LV2_PATH="$lv2_folder" PIPEWIRE_LOG_SYSTEMD=false DISABLE_RTKIT=1
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/pipewire/$name.conf.d"
chmod 700 "$XDG_RUNTIME_DIR"

cat > "$XDG_CONFIG_HOME/pipewire/$name.conf" << CONF
context.properties = {
    core.daemon = true
    core.name   = $name
    default.clock.rate        = 48000
    # Every cycle is this long, whatever a node asks for.
    default.clock.quantum     = 1024
    default.clock.min-quantum = 1024
    default.clock.max-quantum = 1024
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
CONF

# The README's block, as a user saves it, in the daemon's drop-in folder.
awk '/^<!-- The filter-chain test runs this block/ { take = 1; next }
     take && /^```$/ { if (inside) exit; inside = 1; next }
     inside { print }' "$readme" > "$XDG_CONFIG_HOME/pipewire/$name.conf.d/dravlen2lite-mic.conf"
grep -q 'libpipewire-module-filter-chain' "$XDG_CONFIG_HOME/pipewire/$name.conf.d/dravlen2lite-mic.conf" \
    || { echo "FAIL: no filter-chain config found in $readme"; exit 1; }

# PipeWire's tools wait for the daemon's answers: a daemon that stops answering never holds them.
bounded() {
    timeout -k 5 30 "$@"
}

start daemon 240 pipewire -c "$name.conf" < /dev/null
wait_until 60 "the PipeWire daemon $name accepting clients" bounded pw-cli info 0 || exit 1

node_id() {
    bounded pw-cli ls Node | awk -v name="\"$1\"" '/^\tid / { gsub(",", "", $2); id = $2 }
                                                   $1 == "node.name" && $3 == name { print id }'
}

has_node() {
    [ -n "$(node_id "$1")" ]
}

# A session manager would give each stream its ports; here that is done by hand, as wireplumber
# does it: planar float ports, one per channel.
give_ports() {
    wait_until 60 "the node $1 appearing" has_node "$1" || return 1
    bounded pw-cli set-param "$(node_id "$1")" PortConfig "{ \"direction\": \"$2\", \"mode\": \"dsp\", \"format\": {
        \"mediaType\": \"audio\", \"mediaSubtype\": \"raw\", \"format\": \"F32P\", \"rate\": 48000,
        \"channels\": 2, \"position\": [ \"FL\", \"FR\" ] } }" > /dev/null \
        || { echo "FAIL: pw-cli could not give $1 its ports"; show_logs; return 1; }
}

has_port() {
    bounded pw-link --output --input | grep -qx "$1"
}

link() {
    wait_until 60 "the port $1 appearing" has_port "$1" || return 1
    wait_until 60 "the port $2 appearing" has_port "$2" || return 1
    bounded pw-link "$1" "$2" || { echo "FAIL: pw-link could not link $1 to $2"; show_logs; return 1; }
}

# The graph is ready when its four nodes run and its four links are active (negotiated, with
# buffers); of the objects pw-dump lists, only nodes and links have a state. The filter-chain sets
# its plug-in up anew as each of its streams gets a format, and only a running node is done with it.
graph_ready() {
    local dump
    dump=$(bounded pw-dump) || return 1
    [ "$(grep -c '"state": "running"' <<< "$dump")" -eq 4 ] && [ "$(grep -c '"state": "active"' <<< "$dump")" -eq 4 ]
}

recording_ended() {
    ! running play-record
}

give_ports capture.dravlen2lite_mic Input || exit 1
give_ports dravlen2lite_mic Output || exit 1

# The client starts the graph when a line arrives on its standard input, once every link is in
# place: nothing runs before, as the daemon has no driver of its own.
mkfifo "$scratch/go"
exec 3<> "$scratch/go"
start play-record 120 "$play_record" "$input" "$output" "$frames" <&3
give_ports dravlen-player Output || exit 1

link dravlen-player:output_FL capture.dravlen2lite_mic:input_FL || exit 1
link dravlen-player:output_FR capture.dravlen2lite_mic:input_FR || exit 1
link dravlen2lite_mic:capture_FL dravlen-recorder:input_FL || exit 1
link dravlen2lite_mic:capture_FR dravlen-recorder:input_FR || exit 1
wait_until 60 "the four nodes running and their four links active" graph_ready || exit 1

echo go >&3
wait_until 120 "the recording of $frames frames ending" recording_ended || exit 1
[ -s "$output" ] || { echo "FAIL: nothing was recorded"; show_logs; exit 1; }
cat "$scratch/play-record.log"
