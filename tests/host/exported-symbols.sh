#!/usr/bin/env bash
# Lists the symbols each shipped binary exports and fails when one exports more than its loader
# needs. Arguments: kind=path pairs. A VST3 exports exactly its three entry points. A program exports
# nothing of its own: only the linker's and the C runtime's markers, copies of library data the
# dynamic linker places in the program (they carry the library's version), and standard-library
# template code the C++ runtime may share with it.
set -uo pipefail

failures=0
for pair in "$@"; do
    kind=${pair%%=*}
    binary=${pair#*=}
    exported=$(nm -D --defined-only --with-symbol-versions "$binary" | awk '{ print $3 }' | sort)
    count=$(grep -c . <<< "$exported")
    echo "$kind: $count exported symbol(s) in $binary"
    sed 's/^/    /' <<< "$exported"

    case "$kind" in
        vst3)
            unexpected=$(grep -vxE 'GetPluginFactory|ModuleEntry|ModuleExit' <<< "$exported")
            missing=$(printf '%s\n' GetPluginFactory ModuleEntry ModuleExit | grep -vxF -f <(echo "$exported"))
            ;;
        program)
            # The linker's markers: __bss_start, _edata and _end everywhere, and on 64-bit ARM also
            # __bss_start__, __bss_end__, _bss_end__ and __end__.
            unexpected=$(grep -vE '@|^(_IO_stdin_used|__bss_start|__bss_start__|__bss_end__|_bss_end__|_edata|_end|__end__)$|^_Z(N|NK|T[ISV]|ZN)?St' <<< "$exported")
            missing=""
            ;;
        *)
            echo "unknown kind $kind"
            exit 2
            ;;
    esac

    if [ -n "$unexpected" ]; then
        echo "$kind exports what it should not:"
        sed 's/^/    /' <<< "$unexpected"
        failures=$((failures + 1))
    fi
    if [ -n "$missing" ]; then
        echo "$kind lacks its entry points:"
        sed 's/^/    /' <<< "$missing"
        failures=$((failures + 1))
    fi
done

exit $((failures > 0))
