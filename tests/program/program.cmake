# The program core without a toolkit.
tarnwick_test(tst_program_core program/tst_program_core.cpp)
target_link_libraries(tst_program_core PRIVATE tasselgrid_program)
# The count of replaced characters under each process code page in turn.
foreach(codepage 1252 932 936)
  gtest_discover_tests(tst_program_core TEST_PREFIX "cp${codepage}." TEST_FILTER "ReplacedCharacters.UnderTheProcessCodePage"
    DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "TARNWICK_CODEPAGE=${codepage}")
endforeach()

# The names of save dialogs, which both programs follow.
tarnwick_test(tst_save_names program/tst_save_names.cpp)
target_link_libraries(tst_save_names PRIVATE tasselgrid_program)

# The content kinds: fields to the exact text, refusals, and reading back.
tarnwick_test(tst_content_kinds program/tst_content_kinds.cpp)
target_link_libraries(tst_content_kinds PRIVATE tasselgrid_program)
