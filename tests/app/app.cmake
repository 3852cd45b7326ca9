# The desktop program's tests: Qt Test, offscreen, with message boxes, the
# beep and the browser replaced by a recorder. The preview's pictures are read
# back by zxing-cpp.
find_package(Qt6 REQUIRED COMPONENTS Test)
if(NOT TARGET ZXing::ZXing)
  find_package(ZXing REQUIRED)
endif()

foreach(name tst_preview tst_mainform tst_outputs)
  add_executable(${name} app/${name}.cpp app/RecordingUserInterface.h)
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
  target_include_directories(${name} PRIVATE app)
  target_compile_definitions(${name} PRIVATE ZX_USE_UTF8)
  target_link_libraries(${name} PRIVATE tasselgrid_ui Qt6::Test ZXing::ZXing)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TARNWICK_CODEPAGE=65001;XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/runtime")
endforeach()
