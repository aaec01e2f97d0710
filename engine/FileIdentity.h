#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

// Which file a name or an open stream reaches: two names are the same file when they reach the
// same inode, whatever their text (links, "./name", "dir/../name").
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool regular = false;

    bool SameFileAs(const FileIdentity& other) const { return device == other.device && inode == other.inode; }

    static std::optional<FileIdentity> OfDescriptor(int fd);
    // Follows symbolic links; nothing when the name reaches no file.
    static std::optional<FileIdentity> OfName(const std::string& name);
};
