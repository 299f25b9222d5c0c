#!/usr/bin/env bash
# Every option the renderer's --help lists is in its man page, and the page renders without a
# warning: the two are written by hand, and this is where they drift apart.
# Usage: man-page-options.sh RENDERER MAN_PAGE
set -euo pipefail
renderer=${1:?usage: man-page-options.sh RENDERER MAN_PAGE}
page=${2:?usage: man-page-options.sh RENDERER MAN_PAGE}

# The target's renderer runs under the emulator in a cross build.
options=$(${DRAVLEN_TARGET_EMULATOR:-} "$renderer" --help | grep -oE '^  (-[a-z]|--[a-z-]+)(, (-[a-z]|--[a-z-]+))?' |
    grep -oE '(-[a-z]|--[a-z-]+)' | sort -u)
[ "$(echo "$options" | wc -l)" -ge 10 ] || { echo "FAIL: --help lists too few options to be read right:"; echo "$options"; exit 1; }

# The page as it reads: groff's escaped hyphens are plain ones there.
text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$page" 2>/dev/null | col -b)
failures=0
for option in $options; do
    if ! grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" <<< "$text"; then
        echo "FAIL: the man page does not describe $option"
        failures=$((failures + 1))
    fi
done

warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 > /dev/null || true)
if [ -n "$warnings" ]; then
    echo "FAIL: man warns about the page:"
    echo "$warnings"
    failures=$((failures + 1))
fi

echo "$(echo "$options" | wc -l) options checked"
exit $((failures > 0))
