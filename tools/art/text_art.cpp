// Reading pixel art written as characters.
#include "tools/art/text_art.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace morvane::kelm::art {

namespace {

// Carries the file name and the current line number so every parse error says where it happened;
// the read loop advances line_number.
struct Reader {
    std::string path;
    int line_number = 0;

    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error(path + ":" + std::to_string(line_number) + ": " + what);
    }
};

// Accepts exactly six hex digits in either case, so "1A2b3C" becomes 0x1A2B3C; six digits fit in
// 24 bits, so a parsed value never equals clear, which must be spelled out.
Colour parse_colour(const Reader& reader, const std::string& text) {
    if (text == "clear") return clear;
    if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        reader.fail("bad colour '" + text + "'");
    return Colour(std::stoul(text, nullptr, 16));
}

}  // namespace

std::map<std::string, Picture> read_text_art(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    Reader reader{path};
    std::map<std::string, Picture> pictures;
    std::map<char, Colour> colours;
    enum { none, colour_table, rows } mode = none;
    std::string name;
    std::vector<std::string> picture_rows;

    // Builds the picture from the collected rows with the current colour table; it is called
    // before each new block, at blank lines and at end of file, so a last picture without a
    // trailing blank line is still stored. colours.at cannot throw here because every character
    // was checked when its row was read.
    const auto finish = [&] {
        if (mode != rows) return;
        // A "picture" line followed at once by a blank line or another keyword fails here,
        // reported at that later line.
        if (picture_rows.empty()) reader.fail("picture '" + name + "' has no rows");
        Picture p(int(picture_rows[0].size()), int(picture_rows.size()));
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) p.set(x, y, colours.at(picture_rows[y][x]));
        pictures.emplace(name, std::move(p));
        picture_rows.clear();
    };

    std::string line;
    while (std::getline(in, line)) {
        ++reader.line_number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Comments are recognised only between blocks; inside a table or picture a '#' line is an
        // entry or a row, which lets '#' be a pixel character.
        if (mode == none && !line.empty() && line[0] == '#') continue;
        std::istringstream words(line);
        std::string first;
        words >> first;
        // A blank or whitespace-only line ends the block, so a picture row made only of spaces
        // also ends it; a row whose first word is "colours" or "picture" is taken as a keyword.
        if (first.empty()) {
            finish();
            mode = none;
        } else if (first == "colours") {
            finish();
            colours.clear();
            mode = colour_table;
        } else if (first == "picture") {
            finish();
            if (!(words >> name)) reader.fail("picture without a name");
            // finish() ran first, so the picture just ended is already in the map and is counted
            // here.
            if (pictures.count(name)) reader.fail("picture '" + name + "' named twice");
            mode = rows;
        } else if (mode == colour_table) {
            std::string value;
            // The key must be a single character; anything after the colour is ignored.
            if (first.size() != 1 || !(words >> value)) reader.fail("expected a character and a colour");
            colours[first[0]] = parse_colour(reader, value);
        } else if (mode == rows) {
            // The first row fixes the width; leading and trailing spaces count toward a row's
            // length.
            if (!picture_rows.empty() && line.size() != picture_rows[0].size())
                reader.fail("row of " + std::to_string(line.size()) + " characters in a picture " +
                            std::to_string(picture_rows[0].size()) + " wide");
            for (char c : line)
                if (!colours.count(c)) reader.fail(std::string("character '") + c + "' has no colour");
            picture_rows.push_back(line);
        } else {
            reader.fail("unexpected '" + first + "'");
        }
    }
    finish();
    return pictures;
}

// Returns a reference into the set, valid while the set lives and the entry is not erased.
const Picture& art_picture(const std::map<std::string, Picture>& set, const std::string& name) {
    const auto found = set.find(name);
    if (found == set.end()) throw std::runtime_error("no picture named '" + name + "'");
    return found->second;
}

}  // namespace morvane::kelm::art
