#include "FileAttributes.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kAccessList[] = "system.posix_acl_access";

// The names that are never carried over: a capability is a privilege that only the file it was
// given to has, and a default ACL belongs to folders.
bool Carried(const std::string& name) {
    return name != "security.capability" && name != "system.posix_acl_default";
}

// An attribute's value, through a descriptor that reads it: the file's own, or /proc's path to an
// O_PATH descriptor where the file itself cannot be opened for reading.
struct Source {
    int fd = -1;
    std::string path; // set where fd is a path descriptor

    ssize_t List(char* names, std::size_t size) const {
        return path.empty() ? ::flistxattr(fd, names, size) : ::listxattr(path.c_str(), names, size);
    }
    ssize_t Get(const char* name, void* value, std::size_t size) const {
        return path.empty() ? ::fgetxattr(fd, name, value, size) : ::getxattr(path.c_str(), name, value, size);
    }
};

template <typename Read> bool ReadGrowing(Read read, std::vector<char>& into) {
    for (std::size_t size = 256; size <= (std::size_t{1} << 24); size *= 4) {
        into.resize(size);
        const ssize_t got = read(into.data(), into.size());
        if (got >= 0) {
            into.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
    return false;
}

// The stored form of an access control list: a 4-byte version, then 8 bytes an entry: tag,
// permissions (4 read, 2 write, 1 run) and the user's or group's number.
constexpr std::uint16_t kNamedUser = 0x02;
constexpr std::uint16_t kNamedGroup = 0x08;

std::uint16_t Get16(const char* at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(at[0]) | (static_cast<unsigned char>(at[1]) << 8));
}
std::uint32_t Get32(const char* at) {
    return Get16(at) | (static_cast<std::uint32_t>(Get16(at + 2)) << 16);
}

// Takes read away from the named users and groups whom the source does not let read.
void NarrowReading(std::vector<char>& list, const FileIdentity& source) {
    if ((source.permissions & 04) != 0)
        return; // everyone may read the source
    for (std::size_t at = 4; at + 8 <= list.size(); at += 8) {
        const std::uint16_t tag = Get16(&list[at]);
        const std::uint32_t id = Get32(&list[at + 4]);
        const bool reads = (tag == kNamedUser && id == source.owner && (source.permissions & 0400) != 0) ||
                           (tag == kNamedGroup && id == source.group && (source.permissions & 040) != 0);
        if ((tag == kNamedUser || tag == kNamedGroup) && !reads)
            list[at + 2] = static_cast<char>(static_cast<unsigned char>(list[at + 2]) & ~4u);
    }
}

} // namespace

bool CarryAttributes(int folder, const std::string& name, const FileIdentity& replaced, int to,
                     const FileIdentity& source, int& error) {
    struct stat now {};
    if (::fstat(to, &now) != 0) {
        error = errno;
        return false;
    }
    if ((now.st_uid != replaced.owner || now.st_gid != replaced.group) &&
        ::fchown(to, replaced.owner, replaced.group) != 0) {
        error = errno;
        return false;
    }
    Source from;
    from.fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (from.fd < 0) {
        from.fd = ::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        from.path = "/proc/self/fd/" + std::to_string(from.fd);
    }
    if (from.fd < 0)
        return true; // gone meanwhile: nothing to carry over
    struct stat found {};
    std::vector<char> names;
    if (::fstat(from.fd, &found) == 0 && found.st_dev == replaced.device && found.st_ino == replaced.inode &&
        ReadGrowing([&](char* into, std::size_t size) { return from.List(into, size); }, names)) {
        for (std::size_t at = 0; at < names.size();) {
            const std::string attribute(&names[at]);
            at += attribute.size() + 1;
            std::vector<char> value;
            if (!Carried(attribute) ||
                !ReadGrowing([&](char* into, std::size_t size) { return from.Get(attribute.c_str(), into, size); },
                             value))
                continue;
            if (attribute == kAccessList)
                NarrowReading(value, source);
            ::fsetxattr(to, attribute.c_str(), value.data(), value.size(), 0);
        }
    }
    ::close(from.fd);
    return true;
}
