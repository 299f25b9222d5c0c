#!/usr/bin/env bash
# Runs the tests of a build for another architecture (scripts/cross-build.sh), each program built for it
# under qemu's user-mode emulator; on a machine of that architecture, directly. Tests whose host runs on
# the build machine (JACK, PipeWire, jalv, Ardour) are listed as not run.
#   scripts/cross-test.sh arm64          every test: about half an hour on a two-core machine
#   scripts/cross-test.sh arm64 --ci     what CI runs: the renderer's tests, the engine's comparison with
#                                        its per-frame oracle and its vector maths on every path, and the
#                                        LV2 through the target's lv2apply and LV2's tools
# Further arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

arch=${1:?usage: scripts/cross-test.sh arm64 [--ci] [ctest options]}
shift
build=${BUILD_DIR:-build-$arch}
ctest=(ctest --test-dir "$build" --output-on-failure -j"$(nproc)")

if [ "${1:-}" = --ci ]; then
    shift
    status=0
    "${ctest[@]}" -L '^dravlen_cli_tests$' "$@" || status=1
    "${ctest[@]}" -R '^(Renders/BlockEngineAgainstOracle|VectorMath|BlockEngine|Lv2Apply|Lv2Bundle)\.' "$@" || status=1
    exit "$status"
fi

"${ctest[@]}" "$@"
