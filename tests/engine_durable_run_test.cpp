// How the runs meet the disk: space reserved up front, write-back started early, the copy back
// done inside the system and in place, and "Done" only once the result is on the disk.
#include "TransformFile.h"

#include "engine_faulty_file_io.h"
#include "engine_file_bytes.h"
#include "engine_scripted_ui.h"
#include "engine_temp_folder.h"
#include "engine_test_system.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#ifndef _WIN32
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace {

using Call = FaultyFileIo::Call;

const KeyTriple kKey{250, 500, 750};
// Opening of the message shown when the overwrite run fails during the copy back; the copy-back
// test appends the line that names the kept scratch file.
const std::string kAborted = "File Error - Process Aborted";

class DurableRun : public ::testing::Test {
protected:
    void SetUp() override {
        selected = folder / "photos.zip";
        newFile = folder / "photos.locked";
        scratch = folder / TemporaryFileName;
        WriteBytes(selected, data);
        // Both dialog answers are prepared for every test, so one fixture serves both modes.
        ui.openDialogFileName = selected;
        ui.newFileNames = {newFile};
    }
    void Run(TransformMode mode) { TransformFile(selected, kKey, mode, ui); }

    TempFolder folder;
    ScriptedUi ui;
    // Long enough for two whole 8 MiB write-back steps with 4 MiB + 3 bytes left over, so the last
    // stretch is never a full step. Changing the size changes the step counts expected below.
    const Bytes data = RandomBytes(20 * 1024 * 1024 + 3);
    std::string selected;
    std::string newFile;
    std::string scratch;
};

// A new file needs two flushes: its own for the contents, then the folder's, because the name is
// an entry in the folder and could be lost in a crash even when the contents are on the disk.
TEST_F(DurableRun, CopyRunFlushesTheNewFileAndItsFolderBeforeDone) {
    FaultyFileIo io;
    Run(TransformMode::CopyToNewFile);
    ASSERT_EQ(ui.doneNotices, 1);
    const int fileSynced = io.IndexOf(Call::Sync, newFile);
    // IndexOf gives -1 for a call that never happened, so this must hold before the positions are
    // compared. With it, the next two checks also prove that the folder was flushed and the file
    // closed.
    ASSERT_GE(fileSynced, 0);
    EXPECT_GT(io.IndexOf(Call::Sync, folder.Path().string()), fileSynced);
    EXPECT_LT(fileSynced, io.IndexOf(Call::Close, newFile));
}

TEST_F(DurableRun, CopyRunOverAnExistingFileFlushesTheFileButNotItsFolder) {
    // The name is already in the folder before the run, so replacing the contents changes no
    // folder entry and only the file needs a flush.
    WriteBytes(newFile, {1});
    FaultyFileIo io;
    Run(TransformMode::CopyToNewFile);
    ASSERT_EQ(ui.doneNotices, 1);
    EXPECT_GE(io.IndexOf(Call::Sync, newFile), 0);
    EXPECT_EQ(io.IndexOf(Call::Sync, folder.Path().string()), -1);
}

TEST_F(DurableRun, CopyRunThatCannotFlushReportsAWriteFailureAndRemovesTheFile) {
    FaultyFileIo io;
    io.Fail(Call::Sync, newFile);
    Run(TransformMode::CopyToNewFile);
    EXPECT_EQ(ui.OnlyDialog().message, "Cannot Write to File: " + newFile);
    EXPECT_EQ(ui.OnlyDialog().systemReason, "Input/output error");
    EXPECT_FALSE(Exists(newFile));
    EXPECT_EQ(ui.doneNotices, 0);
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

// Every output is reserved at the source's size and written back in 8 MiB steps.
TEST_F(DurableRun, OutputsAreReservedAndWrittenBackEarlyInEveryPass) {
    // The copy run comes first and leaves the selected file as it was; the overwrite run then
    // replaces it. Each round has its own FaultyFileIo, so the log starts empty.
    for (const TransformMode mode : {TransformMode::CopyToNewFile, TransformMode::OverwriteFile}) {
        FaultyFileIo io;
        Run(mode);
        const std::string& written = mode == TransformMode::CopyToNewFile ? newFile : scratch;
        EXPECT_GE(io.IndexOf(Call::Allocate, written), 0);
        int steps = 0, backSteps = 0;
        for (const auto& entry : io.log) {
            // Each comparison adds 0 or 1. The path is checked as well because an overwrite run
            // writes back two files, first the scratch file and then the selected one.
            steps += entry.call == Call::SyncRange && entry.path == written;
            backSteps += entry.call == Call::SyncRange && entry.path == selected;
        }
        EXPECT_EQ(steps, 2); // at 8 and 16 of 20 MiB
        // Only the copy back writes to the selected file; a copy run just reads it, so no step may
        // appear there.
        EXPECT_EQ(backSteps, mode == TransformMode::OverwriteFile ? 2 : 0);
    }
    EXPECT_EQ(ui.doneNotices, 2);
}

TEST_F(DurableRun, NoRoomToReserveIsAWriteFailureBeforeAnyByteIsWritten) {
    for (const TransformMode mode : {TransformMode::CopyToNewFile, TransformMode::OverwriteFile}) {
        // OnlyDialog is about a single dialog, so each mode gets its own ScriptedUi instead of the
        // fixture's, which would gather the dialogs of both rounds.
        ScriptedUi fresh;
        fresh.openDialogFileName = selected;
        fresh.newFileNames = {newFile};
        FaultyFileIo io;
        io.Fail(Call::Allocate, mode == TransformMode::CopyToNewFile ? newFile : scratch, ENOSPC);
        TransformFile(selected, kKey, mode, fresh);
        EXPECT_EQ(fresh.OnlyDialog().message, mode == TransformMode::CopyToNewFile ? "Cannot Write to File: " + newFile
                                                                                   : "Error Writing to Temporary File");
        EXPECT_EQ(fresh.OnlyDialog().systemReason, "No space left on device");
        // Counted over all files: the reservation has to come before the first write, so that a
        // full disk is noticed before any work is done.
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

TEST_F(DurableRun, SourceThatShrinksGivesAnOutputCutToWhatWasWritten) {
    for (const TransformMode mode : {TransformMode::CopyToNewFile, TransformMode::OverwriteFile}) {
        // The round before left this file cut or overwritten, so the full 20 MiB are put back
        // first.
        WriteBytes(selected, data);
        ShrinkingSource io;
        io.source = selected;
        Run(mode);
        const std::string& output = mode == TransformMode::CopyToNewFile ? newFile : selected;
        // The file is cut to 1 MiB, so this is all that can still be read. It holds as long as the
        // first read returns no more than 1 MiB; a larger first block would make the output
        // longer.
        const Bytes first(data.begin(), data.begin() + 1024 * 1024);
        EXPECT_EQ(ReadBytes(output), Locked(first, kKey));
#ifndef _WIN32
        // Windows shows no allocated size beside the length.
        struct stat info {};
        ASSERT_EQ(::stat(output.c_str(), &info), 0);
        // No reservation for the lost 19 MiB stays behind.
        EXPECT_LT(info.st_blocks * 512, 4 * 1024 * 1024);
#endif
    }
    EXPECT_FALSE(Exists(scratch));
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
    // EIO is a real fault, so unlike the errors in the test above it must end the run and not lead
    // to another way of copying.
    for (const int failure : {EIO, 0}) { // 0: the system copies nothing, as at an unexpected end
        WriteBytes(selected, data);
        ScriptedUi fresh;
        fresh.openDialogFileName = selected;
        PartlyInSystem io;
        io.failure = failure;
        TransformFile(selected, kKey, TransformMode::OverwriteFile, fresh);
        EXPECT_EQ(fresh.OnlyDialog().message, kAborted + "\nThe complete result is kept in: " + scratch);
        EXPECT_EQ(ReadBytes(scratch), Locked(data, kKey));
        // Never emptied: new bytes at the start, the old ones after them.
        const Bytes now = ReadBytes(selected);
        // Checked with ASSERT because the comparisons below step through both buffers by position
        // and need equal lengths.
        ASSERT_EQ(now.size(), data.size());
        // Must equal the limit in PartlyInSystem::CopyRange: bytes 0 to 3 MiB are new, and
        // everything after them is still the old data.
        const std::size_t copied = 3 * 1024 * 1024 + 1;
        const Bytes locked = Locked(data, kKey);
        EXPECT_TRUE(std::equal(now.begin(), now.begin() + copied, locked.begin()));
        EXPECT_TRUE(std::equal(now.begin() + copied, now.end(), data.begin() + copied));
        // The failed run leaves its result behind on purpose; it is removed so that the next round
        // can only find a scratch file of its own.
        std::filesystem::remove(scratch);
    }
}

} // namespace
