#!/usr/bin/env bash
# Builds everything, tests and benchmarks included, for another Debian architecture into build-<arch>/,
# and its .deb and portable archive into dist/. On a machine of that architecture it is a plain native
# build. Usage: scripts/cross-build.sh arm64
# Run the tests afterwards with scripts/cross-test.sh arm64 (under qemu on another architecture).
set -euo pipefail
cd "$(dirname "$0")/.."

arch=${1:?usage: scripts/cross-build.sh arm64}
case "$arch" in
    arm64) triplet=aarch64-linux-gnu ;;
    *) echo "cross-build.sh: no cross build for '$arch' (arm64 is known)" >&2; exit 2 ;;
esac

build=${BUILD_DIR:-build-$arch}
dist_dir=$(realpath -m "${DIST_DIR:-dist}")
configure=(-DCMAKE_BUILD_TYPE=Release -DDRAVLEN_BUILD_TESTS=ON -DDRAVLEN_BUILD_BENCH=ON -DDRAVLEN_WERROR=ON)

if [ "$(dpkg --print-architecture)" = "$arch" ]; then
    scripts/install-deps.sh
else
    scripts/install-deps.sh "$arch"
    configure+=(--toolchain "$PWD/cmake/toolchains/$triplet.cmake")

    # The LV2 tests run the target's lv2apply under the emulator: the build machine's cannot load the
    # plug-in, and the target's package would replace it, so it is unpacked into the build folder.
    tools="$build/target-tools"
    if [ ! -x "$tools/usr/bin/lv2apply" ]; then
        download=$(mktemp -d)
        chmod 755 "$download" # apt fetches as its own user
        (cd "$download" && apt-get download -qq "lilv-utils:$arch")
        mkdir -p "$tools"
        dpkg-deb -x "$download"/lilv-utils_*.deb "$tools"
        rm -rf "$download"
    fi
    configure+=(-DDRAVLEN_LV2APPLY="$(realpath "$tools/usr/bin/lv2apply")")
fi

cmake -S . -B "$build" "${configure[@]}" > /dev/null
cmake --build "$build" -j"$(nproc)"

mkdir -p "$dist_dir"
(cd "$build" && cpack -G "DEB;TGZ" -B "$dist_dir" > /dev/null)
rm -rf "$dist_dir/_CPack_Packages"
for package in "$dist_dir"/*_"$arch".deb "$dist_dir"/*-linux-"${triplet%%-*}".tar.gz; do
    [ -e "$package" ] && echo "Package: $package"
done
