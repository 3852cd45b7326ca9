# Bit-exact comparison with nayuki's qrcodegen (Debian libqrcodegencpp-dev):
# the same segments, level, version and mask must give the same modules.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QRCODEGENCPP REQUIRED IMPORTED_TARGET qrcodegencpp)

tarnwick_test(tst_differential_qrcodegen external/tst_differential_qrcodegen.cpp)
target_link_libraries(tst_differential_qrcodegen PRIVATE PkgConfig::QRCODEGENCPP)
