#!/usr/bin/env bash
# Fails, naming the files, when a tracked C or C++ source differs from what the repository's
# .clang-format makes of it.
set -euo pipefail
cd "$(dirname "$0")/../.."

report=$(mktemp)
trap 'rm -f "$report"' EXIT

mapfile -t sources < <(git ls-files '*.c' '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${sources[@]}" 2> "$report"; then
    sed -nE 's/^([^ :]+):[0-9]+:[0-9]+: (warning|error):.*/\1 is not formatted/p' "$report" | sort -u
    echo "Run: clang-format -i <file>"
    exit 1
fi
echo "${#sources[@]} sources match .clang-format"
