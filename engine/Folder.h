#pragma once

#include <string>

// A folder held open, so that later steps reach the names in it through the folder itself: a
// name looked up through it stays in that folder even when the folder is renamed, or another
// folder or a link takes its old name.
class Folder {
public:
    Folder() = default;
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // Opens the folder at path; it need not be readable, only searchable.
    bool Open(const std::string& path);
    int Descriptor() const { return fd_; }
    // The reason of the last failure, for ReasonText.
    int Error() const { return error_; }
    // Puts the names in the folder on the disk, so that a file created or renamed there survives a
    // power loss. A folder that cannot be opened for it, or a file system that cannot flush folders,
    // is let be. False, with Error() set, when the flush fails.
    bool Sync();
    void Close();

private:
    int fd_ = -1;
    int error_ = 0;
};
