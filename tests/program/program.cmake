# The program core without a toolkit.
tarnwick_test(tst_program_core program/tst_program_core.cpp)
target_link_libraries(tst_program_core PRIVATE tasselgrid_program)

# The names of save dialogs, which both programs follow.
tarnwick_test(tst_save_names program/tst_save_names.cpp)
target_link_libraries(tst_save_names PRIVATE tasselgrid_program)
