// Files in the making: each writer's own, beside the file it will replace, so that a rename over
// that file stays atomic and no two writers share one; and the lock that tells a live writer's
// file from one left behind by a writer that has ended.
#pragma once

#include <string>

namespace morvane {

// A new, empty file of its own beside path, named "<path>.new.morvane-tmp.<process id>.<count>",
// created exclusively and locked (flock) for as long as this object lives. The lock, not the
// process id, is the proof that a writer still works on the file: it holds across PID namespaces
// and ends with the writer, however that ends. Only the name part after path is the scheme's own.
class temporary_file {
public:
    // Tries fresh names while a name is taken, at most 100 times. On failure error() tells why.
    // On a file system without locks the file is made all the same, unlocked (and then never
    // counts as left over, see remove_stale_temporaries).
    explicit temporary_file(const std::string& path);
    // Closes what is still open, so the lock ends; the file itself stays where it is.
    ~temporary_file();
    temporary_file(const temporary_file&) = delete;
    temporary_file& operator=(const temporary_file&) = delete;

    // 0 when the file was made, else the errno of the last attempt.
    int error() const { return error_; }
    // The file's name (the last one tried, when it could not be made).
    const std::string& name() const { return name_; }
    // The name of a second file of this writer, for the backup of the old file: name() + ".bak".
    // It counts as in use while this file is locked, and as left over once it is not.
    std::string companion_name() const { return name_ + ".bak"; }

    // The descriptor for writing, opened write-only, which the caller now owns and must close;
    // closing it keeps the lock, which lives on a descriptor of its own. -1 once handed out or
    // when the file was not made.
    int release_descriptor();

private:
    std::string name_;
    int error_ = 0;
    int descriptor_ = -1;
    int lock_ = -1;
};

// Removes the files in the making of path (the temporary_file names made for path and their
// companions) that their writers have left: those no one holds locked. Files of live writers, in
// this process or any other, anything else beside path (files of users with similar names
// included), directories and links stay. Best effort: what cannot be listed, opened, locked or
// removed stays.
void remove_stale_temporaries(const std::string& path);

// The folder that holds path: the text before its last "/", or "." when there is none.
std::string folder_of(const std::string& path);

// Forces the entries of the folder that holds path to the disk, so that a file just renamed into
// it keeps its name after a power cut. Answers 0, or the errno of the failed open or fsync.
int sync_folder_of(const std::string& path);

// Gives the open file the permission bits of the existing file original (following links), so a
// private file stays private. Answers 0, also when original does not exist, or fchmod's errno.
int take_permissions(int descriptor, const std::string& original);

// Whether a take_permissions error means the file system keeps no permission bits (vfat, some
// network file systems): then the content matters more than its mode.
bool permissions_refused(int error);

}  // namespace morvane
