#!/usr/bin/env bash
# The .deb: its file list and dependencies, then installed into this machine with dpkg, both plug-in
# formats loaded from /usr/lib/vst3 and /usr/lib/lv2 by the host tests, and removed again.
# Usage: deb-package.sh PACKAGE_FOLDER HOST_TESTS
set -euo pipefail
packages=${1:?usage: deb-package.sh PACKAGE_FOLDER HOST_TESTS}
host_tests=${2:?usage: deb-package.sh PACKAGE_FOLDER HOST_TESTS}

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if ! sudo -n true 2> /dev/null; then
        echo "installing a package needs root or password-less sudo; skipped"
        exit 77
    fi
    sudo="sudo -n"
fi

deb=$(ls "$packages"/dravlen2lite_*.deb)
echo "package: $deb ($(stat -c %s "$deb") bytes)"

failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

# The path is everything after the fifth column; preset names hold spaces.
contents=$(dpkg-deb -c "$deb" | sed -E 's|^([^ ]+ +){5}||; s|^\./|/|')
for path in \
    /usr/lib/vst3/Dravlen2Lite.vst3/Contents/x86_64-linux/Dravlen2Lite.so \
    /usr/bin/Dravlen2Lite \
    /usr/bin/dravlen2lite-render \
    "/usr/share/ZLM/presets/Dravlen2Lite/Punchy Drums.zlm2" \
    /usr/share/applications/com.zolmerton.Dravlen2Lite.desktop \
    /usr/share/icons/hicolor/scalable/apps/com.zolmerton.Dravlen2Lite.svg \
    /usr/share/man/man1/dravlen2lite-render.1 \
    /usr/share/doc/dravlen2lite/LICENSE \
    /usr/share/doc/dravlen2lite/fonts/Roboto-Condensed.copyright \
    /usr/share/doc/dravlen2lite/fonts/DejaVu-Sans.copyright; do
    grep -qxF "$path" <<< "$contents" || fail "the package lacks $path"
done
grep -qE '^/usr/lib/lv2/[^/]+\.lv2/manifest\.ttl$' <<< "$contents" || fail "the package lacks an LV2 bundle"
[ "$(grep -c '\.zlm2$' <<< "$contents")" -eq 9 ] || fail "the package does not hold the nine factory presets"
# The archive's own libraries and installer stay out: the system's libraries serve the .deb.
grep -E 'libsleef|install\.sh' <<< "$contents" && fail "the package carries what only the archive should"

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libstdc++6 libsleef3 libfreetype6; do
    grep -qE "(^|, )${library//+/\\+}( |,|$)" <<< "$depends" || fail "Depends lacks $library"
done

cleanup() { $sudo dpkg -r dravlen2lite > /dev/null 2>&1 || true; }
trap cleanup EXIT
$sudo dpkg -i "$deb"

DRAVLEN_HOST_VST3=/usr/lib/vst3/Dravlen2Lite.vst3 DRAVLEN_HOST_LV2=/usr/lib/lv2 \
    xvfb-run -a "$host_tests" --gtest_filter='Formats/PluginHost.*' || fail "the installed plug-ins do not load"
/usr/bin/dravlen2lite-render --list-params > /dev/null || fail "the installed renderer does not run"

$sudo dpkg -r dravlen2lite
trap - EXIT
[ ! -e /usr/lib/vst3/Dravlen2Lite.vst3 ] || fail "removing the package left the VST3 behind"
[ ! -e /usr/bin/dravlen2lite-render ] || fail "removing the package left the renderer behind"

exit $((failures > 0))
