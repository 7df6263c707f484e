// A standard stream that owns and deletes the stream buffer it reads or writes.
#pragma once

#include <istream>
#include <ostream>
#include <streambuf>

namespace morvane {
namespace fs {

// S is std::istream or std::ostream. The stream is the sole owner of its buffer (which may be
// null: the stream is then bad, and every operation fails without touching any file).
template <class S>
class generic_stream : public S {
public:
    explicit generic_stream(std::streambuf* buffer = nullptr) : S(buffer), buffer_(buffer) {}

    ~generic_stream() override {
        this->rdbuf(nullptr);
        delete buffer_;
    }

    generic_stream(const generic_stream&) = delete;
    generic_stream& operator=(const generic_stream&) = delete;

    // Deletes the current buffer and adopts the new one; the state becomes good for a buffer and
    // bad for null.
    void reset(std::streambuf* buffer) {
        this->rdbuf(nullptr);
        delete buffer_;
        buffer_ = buffer;
        this->rdbuf(buffer_);
    }

private:
    std::streambuf* buffer_;
};

}  // namespace fs
}  // namespace morvane
