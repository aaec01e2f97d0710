#include "FileIdentity.h"

#include "DescriptorPath.h"
#include "FileIo.h"
#include "PathNames.h"
#include "SystemError.h"
#include "WindowsText.h"

#include <cerrno>
#include <windows.h>

namespace {

// Permission bits mean nothing on Windows; the read-only attribute is shown as the missing write bits.
std::optional<FileIdentity> OfHandle(HANDLE handle) {
    ForgetWindowsError();
    // Pipes, consoles and devices such as NUL are no files on a disk and have no index.
    ::SetLastError(NO_ERROR);
    const DWORD type = ::GetFileType(handle);
    if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) {
        SetErrnoFromWindows(::GetLastError());
        return std::nullopt;
    }
    if (type != FILE_TYPE_DISK)
        return FileIdentity{};
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) {
        SetErrnoFromWindows(::GetLastError());
        return std::nullopt;
    }
    FileIdentity identity;
    identity.device = info.dwVolumeSerialNumber;
    identity.inode = (FileIdentity::Number{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    identity.folder = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    identity.regular = !identity.folder;
    identity.permissions = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
    identity.size = static_cast<off_t>((std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
    // A file deleted while open keeps its name until the last handle closes; it counts as gone.
    FILE_STANDARD_INFO standard{};
    const bool pending =
        ::GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) && standard.DeletePending;
    identity.links = pending ? 0 : info.nNumberOfLinks;
    identity.modified = static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                                  info.ftLastWriteTime.dwLowDateTime);
    return identity;
}

std::optional<FileIdentity> OfPath(const std::string& name, DWORD flags) {
    // No access asked for: the attributes can be read even where the contents cannot.
    const HANDLE handle =
        ::CreateFileW(SystemName(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        SetErrnoFromWindows(::GetLastError());
        return std::nullopt;
    }
    const std::optional<FileIdentity> identity = OfHandle(handle);
    ::CloseHandle(handle);
    return identity;
}

} // namespace

std::optional<FileIdentity> FileIdentity::OfDescriptor(int fd) {
    const HANDLE handle = static_cast<HANDLE>(FileIo::SystemHandle(fd));
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return std::nullopt;
    }
    return OfHandle(handle);
}

std::optional<FileIdentity> FileIdentity::OfName(const std::string& name) {
    return OfPath(name, 0);
}

std::optional<FileIdentity> FileIdentity::OfLink(const std::string& name) {
    return OfPath(name, FILE_FLAG_OPEN_REPARSE_POINT);
}

std::optional<FileIdentity> FileIdentity::At(int folder, const std::string& name, bool followLinks) {
    std::string path = name;
    if (folder != kCurrentFolder) {
        // The folder's long form, which reaches the name in it exactly as given.
        const std::string folderPath = LongPathOfDescriptor(folder);
        if (folderPath.empty()) {
            errno = EBADF;
            return std::nullopt;
        }
        path = name == "." ? folderPath : PathInFolder(folderPath, WindowsName(name));
    }
    return followLinks ? OfName(path) : OfLink(path);
}

// Windows has no umask: a new file has the bits it is given.
mode_t FileIdentity::PermissionsOfNewFile(mode_t mode) {
    return mode;
}

// FAT keeps two seconds, exFAT ten milliseconds; the others keep what they report.
// Windows' own file systems read as written too, but the runs keep the order that is right
// everywhere: the flush first, then the comparison.
bool FileIdentity::ReadsAsWritten(int) {
    return false;
}

std::int64_t FileIdentity::TimeSlackOf(int fd) {
    const HANDLE handle = static_cast<HANDLE>(FileIo::SystemHandle(fd));
    wchar_t system[MAX_PATH + 1] = {};
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
        !::GetVolumeInformationByHandleW(handle, nullptr, 0, nullptr, nullptr, nullptr, system, MAX_PATH + 1))
        return 0;
    const std::wstring name(system);
    return name == L"FAT" || name == L"FAT32" || name == L"exFAT" ? std::int64_t{2} * 10000000 : 0;
}
