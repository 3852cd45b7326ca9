# The batch engine as a program would run it: no command line, its listener
# and progress seen from the outside.
add_executable(tst_batch ${CMAKE_CURRENT_LIST_DIR}/tst_batch.cpp)
target_include_directories(tst_batch PRIVATE ${PROJECT_SOURCE_DIR})
# The outputs before the library they call, which links last.
target_link_libraries(tst_batch PRIVATE tarnwick_batch tarnwick_output tasselgrid_program Tarnwick GTest::gtest_main)
gtest_discover_tests(tst_batch TEST_PREFIX "batch." NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "TARNWICK_CODEPAGE=65001")
