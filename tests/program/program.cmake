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

# The content kinds' texts read by outside parsers: python3-vobject and
# python3-icalendar, which Debian installs for its own interpreter, and
# zxing-cpp reading the symbols.
find_program(SYSTEM_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
tarnwick_test(tst_content_kinds_outside_readers program/tst_content_kinds_outside_readers.cpp)
target_link_libraries(tst_content_kinds_outside_readers PRIVATE tasselgrid_program ZXing::ZXing)
target_compile_definitions(tst_content_kinds_outside_readers PRIVATE ZX_USE_UTF8
  SYSTEM_PYTHON3="${SYSTEM_PYTHON3}" READERS_SCRIPT="${CMAKE_CURRENT_LIST_DIR}/content_kinds_readers.py")

# The content dialog's shared logic and where added buttons go.
tarnwick_test(tst_content_form program/tst_content_form.cpp)
target_link_libraries(tst_content_form PRIVATE tasselgrid_program)

# The batch dialog's shared logic, over the batch engine.
if(TARGET tasselgrid_batchform)
  tarnwick_test(tst_batch_form program/tst_batch_form.cpp)
  # The outputs before the library they call, which links last.
  target_link_libraries(tst_batch_form PRIVATE tasselgrid_batchform tarnwick_batch tarnwick_output tasselgrid_program Tarnwick)
endif()
