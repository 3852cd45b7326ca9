# Stress and export checks: concurrent calls, the exported symbol table, and
# (with TARNWICK_FUZZ, clang only) a libFuzzer target with a bounded CTest run.

find_package(Threads REQUIRED)

# As tarnwick_test(), but the CTest names carry the executable's name so that
# "-R threads" finds them.
add_executable(tst_threads ${CMAKE_CURRENT_LIST_DIR}/tst_threads.cpp)
target_link_libraries(tst_threads PRIVATE test_support GTest::gtest_main Threads::Threads)
gtest_discover_tests(tst_threads TEST_PREFIX "tst_threads." DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "TARNWICK_CODEPAGE=65001")

# Sanitized builds legitimately reference their runtime from the library.
if(TARNWICK_SANITIZE)
  set(_tarnwick_exports_mode sanitized)
else()
  set(_tarnwick_exports_mode plain)
endif()
add_test(NAME check_exports
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_exports.sh $<TARGET_FILE:Tarnwick> ${_tarnwick_exports_mode})

if(TARNWICK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TARNWICK_FUZZ needs clang (configure with CC=clang CXX=clang++)")
  endif()
  # Without coverage feedback from the library itself the fuzzer would only see
  # the harness; the sanitizers come from TARNWICK_SANITIZE. Comparison tracing
  # in the masking and mask scoring loops, whose comparisons say nothing about
  # the input, took most of the run time. The objects are the shared
  # library's as well, whose coverage hooks the sanitizer runtime in each
  # program supplies.
  target_compile_options(tarnwick_objects PRIVATE -fsanitize=fuzzer-no-link)
  target_compile_options(tarnwick_codepage_objects PRIVATE -fsanitize=fuzzer-no-link)
  set_source_files_properties(${PROJECT_SOURCE_DIR}/encoder/Placement.cpp ${PROJECT_SOURCE_DIR}/encoder/MaskChoice.cpp
    ${PROJECT_SOURCE_DIR}/encoder/PenaltyRules.cpp ${PROJECT_SOURCE_DIR}/drawing/RectangleBuilder.cpp
    TARGET_DIRECTORY tarnwick_objects PROPERTIES COMPILE_OPTIONS -fno-sanitize-coverage=trace-cmp)

  add_executable(fuzz_drawqrcode ${CMAKE_CURRENT_LIST_DIR}/fuzz_drawqrcode.cpp)
  target_link_libraries(fuzz_drawqrcode PRIVATE tarnwick_core)
  target_compile_options(fuzz_drawqrcode PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_drawqrcode PRIVATE -fsanitize=fuzzer)

  # The fuzzer adds what it finds to its corpus directory, so it works on a copy
  # in the build tree. Kanji mode exists only under code page 932, hence a
  # second, shorter run there.
  # The PNG writer against libpng's reader, on rasters no symbol would make.
  find_package(PNG REQUIRED)
  target_compile_options(tarnwick_output PRIVATE -fsanitize=fuzzer-no-link)
  add_executable(fuzz_png ${CMAKE_CURRENT_LIST_DIR}/fuzz_png.cpp)
  target_link_libraries(fuzz_png PRIVATE tarnwick_output PNG::PNG)
  target_compile_options(fuzz_png PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_png PRIVATE -fsanitize=fuzzer)
  add_test(NAME fuzz_png
    COMMAND fuzz_png -max_total_time=30 -rss_limit_mb=4096 -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/fuzz_png-
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(fuzz_png PROPERTIES TIMEOUT 600)

  foreach(_cp 65001 932)
    if(_cp EQUAL 65001)
      set(_name fuzz_drawqrcode)
      set(_seconds 60)
    else()
      set(_name fuzz_drawqrcode_cp${_cp})
      set(_seconds 30)
    endif()
    set(_corpus ${CMAKE_CURRENT_BINARY_DIR}/${_name}_corpus)
    add_test(NAME ${_name}_setup
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_CURRENT_LIST_DIR}/corpus ${_corpus})
    set_tests_properties(${_name}_setup PROPERTIES FIXTURES_SETUP ${_name}_corpus)
    add_test(NAME ${_name}
      COMMAND fuzz_drawqrcode -max_total_time=${_seconds} -rss_limit_mb=4096
              -artifact_prefix=${CMAKE_CURRENT_BINARY_DIR}/${_name}- ${_corpus}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${_name} PROPERTIES
      FIXTURES_REQUIRED ${_name}_corpus
      ENVIRONMENT "TARNWICK_CODEPAGE=${_cp}"
      TIMEOUT 600)
  endforeach()
endif()
