#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

// Which file a name or an open stream reaches: two names are the same file when they reach the
// same inode, whatever their text (links, "./name", "dir/../name"). On Windows the volume's serial
// number and the file's index take the place of device and inode.
struct FileIdentity {
#ifdef _WIN32
    using Device = std::uint32_t;
    using Number = std::uint64_t;
#else
    using Device = dev_t;
    using Number = ino_t;
#endif
    Device device = 0;
    Number inode = 0;
    bool regular = false;
    bool folder = false;
    mode_t permissions = 0;    // the permission bits, 07777
    off_t size = 0;            // as the file was when its identity was taken
    std::int64_t modified = 0; // the time of the last change to the contents, in the system's units
    // The names that the file has; 0 once it has been deleted while still open.
    std::uint64_t links = 1;
    bool fifo = false;
    // The owner and group; 0 on Windows, where files have neither.
    std::uint32_t owner = 0;
    std::uint32_t group = 0;

    bool SameFileAs(const FileIdentity& other) const {
        return device == other.device && inode == other.inode;
    }

    // Whether the contents were last changed at the same time as other's, give or take slack
    // (see TimeSlackOf).
    bool ModifiedAsWhen(const FileIdentity& other, std::int64_t slack) const {
        const std::int64_t difference = modified - other.modified;
        return difference <= slack && -difference <= slack;
    }

    static std::optional<FileIdentity> OfDescriptor(int fd);
    // How far apart two readings of an unchanged file's modified time can be, in its units, on the
    // file system of the open file fd: 0 where the system keeps the time it reports, two seconds
    // where the file system keeps coarser times than the system reports until the file leaves
    // its cache (FAT keeps two seconds, exFAT ten milliseconds), or where a driver in user space
    // or a server answers for the file (FUSE, network file systems).
    static std::int64_t TimeSlackOf(int fd);
    // Whether a file on the file system of the open file fd reads, through any descriptor, as it
    // was written the moment a write returns: the kernel's own local file systems, whose page
    // cache is the file. Not where a driver in user space or a server answers for the file
    // (FUSE, network file systems), whose page cache can hold what they were not given.
    static bool ReadsAsWritten(int fd);
    // Follows symbolic links; nothing when the name reaches no file.
    static std::optional<FileIdentity> OfName(const std::string& name);
    // The name itself, not what a symbolic link there points to.
    static std::optional<FileIdentity> OfLink(const std::string& name);
    // Name inside the folder that the descriptor folder has open (kCurrentFolder: the name as given).
    static std::optional<FileIdentity> At(int folder, const std::string& name, bool followLinks);
    // The permission bits that a new file gets from mode under the process's umask.
    static mode_t PermissionsOfNewFile(mode_t mode);
};
