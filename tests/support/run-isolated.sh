#!/usr/bin/env bash
# Runs one test in a home of its own: the user's settings, presets, plug-in folders and caches, and
# the machine's installed copies of this plug-in, stay out of it, and nothing the test writes there
# outlives it. Tests running side by side never share a settings file or a cache.
# Usage: run-isolated.sh [NAME=VALUE...] COMMAND [ARGUMENT...]
set -uo pipefail

# JACK keeps its list of servers and their sockets in /dev/shm, machine-wide: a server that died
# without cleaning up keeps one of the list's few slots for good, and every test's server would be
# in every other test's list. Where the system lets us (root), each test gets a /dev/shm of its own
# in a mount namespace of its own, so nothing a test's JACK leaves there outlives the test.
if [ -z "${DRAVLEN_OWN_SHM:-}" ] && unshare --mount --propagation private true 2> /dev/null; then
    export DRAVLEN_OWN_SHM=1
    exec unshare --mount --propagation private \
        bash -c 'mount -t tmpfs -o mode=1777,size=256m dravlen-shm /dev/shm 2> /dev/null; exec "$@"' bash "$0" "$@"
fi

home=$(mktemp -d "${TMPDIR:-/tmp}/dravlen-home.XXXXXXXX")
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/tmp" "$home/share"

export HOME="$home"
export XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache"
export XDG_STATE_HOME="$home/.local/state" TMPDIR="$home/tmp"
# The factory presets of a system install are looked for here; a test that wants some puts them in.
export XDG_DATA_DIRS="$home/share"
# Plug-in hosts look only where the test says: the build's own bundles, never ~/.lv2 or /usr/lib/lv2.
export LV2_PATH="$home/.lv2" VST3_PATH="$home/.vst3"
# No display unless the test starts one (with-display.sh): the framework falls back to :0 when
# DISPLAY is unset, which is the desktop's, or the X server another test started for itself and
# may stop at any moment.
export DISPLAY=":none"

while [ $# -gt 0 ] && [[ $1 == [A-Z_]*=* ]]; do
    export "${1?}"
    shift
done

"$@"
