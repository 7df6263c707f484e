// Pictures made of letters: the title, the intro's bouncing letters and the font.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/art/picture.h"

namespace morvane::kelm::art {

using ArtSet = std::map<std::string, Picture>;

// The title picture "Kelm", from the letter masks (pictures named "letter_K" and so on).
Picture title_picture(const ArtSet& letters);

// One intro letter: its mask, where its top lies in the line (the "baseline" the game places it at,
// in pixels from the line's top) and how far its foot lies below the line's writing line (descenders).
struct IntroLetter {
    std::string mask;
    int top;
    int drop = 0;
};
// The letter pictures, in the given order; each is as tall as its place in the line requires.
std::vector<Picture> intro_letters(const ArtSet& letters, const std::vector<IntroLetter>& order);

// The font: 256 x 256, the glyph of byte c in the 16 x 16 square at ((c & 15) * 16, (c >> 4) * 16);
// every printable ASCII character drawn from an 8 x 8 PSF console font (optionally gzip-compressed)
// at double size, the rest left clear. Throws std::runtime_error when the font cannot be read or has
// no glyph for a printable character.
Picture font_picture(const std::string& psf_path);

}  // namespace morvane::kelm::art
