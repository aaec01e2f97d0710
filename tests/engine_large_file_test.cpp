#include "TransformFile.h"

#include "FileIo.h"
#include "engine_file_bytes.h"
#include "engine_scripted_ui.h"
#include "engine_temp_folder.h"
#include "engine_test_system.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

namespace {

// Takes the writes to one file without putting them on disk (4 GiB would take long), keeping
// their count and the last bytes.
class CountingWrites : public FileIo {
public:
    // Members are set up in declaration order, so path_ is ready before Install puts this object
    // to use.
    explicit CountingWrites(std::string path) : path_(std::move(path)), previous_(FileIo::Install(this)) {}
    // Puts the earlier FileIo back, so the replacement lasts exactly as long as this object.
    ~CountingWrites() override { FileIo::Install(previous_); }

    ssize_t Write(int fd, const void* buffer, std::size_t size) override {
        // Other files, if the run writes to them, still get real writes.
        if (PathOfDescriptor(fd) != path_)
            return FileIo::Write(fd, buffer, size);
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        last.insert(last.end(), bytes, bytes + size);
        // Trimming after each append keeps the tail whole even when the last write is shorter than
        // it: a final write of 3 bytes still leaves 13 earlier ones.
        if (last.size() > 16)
            last.erase(last.begin(), last.end() - 16);
        written += size;
        // Reports a complete write, so the caller carries on as if the bytes were stored.
        return static_cast<ssize_t>(size);
    }

    std::uint64_t written = 0;
    Bytes last;

private:
    std::string path_;
    FileIo* previous_;
};

// Offsets past 4 GiB need 64 bits everywhere: opening, reading, writing, the cipher's position.
TEST(LargeFile, CopyRunTransformsAFileLargerThan4GiBToItsLastByte) {
    TempFolder folder;
    const off_t size = (off_t{1} << 32) + 3;
    const Bytes tail{1, 2, 3, 4, 5, 6, 7};
    const std::string source = folder / "big";
    {
#ifdef _WIN32
        // Only the tail is written; under Wine the file is sparse as on Linux.
        const int fd = FileIo::Current().Open(source.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(FileIo::Current().Seek(fd, size - static_cast<off_t>(tail.size()), SEEK_SET),
                  size - static_cast<off_t>(tail.size()));
        ASSERT_EQ(FileIo::Current().Write(fd, tail.data(), tail.size()), static_cast<ssize_t>(tail.size()));
        FileIo::Current().Close(fd);
#else
        // Sparse: only the tail takes up space.
        const int fd = ::open(source.c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), size - static_cast<off_t>(tail.size())),
                  static_cast<ssize_t>(tail.size()));
        ::close(fd);
#endif
    }
    ScriptedUi ui;
    ui.newFileNames = {folder / "big.locked"};
    CountingWrites writes(folder / "big.locked.incomplete");
    TransformFile(source, {100, 100, 100}, TransformMode::CopyToNewFile, ui);
    ASSERT_EQ(ui.doneNotices, 1);
    EXPECT_EQ(writes.written, static_cast<std::uint64_t>(size));
    ASSERT_GE(writes.last.size(), tail.size());
    const Bytes written(writes.last.end() - static_cast<std::ptrdiff_t>(tail.size()), writes.last.end());

    KeystreamCipher cipher({100, 100, 100});
    Bytes zeros(1 << 20);
    off_t skipped = 0;
    for (const off_t before = size - static_cast<off_t>(tail.size()); skipped < before;) {
        const auto n = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(zeros.size()), before - skipped));
        cipher.TransformBlock(zeros.data(), zeros.data(), n);
        skipped += static_cast<off_t>(n);
    }
    Bytes expected;
    for (std::uint8_t b : tail)
        expected.push_back(cipher.TransformByte(b));
    EXPECT_EQ(written, expected);
}

} // namespace
