# The metafile writer: its bytes on their own, and as real renderers draw them.
if(NOT TARGET ZXing::ZXing)
  find_package(ZXing REQUIRED)
endif()

add_executable(tst_metafile ${CMAKE_CURRENT_LIST_DIR}/tst_metafile.cpp)
find_package(Qt6 REQUIRED COMPONENTS Gui)
target_link_libraries(tst_metafile PRIVATE tarnwick_output Tarnwick Qt6::Core GTest::gtest_main)
gtest_discover_tests(tst_metafile TEST_PREFIX "metafile." NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "TARNWICK_CODEPAGE=65001")

# Inkscape, emf2svg (with rsvg-convert) and zbarimg: scripts/install-deps installs them.
set(_metafile_programs INKSCAPE inkscape EMF2SVG emf2svg-conv RSVG_CONVERT rsvg-convert ZBARIMG zbarimg)
while(_metafile_programs)
  list(POP_FRONT _metafile_programs _var _name)
  find_program(${_var}_EXECUTABLE ${_name})
  if(NOT ${_var}_EXECUTABLE)
    message(FATAL_ERROR "${_name} not found: run scripts/install-deps")
  endif()
endwhile()

add_executable(tst_metafile_inkscape_emf2svg ${CMAKE_CURRENT_LIST_DIR}/tst_metafile_inkscape_emf2svg.cpp)
target_compile_definitions(tst_metafile_inkscape_emf2svg PRIVATE
  ZX_USE_UTF8
  INKSCAPE_EXECUTABLE="${INKSCAPE_EXECUTABLE}"
  EMF2SVG_EXECUTABLE="${EMF2SVG_EXECUTABLE}"
  RSVG_CONVERT_EXECUTABLE="${RSVG_CONVERT_EXECUTABLE}"
  ZBARIMG_EXECUTABLE="${ZBARIMG_EXECUTABLE}"
  # Inkscape's preferences and caches go under a home of its own here.
  RENDERER_HOME="${CMAKE_CURRENT_BINARY_DIR}/metafile-home")
target_include_directories(tst_metafile_inkscape_emf2svg PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(tst_metafile_inkscape_emf2svg PRIVATE tarnwick_output Tarnwick Qt6::Gui ZXing::ZXing GTest::gtest)
gtest_discover_tests(tst_metafile_inkscape_emf2svg
  TEST_PREFIX "metafile_inkscape_emf2svg."
  NO_PRETTY_VALUES
  DISCOVERY_TIMEOUT 60
  PROPERTIES LABELS "renderers" ENVIRONMENT "TARNWICK_CODEPAGE=65001")
