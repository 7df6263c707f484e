// Interning pool (with the static names it interns first), hashing, quoting, qstring operations.
#include "util/qstring.h"

#include <cassert>
#include <sstream>

#include <boost/format.hpp>

#include "util/log.h"
#include "util/static_strings.h"

namespace morvane {

namespace {

// Set when the pool starts being built, so an entry dying inside the pool's own construction (a
// failed build) or during exit reaches the pool without calling instance() again.
qstring_pool* live_pool = nullptr;

std::uint32_t rotate_left(std::uint32_t value, int bits) {
    return (value << bits) | (value >> (32 - bits));
}

void write_escaped(std::ostream& out, std::uint32_t c, char quote, bool raw) {
    const std::uint32_t quote_value =
        static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(quote)));
    if (c == quote_value) {
        out << '\\' << static_cast<char>(c);
        return;
    }
    if (c >= 32 && c <= 126) {
        out << static_cast<char>(c);
        return;
    }
    if (c == 10) {
        out << "\\n";
        return;
    }
    const char* format = raw ? "\\X%02x" : "\\x%02x";
    if (c > 0xFFFF)
        format = "\\U%08x";
    else if (c > 0xFF)
        format = "\\u%04x";
    out << boost::format(format) % c;
}

}  // namespace

// Keeps the pool (and with it the static table and its log line) built before main.
const qstring empty_qstring;

std::uint32_t qstring_hash(const char* text, std::size_t size) {
    std::uint32_t h = 0;
    for (std::size_t i = 0; i < size; ++i) {
        std::int32_t byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80)
            byte -= 0x100;
        std::uint32_t k = static_cast<std::uint32_t>(byte);
        k *= 0xCC9E2D51u;
        k = rotate_left(k, 15);
        k *= 0x1B873593u;
        h ^= k;
        h = rotate_left(h, 13);
        h = h * 5 + 0xE6546B64u;
    }
    return h;
}

qstring_entry::qstring_entry(const std::string& text, std::uint32_t hash) : text(text), hash(hash) {}

qstring_entry::qstring_entry(const char* text, std::uint32_t hash) : text(text), hash(hash) {}

qstring_entry::~qstring_entry() {
    if (live_pool != nullptr)
        live_pool->unlink(this);
}

qstring::qstring() : entry_(qstring_pool::instance().statics.front().entry_) {}

qstring::qstring(int static_id) {
    const qstring_pool& pool = qstring_pool::instance();
    assert(static_id >= 0 && static_cast<std::size_t>(static_id) < static_string_count);
    entry_ = pool.statics[static_cast<std::size_t>(static_id)].entry_;
}

qstring::qstring(const std::string& text) : qstring(qstring_pool::instance().intern(text)) {}

qstring::qstring(const char* text)
    : qstring(text == nullptr ? qstring() : qstring_pool::instance().intern(text)) {}

std::uint8_t qstring::operator[](std::size_t index) const {
    assert(index < size());
    return static_cast<std::uint8_t>(entry_->text[index]);
}

qstring::iterator qstring::begin() const {
    const std::string& text = entry_->text;
    return iterator(text.begin(), text.begin(), text.end());
}

qstring::iterator qstring::end() const {
    const std::string& text = entry_->text;
    return iterator(text.end(), text.begin(), text.end());
}

qstring qstring::quoted(char quote, bool raw) const {
    const std::string& text = entry_->text;
    std::ostringstream out;
    out << quote;
    if (raw) {
        for (const char byte : text)
            write_escaped(out, static_cast<unsigned char>(byte), quote, true);
    } else {
        auto it = text.begin();
        while (it != text.end())
            write_escaped(out, utf8::next(it, text.end()), quote, false);
    }
    out << quote;
    return qstring_pool::instance().intern(out.str());
}

qstring qstring_join(const qstring& a, const qstring& b) {
    return qstring_pool::instance().intern(a.str() + "_" + b.str());
}

qstring qstring_concat(const qstring& a, const qstring& b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return qstring_pool::instance().intern(a.str() + b.str());
}

qstring_pool& qstring_pool::instance() {
    // Never deleted: qstrings released by other units' static destructors still need it.
    static qstring_pool* const pool = new qstring_pool();
    return *pool;
}

qstring qstring_pool::intern(const std::string& text) {
    const std::uint32_t h = qstring_hash(text.data(), text.size());
    const auto candidates = index.equal_range(h);
    for (auto it = candidates.first; it != candidates.second; ++it) {
        if (it->second->text == text)
            return qstring(it->second);
    }
    // Owned by the qstring from here on, so a failed insert frees it again.
    qstring fresh(new qstring_entry(text, h));
    index.emplace(h, fresh.entry_.get());
    fresh.entry_->id = next_id++;
    return fresh;
}

void qstring_pool::unlink(const qstring_entry* entry) {
    const auto candidates = index.equal_range(entry->hash);
    for (auto it = candidates.first; it != candidates.second; ++it) {
        if (it->second == entry) {
            index.erase(it);
            return;
        }
    }
}

qstring_pool::qstring_pool() {
    live_pool = this;
    intern_static_strings();
}

void qstring_pool::intern_static_strings() {
    log_message(1, "Initializing static strings...");
    statics.reserve(static_string_count);
    // Called on the pool being built: instance() is still running its first call. The pool starts
    // empty and the names differ, so each name's id is its row.
    for (const char* name : static_strings)
        statics.push_back(intern(name));
}

}  // namespace morvane
