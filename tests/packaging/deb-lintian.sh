#!/usr/bin/env bash
# The .deb as Debian's own checker sees it: no error and no warning. Should a tag ever be kept on
# purpose, a lintian override file in the package must name it with the reason; it then prints as
# overridden, not as a failure. Every tag lintian reports, informational ones too, is shown.
# Usage: deb-lintian.sh PACKAGE_FOLDER
set -uo pipefail
packages=${1:?usage: deb-lintian.sh PACKAGE_FOLDER}
deb=$(ls "$packages"/dravlen2lite_*.deb)

command -v lintian > /dev/null || { echo "lintian is not installed (scripts/install-deps.sh installs it)"; exit 1; }
# lintian keeps its work in a folder of its own below TMPDIR, which the test harness makes private.
lintian --display-info --show-overrides --tag-display-limit 0 --fail-on error,warning "$deb"
status=$?
[ "$status" -eq 0 ] || echo "FAIL: lintian reports errors or warnings (exit status $status)"
exit "$status"
