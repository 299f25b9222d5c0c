# The LV2 plug-in is our own front end (lv2/), not the framework's wrapper. Instrumented builds make
# no plug-in binaries (they would only load into instrumented hosts).
if(NOT (DRAVLEN_SANITIZE OR DRAVLEN_FUZZ))
    add_subdirectory(${PROJECT_SOURCE_DIR}/lv2 ${PROJECT_BINARY_DIR}/lv2)
endif()
