# The tool's files, limits and batches, checked without any toolkit.
add_executable(tst_tool_limits ${CMAKE_CURRENT_LIST_DIR}/tst_tool_limits.cpp)
target_compile_definitions(tst_tool_limits PRIVATE TARNWICK_TOOL="$<TARGET_FILE:tarnwick>")
target_include_directories(tst_tool_limits PRIVATE ${PROJECT_SOURCE_DIR})
# zlib makes the PNG whose image data inflates past its rows.
find_package(ZLIB REQUIRED)
target_link_libraries(tst_tool_limits PRIVATE GTest::gtest_main ZLIB::ZLIB)
add_dependencies(tst_tool_limits tarnwick)
gtest_discover_tests(tst_tool_limits TEST_PREFIX "tool." NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "TARNWICK_CODEPAGE=65001" TIMEOUT 120)
