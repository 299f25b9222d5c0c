# The plug-in and its shared-code library. JUCE is compiled once, into the shared-code target
# `Dravlen2Lite`; the format wrappers, the tests, the benchmarks and the renderer link that library
# through `dravlen_link_shared_code` instead of compiling the JUCE modules again.

# A cross build uses the build machine's JUCE: its CMake package names juceaide, a program that runs at
# build time, and the modules are source code for any target. Debian installs it below the build
# machine's multiarch folder, where a search for the target's packages does not look.
if(CMAKE_CROSSCOMPILING AND NOT JUCE_DIR)
    execute_process(COMMAND dpkg-architecture -qDEB_BUILD_MULTIARCH
                    OUTPUT_VARIABLE DRAVLEN_BUILD_MULTIARCH OUTPUT_STRIP_TRAILING_WHITESPACE)
    set(JUCE_DIR "/usr/lib/${DRAVLEN_BUILD_MULTIARCH}/cmake/JUCE-7.0.5")
endif()
find_package(JUCE 7.0.5 CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
# Debian's JUCE uses the system codec and image libraries instead of bundling them.
pkg_check_modules(DRAVLEN_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisfile vorbisenc ogg libpng libjpeg zlib)

set(DRAVLEN_WEBSITE "https://www.zolmerton.com")
set(DRAVLEN_LV2_URI "${DRAVLEN_WEBSITE}/plugins/dravlen2lite")

# An instrumented build makes plug-in binaries that only load into instrumented hosts, so it builds
# the Standalone alone. The LV2 is our own front end (cmake/Lv2.cmake), not one of JUCE's formats.
if(DRAVLEN_SANITIZE OR DRAVLEN_FUZZ)
    set(DRAVLEN_FORMATS Standalone)
else()
    set(DRAVLEN_FORMATS VST3 Standalone)
endif()

juce_add_plugin(Dravlen2Lite
    PLUGIN_NAME "Dravlen 2 Lite"
    PRODUCT_NAME "Dravlen2Lite"
    DESCRIPTION "Dravlen2Lite"
    VERSION 2.0.0
    COMPANY_NAME "Zolmerton"
    COMPANY_WEBSITE "${DRAVLEN_WEBSITE}"
    BUNDLE_ID com.Zolmerton.Dravlen2Lite
    PLUGIN_MANUFACTURER_CODE Z4lm
    PLUGIN_CODE D4vx
    FORMATS ${DRAVLEN_FORMATS}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Fx Dynamics
    COPY_PLUGIN_AFTER_BUILD FALSE)

target_compile_features(Dravlen2Lite PUBLIC cxx_std_17)

target_compile_definitions(Dravlen2Lite PUBLIC
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)

# The Standalone offers JACK (which is also how PipeWire serves pro-audio programs) beside ALSA. Only
# the audio-device module reads the switch, and JUCE opens libjack when the program starts, so the
# plug-ins neither link it nor change.
set_source_files_properties("${JUCE_MODULES_DIR}/juce_audio_devices/juce_audio_devices.cpp"
                            TARGET_DIRECTORY Dravlen2Lite PROPERTIES COMPILE_DEFINITIONS JUCE_JACK=1)

target_include_directories(Dravlen2Lite PUBLIC ${PROJECT_SOURCE_DIR})

target_link_libraries(Dravlen2Lite
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_formats
        juce::juce_audio_processors
    PUBLIC
        dravlen_engine
        dravlen_files
        PkgConfig::DRAVLEN_CODECS
        juce::juce_recommended_config_flags)

# The project's own sources in the shared code get the warnings; JUCE's module sources don't.
function(dravlen_add_plugin_sources)
    list(TRANSFORM ARGN PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/" OUTPUT_VARIABLE files)
    target_sources(Dravlen2Lite PRIVATE ${files})
    set_source_files_properties(${files} TARGET_DIRECTORY Dravlen2Lite PROPERTIES COMPILE_OPTIONS "${DRAVLEN_WARNING_FLAGS}")
endfunction()

add_subdirectory(core)
add_subdirectory(presets)
add_subdirectory(editor)
add_subdirectory(resources)

# Links a test, benchmark or tool against the shared code: the JUCE module headers and
# configuration come along, the module sources do not.
function(dravlen_link_shared_code target)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:Dravlen2Lite,INCLUDE_DIRECTORIES>)
    # The same configuration as the library itself, so both sides see the same class layouts.
    target_compile_definitions(${target} PRIVATE
        $<FILTER:$<TARGET_PROPERTY:Dravlen2Lite,COMPILE_DEFINITIONS>,EXCLUDE,JUCE_SHARED_CODE>)
    target_link_libraries(${target} PRIVATE Dravlen2Lite)
endfunction()

# Hidden visibility keeps our own and JUCE's symbols in; the standard library's template code is
# marked for export regardless, so the VST3's exports are listed explicitly.
if(TARGET Dravlen2Lite_VST3)
    target_link_options(Dravlen2Lite_VST3 PRIVATE "-Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/vst3-exports.map")
    set_property(TARGET Dravlen2Lite_VST3 APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/cmake/vst3-exports.map")
endif()

include(cmake/Lv2.cmake)
