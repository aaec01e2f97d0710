#include "FileIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace {

FileIdentity FromStat(const struct stat& info) {
    return {info.st_dev,
            info.st_ino,
            S_ISREG(info.st_mode),
            S_ISDIR(info.st_mode),
            info.st_mode & 07777,
            info.st_size,
            std::int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec,
            static_cast<std::uint64_t>(info.st_nlink),
            S_ISFIFO(info.st_mode),
            info.st_uid,
            info.st_gid};
}

} // namespace

std::optional<FileIdentity> FileIdentity::OfDescriptor(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    return FromStat(info);
}

std::int64_t FileIdentity::TimeSlackOf(int fd) {
    struct statfs system {};
    if (::fstatfs(fd, &system) != 0)
        return 0;
    switch (static_cast<unsigned long>(system.f_type)) {
    case 0x4d44:     // FAT
    case 0x2011bab0: // exFAT
    case 0x5346544e: // NTFS
    case 0x7366746e: // NTFS (ntfs3)
    case 0x65735546: // FUSE
    case 0x6969:     // NFS
    case 0xff534d42: // CIFS
    case 0xfe534d42: // SMB2
        return std::int64_t{2} * 1000000000;
    default:
        return 0;
    }
}

bool FileIdentity::ReadsAsWritten(int fd) {
    struct statfs system {};
    if (::fstatfs(fd, &system) != 0)
        return false;
    switch (static_cast<unsigned long>(system.f_type)) {
    case 0xef53:     // ext2, ext3, ext4
    case 0x58465342: // XFS
    case 0x9123683e: // btrfs
    case 0x01021994: // tmpfs
    case 0xf2f52010: // F2FS
    case 0xca451a4e: // bcachefs
    case 0x794c7630: // overlayfs
        return true;
    default:
        return false;
    }
}

std::optional<FileIdentity> FileIdentity::OfName(const std::string& name) {
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0)
        return std::nullopt;
    return FromStat(info);
}

std::optional<FileIdentity> FileIdentity::OfLink(const std::string& name) {
    struct stat info {};
    if (::lstat(name.c_str(), &info) != 0)
        return std::nullopt;
    return FromStat(info);
}

std::optional<FileIdentity> FileIdentity::At(int folder, const std::string& name, bool followLinks) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, followLinks ? 0 : AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return FromStat(info);
}

mode_t FileIdentity::PermissionsOfNewFile(mode_t mode) {
    const mode_t mask = ::umask(077);
    ::umask(mask);
    return mode & ~mask;
}
