#!/usr/bin/env bash
# Two builds of one benchmark program, say before and after a change, run by turns in one session so both
# see the same machine and load; prints each case's median CPU time in each and the ratio new/old.
#   bench/compare-builds.sh OLD_PROGRAM NEW_PROGRAM [Google Benchmark options, e.g. --benchmark_filter=blockEngine]
#   ROUNDS=3 bench/compare-builds.sh ...     rounds of old then new (default 2); each run repeats every
#                                            case REPETITIONS times (default 5) and keeps the median
# A program for an older revision comes from a worktree of its own:
#   git worktree add --detach ../old REV && cmake -S ../old -B ../old/build -DCMAKE_BUILD_TYPE=Release \
#       -DDRAVLEN_BUILD_BENCH=ON && cmake --build ../old/build --target dravlen_engine_bench
# A case in one build only is listed with a dash for the other; cases this CPU skips are left out. CPU time,
# not the wall clock, so other work on the machine shows less; still, compare only numbers from one run.
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: bench/compare-builds.sh OLD_PROGRAM NEW_PROGRAM [benchmark options]" >&2
    exit 2
fi
old=$1
new=$2
shift 2
rounds=${ROUNDS:-2}
repetitions=${REPETITIONS:-5}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for ((round = 1; round <= rounds; ++round)); do
    for side in old new; do
        echo "round $round of $rounds: $side (load $(cut -d' ' -f1-3 /proc/loadavg))" >&2
        "${!side}" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
            --benchmark_format=json "$@" 2> /dev/null |
            jq -r --arg side "$side" '.benchmarks[] | select(.aggregate_name == "median")
                | [$side, .run_name, .cpu_time * ({s: 1e9, ms: 1e6, us: 1e3}[.time_unit] // 1)] | @tsv' \
                >> "$scratch/medians.tsv"
    done
done

# Per case and build, the median over the rounds of each run's median CPU time.
awk -F'\t' '
    function median(list,    values, n, i, j, swap) {
        n = split(list, values, " ")
        for (i = 2; i <= n; ++i)
            for (j = i; j > 1 && values[j - 1] + 0 > values[j] + 0; --j) {
                swap = values[j]; values[j] = values[j - 1]; values[j - 1] = swap
            }
        return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
    }
    {
        if (!($2 in seen)) { seen[$2] = 1; order[++cases] = $2 }
        times[$1, $2] = times[$1, $2] " " $3
    }
    END {
        print "| case | old ns | new ns | new/old |"
        print "|---|---|---|---|"
        for (c = 1; c <= cases; ++c) {
            name = order[c]
            hasOld = (("old", name) in times)
            hasNew = (("new", name) in times)
            oldTime = hasOld ? median(times["old", name]) : 0
            newTime = hasNew ? median(times["new", name]) : 0
            if (hasOld && hasNew) {
                printf "| %s | %.1f | %.1f | %.3f |\n", name, oldTime, newTime, newTime / oldTime
                logSum += log(newTime / oldTime)
                ++both
            } else
                printf "| %s | %s | %s | - |\n", name, hasOld ? sprintf("%.1f", oldTime) : "-",
                       hasNew ? sprintf("%.1f", newTime) : "-"
        }
        if (both) printf "\ngeometric mean of new/old over %d cases: %.3f\n", both, exp(logSum / both)
    }' "$scratch/medians.tsv"
