// The game's sprite file: images one after another, each a 16-byte header (width and height big-endian at
// bytes 12 to 15) and 16-bit little-endian 5-5-5 pixels, 0x8000 meaning transparent.
#pragma once

#include <string>
#include <vector>

#include "tools/art/picture.h"

namespace morvane::kelm::art {

// The 16-bit value of a colour: 5 bits per channel, the low 3 bits of each dropped; 0x8000 for clear.
unsigned sprite_pixel(Colour c);
// The colour the game shows for a 16-bit value (each 5-bit channel in the top of its byte).
Colour sprite_colour(unsigned v);

// Writes the pictures as a sprite file. Throws std::runtime_error when the file cannot be written or
// a picture is larger than 65535 pixels a side.
void write_sprite_file(const std::string& path, const std::vector<Picture>& pictures);
// Reads every whole image of a sprite file. Throws std::runtime_error when it cannot be opened or ends
// inside an image.
std::vector<Picture> read_sprite_file(const std::string& path);

}  // namespace morvane::kelm::art
