# The text conversions of unicode/Utf.h, each case also checked against
# Python's codecs.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_executable(tst_utf ${CMAKE_CURRENT_LIST_DIR}/tst_utf.cpp)
target_link_libraries(tst_utf PRIVATE tarnwick_unicode GTest::gtest_main)
target_compile_definitions(tst_utf PRIVATE PYTHON3="${Python3_EXECUTABLE}"
  CODECS_REFERENCE="${CMAKE_CURRENT_LIST_DIR}/codecs_reference.py")
gtest_discover_tests(tst_utf DISCOVERY_TIMEOUT 60)
