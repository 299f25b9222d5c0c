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
    'measure/Loudness.cpp|#include <juce_audio_basics/juce_audio_basics.h>'
    'measure/Loudness.cpp|#include "audiofile/AudioFiles.h"'
    'files/FileReplacement.cpp|#include "presets/PresetResult.h"'
    'files/FileReplacement.cpp|#include <juce_core/juce_core.h>'
    'audiofile/AudioFiles.cpp|#include "core/DravlenProcessor.h"'
    'audiofile/AudioFiles.cpp|#include "cli/RenderRequest.h"'
    'audiofile/AudioFiles.cpp|#include "engine/Engine.h"'
    'audiofile/PendingFile.cpp|#include <juce_gui_basics/juce_gui_basics.h>'
    'engine/Filter.h|#include "measure/Loudness.h"'
    'core/Processor.cpp|#include "audiofile/AudioFiles.h"'
    'editor/Knob.cpp|#include "demo/DemoSignal.h"'
    'editor/Knob.cpp|#include "files/FileReplacement.h"'
    'demo/DemoSignal.cpp|#include "core/ParameterTable.h"'
    'plot/RenderPlot.cpp|#include "cli/Report.h"'
    'editor/Knob.cpp|#include "plot/RenderPlot.h"'
    'plot/RenderPlot.cpp|#include "demo/DemoSignal.h"'
)

status=0
for entry in "${cases[@]}"; do
    file=${entry%%|*}
    line=${entry#*|}
    rm -rf "${scratch:?}"/*
    mkdir -p "$scratch"/{files,measure,audiofile,demo,plot,engine,core,presets,editor,lv2,cli}
    echo '#include "engine/Filter.h"' > "$scratch/cli/Render.cpp"
    echo '#include "core/NumberText.h"' > "$scratch/presets/Format.cpp"
    echo '#include "editor/DravlenEditor.h"' > "$scratch/lv2/Lv2Ui.cpp"
    echo '#include "files/FileReplacement.h"' > "$scratch/presets/Files.cpp"
    echo '#include "files/FileReplacement.h"' > "$scratch/audiofile/PendingFile.cpp"
    echo '#include <juce_audio_formats/juce_audio_formats.h>' >> "$scratch/audiofile/PendingFile.cpp"
    echo '#include "measure/Loudness.h"' > "$scratch/cli/Summary.cpp"
    echo '#include "audiofile/AudioFiles.h"' >> "$scratch/cli/Summary.cpp"
    echo '#include "demo/DemoSignal.h"' >> "$scratch/cli/Summary.cpp"
    echo '#include "plot/RenderPlot.h"' >> "$scratch/cli/Summary.cpp"
    printf '#include "%s"\n' editor/Palette.h measure/Overview.h audiofile/PendingFile.h > "$scratch/plot/RenderPlot.cpp"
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
