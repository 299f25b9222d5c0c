# The LV2 plug-in is our own front end (lv2/), not the framework's wrapper. Instrumented builds make
# it too, for the tests that load it into the project's own instrumented host (tests/lv2/stress);
# no other host can load it.
add_subdirectory(${PROJECT_SOURCE_DIR}/lv2 ${PROJECT_BINARY_DIR}/lv2)
