# The command-line tool, run as a user runs it. Its files are read back by
# zbar, ImageMagick and librsvg, and compared byte for byte with output/'s.
# No toolkit: built whenever the tool is.
add_executable(tst_cli ${CMAKE_CURRENT_LIST_DIR}/tst_cli.cpp)
# Contact cards made from a CSV are read by python3-vobject through the
# content kinds' outside readers.
find_program(SYSTEM_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
target_compile_definitions(tst_cli PRIVATE TARNWICK_TOOL="$<TARGET_FILE:tarnwick>"
  TARNWICK_MAN_PAGE="${PROJECT_SOURCE_DIR}/man/tarnwick.1.scd"
  SYSTEM_PYTHON3="${SYSTEM_PYTHON3}" READERS_SCRIPT="${PROJECT_SOURCE_DIR}/tests/program/content_kinds_readers.py")
target_include_directories(tst_cli PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(tst_cli PRIVATE tarnwick_output Tarnwick GTest::gtest)
add_dependencies(tst_cli tarnwick)
gtest_discover_tests(tst_cli TEST_PREFIX "cli." NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "TARNWICK_CODEPAGE=65001")
