#!/usr/bin/env bash
# The portable archive: unpacked into a scratch home and installed by its own script, both plug-in
# formats loaded from ~/.vst3 and ~/.lv2, each binary resolving libsleef from what the archive
# brought rather than from the system, and everything removed again by the script.
# Usage: portable-archive.sh PACKAGE_FOLDER HOST_TESTS
set -euo pipefail
packages=${1:?usage: portable-archive.sh PACKAGE_FOLDER HOST_TESTS}
host_tests=${2:?usage: portable-archive.sh PACKAGE_FOLDER HOST_TESTS}

archive=$(ls "$packages"/Dravlen2Lite-*-linux-*.tar.gz)
echo "archive: $archive ($(stat -c %s "$archive") bytes)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home"
mkdir -p "$HOME" "$scratch/unpacked"
tar -xzf "$archive" -C "$scratch/unpacked"
unpacked=$(ls -d "$scratch"/unpacked/*/)

failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

# Everything in the home before the installation: afterwards only what the user made may be added.
before=$(find "$HOME" | sort)
"$unpacked/install.sh"

# The target's programs run under the emulator in a cross build ($DRAVLEN_TARGET_EMULATOR), and the
# target's own dynamic linker lists what a binary loads, as ldd asks it to.
emulator=${DRAVLEN_TARGET_EMULATOR:-}
loader=$(readelf -l "$HOME/.local/bin/dravlen2lite-render" | sed -nE 's/.*interpreter: ([^]]+)\]/\1/p')

# Where the dynamic linker finds libsleef for a binary: from the installed copy, not /usr/lib.
expect_bundled_sleef() {
    local binary=$1 expected_dir=$2 resolved
    resolved=$($emulator "$loader" --list "$binary" | awk '$1 == "libsleef.so.3" { print $3 }')
    echo "$(basename "$binary"): libsleef.so.3 => $resolved"
    [ "$(realpath "$(dirname "$resolved")")" = "$(realpath "$expected_dir")" ] || fail "$binary takes libsleef from $resolved, not from $expected_dir"
}
# The architecture folder the archive was built for; there is exactly one.
vst3_dir=$(ls -d "$HOME"/.vst3/Dravlen2Lite.vst3/Contents/*-linux)
lv2_bundle=$(ls -d "$HOME"/.lv2/*.lv2)
lv2_binary="$lv2_bundle/$(sed -nE 's/.*lv2:binary <([^>]+)>.*/\1/p' "$lv2_bundle/manifest.ttl" | head -1)"
expect_bundled_sleef "$vst3_dir/Dravlen2Lite.so" "$vst3_dir"
expect_bundled_sleef "$lv2_binary" "$(dirname "$lv2_binary")"
expect_bundled_sleef "$HOME/.local/bin/dravlen2lite-render" "$HOME/.local/lib/dravlen2lite"
expect_bundled_sleef "$HOME/.local/bin/Dravlen2Lite" "$HOME/.local/lib/dravlen2lite"

[ "$(ls "$HOME/.local/share/ZLM/presets/Dravlen2Lite/"*.zlm2 | wc -l)" -eq 9 ] || fail "the factory presets are not in the user's folder"
grep -qx "Exec=$HOME/.local/bin/Dravlen2Lite" "$HOME/.local/share/applications/com.zolmerton.Dravlen2Lite.desktop" ||
    fail "the menu entry does not name the installed program"
$emulator "$HOME/.local/bin/dravlen2lite-render" --list-params > /dev/null || fail "the installed renderer does not run"

DRAVLEN_HOST_VST3="$HOME/.vst3/Dravlen2Lite.vst3" DRAVLEN_HOST_LV2="$HOME/.lv2" \
    LV2_PATH="$HOME/.lv2" bash "$(dirname "$0")/../support/with-display.sh" $emulator "$host_tests" --gtest_filter='Formats/PluginHost.*' ||
    fail "the installed plug-ins do not load"

# The user saves a preset of their own and changes a factory preset; an update keeps both.
presets="$HOME/.local/share/ZLM/presets/Dravlen2Lite"
printf 'Dravlen2Lite\n1\ngainId\n0.25\n' > "$presets/My Own.zlm2"
printf 'Dravlen2Lite\n1\ngainId\n0.75\n' > "$presets/Punchy Drums.zlm2"
"$unpacked/install.sh" > /dev/null
grep -qx 0.75 "$presets/Punchy Drums.zlm2" || fail "an update replaced the user's change of a factory preset"

# Uninstalling leaves the home as it was but for what the user made: their two presets and the
# folders that hold them.
"$unpacked/install.sh" --uninstall
made_by_user=$(printf '%s\n' "$HOME/.local" "$HOME/.local/share" "$HOME/.local/share/ZLM" "$HOME/.local/share/ZLM/presets" \
    "$presets" "$presets/My Own.zlm2" "$presets/Punchy Drums.zlm2")
expected=$(printf '%s\n%s\n' "$before" "$made_by_user" | sort -u)
left=$(find "$HOME" | sort)
if [ "$left" != "$expected" ]; then
    fail "uninstalling left the home different from before but for the user's presets:"
    diff <(echo "$expected") <(echo "$left") | sed 's/^/    /' || true
fi
[ ! -e "$HOME/.local/bin/dravlen2lite-render" ] || fail "uninstalling left the renderer behind"

exit $((failures > 0))
