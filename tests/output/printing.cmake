# Printing through a real spooler: a private cupsd with a cups-pdf queue, the
# print button pressed offscreen, and the PDF read back by pdftoppm and zbarimg.
# Needs root (cups-pdf runs only as root); skips otherwise or without the tools.
find_package(Qt6 REQUIRED COMPONENTS Test)

add_executable(tst_print_cups app/tst_print_cups.cpp app/RecordingUserInterface.h)
set_target_properties(tst_print_cups PROPERTIES AUTOMOC ON)
target_include_directories(tst_print_cups PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(tst_print_cups PRIVATE tasselgrid_ui Qt6::Test)

add_test(NAME print_cups_pdf COMMAND ${CMAKE_CURRENT_LIST_DIR}/print_cups_pdf.sh $<TARGET_FILE:tst_print_cups>)
set_tests_properties(print_cups_pdf PROPERTIES
  TIMEOUT 110
  SKIP_RETURN_CODE 77
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TARNWICK_CODEPAGE=65001")
