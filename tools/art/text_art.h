// Pixel art written as characters: a file of colour tables and named pictures, read into pictures.
#pragma once

#include <map>
#include <string>

#include "tools/art/picture.h"

namespace morvane::kelm::art {

// Reads a text-art file:
//   # a comment             (only between blocks; a blank line ends a block)
//   colours                 starts a colour table (replacing the last one); each line below is
//   K 101820                a character and a colour in hexadecimal, or "clear"
//
//   picture NAME            starts a picture; each line below, up to a blank line, is a row of
//   ..KK..                  characters from the colour table ("#" too)
// Every row of a picture has the first row's length. Throws std::runtime_error naming the file and
// line for an unknown character, a ragged row, a repeated name or a file that cannot be read.
std::map<std::string, Picture> read_text_art(const std::string& path);

// The named picture of a set; throws std::runtime_error when it is missing.
const Picture& art_picture(const std::map<std::string, Picture>& set, const std::string& name);

}  // namespace morvane::kelm::art
