#include "SharedFolder.h"

#include "SystemError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A folder where any user may make names and only a name's owner may remove it.
bool IsShared(const struct stat& folder) {
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

std::vector<std::string> NamesOf(const std::string& path) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start)
            names.push_back(path.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return names;
}

std::string Joined(const std::string& folder, const std::string& name) {
    return folder == "/" ? "/" + name : folder + "/" + name;
}

} // namespace

std::optional<PathPlace> PlaceToWrite(const std::string& name, bool followLast, int& error) {
    const std::string full = FullName(name);
    if (full.empty()) {
        error = errno;
        return std::nullopt;
    }
    // The names still to walk, last one at the back; the folder reached so far.
    std::vector<std::string> rest = NamesOf(full);
    std::reverse(rest.begin(), rest.end());
    std::string folder = "/";
    int links = 0;
    while (!rest.empty()) {
        const std::string next = rest.back();
        rest.pop_back();
        const bool last = rest.empty();
        if (next == ".")
            continue;
        if (next == "..") {
            folder = FolderOfPath(folder);
            continue;
        }
        const std::string here = Joined(folder, next);
        struct stat info {};
        if (::lstat(here.c_str(), &info) != 0) {
            if (errno == ENOENT && last)
                return PathPlace{folder, next};
            error = errno;
            return std::nullopt;
        }
        if (!S_ISLNK(info.st_mode) || (last && !followLast)) {
            if (last)
                return PathPlace{folder, next};
            folder = here;
            continue;
        }
        struct stat holder {};
        if (::stat(folder.c_str(), &holder) != 0) {
            error = errno;
            return std::nullopt;
        }
        if (IsShared(holder) && info.st_uid != ::geteuid() && info.st_uid != holder.st_uid) {
            error = kLinkOfAnotherUser;
            return std::nullopt;
        }
        if (++links > 40) {
            error = ELOOP;
            return std::nullopt;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(here.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
            error = length < 0 ? errno : ENAMETOOLONG;
            return std::nullopt;
        }
        target.resize(static_cast<std::size_t>(length));
        // A last link that leads nowhere stays the place itself: nothing is made through it.
        struct stat reached {};
        if (last && ::stat(here.c_str(), &reached) != 0)
            return PathPlace{folder, next};
        std::vector<std::string> names = NamesOf(target);
        for (auto part = names.rbegin(); part != names.rend(); ++part)
            rest.push_back(*part);
        if (!target.empty() && target.front() == '/')
            folder = "/";
    }
    return PathPlace{FolderOfPath(folder), NameOfPath(folder)};
}

bool MayWriteExistingIn(int folder, const FileIdentity& existing) {
    if (!existing.regular && !existing.fifo)
        return true;
    struct stat holder {};
    if (::fstat(folder, &holder) != 0 || !IsShared(holder))
        return true;
    return existing.owner == ::geteuid() || existing.owner == holder.st_uid;
}
