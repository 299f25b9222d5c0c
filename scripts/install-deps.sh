#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need. Quick when they are there.
#   scripts/install-deps.sh          for a build for this machine
#   scripts/install-deps.sh arm64    also what a cross build for that Debian architecture and its tests
#                                    under the emulator need (scripts/cross-build.sh calls it)
set -euo pipefail

cross_arch=${1:-}

packages=(
    build-essential cmake pkg-config ccache
    dpkg-dev file lintian
    juce-modules-source
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev libsndfile1-dev
    libfreetype-dev libfontconfig1-dev libasound2-dev
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
    libgtest-dev libbenchmark-dev
    libsleef-dev
    clang libclang-rt-14-dev
    fonts-dejavu-core fonts-roboto-unhinted
    xvfb xauth x11-utils imagemagick clang-format
    lv2-dev liblilv-dev lilv-utils sordi jalv libxtst-dev
    jackd2 libjack-jackd2-dev
    pipewire-bin libpipewire-0.3-modules libpipewire-0.3-dev
    ardour
    ffmpeg sox jq man-db bsdextrautils
)

# A cross build compiles with the build machine's JUCE and its juceaide (the target's JUCE package would
# replace this machine's), links the target's libraries installed beside this machine's (multiarch), and
# runs the target's programs through qemu's user-mode emulator.
if [ -n "$cross_arch" ]; then
    case "$cross_arch" in
        arm64) cross_triplet=aarch64-linux-gnu ;;
        *) echo "install-deps.sh: no cross build for '$cross_arch' (arm64 is known)" >&2; exit 2 ;;
    esac
    packages+=("g++-$cross_triplet" qemu-user-static lintian)
    for library in libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev \
                   libfreetype-dev libfontconfig1-dev libasound2-dev \
                   libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev \
                   libgtest-dev libbenchmark-dev libsleef-dev \
                   lv2-dev liblilv-dev libxtst-dev libjack-jackd2-dev libpipewire-0.3-dev \
                   libsndfile1 libsndfile1-dev libc6; do
        packages+=("$library:$cross_arch")
    done
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
if [ -n "$cross_arch" ] && ! dpkg --print-foreign-architectures | grep -qx "$cross_arch"; then
    $sudo dpkg --add-architecture "$cross_arch"
fi
# Another installation may hold dpkg's lock for a while: wait for it rather than fail.
$sudo apt-get -o DPkg::Lock::Timeout=900 update -qq
$sudo apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" > /dev/null
