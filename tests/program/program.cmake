# The program core without a toolkit.
tarnwick_test(tst_program_core program/tst_program_core.cpp)
target_link_libraries(tst_program_core PRIVATE tasselgrid_program)
