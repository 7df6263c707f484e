# The six title-screen demos data/kelm/demo0 to demo5, recorded at build time by the game's own
# level and recording code under a scripted autopilot. The seed is fixed, so the same sources
# always give the same files; any change to the game re-records them. demo_records.txt beside the
# data folder tells the replay test what each recording run reached.
set(KELM_DEMO_SEED 1 CACHE STRING "Seed of the random numbers the demos are recorded with")

add_executable(record_demos ${CMAKE_CURRENT_LIST_DIR}/record_demos.cpp
                            ${CMAKE_CURRENT_LIST_DIR}/autopilot.cpp)
target_link_libraries(record_demos PRIVATE kelm_game)

set(kelm_demo_files demo0 demo1 demo2 demo3 demo4 demo5)
list(TRANSFORM kelm_demo_files PREPEND ${KELM_DATA_DIR}/ OUTPUT_VARIABLE kelm_demo_outputs)
set(kelm_demo_summary ${CMAKE_BINARY_DIR}/demo_records.txt)
add_custom_command(
  OUTPUT ${kelm_demo_outputs} ${kelm_demo_summary}
  COMMAND record_demos ${KELM_DATA_DIR} ${kelm_demo_summary} ${KELM_DEMO_SEED}
          ${CMAKE_CURRENT_BINARY_DIR}/record_demos_home
  DEPENDS record_demos
  COMMENT "Recording the title-screen demos"
  VERBATIM)
list(APPEND KELM_DATA_OUTPUTS ${kelm_demo_outputs} ${kelm_demo_summary})
