# Bitmap, PNG and SVG writers, read back by ImageMagick, zbar and librsvg.
add_executable(tst_bitmap_svg output/tst_bitmap_svg.cpp)
find_package(Qt6 REQUIRED COMPONENTS Gui)
target_link_libraries(tst_bitmap_svg PRIVATE tarnwick_output Qt6::Gui GTest::gtest)
gtest_discover_tests(tst_bitmap_svg DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "TARNWICK_CODEPAGE=65001")
