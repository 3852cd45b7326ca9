# Round trip through real decoders: zxing-cpp and zbar, both in-process.
# The code page is fixed when the library loads, so the one executable is
# registered once per code page, with that code page's rows alone.
find_package(ZXing REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ZBAR REQUIRED IMPORTED_TARGET zbar)

add_executable(tst_decoders_zxing_zbar external/tst_decoders_zxing_zbar.cpp)
# text() as UTF-8 rather than std::wstring.
target_compile_definitions(tst_decoders_zxing_zbar PRIVATE ZX_USE_UTF8)
target_link_libraries(tst_decoders_zxing_zbar PRIVATE test_support GTest::gtest_main ZXing::ZXing PkgConfig::ZBAR)

foreach(codepage 65001 932 936)
  gtest_discover_tests(tst_decoders_zxing_zbar
    TEST_PREFIX "decoders_cp${codepage}."
    TEST_FILTER "CP${codepage}/*"
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "TARNWICK_CODEPAGE=${codepage}" LABELS "decoders")
endforeach()
