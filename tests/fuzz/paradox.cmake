# The Paradox reader under libFuzzer (clang only; TAVO_FUZZ instruments every
# library). Seeds: `sementes_paradox DIR`, then `fuzz_paradox DIR` for as long
# as wanted (-max_total_time=300 for five minutes).
add_executable(fuzz_paradox ${CMAKE_CURRENT_LIST_DIR}/fuzz_paradox.cpp)
target_link_libraries(fuzz_paradox PRIVATE tavo_exchange)
target_link_options(fuzz_paradox PRIVATE -fsanitize=fuzzer)

add_executable(sementes_paradox ${CMAKE_CURRENT_LIST_DIR}/sementes_paradox.cpp)
target_link_libraries(sementes_paradox PRIVATE tavo_exchange)
