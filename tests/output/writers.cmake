# Bitmap, PNG and SVG writers, read back by ImageMagick, zbar and librsvg.
add_executable(tst_bitmap_svg output/tst_bitmap_svg.cpp)
find_package(Qt6 REQUIRED COMPONENTS Gui)
target_link_libraries(tst_bitmap_svg PRIVATE tarnwick_output Tarnwick Qt6::Gui GTest::gtest)
gtest_discover_tests(tst_bitmap_svg DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "TARNWICK_CODEPAGE=65001")

# The zlib PNG writer that Windows builds use, read by ImageMagick and zbar
# and held to the bytes of libpng's writer.
if(TARGET tarnwick_png_zlib)
  add_executable(tst_png_zlib output/tst_png_zlib.cpp)
  target_link_libraries(tst_png_zlib PRIVATE tarnwick_png_zlib tarnwick_output Tarnwick GTest::gtest_main)
  gtest_discover_tests(tst_png_zlib NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "TARNWICK_CODEPAGE=65001")
endif()
