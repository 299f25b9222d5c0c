# Results must not depend on the compiler's target: no fused multiply-adds, no fast-math.
add_compile_options(-ffp-contract=off -fno-fast-math)

# Every function and object in a section of its own, so the linker keeps only what a binary reaches:
# each binary compiles all of JUCE's modules in but uses a small part of them. Neither changes the
# code generated for a function, only where it is placed.
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(-Wl,--gc-sections -Wl,--as-needed)
# The hardening a distribution's packages carry: checked string and memory functions where the
# compiler knows the sizes (it needs optimisation), and relocations resolved and made read-only at
# load time. Sanitizers check memory themselves and do it better unfortified.
if(NOT DRAVLEN_SANITIZE)
    add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()
add_link_options(-Wl,-z,relro -Wl,-z,now)

if(DRAVLEN_SANITIZE)
    string(REPLACE ";" "," _dravlen_sanitizers "${DRAVLEN_SANITIZE}")
    add_compile_options(-fsanitize=${_dravlen_sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=${_dravlen_sanitizers})
    # JUCE's FLAC reader shifts negative samples left, which C++17 calls undefined and C++20
    # defines as the two's-complement shift every compiler performs; that one check stays off.
    if("undefined" IN_LIST DRAVLEN_SANITIZE)
        add_compile_options(-fno-sanitize=shift-base)
    endif()
endif()

# Coverage for libFuzzer everywhere; the fuzz targets add the fuzzer's own main.
option(DRAVLEN_FUZZ "Instrument for libFuzzer and build the fuzz targets (clang)" OFF)
if(DRAVLEN_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Warnings for the project's own targets; JUCE's module sources are compiled without them.
set(DRAVLEN_WARNING_FLAGS -Wall -Wextra -Wshadow $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>
                          -Wno-missing-field-initializers)
# CI turns every warning in the project's own code into an error; a user's newer compiler may warn
# about more, so a plain build only reports them.
option(DRAVLEN_WERROR "Treat warnings in the project's own code as errors" OFF)
if(DRAVLEN_WERROR)
    list(APPEND DRAVLEN_WARNING_FLAGS -Werror)
endif()
add_library(dravlen_warnings INTERFACE)
target_compile_options(dravlen_warnings INTERFACE ${DRAVLEN_WARNING_FLAGS})

# Nothing is exported unless it says so: a plug-in binary shows its host only its entry points, and
# the engine's and JUCE's symbols can never clash with those of another plug-in in the same host.
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
