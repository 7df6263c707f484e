# The sprite file data/kelm/graphics, drawn at build time from the text art in data/sprites/ and the
# shapes in tools/art/. The font's glyph shapes come from an 8 x 8 console font of Debian's
# console-setup-linux package.
set(KELM_CONSOLE_FONT /usr/share/consolefonts/Lat15-VGA8.psf.gz
    CACHE FILEPATH "8 x 8 PSF console font that gives the game's font its glyph shapes")

add_executable(make_graphics ${CMAKE_CURRENT_SOURCE_DIR}/make_graphics.cpp)
target_link_libraries(make_graphics PRIVATE kelm_art kelm_game)

file(GLOB kelm_sprite_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/sprites/*.txt)
add_custom_command(
  OUTPUT ${KELM_DATA_DIR}/graphics
  COMMAND make_graphics ${CMAKE_SOURCE_DIR}/data/sprites ${KELM_CONSOLE_FONT} ${KELM_DATA_DIR}/graphics
  DEPENDS make_graphics ${kelm_sprite_sources} ${KELM_CONSOLE_FONT}
  COMMENT "Drawing the sprites"
  VERBATIM)
list(APPEND KELM_DATA_OUTPUTS ${KELM_DATA_DIR}/graphics)
