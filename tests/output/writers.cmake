# Bitmap, PNG and SVG writers, read back by ImageMagick, zbar and librsvg.
add_executable(tst_bitmap_svg output/tst_bitmap_svg.cpp)
find_package(Qt6 REQUIRED COMPONENTS Gui)
target_link_libraries(tst_bitmap_svg PRIVATE tarnwick_output Tarnwick Qt6::Gui GTest::gtest)
gtest_discover_tests(tst_bitmap_svg DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "TARNWICK_CODEPAGE=65001")

# Our PNG writer read back by libpng, pngcheck, ImageMagick and zbar, and its
# checksums against zlib's (linked here only, never into the writer).
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)
add_executable(tst_png output/tst_png.cpp)
target_link_libraries(tst_png PRIVATE tarnwick_output Tarnwick PNG::PNG ZLIB::ZLIB GTest::gtest_main)
gtest_discover_tests(tst_png NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "TARNWICK_CODEPAGE=65001")

# PDF, EPS and the print-ready settings (quiet zone, colours, transparency)
# read back by qpdf, poppler, Ghostscript, librsvg, ImageMagick and zbar.
add_executable(tst_page_outputs output/tst_page_outputs.cpp)
target_link_libraries(tst_page_outputs PRIVATE tarnwick_output Tarnwick Qt6::Gui GTest::gtest)
gtest_discover_tests(tst_page_outputs DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "TARNWICK_CODEPAGE=65001")
