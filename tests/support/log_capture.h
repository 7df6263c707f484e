// A log sink for tests: collects every line logged while it lives, from any thread.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "util/log.h"

namespace morvane::test_support {

// Joins the log only once whole and leaves it before it is taken apart, since background threads
// (the file system's writer, for one) may log at any moment. Every accessor returns a copy taken
// under the sink's own lock.
class log_capture : public logger {
public:
    log_capture() : logger(deferred_registration{}) { attach(); }
    ~log_capture() override { detach(); }

    void write_line(int level, const std::string& line) override {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.emplace_back(level, line);
    }

    // Each line with its level, in logging order; a line is stamp, tag, message and "\n".
    std::vector<std::pair<int, std::string>> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

    std::size_t size() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_.size();
    }

    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }

    // All lines of every level, joined in logging order.
    std::string text() const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::string all;
        for (const auto& line : lines_)
            all += line.second;
        return all;
    }

    // Lines of the level that contain the text.
    int count(int level, const std::string& text) const {
        std::lock_guard<std::mutex> lock(mutex_);
        int n = 0;
        for (const auto& line : lines_) {
            if (line.first == level && line.second.find(text) != std::string::npos)
                ++n;
        }
        return n;
    }

    // Messages of the level: the lines without stamp, tag and line end.
    std::vector<std::string> messages(int level) const {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> result;
        for (const auto& line : lines_) {
            if (line.first != level)
                continue;
            const std::size_t start = line.second.find("] ") + 2;
            result.push_back(line.second.substr(start, line.second.size() - start - 1));
        }
        return result;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int, std::string>> lines_;
};

}  // namespace morvane::test_support
