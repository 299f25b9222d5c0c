#!/usr/bin/env bash
# The bundle as LV2 tools see it. Usage: check-bundle.sh CHECK BUNDLE_FOLDER PLUGIN_URI
#   validate  lv2_validate reports nothing (no error, no warning) on every Turtle file
#   exports   the binary exports the two LV2 entry points and nothing else
#   lv2info   lv2info lists the eight controls and the bypass with their ranges, the meter's six outputs,
#             and nine named presets
set -uo pipefail
check=${1:?usage: check-bundle.sh CHECK BUNDLE URI}
bundle=${2:?}
uri=${3:?}

case "$check" in
validate)
    report=$(lv2_validate "$bundle"/*.ttl 2>&1)
    status=$?
    echo "$report"
    # Everything but the summary line and the files of LV2's own schema it skips is a finding.
    findings=$(grep -vE '^Found 0 errors among|^Skipping file /usr/lib/lv2/' <<< "$report")
    if [ "$status" -ne 0 ] || [ -n "$findings" ] || ! grep -q '^Found 0 errors among' <<< "$report"; then
        echo "lv2_validate is not clean"
        exit 1
    fi
    echo "lv2_validate: clean"
    ;;
exports)
    exported=$(nm -D --defined-only "$bundle"/*.so | awk '{ print $3 }' | sort)
    echo "$exported"
    if [ "$exported" != $'lv2_descriptor\nlv2ui_descriptor' ]; then
        echo "the binary exports more or less than lv2_descriptor and lv2ui_descriptor"
        exit 1
    fi
    ;;
lv2info)
    info=$(LV2_PATH="$(dirname "$bundle")" lv2info "$uri" 2>&1) || { echo "$info"; exit 1; }
    echo "$info"
    status=0
    controls=$(grep -c 'lv2core#ControlPort' <<< "$info")
    # Eight parameters, the host's bypass and the meter's outputs.
    [ "$controls" -eq 15 ] || { echo "expected 15 control ports, found $controls"; status=1; }
    outputs=$(grep -c 'lv2core#OutputPort' <<< "$info")
    # Two audio outputs and the meter's six.
    [ "$outputs" -eq 8 ] || { echo "expected 8 output ports, found $outputs"; status=1; }
    for expected in 'Symbol: *gainId' 'Minimum: *-48' 'Maximum: *48' 'Symbol: *transientsId' 'Maximum: *100' \
                    'Symbol: *level_left' 'Symbol: *clip_right' 'Symbol: *peak_left'; do
        grep -qE "$expected" <<< "$info" || { echo "missing: $expected"; status=1; }
    done
    # The labels follow "Presets:", one per line, indented to line up under the first.
    presets=$(awk '/^\tPresets:/ { listing = 1; next } listing && /^\t +[^ ]/ { count++; next } { listing = 0 } END { print count + 0 }' <<< "$info")
    [ "$presets" -eq 9 ] || { echo "expected 9 presets, found $presets"; status=1; }
    exit "$status"
    ;;
*)
    echo "unknown check: $check"
    exit 2
    ;;
esac
