// Several archives layered into one: searched in the order added, written to the first directory.
#pragma once

#include <string>

#include <boost/container/vector.hpp>
#include <boost/shared_ptr.hpp>

#include "util/fs/archive.h"

namespace morvane {
namespace fs {

// Packed and directory archives searched in the order they were added; the first directory
// archive added takes every write. remove and rename are refused, flush does nothing and
// open_streambuf reads through `read`, as for any archive. No lock of its own: adding members
// while other threads use it is not supported; otherwise as safe as its members.
class compound_archive : public archive {
public:
    compound_archive() = default;

    // Adds the packed archive at the UTF-8 path when it opens; false (its failure logged by the
    // packed archive) when it does not.
    bool add_res_archive(const std::string& path);
    // Adds a directory archive on the directory; the first one added becomes the write target.
    void add_dir_archive(const std::string& directory);

    using archive::read;
    // From the first member that has the name; file_not_found when none has it. Any other failure
    // of a member (a digest or decompression error) ends the search and passes out.
    void read(const std::string& name, std::string& out) override;
    // Queued on the write target; without one, the refusal line of any archive.
    void write(const std::string& name, const std::string& data) override;
    bool exists(const std::string& name) override;
    // Names from every member that begin with prefix, each once, in bytewise order.
    name_list list_prefix(const std::string& prefix) override;

private:
    boost::container::vector<boost::shared_ptr<archive>> members_;
    boost::shared_ptr<archive> write_target_;
};

}  // namespace fs
}  // namespace morvane
