# The command-line tool, run as a user runs it. Its files are read back by
# zbar, ImageMagick and librsvg, and compared byte for byte with output/'s.
add_executable(tst_cli cli/tst_cli.cpp)
target_compile_definitions(tst_cli PRIVATE TARNWICK_TOOL="$<TARGET_FILE:tarnwick>")
find_package(Qt6 REQUIRED COMPONENTS Gui)
target_link_libraries(tst_cli PRIVATE tarnwick_output Tarnwick Qt6::Gui GTest::gtest)
add_dependencies(tst_cli tarnwick)
gtest_discover_tests(tst_cli TEST_PREFIX "cli." NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "TARNWICK_CODEPAGE=65001;QT_QPA_PLATFORM=offscreen")
