#!/usr/bin/env bash
# The layer check must catch what it is there to catch: a tree with one upward include per case fails,
# the same tree without it passes.
set -uo pipefail
check="$(dirname "$0")/check-layers.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cases=(
    'engine/Filter.h|#include "core/ParameterTable.h"'
    'engine/Filter.h|#include <juce_core/juce_core.h>'
    'core/Processor.cpp|#include "editor/Editor.h"'
    'presets/Library.cpp|#include "editor/Palette.h"'
    'presets/Library.cpp|#include <juce_gui_basics/juce_gui_basics.h>'
    'presets/Library.cpp|#include "core/ParameterManager.h"'
    'editor/Knob.cpp|#include "cli/Main.h"'
    'editor/Knob.cpp|#include "lv2/PortLayout.h"'
    'core/Processor.cpp|#include "lv2/Lv2Plugin.h"'
    'lv2/Lv2Plugin.cpp|#include "cli/Main.h"'
    'cli/Main.cpp|#include "lv2/PortLayout.h"'
    'cli/Main.cpp|const juce::ScopedJuceInitialiser_GUI juce;'
)

status=0
for entry in "${cases[@]}"; do
    file=${entry%%|*}
    line=${entry#*|}
    rm -rf "${scratch:?}"/*
    mkdir -p "$scratch"/{engine,core,presets,editor,lv2,cli}
    echo '#include "engine/Filter.h"' > "$scratch/cli/Render.cpp"
    echo '#include "core/NumberText.h"' > "$scratch/presets/Format.cpp"
    echo '#include "editor/DravlenEditor.h"' > "$scratch/lv2/Lv2Ui.cpp"
    if ! bash "$check" "$scratch" > /dev/null; then
        echo "a clean tree failed before adding: $line"
        status=1
    fi
    echo "$line" >> "$scratch/$file"
    if bash "$check" "$scratch" > /dev/null; then
        echo "not caught: $line in $file"
        status=1
    fi
done

[ "$status" -eq 0 ] && echo "every broken rule was caught"
exit "$status"
