#!/usr/bin/env bash
# The renderer's whole job against ffmpeg's loudness and true-peak pass over the same file, in one run.
#   bench/cli/render-vs-ffmpeg.sh [RENDERER]      (default: build/cli/dravlen2lite-render, a Release build)
#   ROUNDS=9 bench/cli/render-vs-ffmpeg.sh        more rounds (default 5)
# Makes a minute of 24-bit stereo at 48 kHz (the demo's groove looped, pink noise riding under it, the
# level swelling and falling), then times, by the wall clock, each whole process:
#   render   dravlen2lite-render in.wav out.wav
#   ffmpeg   ffmpeg -nostdin -hide_banner -i in.wav -af ebur128=peak=true -f null -
#   target   dravlen2lite-render --loudness -14 in.wav out.wav      (two passes: measure, then write)
# The three take turns, each round in another order, so all of them see the same load; the table gives
# each one's median. The renderer should be no slower than ffmpeg, and the loudness target within twice
# ffmpeg's time; the exit status is 1 when either is missed. It is a benchmark, not a test: on a busy
# machine the numbers say more about the machine.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
renderer=$(realpath "${1:-$root/build/cli/dravlen2lite-render}")
rounds=${ROUNDS:-5}
length=60
rate=48000

for tool in "$renderer" ffmpeg sox; do
    command -v "$tool" > /dev/null || { echo "render-vs-ffmpeg.sh: '$tool' not found" >&2; exit 2; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$renderer" -q --demo --write-input "$scratch/demo.wav" "$scratch/demo-out.wav"
sox -q "$scratch/demo.wav" -r "$rate" "$scratch/groove.wav" repeat $((length / 9 + 1)) trim 0 "$length"
sox -q -n -r "$rate" -c 2 "$scratch/noise.wav" synth "$length" pinknoise tremolo 0.3 60
sox -q -m -v 0.8 "$scratch/groove.wav" -v 0.3 "$scratch/noise.wav" -b 24 "$scratch/in.wav" \
    tremolo 0.05 50 gain -n -1
rm "$scratch"/demo*.wav "$scratch/groove.wav" "$scratch/noise.wav"

in=$scratch/in.wav
out=$scratch/out.wav
names=(render ffmpeg target)
commands=(
    "$(printf '%q ' "$renderer" "$in" "$out")"
    "ffmpeg -nostdin -hide_banner -i $(printf '%q' "$in") -af ebur128=peak=true -f null -"
    "$(printf '%q ' "$renderer" --loudness -14 "$in" "$out")"
)

calc() { awk "BEGIN { print $1 }"; }

# Seconds one command takes, start to exit; a failing command ends the benchmark.
time_of() {
    local start=$EPOCHREALTIME
    if ! eval "$1" > /dev/null 2> "$scratch/stderr"; then
        echo "render-vs-ffmpeg.sh: failed: $1" >&2
        cat "$scratch/stderr" >&2
        exit 2
    fi
    calc "$EPOCHREALTIME - $start"
}

echo "input: ${length} s, 24-bit stereo, ${rate} Hz; $rounds rounds after one untimed round; load: $(cut -d' ' -f1-3 /proc/loadavg)"
declare -A times
for ((round = 0; round <= rounds; ++round)); do
    for ((turn = 0; turn < 3; ++turn)); do
        index=$(((round + turn) % 3))
        seconds=$(time_of "${commands[index]}")
        ((round == 0)) || times[${names[index]}]+="$seconds "
    done
done

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
declare -A medians
for name in "${names[@]}"; do
    medians[$name]=$(echo "${times[$name]}" | median)
done

verdict() { if (($(calc "$1"))); then echo PASS; else echo FAIL; fi; }
render_ratio=$(calc "${medians[render]} / ${medians[ffmpeg]}")
target_ratio=$(calc "${medians[target]} / ${medians[ffmpeg]}")
render_verdict=$(verdict "$render_ratio <= 1")
target_verdict=$(verdict "$target_ratio <= 2")

printf '\n| job | median s | x real time | / ffmpeg | all runs (s) |\n|---|---|---|---|---|\n'
for name in "${names[@]}"; do
    printf '| %s | %.3f | %.0f | %.2f | %s|\n' "$name" "${medians[$name]}" \
        "$(calc "$length / ${medians[$name]}")" "$(calc "${medians[$name]} / ${medians[ffmpeg]}")" \
        "$(printf '%.3f ' ${times[$name]})"
done
printf '\nrender <= ffmpeg: %s (%.2f)\ntarget render <= 2x ffmpeg: %s (%.2f)\nload after: %s\n' \
    "$render_verdict" "$render_ratio" "$target_verdict" "$target_ratio" "$(cut -d' ' -f1-3 /proc/loadavg)"
[ "$render_verdict" = PASS ] && [ "$target_verdict" = PASS ]
