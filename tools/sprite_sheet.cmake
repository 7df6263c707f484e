# Contact sheets of the art, for people to look at: "ninja kelm_sprite_sheet" writes sprites, creatures
# and walls pictures into the build tree's sprite_sheet/ folder (as PNG too when ImageMagick is there).
add_executable(sprite_sheet ${CMAKE_CURRENT_SOURCE_DIR}/sprite_sheet.cpp)
target_link_libraries(sprite_sheet PRIVATE kelm_art kelm_game)

set(kelm_sheet_dir ${CMAKE_BINARY_DIR}/sprite_sheet)
set(kelm_sheet_commands COMMAND sprite_sheet ${KELM_DATA_DIR}/graphics ${kelm_sheet_dir})
find_program(KELM_CONVERT convert)
if(KELM_CONVERT)
  foreach(sheet sprites creatures walls screen title intro)
    list(APPEND kelm_sheet_commands
      COMMAND ${KELM_CONVERT} ${kelm_sheet_dir}/${sheet}.bmp ${kelm_sheet_dir}/${sheet}.png)
  endforeach()
endif()
add_custom_target(kelm_sprite_sheet
  COMMAND ${CMAKE_COMMAND} -E make_directory ${kelm_sheet_dir}
  ${kelm_sheet_commands}
  DEPENDS ${KELM_DATA_DIR}/graphics
  COMMENT "Drawing the contact sheets of the sprites"
  VERBATIM)
