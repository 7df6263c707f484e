// Text indentation.
#include "util/indent.h"

#include <cstddef>
#include <sstream>

namespace morvane {

std::string indent(const std::string& text, int count)
{
    // A negative count becomes a huge size, which the string constructor refuses.
    const std::string spaces(static_cast<std::size_t>(count), ' ');
    std::ostringstream out;
    out << spaces;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out << text[i];
        if (text[i] == '\n' && i + 1 < text.size())
            out << spaces;
    }
    return out.str();
}

}  // namespace morvane
