#pragma once

// What the tests ask of the system besides the engine, in one form for POSIX and Windows.

#include "FileIo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include "WindowsText.h"

#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

// Whether anything stands at name: a file, a folder, or a link, even one that leads nowhere.
inline bool Exists(const std::string& name) {
#ifdef _WIN32
    return ::GetFileAttributesW(WideFromUtf8(name).c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0;
#endif
}

// The full path of the file that a descriptor of FileIo has open.
inline std::string PathOfDescriptor(int fd) {
#ifdef _WIN32
    return FileIo::PathOf(fd);
#else
    std::error_code ignored;
    return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ignored).string();
#endif
}

inline bool MakeHardLink(const std::string& target, const std::string& name) {
#ifdef _WIN32
    return ::CreateHardLinkW(WideFromUtf8(name).c_str(), WideFromUtf8(target).c_str(), nullptr) != 0;
#else
    return ::link(target.c_str(), name.c_str()) == 0;
#endif
}

// False where the system makes none: Wine cannot, and Windows only with the right to do so.
inline bool MakeSymbolicLink(const std::string& target, const std::string& name) {
#ifdef _WIN32
    ::CreateSymbolicLinkW(WideFromUtf8(name).c_str(), WideFromUtf8(target).c_str(),
                          SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    // Wine may report success and still leave nothing at the name.
    const DWORD attributes = ::GetFileAttributesW(WideFromUtf8(name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
    return ::symlink(target.c_str(), name.c_str()) == 0;
#endif
}

// Tests of what Windows has no counterpart for are skipped there, saying why.
#ifdef _WIN32
#define TUMBLET_SKIP_ON_WINDOWS(reason) GTEST_SKIP() << "no such test on Windows: " << reason
#else
#define TUMBLET_SKIP_ON_WINDOWS(reason) static_cast<void>(0)
#endif

constexpr const char* kNoSymbolicLinks = "this system makes no symbolic links (Wine cannot); needs a real Windows";

// A symbolic link that the test needs: on POSIX its failure fails the test; where the system
// cannot make one (Wine), the test is skipped.
#ifdef _WIN32
#define TUMBLET_REQUIRE_SYMBOLIC_LINK(target, name)                                                                    \
    if (!MakeSymbolicLink(target, name))                                                                               \
    GTEST_SKIP() << kNoSymbolicLinks
#else
#define TUMBLET_REQUIRE_SYMBOLIC_LINK(target, name) ASSERT_TRUE(MakeSymbolicLink(target, name))
#endif
