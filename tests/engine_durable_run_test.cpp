// How the runs meet the disk: space reserved up front, write-back started early, the copy back
// done inside the system and in place, and "Done" only once the result is on the disk.
#include "TransformFile.h"

#include "InputFile.h"
#include "engine_faulty_file_io.h"
#include "engine_file_bytes.h"
#include "engine_scripted_ui.h"
#include "engine_temp_folder.h"
#include "engine_test_system.h"
#include "messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#ifndef _WIN32
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

using Call = FaultyFileIo::Call;

const KeyTriple kKey{250, 500, 750};

class DurableRun : public SelectedFileRun {
protected:
    DurableRun() : SelectedFileRun("photos.zip", "photos.locked", kKey) {}
    void SetUp() override { Select(data); }

    const Bytes data = RandomBytes(20 * 1024 * 1024 + 3);
};

// The new file is complete and on the disk before it takes its name, and the name is on the disk
// before "Done"; a file that the user chose to replace is replaced the same way.
TEST_F(DurableRun, CopyRunFlushesTheNewFileThenRenamesItThenFlushesTheFolderBeforeDone) {
    for (const bool replacing : {false, true}) {
        if (replacing)
            WriteBytes(newFile, {1});
        ui.newFileNames = {newFile};
        FaultyFileIo io;
        Run(TransformMode::CopyToNewFile);
        ASSERT_EQ(ui.doneNotices, replacing ? 2 : 1);
        const std::string incomplete = newFile + kIncompleteSuffix;
        const int fileSynced = io.IndexOf(Call::Sync, incomplete);
        const int closed = io.IndexOf(Call::Close, incomplete);
        const int renamed = io.IndexOf(Call::Rename, newFile);
        ASSERT_GE(fileSynced, 0);
        EXPECT_LT(fileSynced, closed);
        EXPECT_LT(closed, renamed);
        EXPECT_GT(io.IndexOf(Call::Sync, folder.Path().string()), renamed);
        EXPECT_EQ(ReadBytes(newFile), Locked(data, kKey));
        EXPECT_FALSE(Exists(incomplete));
    }
}

TEST_F(DurableRun, CopyRunThatCannotFlushOrRenameReportsAWriteFailureAndLeavesTheNameAlone) {
    for (const Call call : {Call::Sync, Call::Rename}) {
        for (const bool replacing : {false, true}) {
            const Bytes before = {7, 7};
            if (replacing)
                WriteBytes(newFile, before);
            ScriptedUi fresh;
            fresh.newFileNames = {newFile};
            FaultyFileIo io;
            io.Fail(call, call == Call::Sync ? newFile + kIncompleteSuffix : newFile);
            TransformFile(selected, kKey, TransformMode::CopyToNewFile, fresh);
            EXPECT_EQ(fresh.OnlyDialog().message, kCannotWrite + newFile);
            EXPECT_EQ(fresh.OnlyDialog().failure, RunFailure::CannotWrite);
            EXPECT_EQ(fresh.OnlyDialog().systemReason, "Input/output error");
            EXPECT_EQ(Exists(newFile), replacing);
            if (replacing) {
                EXPECT_EQ(ReadBytes(newFile), before);
            }
            EXPECT_FALSE(Exists(newFile + kIncompleteSuffix));
            EXPECT_EQ(fresh.doneNotices, 0);
            std::filesystem::remove(std::filesystem::u8path(newFile));
        }
    }
}

TEST_F(DurableRun, CopyRunToADeviceFlushesNothing) {
#ifdef _WIN32
    // Windows' null device has no path on a disk: no flush, reservation or write-back at all.
    ui.newFileNames = {"NUL"};
    FaultyFileIo io;
    Run(TransformMode::CopyToNewFile);
    EXPECT_EQ(ui.doneNotices, 1);
    // Count looks at the kind of call and not at the path, so a flush of the source or of a folder
    // would fail this too.
    EXPECT_EQ(io.Count(Call::Sync), 0);
    EXPECT_EQ(io.Count(Call::Allocate), 0);
    EXPECT_EQ(io.Count(Call::SyncRange), 0);
#else
    const std::string null = folder / "null";
    ASSERT_EQ(::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    ui.newFileNames = {null};
    FaultyFileIo io;
    Run(TransformMode::CopyToNewFile);
    EXPECT_EQ(ui.doneNotices, 1);
    EXPECT_EQ(io.IndexOf(Call::Sync, "/dev/null"), -1);
    EXPECT_EQ(io.IndexOf(Call::Allocate, "/dev/null"), -1);
    EXPECT_EQ(io.IndexOf(Call::SyncRange, "/dev/null"), -1);
#endif
}

TEST_F(DurableRun, OverwriteFlushesTheScratchFileAndItsFolderBeforeTouchingTheFile) {
    FaultyFileIo io;
    Run(TransformMode::OverwriteFile);
    ASSERT_EQ(ui.doneNotices, 1);
    const int scratchSynced = io.IndexOf(Call::Sync, scratch);
    const int folderSynced = io.IndexOf(Call::Sync, folder.Path().string());
    ASSERT_GE(scratchSynced, 0);
    EXPECT_GT(folderSynced, scratchSynced);
    // Opening the selected file for writing is the point of no return: its old bytes are
    // overwritten from then on. The scratch file must survive a crash by that time, both its
    // contents and its name.
    EXPECT_LT(folderSynced, io.IndexOf(Call::OpenForWriting, selected));
    EXPECT_LT(io.IndexOf(Call::Sync, selected), io.IndexOf(Call::Remove, scratch));
}

// Every output is reserved at the source's size and written back in 8 MiB steps, started from a
// thread other than the writing one (on Windows, whose hints are empty, from the same), each
// before the flush of its file.
TEST_F(DurableRun, OutputsAreReservedAndWrittenBackEarlyInEveryPass) {
    for (const TransformMode mode : {TransformMode::CopyToNewFile, TransformMode::OverwriteFile}) {
        FaultyFileIo io;
        Run(mode);
        const std::string written = mode == TransformMode::CopyToNewFile ? newFile + kIncompleteSuffix : scratch;
        EXPECT_GE(io.IndexOf(Call::Allocate, written), 0);
        int steps = 0, backSteps = 0;
        for (std::size_t i = 0; i < io.log.size(); ++i) {
            const auto& entry = io.log[i];
            if (entry.call != Call::SyncRange)
                continue;
            steps += entry.path == written;
            backSteps += entry.path == selected;
#ifdef _WIN32
            EXPECT_EQ(entry.thread, std::this_thread::get_id());
#else
            EXPECT_NE(entry.thread, std::this_thread::get_id());
#endif
            EXPECT_LT(static_cast<int>(i), io.IndexOf(Call::Sync, entry.path)) << entry.path;
        }
        EXPECT_EQ(steps, 2); // at 8 and 16 of 20 MiB
        EXPECT_EQ(backSteps, mode == TransformMode::OverwriteFile ? 2 : 0);
    }
    EXPECT_EQ(ui.doneNotices, 2);
}

// The first pass reads the source on a thread of its own, ahead of the writing by a few blocks at
// most, so that the run never holds more than those in memory; the result is the same.
TEST_F(DurableRun, FirstPassReadsAheadOnAThreadOfItsOwnByAFewBlocksAtMost) {
    for (const TransformMode mode : {TransformMode::CopyToNewFile, TransformMode::OverwriteFile}) {
        FaultyFileIo io;
        const std::string written = mode == TransformMode::CopyToNewFile ? newFile + kIncompleteSuffix : scratch;
        int reads = 0, writes = 0, mostAhead = 0;
        bool firstPass = true; // until the written file's flush
        const std::thread::id runs = std::this_thread::get_id();
        io.before = [&](const FaultyFileIo::Entry& e) {
            firstPass = firstPass && !(e.call == Call::Sync && e.path == written);
            if (!firstPass)
                return;
            reads += e.call == Call::Read && e.path == selected;
            writes += e.call == Call::Write && e.path == written;
            mostAhead = std::max(mostAhead, reads - writes);
            if (e.call == Call::Read && e.path == selected) {
                EXPECT_NE(e.thread, runs);
            }
        };
        Run(mode);
        io.before = nullptr;
        EXPECT_EQ(ReadBytes(mode == TransformMode::CopyToNewFile ? newFile : selected), Locked(data, kKey));
        EXPECT_EQ(reads, static_cast<int>(data.size() / InputFile::kBufferSize) + 2); // the last one meets the end
        EXPECT_LE(mostAhead, 5); // the block being written and four read ahead
    }
    EXPECT_EQ(ui.doneNotices, 2);
}

TEST_F(DurableRun, NoRoomToReserveIsAWriteFailureBeforeAnyByteIsWritten) {
    for (const TransformMode mode : {TransformMode::CopyToNewFile, TransformMode::OverwriteFile}) {
        ScriptedUi fresh;
        fresh.openDialogFileName = selected;
        fresh.newFileNames = {newFile};
        FaultyFileIo io;
        io.Fail(Call::Allocate, mode == TransformMode::CopyToNewFile ? newFile + kIncompleteSuffix : scratch, ENOSPC);
        TransformFile(selected, kKey, mode, fresh);
        EXPECT_EQ(fresh.OnlyDialog().message,
                  mode == TransformMode::CopyToNewFile ? kCannotWrite + newFile : kTemporaryError);
        EXPECT_EQ(fresh.OnlyDialog().systemReason, "No space left on device");
        EXPECT_EQ(io.Count(Call::Write), 0);
        EXPECT_FALSE(Exists(newFile));
        EXPECT_FALSE(Exists(scratch));
        EXPECT_EQ(ReadBytes(selected), data);
    }
}

TEST_F(DurableRun, FileSystemThatCannotReserveIsNoFailure) {
    FaultyFileIo io;
    io.Fail(Call::Allocate, newFile, EOPNOTSUPP);
    io.Fail(Call::Allocate, scratch, ENOSYS);
    // The order matters. The overwrite run locks the selected file, and a second pass with the
    // same key restores the bytes, so a copy run made afterwards would write the plain data to the
    // new file.
    Run(TransformMode::CopyToNewFile);
    Run(TransformMode::OverwriteFile);
    EXPECT_EQ(ui.doneNotices, 2);
    EXPECT_EQ(ReadBytes(newFile), Locked(data, kKey));
    EXPECT_EQ(ReadBytes(selected), Locked(data, kKey));
}

// The source loses its second half after the first block has been read.
class ShrinkingSource : public FaultyFileIo {
public:
    // Set before the run, and spelled as the log spells paths, since Read compares the two as
    // text.
    std::string source;
    ssize_t Read(int fd, void* buffer, std::size_t size) override {
        const ssize_t count = FaultyFileIo::Read(fd, buffer, size);
        // The base Read has just logged this call, so the last entry names the file that was read.
        // The cut comes after the real read, so the first block arrives whole, and it is made once
        // per object.
        if (!shrunk_ && log.back().path == source) {
            shrunk_ = true;
#ifdef _WIN32
            std::error_code ignored;
            std::filesystem::resize_file(std::filesystem::u8path(source), 1024 * 1024, ignored);
#else
            (void)!::truncate(source.c_str(), 1024 * 1024);
#endif
        }
        return count;
    }

private:
    bool shrunk_ = false;
};

// A copy holds what was read. An overwrite does not rewrite a file that another program changed
// while it was read: the scratch file keeps the lock of what was read.
TEST_F(DurableRun, SourceThatShrinksGivesAnOutputCutToWhatWasWritten) {
    for (const TransformMode mode : {TransformMode::CopyToNewFile, TransformMode::OverwriteFile}) {
        WriteBytes(selected, data);
        ShrinkingSource io;
        io.source = selected;
        Run(mode);
        const std::string& output = mode == TransformMode::CopyToNewFile ? newFile : scratch;
        const Bytes first(data.begin(), data.begin() + 1024 * 1024);
        EXPECT_EQ(ReadBytes(output), Locked(first, kKey));
        if (mode == TransformMode::OverwriteFile) {
            EXPECT_EQ(ReadBytes(selected), first);
            EXPECT_EQ(ui.dialogs.back().message, kAbortedKeptIn + scratch);
            EXPECT_EQ(ui.dialogs.back().failure, RunFailure::Aborted);
            EXPECT_EQ(ui.dialogs.back().systemReason, "Changed by another program during the run");
        }
#ifndef _WIN32
        // Windows shows no allocated size beside the length.
        struct stat info {};
        ASSERT_EQ(::stat(output.c_str(), &info), 0);
        // No reservation for the lost 19 MiB stays behind.
        EXPECT_LT(info.st_blocks * 512, 4 * 1024 * 1024);
#endif
    }
}

// The system copies part of the way, then no further between these files.
class PartlyInSystem : public FaultyFileIo {
public:
    // The errno of every CopyRange after the first; 0 makes those calls return 0 instead, as at
    // the end of a file. Set it before the run.
    int failure = EXDEV;
    ssize_t CopyRange(int in, int out, std::size_t size) override {
        // The count belongs to the object, so each run needs a new one. The extra byte in the
        // limit makes the copy stop at an uneven offset, from which the run has to go on exactly.
        if (calls_++ == 0)
            return FirstCopy(in, out, std::min<std::size_t>(size, 3 * 1024 * 1024 + 1));
        errno = failure;
        return failure == 0 ? 0 : -1;
    }

private:
#ifdef _WIN32
    // Windows copies nothing inside the system: the first step is done here, as the system would,
    // reading and writing at both file positions.
    ssize_t FirstCopy(int in, int out, std::size_t size) {
        // The calls below go straight to FileIo, past the logging and the rules of FaultyFileIo,
        // so the entry is added by hand under the file written to.
        log.push_back({Call::CopyRange, PathOfDescriptor(out)});
        std::vector<std::uint8_t> buffer(size);
        std::size_t done = 0;
        // A read may return less than asked, so it is repeated until the buffer is full; an error
        // or an early end fails the whole step.
        while (done < size) {
            const ssize_t count = FileIo::Read(in, buffer.data() + done, size - done);
            if (count <= 0)
                return -1;
            done += static_cast<std::size_t>(count);
        }
        return FileIo::Write(out, buffer.data(), size);
    }
#else
    ssize_t FirstCopy(int in, int out, std::size_t size) {
        return FaultyFileIo::CopyRange(in, out, size);
    }
#endif
    int calls_ = 0;
};

TEST_F(DurableRun, CopyBackGoesOnWithReadAndWriteWhereTheSystemCannotCopy) {
    // These errors mean that this way of copying is not available here, not that the disk is bad,
    // so the run must finish the remaining bytes itself without any dialog.
    for (const int failure : {EXDEV, EOPNOTSUPP, ENOSYS, EINVAL}) {
        // Each round starts from plain data again; on the locked file of the round before, the
        // same key would bring back the original bytes.
        WriteBytes(selected, data);
        PartlyInSystem io;
        io.failure = failure;
        Run(TransformMode::OverwriteFile);
        EXPECT_EQ(ReadBytes(selected), Locked(data, kKey)) << failure;
    }
    EXPECT_EQ(ui.doneNotices, 4);
    EXPECT_TRUE(ui.dialogs.empty());
}

TEST_F(DurableRun, CopyBackIsInPlaceAndAFailureKeepsTheScratchFile) {
    for (const int failure : {EIO, 0}) { // 0: the system copies nothing, as at an unexpected end
        WriteBytes(selected, data);
        ScriptedUi fresh;
        fresh.openDialogFileName = selected;
        PartlyInSystem io;
        io.failure = failure;
        TransformFile(selected, kKey, TransformMode::OverwriteFile, fresh);
        EXPECT_EQ(fresh.OnlyDialog().message, AbortedPartlyRewritten(selected, scratch));
        EXPECT_EQ(fresh.OnlyDialog().failure, RunFailure::Aborted);
        EXPECT_EQ(ReadBytes(scratch), Locked(data, kKey));
        // Never emptied: new bytes at the start, the old ones after them.
        const Bytes now = ReadBytes(selected);
        ASSERT_EQ(now.size(), data.size());
        const std::size_t copied = 3 * 1024 * 1024 + 1;
        const Bytes locked = Locked(data, kKey);
        EXPECT_TRUE(std::equal(now.begin(), now.begin() + copied, locked.begin()));
        EXPECT_TRUE(std::equal(now.begin() + copied, now.end(), data.begin() + copied));
        std::filesystem::remove(scratch);
    }
}

} // namespace

namespace {

#ifndef _WIN32
// The process's standard output, sent to fd for as long as this lives.
class StandardOutputTo {
public:
    explicit StandardOutputTo(int fd) : saved_(::dup(1)) { ::dup2(fd, 1); }
    ~StandardOutputTo() {
        ::dup2(saved_, 1);
        ::close(saved_);
    }
    StandardOutputTo(const StandardOutputTo&) = delete;
    StandardOutputTo& operator=(const StandardOutputTo&) = delete;

private:
    int saved_;
};
#endif

// A copy to standard output: a file there (the shell's "> file") is flushed before "Done", as a
// new file is; a pipe has nothing to flush. Nothing is renamed or removed.
TEST_F(DurableRun, CopyToStandardOutputFlushesAFileButNotAPipe) {
#ifdef _WIN32
    GTEST_SKIP() << "the shell, not the test, gives a Windows program its standard output";
#else
    ui.writesStandardOutput = true;
    ui.newFileNames = {"standard output"};
    const int file = ::open(newFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    {
        FaultyFileIo io;
        const StandardOutputTo redirected(file);
        Run(TransformMode::CopyToNewFile);
        EXPECT_GE(io.IndexOf(Call::Sync, newFile), 0);
        EXPECT_EQ(io.Count(Call::Rename), 0);
    }
    ::close(file);
    EXPECT_EQ(ui.doneNotices, 1);
    EXPECT_EQ(ReadBytes(newFile), Locked(data, kKey));
    EXPECT_FALSE(Exists(newFile + kIncompleteSuffix));

    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    Bytes received;
    std::thread reader([&] {
        std::uint8_t block[65536];
        ssize_t count;
        while ((count = ::read(pipe[0], block, sizeof block)) > 0)
            received.insert(received.end(), block, block + count);
    });
    {
        FaultyFileIo io;
        const StandardOutputTo redirected(pipe[1]);
        ::close(pipe[1]);
        ui.newFileNames = {"standard output"};
        Run(TransformMode::CopyToNewFile);
        EXPECT_EQ(io.Count(Call::Sync), 0);
    }
    reader.join();
    ::close(pipe[0]);
    EXPECT_EQ(ui.doneNotices, 2);
    EXPECT_EQ(received, Locked(data, kKey));
#endif
}

} // namespace
