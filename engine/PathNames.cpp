/*
 * Finds and splits full paths, with one set of functions for Windows and one for POSIX behind the
 * same declarations. On Windows the work is done in UTF-16 and converted to UTF-8 on the way out,
 * and ResolvedPath opens the name so that FinalPathOfHandle can ask where the handle leads. On
 * POSIX, realpath and getcwd give the answers directly.
 */
#include "PathNames.h"

#ifdef _WIN32
#include "WindowsText.h"

#include <windows.h>
#else
#include <climits>
#include <cstdlib>
#include <unistd.h>
#endif

#ifdef _WIN32

std::string FinalPathOfHandle(void* handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetFinalPathNameByHandleW(static_cast<HANDLE>(handle), path.data(), static_cast<DWORD>(path.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        // Too small a buffer makes the call return the size it needs; the loop asks again because
        // a rename may lengthen the path in between.
        path.resize(length + 1);
    }
    // The system answers in its long form: "\\?\C:\..." or "\\?\UNC\server\...".
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0)
        path = L"\\\\" + path.substr(8);
    else if (path.rfind(L"\\\\?\\", 0) == 0)
        path = path.substr(4);
    return Utf8FromWide(path);
}

std::optional<std::string> ResolvedPath(const std::string& name) {
    // Access 0 asks for neither reading nor writing, and the backup flag is what lets a folder be
    // opened as well.
    const HANDLE handle =
        ::CreateFileW(WideFromUtf8(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string path = FinalPathOfHandle(handle);
    ::CloseHandle(handle);
    if (path.empty())
        return std::nullopt;
    return path;
}

std::string CurrentFolder() {
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(size, L'\0');
    const DWORD length = size > 0 ? ::GetCurrentDirectoryW(size, folder.data()) : 0;
    // The first call counts the closing null and the second does not, so a length of size or more
    // means that the folder changed to a longer one between them.
    if (length == 0 || length >= size)
        return {};
    folder.resize(length);
    return Utf8FromWide(folder);
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
    // A root already ends in its separator: "C:\" and "a" give "C:\a", not "C:\\a".
    const bool separated = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
    return separated ? folder + name : folder + "\\" + name;
}

std::string FolderOfPath(const std::string& path) {
    const std::size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos)
        return ".";
    // A drive's root keeps its separator: "C:\".
    if (slash == 0 || (slash == 2 && path[1] == ':'))
        return path.substr(0, slash + 1);
    return path.substr(0, slash);
}

#else

std::optional<std::string> ResolvedPath(const std::string& name) {
    char resolved[PATH_MAX];
    if (::realpath(name.c_str(), resolved) == nullptr)
        return std::nullopt;
    return std::string(resolved);
}

std::string CurrentFolder() {
    char folder[PATH_MAX];
    return ::getcwd(folder, sizeof folder) != nullptr ? std::string(folder) : std::string();
}

std::string PathInFolder(const std::string& folder, const std::string& name) {
    // Only the root ends in a slash in what realpath and getcwd return.
    return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string FolderOfPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "/a/b" gives "/a", "/a" gives "/" and "a" gives ".".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

#endif
