#!/usr/bin/env bash
# The .deb: its file list and dependencies, then installed with dpkg into a throwaway root (a private
# mount namespace with an overlay over /, gone when the test ends: the machine's own /usr never
# changes), both plug-in formats loaded from /usr/lib/vst3 and /usr/lib/lv2 there by the host tests,
# and removed again.
# Usage: deb-package.sh PACKAGE_FOLDER HOST_TESTS
set -uo pipefail
packages=${1:?usage: deb-package.sh PACKAGE_FOLDER HOST_TESTS}
host_tests=${2:?usage: deb-package.sh PACKAGE_FOLDER HOST_TESTS}
here=$(cd "$(dirname "$0")" && pwd)

failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

# Inside the throwaway root: the real install, load and remove. In a cross build the target's programs
# run under the emulator the launcher names in $DRAVLEN_TARGET_EMULATOR.
if [ "${DRAVLEN_INSIDE_THROWAWAY_ROOT:-}" = 1 ]; then
    deb=$(ls "$packages"/dravlen2lite_*.deb)
    dpkg -i "$deb" || { echo "FAIL: dpkg could not install the package"; exit 1; }
    DRAVLEN_HOST_VST3=/usr/lib/vst3/Dravlen2Lite.vst3 DRAVLEN_HOST_LV2=/usr/lib/lv2 LV2_PATH=/usr/lib/lv2 \
        bash "$here/../support/with-display.sh" ${DRAVLEN_TARGET_EMULATOR:-} "$host_tests" --gtest_filter='Formats/PluginHost.*' ||
        fail "the installed plug-ins do not load"
    ${DRAVLEN_TARGET_EMULATOR:-} /usr/bin/dravlen2lite-render --list-params > /dev/null || fail "the installed renderer does not run"
    dpkg -r dravlen2lite || fail "dpkg could not remove the package"
    [ ! -e /usr/lib/vst3/Dravlen2Lite.vst3 ] || fail "removing the package left the VST3 behind"
    [ ! -e /usr/bin/dravlen2lite-render ] || fail "removing the package left the renderer behind"
    exit $((failures > 0))
fi

deb=$(ls "$packages"/dravlen2lite_*.deb)
echo "package: $deb ($(stat -c %s "$deb") bytes)"

# The path is everything after the fifth column; preset names hold spaces.
contents=$(dpkg-deb -c "$deb" | sed -E 's|^([^ ]+ +){5}||; s|^\./|/|')
for path in \
    /usr/bin/Dravlen2Lite \
    /usr/bin/dravlen2lite-render \
    "/usr/share/ZLM/presets/Dravlen2Lite/Punchy Drums.zlm2" \
    /usr/share/applications/com.zolmerton.Dravlen2Lite.desktop \
    /usr/share/icons/hicolor/scalable/apps/com.zolmerton.Dravlen2Lite.svg \
    /usr/share/man/man1/dravlen2lite-render.1.gz \
    /usr/share/man/man1/Dravlen2Lite.1.gz \
    /usr/share/doc/dravlen2lite/copyright \
    /usr/share/doc/dravlen2lite/changelog.gz \
    /usr/share/doc/dravlen2lite/fonts/Roboto-Condensed.copyright \
    /usr/share/doc/dravlen2lite/fonts/DejaVu-Sans.copyright; do
    grep -qxF "$path" <<< "$contents" || fail "the package lacks $path"
done
# The VST3 binary in the folder of the architecture the package was built for.
grep -qE '^/usr/lib/vst3/Dravlen2Lite\.vst3/Contents/[a-z0-9_]+-linux/Dravlen2Lite\.so$' <<< "$contents" ||
    fail "the package lacks the VST3 binary"
grep -qE '^/usr/lib/lv2/[^/]+\.lv2/manifest\.ttl$' <<< "$contents" || fail "the package lacks an LV2 bundle"
[ "$(grep -c '\.zlm2$' <<< "$contents")" -eq 9 ] || fail "the package does not hold the nine factory presets"
# The archive's own libraries and installer stay out: the system's libraries serve the .deb.
grep -E 'libsleef|install\.sh' <<< "$contents" && fail "the package carries what only the archive should"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libstdc++6 libsleef3 libfreetype6; do
    grep -qE "(^|, )${library//+/\\+}( |,|$)" <<< "$depends" || fail "Depends lacks $library"
done

# The throwaway root needs root (or a user namespace with mount rights).
if ! unshare --mount --propagation private true 2> /dev/null; then
    echo "no private mount namespace can be made here; the install is skipped"
    exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The overlay's writable layer lives on a tmpfs of the namespace, so it vanishes with it. The host
# tests' display and scratch folders are made inside the root, in its /tmp.
unshare --mount --propagation private bash -c '
    set -e
    scratch=$1
    shift
    mount -t tmpfs throwaway "$scratch"
    mkdir "$scratch/upper" "$scratch/work" "$scratch/root"
    mount -t overlay throwaway -o "lowerdir=/,upperdir=$scratch/upper,workdir=$scratch/work" "$scratch/root"
    mount --rbind /dev "$scratch/root/dev"
    mount --rbind /sys "$scratch/root/sys"
    mount -t proc proc "$scratch/root/proc"
    exec chroot "$scratch/root" env DRAVLEN_INSIDE_THROWAWAY_ROOT=1 TMPDIR=/tmp "$@"
' throwaway "$scratch" bash "$here/deb-package.sh" "$packages" "$host_tests" || fail "the package did not install, load and remove cleanly"

exit $((failures > 0))
