#pragma once

#include <optional>
#include <string>

// Full paths in the system's own notation: "/" between names on POSIX, "\" on Windows (which
// also takes "/" from the user).

// The full path of the file that name reaches, every symbolic link followed; nothing when the
// name reaches no file.
std::optional<std::string> ResolvedPath(const std::string& name);
// The process's current directory; empty when the system cannot tell.
std::string CurrentFolder();
std::string PathInFolder(const std::string& folder, const std::string& name);
// The folder part of a full path; "." for a bare name.
std::string FolderOfPath(const std::string& path);

#ifdef _WIN32
// The full path of the file that a handle has open; empty where the handle is no file on a disk.
std::string FinalPathOfHandle(void* handle);
#endif
