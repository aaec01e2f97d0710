// How the runs use the system's cache of file pages: what a run will not read again is given back,
// and only once it is on the disk or compared, so that a long run does not fill the memory of the
// user's other programs. The hints change nothing of what the runs write, check or report.
#include "TransformFile.h"

#include "FileIdentity.h"
#include "FileIo.h"
#include "OutputFile.h"

#include "engine_faulty_file_io.h"
#include "engine_file_bytes.h"
#include "engine_scripted_ui.h"
#include "engine_temp_folder.h"
#include "engine_test_system.h"
#include "messages.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <thread>
#include <vector>
#ifndef _WIN32
#include <sys/mman.h>
#include <sys/vfs.h>
#include <unistd.h>
#endif

namespace {

using Call = FaultyFileIo::Call;

const KeyTriple kKey{301, 602, 903};
// Long enough for pages to be given back while the pass is still writing.
constexpr std::size_t kLarge = 6 * OutputFile::kWriteBackStep + 5;

class PageCache : public SelectedFileRun {
protected:
    PageCache() : SelectedFileRun("archive.tar", "archive.locked", kKey) {}
    void SetUp() override { Select(data); }

    const Bytes data = RandomBytes(kLarge, 11);
    const std::string incomplete = newFile + kIncompleteSuffix;
};

#ifndef _WIN32
// Bytes of the file that the system holds in its page cache, or -1 where it keeps files in memory
// anyway (tmpfs), so that nothing can be given back.
long long CachedBytes(const std::string& name) {
    struct statfs fs {};
    if (::statfs(name.c_str(), &fs) != 0 || fs.f_type == 0x01021994)
        return -1;
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    void* map = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED)
        return -1;
    const long page = ::sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> resident(static_cast<std::size_t>((size + page - 1) / page));
    long long cached = -1;
    if (::mincore(map, static_cast<std::size_t>(size), resident.data()) == 0) {
        cached = 0;
        for (const unsigned char r : resident)
            cached += (r & 1) != 0 ? page : 0;
    }
    ::munmap(map, static_cast<std::size_t>(size));
    return cached;
}
#endif

// Another program writes "xyz" over the last three bytes of the file of size bytes, past the run's
// file calls, which then go through io again.
void AnotherProgramWritesTheLastBytes(const std::string& file, std::size_t size, FaultyFileIo& io) {
    FileIo::Install(nullptr);
    const int fd = FileIo::Current().Open(file.c_str(), O_WRONLY, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(FileIo::Current().Seek(fd, static_cast<off_t>(size - 3), SEEK_SET), static_cast<off_t>(size - 3));
    ASSERT_EQ(FileIo::Current().Write(fd, "xyz", 3), 3);
    FileIo::Current().Close(fd);
    FileIo::Install(&io);
}

// The new file's pages go a few steps behind its write-back, each range only after waiting for it
// to reach the disk, and the rest after the flush; the source's stay, it may be the user's.
TEST_F(PageCache, CopyGivesBackTheNewFilesPagesOnlyOnceTheyAreWrittenBack) {
    FaultyFileIo io;
    Run(TransformMode::CopyToNewFile);
    ASSERT_EQ(ui.doneNotices, 1);
    const int synced = io.IndexOf(Call::Sync, incomplete);
    ASSERT_GE(synced, 0);
    int early = 0, late = 0;
    bool waited = false;
    for (int i = 0; i < static_cast<int>(io.log.size()); ++i) {
        const FaultyFileIo::Entry& entry = io.log[static_cast<std::size_t>(i)];
        if (entry.path != incomplete)
            continue;
        if (entry.call == Call::WaitForWriteBack) {
            EXPECT_LT(i, synced);
            waited = true;
        }
        if (entry.call == Call::DropCached && i < synced) {
            EXPECT_TRUE(waited) << "pages given back before their write-back was waited for";
            waited = false;
            ++early;
        }
        late += entry.call == Call::DropCached && i > synced;
    }
    EXPECT_GE(early, 1);
    EXPECT_EQ(late, 1);
    EXPECT_EQ(io.IndexOf(Call::DropCached, selected), -1);
#ifndef _WIN32
    const long long cached = CachedBytes(newFile);
    if (cached >= 0) {
        EXPECT_LT(cached, static_cast<long long>(data.size() / 4));
    }
#endif
    EXPECT_EQ(ReadBytes(newFile), Locked(data, kKey));
}

// Each file of an overwrite gives back its pages once nothing reads them again: the selected file
// behind the first pass's reading (its old bytes) and behind the comparison (its new ones), the
// scratch file behind the copy back, which is the last to read it; never before that.
TEST_F(PageCache, OverwriteGivesBackEachFileOnlyBehindItsLastReading) {
    FaultyFileIo io;
    Run(TransformMode::OverwriteFile);
    ASSERT_EQ(ui.doneNotices, 1);
    const int scratchSynced = io.IndexOf(Call::Sync, scratch);
    const int copyingBack = io.IndexOf(Call::CopyRange, selected);
    const int flushed = io.IndexOf(Call::Sync, selected);
    ASSERT_GE(scratchSynced, 0);
    ASSERT_GT(copyingBack, scratchSynced);
    ASSERT_GT(flushed, copyingBack);
    int firstPass = 0, comparison = 0, copyBack = 0;
    bool readingAhead = false;
    for (int i = 0; i < static_cast<int>(io.log.size()); ++i) {
        const FaultyFileIo::Entry& entry = io.log[static_cast<std::size_t>(i)];
        if (entry.call != Call::DropCached)
            continue;
        if (entry.path == selected) {
            EXPECT_TRUE(i < scratchSynced || i > flushed) << "the selected file's pages given back at " << i;
            firstPass += i < scratchSynced;
            comparison += i > flushed;
            // The old bytes' pages go from the thread that reads them.
            readingAhead = readingAhead || (i < scratchSynced && entry.thread != std::this_thread::get_id());
        }
        if (entry.path == scratch) {
            EXPECT_TRUE(i > copyingBack && i < flushed) << "the scratch file's pages given back at " << i;
            ++copyBack;
        }
    }
    EXPECT_GE(firstPass, 1);
    EXPECT_GE(comparison, 2);
    EXPECT_GE(copyBack, 1);
#ifndef _WIN32
    EXPECT_TRUE(readingAhead);
    const long long cached = CachedBytes(selected);
    if (cached >= 0) {
        EXPECT_LT(cached, static_cast<long long>(data.size() / 4));
    }
#endif
    EXPECT_EQ(ReadBytes(selected), Locked(data, kKey));
    EXPECT_FALSE(Exists(scratch));
}

// The comparison reads the file as it stands, also after it has given back the pages before:
// another program's bytes past that point are noticed, and the scratch file keeps the result.
TEST_F(PageCache, BytesWrittenByAnotherProgramDuringTheComparisonAreNoticed) {
    FaultyFileIo io;
    bool changed = false;
    bool flushed = false;
    io.before = [&](const FaultyFileIo::Entry& entry) {
        flushed = flushed || (entry.call == Call::Sync && entry.path == selected);
        if (changed || !flushed || entry.call != Call::DropCached || entry.path != selected)
            return;
        changed = true;
        AnotherProgramWritesTheLastBytes(selected, data.size(), io);
    };
    Run(TransformMode::OverwriteFile);
    ASSERT_TRUE(changed);
    EXPECT_EQ(ui.OnlyDialog().message, AbortedPartlyRewritten(selected, scratch));
    EXPECT_EQ(ui.OnlyDialog().failure, RunFailure::Aborted);
    EXPECT_EQ(ui.doneNotices, 0);
    EXPECT_EQ(ReadBytes(scratch), Locked(data, kKey));
    const Bytes now = ReadBytes(selected);
    ASSERT_EQ(now.size(), data.size());
    EXPECT_EQ(Bytes(now.end() - 3, now.end()), (Bytes{'x', 'y', 'z'}));
}

// Files that fit into free memory with room to spare keep their pages: giving them back would cost
// time and spare nothing. A file that is all in the page cache is read on the run's own thread.
TEST_F(PageCache, FilesThatFitIntoFreeMemoryKeepTheirPagesAndACachedFileIsReadWithoutAThread) {
    for (const TransformMode mode : {TransformMode::CopyToNewFile, TransformMode::OverwriteFile}) {
        WriteBytes(selected, data);
        std::filesystem::remove(std::filesystem::u8path(newFile));
        ScriptedUi fresh;
        fresh.openDialogFileName = selected;
        fresh.newFileNames = {newFile};
        FaultyFileIo io;
        io.freeMemory = 4 * data.size();
        io.tellsCache = true;
        const int probe = FileIo::Current().Open(selected.c_str(), O_RDONLY | O_CLOEXEC, 0);
        ASSERT_GE(probe, 0);
        const bool cacheKnown = FileIo::Current().CachedBytes(probe, 0, 0) >= 0;
        FileIo::Current().Close(probe);
        TransformFile(selected, kKey, mode, fresh);
        EXPECT_EQ(fresh.doneNotices, 1);
        EXPECT_TRUE(fresh.dialogs.empty());
        EXPECT_EQ(ReadBytes(mode == TransformMode::CopyToNewFile ? newFile : selected), Locked(data, kKey));
        EXPECT_FALSE(Exists(scratch));
        // Only the scratch file's pages go, behind the copy back: the deletion would free them anyway.
        for (const FaultyFileIo::Entry& entry : io.log)
            if (entry.call == Call::DropCached) {
                EXPECT_EQ(entry.path, scratch);
            }
        EXPECT_EQ(io.Count(Call::WaitForWriteBack), 0);
        // The write-back is still started as the writing goes on.
        EXPECT_GT(io.Count(Call::SyncRange), 0);
        // The first pass, up to the flush of what it wrote, reads on the run's thread.
        const int passEnd =
            mode == TransformMode::CopyToNewFile ? io.IndexOf(Call::Sync, incomplete) : io.IndexOf(Call::Sync, scratch);
        ASSERT_GT(passEnd, 0);
        if (cacheKnown) {
            for (int i = 0; i < passEnd; ++i) {
                const FaultyFileIo::Entry& entry = io.log[static_cast<std::size_t>(i)];
                if (entry.call == Call::Read && entry.path == selected) {
                    EXPECT_EQ(entry.thread, std::this_thread::get_id());
                }
            }
        }
    }
    // One byte less room, and the pages go back again.
    WriteBytes(selected, data);
    ScriptedUi fresh;
    fresh.openDialogFileName = selected;
    FaultyFileIo io;
    io.freeMemory = 4 * data.size() - 1;
    TransformFile(selected, kKey, TransformMode::OverwriteFile, fresh);
    EXPECT_EQ(fresh.doneNotices, 1);
    EXPECT_GT(io.IndexOf(Call::DropCached, selected), -1);
}

// Where the page cache is the file and its pages stay, the comparison reads the rewritten file
// while the flush waits for the disk, and still notices bytes that another program wrote into it
// after the copy back; elsewhere it reads after the flush.
TEST_F(PageCache, ComparisonBeforeTheFlushWhereThePageCacheIsTheFileStillNoticesOtherWrites) {
    const int probe = FileIo::Current().Open(selected.c_str(), O_RDONLY | O_CLOEXEC, 0);
    ASSERT_GE(probe, 0);
    const bool early = FileIdentity::ReadsAsWritten(probe);
    FileIo::Current().Close(probe);
    for (const bool changed : {false, true}) {
        WriteBytes(selected, data);
        std::filesystem::remove(std::filesystem::u8path(scratch));
        ScriptedUi fresh;
        fresh.openDialogFileName = selected;
        FaultyFileIo io;
        io.freeMemory = 4 * data.size();
        bool copied = false;
        bool written = false;
        io.before = [&](const FaultyFileIo::Entry& entry) {
            copied = copied || (entry.call == Call::CopyRange && entry.path == selected);
            if (!changed || written || !copied || entry.call != Call::Read || entry.path != selected)
                return;
            // At the end, which no reading of the comparison has reached yet, whichever part
            // of the file it reads first.
            written = true;
            AnotherProgramWritesTheLastBytes(selected, data.size(), io);
        };
        TransformFile(selected, kKey, TransformMode::OverwriteFile, fresh);
        int compared = -1;
        for (int i = io.IndexOf(Call::CopyRange, selected); i >= 0 && i < static_cast<int>(io.log.size()); ++i)
            if (io.log[static_cast<std::size_t>(i)].call == Call::Read &&
                io.log[static_cast<std::size_t>(i)].path == selected) {
                compared = i;
                break;
            }
        ASSERT_GE(compared, 0);
        const int flushed = io.IndexOf(Call::Sync, selected);
        if (early) {
            EXPECT_TRUE(flushed == -1 || compared < flushed) << compared << " " << flushed;
        } else {
            EXPECT_GT(compared, flushed);
        }
        if (changed) {
            EXPECT_TRUE(written);
            EXPECT_EQ(fresh.doneNotices, 0);
            ASSERT_EQ(fresh.dialogs.size(), 1u);
            EXPECT_EQ(fresh.OnlyDialog().message, AbortedPartlyRewritten(selected, scratch));
            EXPECT_EQ(ReadBytes(scratch), Locked(data, kKey));
        } else {
            EXPECT_EQ(fresh.doneNotices, 1);
            EXPECT_TRUE(fresh.dialogs.empty());
            EXPECT_EQ(ReadBytes(selected), Locked(data, kKey));
            EXPECT_FALSE(Exists(scratch));
        }
    }
}

// A system that refuses the hints runs as one that takes them.
TEST_F(PageCache, RefusedHintsChangeNothingInEitherRun) {
    for (const Call call : {Call::WaitForWriteBack, Call::DropCached})
        for (const TransformMode mode : {TransformMode::CopyToNewFile, TransformMode::OverwriteFile}) {
            WriteBytes(selected, data);
            std::filesystem::remove(std::filesystem::u8path(newFile));
            ScriptedUi fresh;
            fresh.openDialogFileName = selected;
            fresh.newFileNames = {newFile};
            FaultyFileIo io;
            for (const std::string& file : {incomplete, selected, scratch})
                io.Fail(call, file, EINVAL);
            TransformFile(selected, kKey, mode, fresh);
            EXPECT_EQ(fresh.doneNotices, 1);
            EXPECT_TRUE(fresh.dialogs.empty());
            EXPECT_EQ(ReadBytes(mode == TransformMode::CopyToNewFile ? newFile : selected), Locked(data, kKey));
            EXPECT_FALSE(Exists(scratch));
            EXPECT_FALSE(Exists(incomplete));
            // An overwrite gives back only pages it has read, with nothing to wait for.
            if (call == Call::DropCached || mode == TransformMode::CopyToNewFile) {
                EXPECT_GT(io.Count(call), 0);
            }
        }
}

} // namespace
