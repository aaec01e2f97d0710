#include "PathNames.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

std::string FullName(const std::string& name) {
    std::error_code failure;
    std::string full = std::filesystem::absolute(std::filesystem::u8path(name), failure).u8string();
    if (failure) {
        errno = failure.value();
        return {};
    }
    return full;
}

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

std::string NameOfPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOfPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}
