#!/usr/bin/env bash
# The .deb on a system that has only what the package declares: a root made of the packages its
# Depends name, resolved recursively from this machine's installed packages (no network), each copied
# in from its dpkg file list with its dpkg status entry. There dpkg installs the package, the plug-ins
# load, every binary finds its libraries, and the renderer finds a factory preset by name. The root
# lives in a private mount namespace and a temporary folder; the machine's own system never changes.
# Usage: deb-declared-root.sh PACKAGE_FOLDER HOST_TESTS
set -uo pipefail
packages=${1:?usage: deb-declared-root.sh PACKAGE_FOLDER HOST_TESTS}
host_tests=${2:?usage: deb-declared-root.sh PACKAGE_FOLDER HOST_TESTS}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../support/processes.sh"

failures=0
fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

deb=$(ls "$packages"/dravlen2lite_*.deb)
architecture=$(dpkg-deb -f "$deb" Architecture)
if [ "$architecture" != "$(dpkg --print-architecture)" ]; then
    echo "the package is for $architecture; a root of this machine's packages cannot run it"
    exit 77
fi
if ! unshare --mount --propagation private true 2> /dev/null; then
    echo "no private mount namespace can be made here; the test is skipped"
    exit 77
fi

# The installed package of this machine's architecture (or of none) that satisfies one alternative,
# printed as name:architecture; a virtual name is satisfied by an installed package providing it.
installed_package() {
    local name=${1%%:*} candidate
    for candidate in "$name:$architecture" "$name:all"; do
        if [ "$(dpkg-query -W -f '${db:Status-Status}' "$candidate" 2> /dev/null)" = installed ]; then
            echo "$candidate"
            return 0
        fi
    done
    dpkg-query -W -f '${db:Status-Status} ${Package}:${Architecture} ${Provides}\n' 2> /dev/null |
        awk -v name="$name" -v arch="$architecture" '
            $1 == "installed" && ($2 ~ ":" arch "$" || $2 ~ ":all$") {
                for (i = 3; i <= NF; i++) { p = $i; sub(/,$/, "", p); if (p == name) { print $2; exit } }
            }' | grep . && return 0
    return 1
}

# Depends and Pre-Depends, one group of alternatives a line, versions dropped.
dependency_groups() {
    tr ',' '\n' | sed -E 's/\([^)]*\)//g; s/^ +//; s/ +$//' | grep .
}

# What the binaries open while running (the library names they hold beyond those they link) must be
# declared: a package this machine has it from is in Depends or Recommends, or the name is one the
# binaries never open on their own, for the reason given.
declare -A never_opened=(
    [libXss.so.1]="opened only when a program switches the screen saver off; none does"
    [libjack.so]="the development name, tried only when libjack.so.0 is missing"
)
unpacked="$scratch/unpacked"
dpkg-deb -x "$deb" "$unpacked"
declared=$( (
    dpkg-deb -f "$deb" Depends
    echo ,
    dpkg-deb -f "$deb" Recommends
) | tr ',|' '\n\n' | sed -E 's/\([^)]*\)//g; s/ //g' | grep .)
for binary in $(find "$unpacked" -type f \( -name '*.so' -o -perm -u+x \)); do
    [ "$(head -c 4 "$binary")" = $'\177ELF' ] || continue
    linked=$(readelf -d "$binary" | sed -nE 's/.*Shared library: \[(.*)\]/\1/p')
    # Symbol versions a linked library defines may look like library names (libsndfile's are
    # "libsndfile.so.1.0"); they name no file.
    versions=$(readelf -V "$binary" | sed -nE 's/.*Name: ([^ ]+) .*/\1/p')
    for name in $(strings -n 6 "$binary" | grep -E '^lib[A-Za-z0-9_+-]+\.so(\.[0-9]+)*$' | sort -u); do
        grep -qxF "$name" <<< "$linked" && continue
        grep -qxF "$name" <<< "$versions" && continue
        [ -z "${never_opened[$name]:-}" ] || continue
        owner=$(dpkg-query -S "*/$name" 2> /dev/null | grep -E "(^|, )[^:,]+:$architecture" | head -1 | cut -d: -f1)
        if [ -z "$owner" ]; then
            fail "${binary#"$unpacked"} opens $name, which no package here has"
        elif ! grep -qxF "$owner" <<< "$declared"; then
            fail "${binary#"$unpacked"} opens $name (from $owner), which the package does not declare"
        fi
    done
done

resolved=()
declare -A seen
resolve() {
    local group alternative package
    while IFS= read -r group; do
        package=""
        IFS='|' read -ra alternatives <<< "$group"
        for alternative in "${alternatives[@]}"; do
            alternative=$(echo "$alternative" | tr -d ' ')
            if package=$(installed_package "$alternative"); then
                break
            fi
            package=""
        done
        if [ -z "$package" ]; then
            fail "nothing installed here satisfies \"$group\"; the root cannot be made"
            continue
        fi
        [ -z "${seen[$package]:-}" ] || continue
        seen[$package]=1
        resolved+=("$package")
        resolve < <(dpkg-query -W -f '${Depends},${Pre-Depends}' "$package" | dependency_groups)
    done
}
resolve < <(dpkg-deb -f "$deb" Depends | dependency_groups)
[ "$failures" -eq 0 ] || exit 1
echo "the root holds ${#resolved[@]} packages: ${resolved[*]}"

root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers" "$root/tmp" \
    "$root/dev" "$root/proc"
# The merged /usr of this machine: /lib, /bin and the like are links into /usr, and the files the
# packages list below them are copied to where they really are.
for folder in bin sbin lib lib32 lib64 libx32; do
    [ -L "/$folder" ] && ln -s "$(readlink "/$folder")" "$root/$folder"
done
declare -A real_folder
for package in "${resolved[@]}"; do
    dpkg-query -L "$package" | while IFS= read -r path; do
        { [ -e "$path" ] || [ -L "$path" ]; } && { [ ! -d "$path" ] || [ -L "$path" ]; } || continue
        folder=${path%/*}
        [ -n "$folder" ] || continue # the links of the merged /usr, made above
        [ -n "${real_folder[$folder]:-}" ] || real_folder[$folder]=$(realpath "${folder:-/}")
        echo "${real_folder[$folder]#/}/${path##*/}"
    done | tar -C / --no-recursion -cf - -T - | tar -C "$root" -xf -
    dpkg-query -s "$package" >> "$root/var/lib/dpkg/status"
    cp -a /var/lib/dpkg/info/"$(dpkg-query -W -f '${binary:Package}' "$package")".* "$root/var/lib/dpkg/info/"
    echo >> "$root/var/lib/dpkg/status"
done
touch "$root/var/lib/dpkg/available"
ldconfig -r "$root"

# What a system of exactly those packages lacks shows here: dpkg refuses a package whose Depends the
# root's database does not satisfy.
dpkg --root="$root" --force-script-chrootless -i "$deb" || fail "dpkg could not install the package into the root"

# The host tests come in as the test's own program; every library they link must be one the root
# already has, or they would bring in something the package does not declare.
mkdir -p "$root/opt/tests" "$root/tmp/home"
cp "$host_tests" "$root/opt/tests/host-tests"
start_display || exit 1
mkdir -p "$root/tmp/.X11-unix"

unshare --mount --propagation private bash -c '
    root=$1
    shift
    mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
    mount --rbind /dev "$root/dev"
    mount -t proc proc "$root/proc"
    exec "$@"
' declared-root "$root" bash -c '
    root=$1 display=$2
    failures=0
    fail() {
        echo "FAIL: $1"
        failures=$((failures + 1))
    }
    # A clean environment: the variables given, then the program run in the root.
    chroot_program=$(command -v chroot)
    in_root() {
        local variables=()
        while [[ "$1" == *=* ]]; do
            variables+=("$1")
            shift
        done
        env -i PATH=/usr/bin:/bin HOME=/tmp/home TMPDIR=/tmp DISPLAY="$display" "${variables[@]}" \
            "$chroot_program" "$root" "$@"
    }
    loader=$(readelf -l "$root/usr/bin/dravlen2lite-render" | sed -nE "s/.*interpreter: ([^]]+)\]/\1/p")

    # Every binary, the test program too, finds every library it links in the root.
    for binary in /usr/bin/Dravlen2Lite /usr/bin/dravlen2lite-render /opt/tests/host-tests \
        $(cd "$root" && ls usr/lib/vst3/*/Contents/*/*.so usr/lib/lv2/*/*.so | sed "s|^|/|"); do
        if ! listed=$(in_root "$loader" --list "$binary" 2>&1) || grep -q "not found" <<< "$listed"; then
            fail "$binary does not find its libraries in the root:"
            sed "s/^/    /" <<< "$listed"
        fi
    done

    in_root DRAVLEN_HOST_VST3=/usr/lib/vst3/Dravlen2Lite.vst3 DRAVLEN_HOST_LV2=/usr/lib/lv2 LV2_PATH=/usr/lib/lv2 \
        /opt/tests/host-tests --gtest_filter="Formats/PluginHost.*" || fail "the plug-ins do not load in the root"

    # No XDG_DATA_DIRS and an empty home: the factory folder of a system installation.
    in_root /usr/bin/dravlen2lite-render --preset "Punchy Drums" --demo /tmp/punchy.wav ||
        fail "the renderer does not find the factory preset \"Punchy Drums\""
    exit $((failures > 0))
' declared-root "$root" "$DISPLAY" || fail "the package does not work with only what it declares"

exit $((failures > 0))
