// Fuzz target: the packed-archive reader on arbitrary file contents, reading every member.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "util/exception.h"
#include "util/fs/res_archive.h"

namespace {

// Keeps the reader's refusals off the standard error stream while fuzzing.
struct quiet_logs {
    quiet_logs() { std::cerr.setstate(std::ios_base::badbit); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const quiet_logs quiet;
    using morvane::fs::res_archive;
    res_archive archive(new std::stringbuf(std::string(reinterpret_cast<const char*>(data), size),
                                           std::ios_base::in));
    if (!archive.is_open()) {
        return 0;
    }
    for (const std::string& name : archive.list_prefix("")) {
        try {
            archive.read(name);
        } catch (const morvane::data_error&) {
            // Damaged members are reported, which is all that is asked.
        }
    }
    return 0;
}
