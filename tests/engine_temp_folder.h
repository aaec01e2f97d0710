/*
 * Gives each test a new, empty folder under the system's temporary directory and makes it the
 * current directory until the object is destroyed. The constructor remembers the old current
 * directory before it changes anything, and the destructor returns there and deletes the folder
 * with its contents. The current directory belongs to the whole process, so objects that overlap
 * must be nested.
 */
#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#ifdef _WIN32
#include <random>
#else
#include <unistd.h>
#endif

// A fresh folder that is also the current directory while it lives, since the overwrite run's
// scratch file is resolved against the current directory.
class TempFolder {
public:
    TempFolder() : previous_(std::filesystem::current_path()) {
#ifdef _WIN32
        std::random_device seed;
        std::mt19937 pick(seed());
        std::filesystem::path made;
        for (int attempt = 0; made.empty(); ++attempt) {
            const auto name = "tumblet-test-" + std::to_string(pick() % 1000000000u);
            const auto candidate = std::filesystem::temp_directory_path() / name;
            // create_directory returns false for a name that already exists, so a clash leads to
            // another random name, not to a shared folder.
            if (std::filesystem::create_directory(candidate))
                made = candidate;
            else if (attempt > 100)
                throw std::system_error(EEXIST, std::generic_category(), "create_directory");
        }
        path_ = std::filesystem::canonical(made);
#else
        std::string pattern = (std::filesystem::temp_directory_path() / "tumblet-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "mkdtemp");
        // Resolves symbolic links, so the stored path has the form that the system reports for
        // files in it.
        path_ = std::filesystem::canonical(pattern);
#endif
        std::filesystem::current_path(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        // Leaving comes first because Windows does not delete a current directory. The error_code
        // overloads keep the destructor from throwing.
        std::filesystem::current_path(previous_, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const {
        return path_;
    }
    std::string operator/(const std::string& name) const {
        return (path_ / std::filesystem::u8path(name)).u8string();
    }

private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};
