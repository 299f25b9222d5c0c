#!/usr/bin/env bash
# Fails when a source file includes from a layer above its own, or uses a part of JUCE its layer
# must not need. The layers, lowest first: the libraries that are no product layer (files, written
# whole or not at all; measure, the levels and loudness; audiofile, reading and writing audio; demo,
# the renderer's built-in signal), then engine, core, presets, editor, plot (the picture of a render,
# in the editor's colours), then the front ends lv2 and cli, which stand side by side.
set -uo pipefail
root=${1:?usage: check-layers.sh SOURCE_ROOT}
cd "$root" || exit 2

layers=(files measure audiofile demo engine core presets editor plot lv2 cli)
rank() {
    local i
    for i in "${!layers[@]}"; do
        [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
    done
    echo -1
}

failures=0
fail() {
    echo "$1"
    failures=$((failures + 1))
}

for layer in "${layers[@]}"; do
    own=$(rank "$layer")
    while IFS=: read -r file line text; do
        target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*$/\1/' <<< "$text")
        [ "$target" = "$text" ] && continue
        theirs=$(rank "$target")
        if [ "$theirs" -gt "$own" ]; then
            fail "$file:$line: $layer includes from $target, a layer above it"
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$layer" --include='*.h' --include='*.cpp' --include='*.inl')
done

# The libraries below the product serve only those that need them: the renderer's alone serve the
# renderer, and only the preset code and the audio files write files whole.
for library in measure audiofile demo plot; do
    while IFS= read -r hit; do
        fail "$hit: only the renderer uses the $library library"
    done < <(grep -rnE "#[[:space:]]*include[[:space:]]*\"$library/" engine core presets editor lv2 $(printf '%s\n' measure audiofile demo plot | grep -vx "$library") --include='*.h' --include='*.cpp' --include='*.inl' 2>/dev/null | grep -v '^plot/.*"\(audiofile\|measure\)/')
done
while IFS= read -r hit; do
    fail "$hit: only the preset code, the audio files and the renderer write files whole"
done < <(grep -rnE '#[[:space:]]*include[[:space:]]*"files/' engine core editor lv2 measure demo --include='*.h' --include='*.cpp' --include='*.inl' 2>/dev/null)

# Files and measurements are plain C++, as the engine is; the audio files read and write audio and
# need no GUI and no plug-in.
while IFS= read -r hit; do
    fail "$hit: a plain C++ library includes JUCE"
done < <(grep -rnE '#[[:space:]]*include[[:space:]]*<juce' files measure --include='*.h' --include='*.cpp' --include='*.inl' 2>/dev/null)
while IFS= read -r hit; do
    fail "$hit: the audio files include a JUCE module beyond core, audio basics and audio formats"
done < <(grep -rnE '#[[:space:]]*include[[:space:]]*<juce_' audiofile --include='*.h' --include='*.cpp' 2>/dev/null | grep -vE '<juce_(core|audio_basics|audio_formats)/')

# The engine is plain C++; the preset code reads and writes files and needs no audio or GUI module.
while IFS= read -r hit; do
    fail "$hit: the engine includes JUCE"
done < <(grep -rnE '#[[:space:]]*include[[:space:]]*<juce' engine --include='*.h' --include='*.cpp' --include='*.inl')

while IFS= read -r hit; do
    fail "$hit: preset code includes a JUCE module beyond juce_core and juce_data_structures"
done < <(grep -rnE '#[[:space:]]*include[[:space:]]*<juce_' presets --include='*.h' --include='*.cpp' | grep -vE '<juce_(core|data_structures)/')

# Preset code takes nothing from the processor's layer but its number reader.
while IFS= read -r hit; do
    fail "$hit: preset code includes the processor's layer"
done < <(grep -rnE '#[[:space:]]*include[[:space:]]*"core/' presets --include='*.h' --include='*.cpp' | grep -v '"core/NumberText.h"')

# The front ends share the layers below them and nothing of each other.
while IFS= read -r hit; do
    fail "$hit: the renderer includes the LV2 front end"
done < <(grep -rnE '#[[:space:]]*include[[:space:]]*"lv2/' cli --include='*.h' --include='*.cpp')

# A GUI initialiser in the renderer would make it need a display.
while IFS= read -r hit; do
    fail "$hit: the renderer initialises JUCE's GUI"
done < <(grep -rn 'ScopedJuceInitialiser_GUI' cli --include='*.h' --include='*.cpp')

if [ "$failures" -gt 0 ]; then
    echo "$failures layer rule(s) broken"
    exit 1
fi
echo "every include points down the layers"
