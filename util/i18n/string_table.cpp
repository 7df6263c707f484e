// Reading .mo catalogues and looking up translations.
#include "util/i18n/string_table.h"

#include "util/log.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace morvane {
namespace {

constexpr std::uint32_t little_endian_magic = 0x950412DE;
constexpr std::uint32_t big_endian_magic = 0xDE120495;
constexpr std::uint32_t max_strings = 0x0FFFFFFF;

// Where one string lies: its length, then its position.
struct string_slot {
    std::uint32_t length = 0;
    std::uint32_t position = 0;
};

class catalogue_reader {
public:
    catalogue_reader(std::istream& in, bool swapped) : in_(in), swapped_(swapped) {}

    std::uint32_t u32() {
        std::uint32_t value = 0;
        bin_read(in_, value);
        if (!swapped_)
            return value;
        return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
    }

    std::vector<string_slot> slots(std::uint32_t table, std::uint32_t count) {
        in_.seekg(table);
        std::vector<string_slot> result(count);
        for (string_slot& slot : result) {
            slot.length = u32();
            slot.position = u32();
        }
        return result;
    }

    std::string text(const string_slot& slot) {
        std::string bytes(slot.length, '\0');
        in_.seekg(slot.position);
        in_.read(&bytes[0], static_cast<std::streamsize>(bytes.size()));
        return bytes;
    }

private:
    std::istream& in_;
    bool swapped_;
};

std::uint64_t stream_size(std::istream& in) {
    const std::istream::pos_type here = in.tellg();
    in.seekg(0, std::ios::end);
    const std::istream::pos_type end = in.tellg();
    in.seekg(here);
    return end < 0 ? 0 : static_cast<std::uint64_t>(end);
}

bool table_fits(std::uint32_t table, std::uint32_t count, std::uint64_t size) {
    return std::uint64_t{table} + 8 * std::uint64_t{count} <= size;
}

// Strings may share storage (one a suffix of another, or the very same bytes), as the format
// allows, so only their bounds are a rule of the format.
bool strings_inside(const std::vector<string_slot>& slots, std::uint64_t size) {
    return std::all_of(slots.begin(), slots.end(), [size](const string_slot& slot) {
        return std::uint64_t{slot.position} + slot.length <= size;
    });
}

// Each distinct string becomes text of its own in the table, so a small hostile file whose many
// strings each claim most of it would multiply its size. Shared storage lets a real catalogue's
// text add up to many times its file too, so the budget is one that no real catalogue meets:
// min_budget bytes of distinct text, or max_expansion times the input when that is more.
constexpr std::uint64_t max_expansion = 8;
constexpr std::uint64_t min_budget = std::uint64_t{64} << 20;

bool strings_affordable(std::vector<string_slot> slots, std::uint64_t size) {
    std::sort(slots.begin(), slots.end(), [](const string_slot& a, const string_slot& b) {
        return std::make_pair(a.position, a.length) < std::make_pair(b.position, b.length);
    });
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const bool repeated =
            i > 0 && slots[i - 1].position == slots[i].position && slots[i - 1].length == slots[i].length;
        if (!repeated)
            total += slots[i].length;
    }
    return total <= std::max(min_budget, max_expansion * size);
}

void log_malformed(const std::string& reason) {
    log_message(3, "Malformed string table: " + reason);
}

}  // namespace

string_table::string_table() = default;

string_table::string_table(const qstring& language, bin_istream& input) : language_(language) {
    read_catalogue(input);
}

void string_table::read_catalogue(bin_istream& input) {
    std::istream& in = *input.stream;
    std::uint32_t magic = 0;
    bin_read(in, magic);
    if (magic != little_endian_magic && magic != big_endian_magic) {
        log_message(3, "String table missing magic number.");
        return;
    }
    catalogue_reader reader(in, magic == big_endian_magic);
    const std::uint32_t revision = reader.u32();
    if (revision != 0) {
        log_message(3, (boost::format("Unsupported string table version number: %s") %
                        static_cast<std::int32_t>(revision))
                           .str());
        return;
    }
    const std::uint32_t count = reader.u32();
    const std::uint32_t ids_at = reader.u32();
    const std::uint32_t translations_at = reader.u32();
    if (count > max_strings)
        throw std::length_error("string table has too many strings");
    if (!in) {
        log_malformed("header truncated");
        return;
    }
    if (count == 0)
        return;

    const std::uint64_t size = stream_size(in);
    if (!table_fits(ids_at, count, size) || !table_fits(translations_at, count, size)) {
        log_malformed("index past the end of the input");
        return;
    }
    const std::vector<string_slot> ids = reader.slots(ids_at, count);
    const std::vector<string_slot> translations = reader.slots(translations_at, count);
    std::vector<string_slot> all = ids;
    all.insert(all.end(), translations.begin(), translations.end());
    if (!strings_inside(all, size)) {
        log_malformed("strings past the end of the input");
        return;
    }
    if (!strings_affordable(std::move(all), size)) {
        log_message(3, "String table too large: its strings add up to more than " +
                           std::to_string(max_expansion) + " times the input");
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const qstring id(reader.text(ids[i]));
        entries_[id] = qstring(reader.text(translations[i]));
    }
}

const qstring& string_table::translate(const qstring& msgid) const {
    if (msgid.empty())
        return msgid;
    const auto found = entries_.find(msgid);
    return found == entries_.end() ? msgid : found->second;
}

const qstring& string_table::translate(const qstring& msgid, std::uint32_t) const {
    return translate(msgid);
}

const std::string& string_table::translate(const std::string& text) const {
    if (text.empty())
        return text;
    const auto found = entries_.find(qstring(text));
    return found == entries_.end() ? text : found->second.str();
}

}  // namespace morvane
