// Remaining-input checks of the image readers.
#include "util/image/image_input.h"

#include <cstdint>
#include <istream>
#include <string>

namespace morvane {

std::uint64_t remaining_input(std::istream& in) {
    if (!in)
        return 0;
    const std::istream::pos_type here = in.tellg();
    in.seekg(0, std::ios::end);
    const std::istream::pos_type end = in.tellg();
    in.seekg(here);
    if (here < 0 || end < here)
        return 0;
    return static_cast<std::uint64_t>(end - here);
}

void fail_at_end(const bin_istream& input, const std::string& message) {
    // A failed stream reports its position as -1; the end of the input says more.
    input.stream->clear();
    input.stream->seekg(0, std::ios::end);
    input.fail(message);
}

void expect_end_of_input(const bin_istream& input, const std::string& message) {
    std::istream& in = *input.stream;
    if (in.get() == std::istream::traits_type::eof())
        return;
    in.unget();
    input.fail(message);
}

}  // namespace morvane
