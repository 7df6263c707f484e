# print_map: prints the built-in maps as text for review. It makes no game data.
add_executable(print_map ${CMAKE_CURRENT_LIST_DIR}/print_map.cpp)
target_link_libraries(print_map PRIVATE kelm_game)
