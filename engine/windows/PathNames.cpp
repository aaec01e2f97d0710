#include "PathNames.h"

#include "SystemError.h"
#include "WindowsText.h"

#include <cerrno>
#include <windows.h>

namespace {

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Names that the system takes as they are: the long form and the device namespace.
bool IsSystemForm(const std::wstring& name) {
    return StartsWith(name, L"\\\\?\\") || StartsWith(name, L"\\\\.\\");
}

// GetFullPathNameW at any length; empty, with the system's error code, when it refuses the name.
std::wstring FullWideName(const std::wstring& name, DWORD& error) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(name.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) {
            error = ::GetLastError() != NO_ERROR ? ::GetLastError() : ERROR_INVALID_NAME;
            return {};
        }
        if (length < full.size()) {
            full.resize(length);
            return full;
        }
        // Too small a buffer: the answer is the size needed (with the closing null, though Wine
        // leaves it out past MAX_PATH).
        full.resize(length + 1);
    }
}

// The system's answer for a handle in its long form: "\\?\C:\..." or "\\?\UNC\server\...". Empty when
// it has none; GetLastError then tells why (ERROR_MORE_DATA: Wine, for a name past MAX_PATH).
std::wstring LongWidePathOfHandle(void* handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetFinalPathNameByHandleW(static_cast<HANDLE>(handle), path.data(), static_cast<DWORD>(path.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(length + 1);
    }
}

} // namespace

std::string FullName(const std::string& name) {
    ForgetWindowsError();
    DWORD error = ERROR_INVALID_NAME;
    const std::wstring full = name.empty() ? std::wstring() : FullWideName(WideFromUtf8(name), error);
    if (full.empty())
        SetErrnoFromWindows(error);
    return Utf8FromWide(full);
}

std::wstring SystemName(const std::string& name) {
    const std::wstring wide = WideFromUtf8(name);
    if (wide.empty() || IsSystemForm(wide))
        return wide;
    DWORD error = 0;
    const std::wstring full = FullWideName(wide, error);
    // A name that the system cannot make full is handed on as it is, to fail with its own reason.
    if (full.empty() || IsSystemForm(full))
        return full.empty() ? wide : full;
    if (StartsWith(full, L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\')
        return L"\\\\?\\" + full;
    return full;
}

std::string LongPathOfHandle(void* handle) {
    return Utf8FromWide(LongWidePathOfHandle(handle));
}

std::string WindowsName(const std::string& name) {
    const std::size_t last = name.find_last_not_of(". ");
    if (last == std::string::npos || last + 1 == name.size())
        return name;
    return name.substr(0, last + 1);
}

std::string UsualForm(const std::string& name) {
    if (name.rfind("\\\\?\\UNC\\", 0) == 0)
        return "\\\\" + name.substr(8);
    if (name.rfind("\\\\?\\", 0) == 0)
        return name.substr(4);
    return name;
}

std::string FinalPathOfHandle(void* handle) {
    return UsualForm(LongPathOfHandle(handle));
}

std::optional<std::string> ResolvedPath(const std::string& name) {
    const std::wstring systemName = SystemName(name);
    const HANDLE handle = ::CreateFileW(systemName.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string path = FinalPathOfHandle(handle);
    // Wine answers no name past MAX_PATH; there is no link to follow either.
    if (path.empty() && ::GetLastError() == ERROR_MORE_DATA)
        path = UsualForm(Utf8FromWide(systemName));
    ::CloseHandle(handle);
    if (path.empty())
        return std::nullopt;
    return path;
}

std::string CurrentFolder() {
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(size, L'\0');
    const DWORD length = size > 0 ? ::GetCurrentDirectoryW(size, folder.data()) : 0;
    if (length == 0 || length >= size)
        return {};
    folder.resize(length);
    return Utf8FromWide(folder);
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
    const bool separated = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
    return separated ? folder + name : folder + "\\" + name;
}

namespace {

// Whether path begins with a drive's name and no separator after it: "C:name" is name in the
// current folder of drive C.
bool IsDriveRelative(const std::string& path) {
    return path.size() >= 2 && path[1] == ':' && (path.size() == 2 || (path[2] != '\\' && path[2] != '/'));
}

} // namespace

std::string NameOfPath(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos)
        return IsDriveRelative(path) ? path.substr(2) : path;
    return path.substr(slash + 1);
}

std::string FolderOfPath(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos)
        return IsDriveRelative(path) ? path.substr(0, 2) : ".";
    // A drive's root keeps its separator: "C:\", "\\?\C:\".
    const std::size_t drive = path.rfind("\\\\?\\", 0) == 0 ? 4 : 0;
    if (slash == 0 || (slash == drive + 2 && path[drive + 1] == ':'))
        return path.substr(0, slash + 1);
    return path.substr(0, slash);
}
