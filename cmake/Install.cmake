# Installation and packages. `cmake --install` lays the product out the way a Linux system expects;
# cpack makes a .deb (its dependencies found by dpkg-shlibdeps) and a portable .tar.gz for other
# distributions, which carries the libraries a distribution may lack beside the binaries.

# Sanitized and fuzzing builds make no plug-in bundles, so nothing to install or package.
if(NOT TARGET Dravlen2Lite_VST3 OR NOT TARGET Dravlen2Lite_LV2 OR NOT TARGET Dravlen2Lite_Standalone)
    return()
endif()

# Installing and packaging take what is built and build nothing more: the packages need the four
# shipped targets, not every test and benchmark.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CMAKE_INSTALL_DOCDIR "share/doc/dravlen2lite" CACHE PATH "Documentation and licence notices")
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME shipped)

# Plug-in folders are not multi-arch: hosts search <prefix>/lib/vst3 and <prefix>/lib/lv2.
set(DRAVLEN_INSTALL_VST3DIR "lib/vst3" CACHE STRING "Folder of the VST3 bundle, below the prefix")
set(DRAVLEN_INSTALL_LV2DIR "lib/lv2" CACHE STRING "Folder of the LV2 bundle, below the prefix")
# The portable archive's own library folder, beside bin/ as ~/.local/lib is beside ~/.local/bin.
set(DRAVLEN_PORTABLE_LIBDIR "lib/dravlen2lite")

# The bundles exactly as the build produced them.
# The VST3 binary sits in <bundle>/Contents/<architecture>/.
set(DRAVLEN_VST3_BUNDLE "$<PATH:GET_PARENT_PATH,$<PATH:GET_PARENT_PATH,$<TARGET_FILE_DIR:Dravlen2Lite_VST3>>>")
set(DRAVLEN_LV2_BUNDLE "$<TARGET_FILE_DIR:Dravlen2Lite_LV2>")

# The architecture folder is the one the build named for its target processor ("<processor>-linux").
set(DRAVLEN_VST3_BINARY_DIR
    "${DRAVLEN_INSTALL_VST3DIR}/$<PATH:GET_FILENAME,${DRAVLEN_VST3_BUNDLE}>/Contents/$<PATH:GET_FILENAME,$<TARGET_FILE_DIR:Dravlen2Lite_VST3>>")
set(DRAVLEN_LV2_BINARY_DIR "${DRAVLEN_INSTALL_LV2DIR}/$<PATH:GET_FILENAME,${DRAVLEN_LV2_BUNDLE}>")

# The binaries by target, so that `cmake --install --strip` and the packages strip them; the rest of
# each bundle (the LV2's Turtle files) as the build wrote it.
install(DIRECTORY "${DRAVLEN_VST3_BUNDLE}" DESTINATION "${DRAVLEN_INSTALL_VST3DIR}" PATTERN "*.so" EXCLUDE)
install(DIRECTORY "${DRAVLEN_LV2_BUNDLE}" DESTINATION "${DRAVLEN_INSTALL_LV2DIR}" PATTERN "*.so" EXCLUDE)
install(TARGETS Dravlen2Lite_VST3 LIBRARY DESTINATION "${DRAVLEN_VST3_BINARY_DIR}")
install(TARGETS Dravlen2Lite_LV2 LIBRARY DESTINATION "${DRAVLEN_LV2_BINARY_DIR}")
install(TARGETS Dravlen2Lite_Standalone dravlen2lite-render RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# A stripped binary keeps the compiler's version notes (.comment), which nothing reads at run time;
# distributions strip them too.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(binary \"${DRAVLEN_VST3_BINARY_DIR}/$<TARGET_FILE_NAME:Dravlen2Lite_VST3>\"
                       \"${DRAVLEN_LV2_BINARY_DIR}/$<TARGET_FILE_NAME:Dravlen2Lite_LV2>\"
                       \"${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:Dravlen2Lite_Standalone>\"
                       \"${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:dravlen2lite-render>\")
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${binary}\" COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()")

# A plug-in binary looks for its libraries in its own folder first, and the programs in the archive's
# library folder: where the portable archive puts them. Elsewhere those folders hold none, and the
# system's libraries are used.
set_target_properties(Dravlen2Lite_VST3 Dravlen2Lite_LV2 PROPERTIES INSTALL_RPATH "\$ORIGIN")
set_target_properties(Dravlen2Lite_Standalone dravlen2lite-render PROPERTIES
    INSTALL_RPATH "\$ORIGIN/../${DRAVLEN_PORTABLE_LIBDIR}")

install(DIRECTORY "${PROJECT_SOURCE_DIR}/resources/presets/"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/ZLM/presets/Dravlen2Lite"
        FILES_MATCHING PATTERN "*.zlm2")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/com.zolmerton.Dravlen2Lite.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/com.zolmerton.Dravlen2Lite.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

# Manual pages and the changelog go compressed, as a distribution installs them. They are compressed
# when the project is configured (and again whenever one of them changes), without a time stamp, so
# the same source makes the same package.
function(dravlen_install_compressed source destination)
    get_filename_component(name "${source}" NAME)
    set(compressed "${PROJECT_BINARY_DIR}/compressed/${name}.gz")
    file(MAKE_DIRECTORY "${PROJECT_BINARY_DIR}/compressed")
    execute_process(COMMAND gzip -9nc "${source}" OUTPUT_FILE "${compressed}" COMMAND_ERROR_IS_FATAL ANY)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
    install(FILES "${compressed}" DESTINATION "${destination}" ${ARGN})
endfunction()

dravlen_install_compressed("${PROJECT_SOURCE_DIR}/packaging/dravlen2lite-render.1" "${CMAKE_INSTALL_MANDIR}/man1")
dravlen_install_compressed("${PROJECT_SOURCE_DIR}/packaging/Dravlen2Lite.1" "${CMAKE_INSTALL_MANDIR}/man1")

# The copyright notices of everything the binaries carry, and the changelog; the package is made by
# the product's own makers, so its changelog is the product's (a native package's changelog.gz).
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
dravlen_install_compressed("${PROJECT_SOURCE_DIR}/packaging/changelog" "${CMAKE_INSTALL_DOCDIR}")

# The licence itself beside the archive's files; a Debian system has it in /usr/share/common-licenses,
# which the copyright file names. The licence notices of the two fonts embedded in the editor, taken
# from the font packages the build embeds them from, go into both.
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION "${CMAKE_INSTALL_DOCDIR}" COMPONENT portable EXCLUDE_FROM_ALL)
install(FILES /usr/share/doc/fonts-roboto-unhinted/copyright
        DESTINATION "${CMAKE_INSTALL_DOCDIR}/fonts" RENAME Roboto-Condensed.copyright)
install(FILES /usr/share/doc/fonts-dejavu-core/copyright
        DESTINATION "${CMAKE_INSTALL_DOCDIR}/fonts" RENAME DejaVu-Sans.copyright)

# The portable archive only: the libraries other distributions may lack (by their exact sonames)
# beside the binaries that need them, and the script that installs the archive into the home folder.
function(dravlen_bundle_library soname)
    find_library(library_${soname} NAMES "${soname}" REQUIRED)
    get_filename_component(real_file "${library_${soname}}" REALPATH)
    foreach(destination IN LISTS ARGN)
        install(FILES "${real_file}" DESTINATION "${destination}" RENAME "${soname}"
                COMPONENT portable EXCLUDE_FROM_ALL)
    endforeach()
endfunction()

# SLEEF only where the engine links it: the architectures with vector paths.
if(SLEEF_LIBRARY)
    dravlen_bundle_library(libsleef.so.3 "${DRAVLEN_VST3_BINARY_DIR}" "${DRAVLEN_LV2_BINARY_DIR}"
                           "${DRAVLEN_PORTABLE_LIBDIR}")
endif()
dravlen_bundle_library(libFLAC.so.12 "${DRAVLEN_PORTABLE_LIBDIR}")
install(PROGRAMS "${PROJECT_SOURCE_DIR}/packaging/install.sh" DESTINATION . COMPONENT portable EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME "dravlen2lite")
set(CPACK_PACKAGE_VENDOR "Zolmerton")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Stereo dynamics processor: transient shaper, multiband and parallel compression")
# One string, its lines as the control file shows them (a Debian description line holds at most 80
# characters; "." is an empty line).
set(CPACK_PACKAGE_DESCRIPTION "\
Dravlen 2 Lite is a stereo dynamics processor: a transient shaper, a four-band
compressor and a parallel compressor, then the output gain, each stage with its
own switch, and a master switch that cross-fades without clicks.
.
This package holds the VST3 and LV2 plug-ins, a standalone application for JACK
and ALSA, the dravlen2lite-render command-line renderer and nine factory
presets.")
set(CPACK_PACKAGE_HOMEPAGE_URL "${DRAVLEN_WEBSITE}")
set(CPACK_PACKAGE_CONTACT "Zolmerton <plugins@zolmerton.com>")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The target's Debian architecture, which in a cross build is not the build machine's.
execute_process(COMMAND dpkg-architecture -t "${CMAKE_LIBRARY_ARCHITECTURE}" -qDEB_HOST_ARCH
                OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
# dpkg-shlibdeps finds the libraries the binaries link; these are the ones they open while running.
# - libX11 and libXext: JUCE opens them for every window and opens none without them (the three
#   editors); the editor's text is drawn in a system sans-serif face that JUCE finds through the
#   folders fontconfig's configuration lists, so that configuration and a face it can choose.
# - libXcursor, libXinerama, libXrandr: opened with libX11 when present, for the editor's cursors and
#   the screens' layout and scale; a window opens without them.
# - libjack: the Standalone's JACK device, opened when it starts; ALSA serves without it.
# - xdg-utils and sensible-utils: the full-version link opens the browser through xdg-open, else
#   Debian's sensible-browser (sensible-utils is on every Debian system; it is declared because the
#   binaries name it).
# - zenity or kdialog: the preset dialogs are the desktop's own when one is there, JUCE's otherwise.
# (JUCE opens libXss only when a program switches the screen saver off, which none of these does,
# and libcurl not at all: it is built without.)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libx11-6, libxext6, fontconfig-config, fonts-dejavu-core | fonts-liberation2, sensible-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "libxcursor1, libxinerama1, libxrandr2, libjack-jackd2-0 | libjack0, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "zenity | kdialog")
set(CPACK_PACKAGE_FILE_NAME "Dravlen2Lite-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR}")
# Which components and which prefix depend on the package being made.
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_SOURCE_DIR}/cmake/CPackPerGenerator.cmake")

include(CPack)
