// Interned, reference-counted strings: equal texts share one entry, so equality is a pointer test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <boost/container/vector.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/operators.hpp>
#include <boost/smart_ptr/intrusive_ref_counter.hpp>
#include <boost/unordered_map.hpp>
#include <utf8cpp/utf8.h>

namespace morvane {

// Hash of a text as the interning pool computes it: every byte read as a signed 8-bit value, so the
// result does not depend on the platform's char signedness. "" -> 0, "abc" -> 0x6E3DB744.
std::uint32_t qstring_hash(const char* text, std::size_t size);

// One distinct live text. Made only by qstring_pool::intern; freed (and unlinked from the pool)
// when the last qstring holding it goes. The count is atomic; nothing else is.
class qstring_entry
    : public boost::intrusive_ref_counter<qstring_entry, boost::thread_safe_counter> {
public:
    // Entries with refcount 0 and id 0; interning sets the id itself.
    qstring_entry(const std::string& text, std::uint32_t hash);
    qstring_entry(const char* text, std::uint32_t hash);
    ~qstring_entry();
    qstring_entry(const qstring_entry&) = delete;
    qstring_entry& operator=(const qstring_entry&) = delete;

    const std::string text;
    const std::uint32_t hash;
    std::uint32_t id = 0;
};

// Handle one pointer wide on an interned entry. Copies share the entry (atomic count), so copies of
// one qstring may be made and dropped on several threads as long as the last reference is dropped
// where interning happens (the pool has no lock). A moved-from qstring may only be destroyed or
// assigned to.
class qstring : boost::totally_ordered1<qstring> {
public:
    typedef utf8::iterator<std::string::const_iterator> iterator;

    // The empty text (static id 0).
    qstring();
    // The static name of that id, which must be below static_string_count (asserted in debug builds).
    explicit qstring(int static_id);
    qstring(const std::string& text);
    // A null pointer gives the empty text.
    qstring(const char* text);

    const std::string& str() const { return entry_->text; }
    const std::string* operator->() const { return &entry_->text; }
    std::size_t size() const { return entry_->text.size(); }
    // The byte at index, which must be below size() (asserted in debug builds).
    std::uint8_t operator[](std::size_t index) const;
    std::uint32_t hash() const { return entry_->hash; }
    std::uint32_t id() const { return entry_->id; }
    // Only the static entry 0 holds the empty text.
    bool empty() const { return entry_->text.empty(); }

    friend bool operator==(const qstring& a, const qstring& b) { return a.entry_ == b.entry_; }
    // Orders by id, which is unique among live entries.
    friend bool operator<(const qstring& a, const qstring& b) { return a.id() < b.id(); }

    // Validating UTF-8 iterators over the text; reading or advancing over malformed UTF-8 throws
    // utfcpp's exceptions.
    iterator begin() const;
    iterator end() const;

    // The text as a literal between two quote characters, interned: the quote character escaped
    // with a backslash, printable ASCII as it is, line feed as \n, other code points as \xhh, \uhhhh
    // or \Uhhhhhhhh. Raw escapes each non-printable byte as \Xhh without decoding; otherwise the
    // text is decoded as UTF-8 and malformed text throws utfcpp's exception (nothing interned).
    qstring quoted(char quote, bool raw) const;

private:
    friend class qstring_pool;
    explicit qstring(qstring_entry* entry) : entry_(entry) {}

    boost::intrusive_ptr<qstring_entry> entry_;
};

// The cached hash: the hash of every map keyed by qstrings (found by Boost's and by std::hash).
inline std::size_t hash_value(const qstring& q) {
    return q.hash();
}

// a's text, "_", b's text, interned (also when either is empty).
qstring qstring_join(const qstring& a, const qstring& b);
// a's text followed by b's; an empty side gives the other side itself without interning.
qstring qstring_concat(const qstring& a, const qstring& b);

// The process-wide interning table. Created on first use (before main, by this module's static
// initialisation), never destroyed, never locked: interning and dropping last references belong to
// one thread.
class qstring_pool {
public:
    // The pool; its first call builds it and interns the static names, logging
    // "Initializing static strings..." at level 1.
    static qstring_pool& instance();

    // The qstring of the text, a new entry with the next id when no live entry holds it. Throws
    // std::bad_alloc and then leaves the pool unchanged.
    qstring intern(const std::string& text);

    qstring_pool(const qstring_pool&) = delete;
    qstring_pool& operator=(const qstring_pool&) = delete;

private:
    friend class qstring;
    friend class qstring_entry;

    struct identity_hash {
        std::size_t operator()(std::uint32_t h) const { return h; }
    };

    qstring_pool();
    // Logs "Initializing static strings..." and interns the static names in id order.
    void intern_static_strings();
    // Removes the dying entry's node from the index.
    void unlink(const qstring_entry* entry);

    boost::unordered_multimap<std::uint32_t, qstring_entry*, identity_hash> index;
    boost::container::vector<qstring> statics;
    std::uint32_t next_id = 0;
};

}  // namespace morvane

namespace std {
template <>
struct hash<morvane::qstring> {
    std::size_t operator()(const morvane::qstring& q) const { return q.hash(); }
};
}  // namespace std
