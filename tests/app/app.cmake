# The desktop program's tests: Qt Test, offscreen, with message boxes, the
# beep and the browser replaced by a recorder. The preview's pictures are read
# back by zxing-cpp.
find_package(Qt6 REQUIRED COMPONENTS Test)
if(NOT TARGET ZXing::ZXing)
  find_package(ZXing REQUIRED)
endif()

foreach(name tst_preview tst_mainform tst_outputs tst_settings_paths tst_field_inputs tst_keyboard tst_content_dialog)
  add_executable(${name} app/${name}.cpp app/RecordingUserInterface.h)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_compile_definitions(${name} PRIVATE ZX_USE_UTF8)
  target_link_libraries(${name} PRIVATE tasselgrid_ui Qt6::Test ZXing::ZXing)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TARNWICK_CODEPAGE=65001;XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/runtime")
endforeach()

# The note about characters the code page replaces, under an English
# Windows' code page.
add_executable(tst_replaced_note app/tst_replaced_note.cpp app/RecordingUserInterface.h)
set_target_properties(tst_replaced_note PROPERTIES AUTOMOC ON)
target_link_libraries(tst_replaced_note PRIVATE tasselgrid_ui Qt6::Test)
add_test(NAME tst_replaced_note COMMAND tst_replaced_note)
set_tests_properties(tst_replaced_note PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TARNWICK_CODEPAGE=1252;XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/runtime")

# The clipboard as other X clients see it, on a virtual display.
add_executable(clipboard_owner app/clipboard_owner.cpp app/RecordingUserInterface.h)
target_link_libraries(clipboard_owner PRIVATE tasselgrid_ui)
add_test(NAME clipboard_xvfb_xclip
  COMMAND xvfb-run -a -s "-screen 0 1280x800x24" ${CMAKE_CURRENT_SOURCE_DIR}/app/clipboard_xvfb.sh
          $<TARGET_FILE:clipboard_owner>)
set_tests_properties(clipboard_xvfb_xclip PROPERTIES TIMEOUT 120 RESOURCE_LOCK xvfb)

# The window on a virtual X display in both languages at 100 %, 150 % and
# 200 % and with a 144-dpi font; the screenshots stay in screenshots/.
add_executable(tst_window_xvfb app/tst_window_xvfb.cpp app/RecordingUserInterface.h)
set_target_properties(tst_window_xvfb PROPERTIES AUTOMOC ON)
target_compile_definitions(tst_window_xvfb PRIVATE ZX_USE_UTF8 SCREENSHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}/screenshots")
target_link_libraries(tst_window_xvfb PRIVATE tasselgrid_ui Qt6::Test ZXing::ZXing)
foreach(scale "QT_SCALE_FACTOR=1" "QT_SCALE_FACTOR=1.5" "QT_SCALE_FACTOR=2" "QT_FONT_DPI=144")
  string(REGEX REPLACE "[^0-9]" "" suffix "${scale}")
  string(FIND "${scale}" "FONT" font)
  if(font GREATER -1)
    set(suffix "fontdpi${suffix}")
  endif()
  add_test(NAME window_xvfb_${suffix}
    COMMAND xvfb-run -a -s "-screen 0 1920x1200x24" $<TARGET_FILE:tst_window_xvfb>)
  # One virtual display at a time: two "xvfb-run -a" starting together can pick the same one.
  set_tests_properties(window_xvfb_${suffix} PROPERTIES TIMEOUT 120 RESOURCE_LOCK xvfb
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;${scale};TARNWICK_CODEPAGE=65001;XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/runtime;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/app/lsan_xcb.supp")
endforeach()
# A desktop whose scale is rounded to whole numbers (1.5 to 2): Qt's logical
# resolution is then 72, and the files must still count 96 to the inch.
add_test(NAME window_xvfb_fontdpi144_rounded
  COMMAND xvfb-run -a -s "-screen 0 1920x1200x24" $<TARGET_FILE:tst_window_xvfb> bitmapDoesNotDependOnTheScreen)
set_tests_properties(window_xvfb_fontdpi144_rounded PROPERTIES TIMEOUT 120 RESOURCE_LOCK xvfb
  ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_FONT_DPI=144;QT_SCALE_FACTOR_ROUNDING_POLICY=Round;TARNWICK_CODEPAGE=65001;XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/runtime;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/app/lsan_xcb.supp")

# The running program as a screen reader finds it over AT-SPI, in both
# languages: every control the keyboard reaches has a distinct name, and the
# preview a name and a description.
# The content dialog too, opened by pressing its button as a screen reader does.
foreach(case "en_US.UTF-8|Symbol preview|Content…" "zh_CN.UTF-8|条码预览|内容…")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 lang)
  list(GET case 1 preview)
  list(GET case 2 content)
  string(SUBSTRING "${lang}" 0 2 suffix)
  add_test(NAME atspi_names_${suffix}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/app/atspi_names.sh $<TARGET_FILE:Tasselgrid> "${preview}" "${content}")
  set_tests_properties(atspi_names_${suffix} PROPERTIES TIMEOUT 120 RESOURCE_LOCK xvfb
    ENVIRONMENT "LANG=${lang};LANGUAGE=;LC_ALL=;LC_MESSAGES=")
endforeach()

# The batch dialog against the tool: the same rows and options make the same
# files; its screenshots stay in screenshots/.
if(TARGET tarnwick)
  add_executable(tst_batch_dialog app/tst_batch_dialog.cpp app/RecordingUserInterface.h)
  set_target_properties(tst_batch_dialog PROPERTIES AUTOMOC ON)
  target_compile_definitions(tst_batch_dialog PRIVATE TARNWICK_TOOL="$<TARGET_FILE:tarnwick>"
    SCREENSHOT_DIR="${CMAKE_CURRENT_BINARY_DIR}/screenshots")
  target_link_libraries(tst_batch_dialog PRIVATE tasselgrid_ui Qt6::Test)
  add_dependencies(tst_batch_dialog tarnwick)
  add_test(NAME tst_batch_dialog COMMAND tst_batch_dialog)
  set_tests_properties(tst_batch_dialog PROPERTIES TIMEOUT 600
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TARNWICK_CODEPAGE=65001;XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/runtime")
endif()
