#pragma once

#include <optional>
#include <string>

// Full paths in the system's own notation: "/" between names on POSIX, "\" on Windows (which
// also takes "/" from the user).

// The full path of a name as the user gave it, the way the system reads it: on Windows through
// GetFullPathNameW ("\\server\share\...", "\\?\C:\...", "C:name", "." and "..", "/" for "\", and
// trailing dots and blanks of the last name dropped); on POSIX against the current directory, the
// name otherwise unchanged. Empty, with errno set, when the system cannot make it full.
std::string FullName(const std::string& name);

// The full path of the file that name reaches, every symbolic link followed; nothing when the
// name reaches no file.
std::optional<std::string> ResolvedPath(const std::string& name);
// The process's current directory; empty when the system cannot tell.
std::string CurrentFolder();
std::string PathInFolder(const std::string& folder, const std::string& name);
// The folder part of a full path; "." for a bare name.
std::string FolderOfPath(const std::string& path);
// The last name of a path, after its last separator.
std::string NameOfPath(const std::string& path);

// A folder and the name of a file in it.
struct PathPlace {
    std::string folder;
    std::string name;
};

#ifdef _WIN32
// The name as the Windows API takes it at any length: full, in the "\\?\" form ("\\?\C:\...",
// "\\?\UNC\server\share\..."), so that no part of the system cuts it at MAX_PATH. Device names
// ("\\.\...", "NUL") stay as they are.
std::wstring SystemName(const std::string& name);
// The full path of the file that a handle has open; empty where the handle is no file on a disk.
std::string FinalPathOfHandle(void* handle);
// The same in the long form, to reach names inside a folder held open: SystemName takes it as it
// is, so that no name in it is changed (a folder's name may end in a dot where "\\?\" made it).
// Empty, with GetLastError set, where the system cannot tell: Wine answers no name past MAX_PATH
// (ERROR_MORE_DATA).
std::string LongPathOfHandle(void* handle);
// A name inside a folder as Windows takes it outside the long form: without trailing dots and
// blanks ("a.txt. " is "a.txt"); "." and ".." stay.
std::string WindowsName(const std::string& name);
// The usual form of a name in the long form: "C:\..." for "\\?\C:\...", "\\server\..." for
// "\\?\UNC\server\..."; any other name as it is.
std::string UsualForm(const std::string& name);
#endif
