#pragma once

// The files and helpers that the end-to-end tests of tumblet-cli share.

#include "cli_process.h"
#include "engine_file_bytes.h"
#include "engine_temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

inline bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

inline bool Exists(const std::string& name) {
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0;
}

inline struct stat StatOf(const std::string& name) {
    struct stat info {};
    ::lstat(name.c_str(), &info);
    return info;
}

// Whether the file holds written data at its start: unwritten (reserved) space reads as zeros,
// while the keystream over zeros is not zero.
inline bool HasWrittenData(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    std::uint8_t block[4096] = {};
    const ssize_t count = ::pread(fd, block, sizeof block, 0);
    ::close(fd);
    return count == static_cast<ssize_t>(sizeof block) &&
           std::any_of(block, block + sizeof block, [](std::uint8_t b) { return b != 0; });
}

inline const KeyTriple kKey{100, 200, 300};
inline const char* const kScratchName = "Delete me when done with Tumblet";

// A fresh folder, the current directory while the test runs, holding plain.txt.
class TumbletCli : public ::testing::Test {
protected:
    void SetUp() override {
        file = folder / "plain.txt";
        WriteBytes(file, data);
    }
    // A file of size bytes that takes no room on the disk: long runs without writing much.
    std::string SparseFile(const std::string& name, off_t size) const {
        const std::string path = folder / name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
        return path;
    }
    TempFolder folder;
    const Bytes data = RandomBytes(100000);
    std::string file;
};
