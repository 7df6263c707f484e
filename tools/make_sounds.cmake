# The six sound effects under data/kelm/sounds/, synthesised at build time.
add_executable(make_sounds ${CMAKE_CURRENT_SOURCE_DIR}/make_sounds.cpp)
target_link_libraries(make_sounds PRIVATE morvane_image)

set(kelm_sound_files blink.wav crystal.wav ghost.wav boomx1.wav bang.wav fanfar1.wav)
list(TRANSFORM kelm_sound_files PREPEND ${KELM_DATA_DIR}/sounds/ OUTPUT_VARIABLE kelm_sound_outputs)
add_custom_command(
  OUTPUT ${kelm_sound_outputs}
  COMMAND make_sounds ${KELM_DATA_DIR}/sounds
  DEPENDS make_sounds
  COMMENT "Synthesising the sound effects"
  VERBATIM)
list(APPEND KELM_DATA_OUTPUTS ${kelm_sound_outputs})
