/*
 * Runs whole overwrites on a file in a temporary folder and checks what they leave behind: the
 * selected file, the scratch file, the dialogs and the notices. The run under test transforms the
 * selected file into a scratch file, syncs that, copies it back over the selected file, syncs and
 * checks the result, and then deletes the scratch file. A fault before the scratch file is
 * complete must leave the selected file untouched and no scratch file; a later one must leave the
 * scratch file with the full result. A FaultyFileIo logs or fails the file calls; it is not passed
 * to the run, so it has to exist before Run() is called.
 */
#include "TransformFile.h"

#include "FileIdentity.h"

#include "engine_faulty_file_io.h"
#include "engine_file_bytes.h"
#include "engine_scripted_ui.h"
#include "engine_temp_folder.h"
#include "engine_test_system.h"
#include "messages.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/xattr.h>
#include <unistd.h>
#endif

namespace {

using Call = FaultyFileIo::Call;

const KeyTriple kKey{999, 10, 523};
const DialogButtons kOk = ButtonSet(DialogButton::OK);

class OverwriteRun : public SelectedFileRun {
protected:
    OverwriteRun() : SelectedFileRun("diary.txt", "diary.locked", kKey) {}
    // Select cannot move into the constructor's call of the base: data belongs to this class and
    // is filled only after the base has been built.
    void SetUp() override { Select(data); }
    // The open dialog answers the selected name as it is at the run, which a test may have changed.
    void Run() {
        ui.openDialogFileName = selected;
        // The qualified name is needed because the Run() without arguments hides the base class's
        // Run.
        SelectedFileRun::Run(TransformMode::OverwriteFile);
    }

    // 2097157 bytes, an odd length, so a run that works in blocks of an even size has to handle a
    // short last block as well.
    const Bytes data = RandomBytes(2 * 1024 * 1024 + 5);
};

TEST_F(OverwriteRun, ReplacesTheFileWithItsTransformAndDeletesTheScratchFile) {
    Run();
    EXPECT_EQ(ReadBytes(selected), Locked(data, kKey));
    EXPECT_FALSE(Exists(scratch));
    EXPECT_EQ(ui.doneNotices, 1);
    EXPECT_TRUE(ui.dialogs.empty());
    // The target of an overwrite is the selected file itself, not the scratch file that is written
    // first.
    EXPECT_EQ(TargetFileName, selected);
}

TEST_F(OverwriteRun, SecondRunWithTheSameKeyRestoresTheFile) {
    Run();
    // The transform is its own inverse under one key, so locking the locked bytes gives data
    // again. This run also needs the scratch name that the first one used and freed.
    Run();
    EXPECT_EQ(ReadBytes(selected), data);
}

TEST_F(OverwriteRun, WritesTheSameBytesAsACopyRun) {
    // The copy has to be made first: after Run() the selected file holds the transform, and
    // copying that would give the original bytes.
    ui.newFileNames = {folder / "copy"};
    TransformFile(selected, kKey, TransformMode::CopyToNewFile, ui);
    Run();
    EXPECT_EQ(ReadBytes(selected), ReadBytes(folder / "copy"));
}

TEST_F(OverwriteRun, EmptyFileStaysEmpty) {
    WriteBytes(selected, {});
    Run();
    // Checked apart from the bytes, so that a deleted file cannot pass for an empty one.
    EXPECT_TRUE(Exists(selected));
    EXPECT_EQ(ReadBytes(selected), Bytes());
    EXPECT_FALSE(Exists(scratch));
    EXPECT_EQ(ui.doneNotices, 1);
}

TEST_F(OverwriteRun, LeftoverScratchFileIsKeptAndTheRunUsesTheNextFreeName) {
    // Longer than the run's own output of 2 MiB and 5 bytes, so writing over it from the start
    // would still leave a tail, and cutting it short would show in its length.
    const Bytes leftover = RandomBytes(5 * 1024 * 1024, 4);
    WriteBytes(scratch, leftover);
    // With the plain name and " (2)" both taken, the next free name is " (3)".
    WriteBytes(scratch + " (2)", {9});
    FaultyFileIo io;
    Run();
    EXPECT_EQ(ReadBytes(selected), Locked(data, kKey));
    EXPECT_EQ(ReadBytes(scratch), leftover);
    EXPECT_EQ(ReadBytes(scratch + " (2)"), Bytes({9}));
    // The scratch file is gone by now, so only the log can show which name was used. IndexOf gives
    // -1 for a call that was not made.
    EXPECT_GE(io.IndexOf(Call::Remove, scratch + " (3)"), 0);
    EXPECT_FALSE(Exists(scratch + " (3)"));
    EXPECT_EQ(ui.doneNotices, 1);
}

TEST_F(OverwriteRun, NinetyNineTakenNamesGiveTheTemporaryFileErrorAndChangeNothing) {
    WriteBytes(scratch, {1});
    // Names are tried as the plain one and then " (2)" to " (99)". The loop makes 98 files, which
    // with the plain name fills all 99.
    for (int number = 2; number <= 99; ++number)
        WriteBytes(scratch + " (" + std::to_string(number) + ")", {static_cast<std::uint8_t>(number)});
    Run();
    EXPECT_EQ(ui.OnlyDialog().message, kTemporaryError);
    EXPECT_EQ(ui.OnlyDialog().failure, RunFailure::TemporaryFile);
    EXPECT_EQ(ui.OnlyDialog().buttons, kOk);
    EXPECT_EQ(ReadBytes(selected), data);
    EXPECT_EQ(ReadBytes(scratch), Bytes({1}));
    EXPECT_EQ(ReadBytes(scratch + " (99)"), Bytes({99}));
    // The search must give up after 99 and not go on to a name that would be free.
    EXPECT_FALSE(Exists(scratch + " (100)"));
}

// The selected file stays open, and locked against other runs, from the first read to the last check.
TEST_F(OverwriteRun, ClosesTheReadStreamBeforeTheWrittenOneInEachPass) {
    FaultyFileIo io;
    Run();
    // Opening order: selected (read), scratch (write), scratch (read), selected (write), and the
    // selected file read once more for the check, after the writing is closed.
    std::vector<std::string> closed;
    // Closes of the folder itself are left out, as only the order among the files matters here.
    for (const auto& entry : io.log)
        if (entry.call == Call::Close && entry.path != folder.Path().string())
            closed.push_back(entry.path);
    // Both handles of the scratch file close before the three of the selected file. The list holds
    // paths only, so it does not tell the handles of one file apart.
    EXPECT_EQ(closed, (std::vector<std::string>{scratch, scratch, selected, selected, selected}));
}

TEST_F(OverwriteRun, ScratchFileIsOnDiskAndOpenForReadingBeforeTheFileIsEmptied) {
    FaultyFileIo io;
    Run();
    // Opening the selected file for writing is the point from which its old bytes can be lost. By
    // then the result must be on the disk and its file already open for reading, so that neither
    // step can fail too late.
    const int synced = io.IndexOf(Call::Sync, scratch);
    const int reopened = io.IndexOf(Call::OpenForReading, scratch);
    const int emptied = io.IndexOf(Call::OpenForWriting, selected);
    // A missing sync would give -1, which is less than any index and would let the next comparison
    // pass. The other two need no such guard, because -1 there makes a comparison fail.
    ASSERT_GE(synced, 0);
    EXPECT_LT(synced, reopened);
    EXPECT_LT(reopened, emptied);
}

TEST_F(OverwriteRun, FileIsFlushedToDiskBeforeTheScratchFileIsDeleted) {
    FaultyFileIo io;
    Run();
    const int synced = io.IndexOf(Call::Sync, selected);
    // Without this, a sync that never happened would count as index -1 and pass as earlier than
    // the deletion.
    ASSERT_GE(synced, 0);
    EXPECT_LT(synced, io.IndexOf(Call::Remove, scratch));
}

// Whatever stands at the scratch name is not the run's own: it is never written, emptied or
// deleted, and the run goes on under the next free name.
struct ScratchObstacle {
    const char* name;
    // Puts the obstacle at the scratch name inside the given folder. It may also skip the test,
    // which the caller has to check for.
    std::function<void(const TempFolder&)> make;
};

// GoogleTest finds this through the argument's type, so it must stay in the same namespace as the
// struct.
void PrintTo(const ScratchObstacle& c, std::ostream* os) {
    *os << c.name;
}

struct NameState {
    bool exists;
    FileIdentity identity;
    Bytes bytes;
    // The identity tells a replaced file from the old one even when the bytes are equal, and the
    // bytes reveal a file that was written in place.
    bool operator==(const NameState& o) const {
        return exists == o.exists && identity.SameFileAs(o.identity) &&
               identity.permissions == o.identity.permissions && bytes == o.bytes;
    }
};

// Existence and identity come from the name itself, so a link to nowhere still counts as present.
// Bytes are read only when the target is a regular file: a folder has none to read, and opening a
// FIFO that has no writer would block.
NameState StateOf(const std::string& name) {
    const auto identity = FileIdentity::OfLink(name);
    const auto target = FileIdentity::OfName(name);
    return {identity.has_value(), identity.value_or(FileIdentity{}),
            target && target->regular ? ReadBytes(name) : Bytes()};
}

class OverwriteRunScratchObstacle : public OverwriteRun, public ::testing::WithParamInterface<ScratchObstacle> {};

TEST_P(OverwriteRunScratchObstacle, IsLeftAloneAndTheRunSucceedsUnderTheNextName) {
    // Target of the hard link and the symbolic link below. A run that wrote through either of them
    // would change these three bytes.
    WriteBytes(folder / "other", {7, 7, 7});
    GetParam().make(folder);
    // A skip inside make only returns from that function, so the test has to stop here by itself.
    if (IsSkipped())
        return;
    const NameState before = StateOf(scratch);
    Run();
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_EQ(ui.doneNotices, 1);
    EXPECT_EQ(ReadBytes(selected), Locked(data, kKey));
    EXPECT_TRUE(StateOf(scratch) == before);
    EXPECT_EQ(ReadBytes(folder / "other"), Bytes({7, 7, 7}));
    // Opening the link to nowhere for writing could create its target, so the target must still be
    // absent.
    EXPECT_FALSE(Exists(folder / "elsewhere"));
    EXPECT_FALSE(Exists(scratch + " (2)"));
}

// The parameters are built outside any fixture, so an obstacle gets the test's folder as an
// argument when it is made.
INSTANTIATE_TEST_SUITE_P(
    Obstacles, OverwriteRunScratchObstacle,
    ::testing::Values(ScratchObstacle{"FolderOfThatName",
                                      [](const TempFolder& f) {
                                          std::filesystem::create_directory(f / TemporaryFileName);
                                      }},
                      ScratchObstacle{"HardLinkToAnotherFile",
                                      [](const TempFolder& f) { MakeHardLink(f / "other", f / TemporaryFileName); }},
                      ScratchObstacle{"LinkToAnotherFile",
                                      [](const TempFolder& f) {
                                          if (!MakeSymbolicLink(f / "other", f / TemporaryFileName))
                                              TUMBLET_SKIP_ON_WINDOWS(kNoSymbolicLinks);
                                      }},
                      ScratchObstacle{"LinkToNowhere",
                                      [](const TempFolder& f) {
                                          if (!MakeSymbolicLink(f / "elsewhere", f / TemporaryFileName))
                                              TUMBLET_SKIP_ON_WINDOWS(kNoSymbolicLinks);
                                      }},
                      ScratchObstacle{"FifoOfThatName",
                                      [](const TempFolder& f) {
#ifdef _WIN32
                                          (void)f;
                                          GTEST_SKIP() << "Windows has no FIFOs in folders";
#else
                            ::mkfifo((f / TemporaryFileName).c_str(), 0600);
#endif
                                      }},
                      ScratchObstacle{"AnotherUsersOpenFile", [](const TempFolder& f) {
#ifdef _WIN32
                                          (void)f;
                                          GTEST_SKIP() << "Wine runs every program as one user; needs a real Windows";
#else
                            // The file is opened to everyone while it still belongs to this
                            // process, because after the change of owner an ordinary user could
                            // not set its mode. Its permissions then do not keep the run out, so
                            // it has to notice the foreign owner. Giving a file away needs
                            // privilege, hence the skip.
                            const std::string name = f / TemporaryFileName;
                            WriteBytes(name, {5, 5});
                            ::chmod(name.c_str(), 0666);
                            if (::chown(name.c_str(), 54321, 54321) != 0)
                                GTEST_SKIP() << "cannot give a file to another user here";
#endif
                                      }}));

TEST_F(OverwriteRun, CurrentFolderThatIsGoneGivesTheTemporaryFileErrorAndChangesNothing) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows does not remove a folder that is a process's current directory";
#else
    // A process may stay in a folder that has been removed, but creating a file there by a
    // relative name then fails with ENOENT, the reason expected below. The selected file lies
    // outside that folder and can still be read.
    std::filesystem::create_directory(folder / "gone");
    std::filesystem::current_path(folder / "gone");
    std::filesystem::remove(folder / "gone");
    Run();
    EXPECT_EQ(ui.OnlyDialog().message, kTemporaryError);
    EXPECT_EQ(ui.OnlyDialog().failure, RunFailure::TemporaryFile);
    EXPECT_EQ(ui.OnlyDialog().buttons, kOk);
    EXPECT_EQ(ui.OnlyDialog().systemReason, "No such file or directory");
    EXPECT_EQ(ReadBytes(selected), data);
    EXPECT_EQ(ui.doneNotices, 0);
#endif
}

TEST_F(OverwriteRun, SelectedFileAtTheScratchNameIsRewrittenThroughAnotherScratchFile) {
    ::rename(selected.c_str(), scratch.c_str());
    // The taken name is now the run's own input. Using it as the scratch file would destroy the
    // bytes still to be read, so the run has to move on to " (2)".
    selected = scratch;
    Run();
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_EQ(ReadBytes(scratch), Locked(data, kKey));
    EXPECT_FALSE(Exists(scratch + " (2)"));
}

TEST_F(OverwriteRun, HardLinkOfTheSelectedFileAtTheScratchNameShowsTheResultToo) {
    // Here the scratch name is a second name of the selected file. It counts as taken, and since
    // the file is rewritten in place both names end up with the transform.
    ASSERT_TRUE(MakeHardLink(selected, scratch));
    Run();
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_EQ(ReadBytes(selected), Locked(data, kKey));
    EXPECT_EQ(ReadBytes(scratch), Locked(data, kKey));
    EXPECT_FALSE(Exists(scratch + " (2)"));
}

// The same on every system: the file itself is rewritten, so every other name of it shows the result.
TEST_F(OverwriteRun, KeepsTheFileItselfAndItsOtherNames) {
    ASSERT_TRUE(MakeHardLink(selected, folder / "second link"));
    // Comparing bytes alone would not be enough: a run that renamed a new file over the selected
    // one would pass that, yet leave the second link with the old contents.
    const auto before = FileIdentity::OfName(selected);
    ASSERT_TRUE(before.has_value());
    Run();
    const auto after = FileIdentity::OfName(selected);
    ASSERT_TRUE(after.has_value());
    EXPECT_TRUE(after->SameFileAs(*before));
    EXPECT_TRUE(FileIdentity::OfName(folder / "second link")->SameFileAs(*before));
    EXPECT_EQ(ReadBytes(folder / "second link"), Locked(data, kKey));
    EXPECT_EQ(ui.doneNotices, 1);
}

TEST_F(OverwriteRun, KeepsTheFilesInodeModeOwnerAndOtherLinks) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no mode, numeric owner or extended attributes of this kind";
#else
    ::chmod(selected.c_str(), 0640);
    // Changing the owner needs privilege, so this test has to run as a user who may do that.
    ASSERT_EQ(::chown(selected.c_str(), 54321, 54322), 0);
    ASSERT_EQ(::link(selected.c_str(), (folder / "second link").c_str()), 0);
    // Some file systems take no user attributes, so the result is remembered and the attribute is
    // checked only where it could be set. The length 4 leaves out the terminating zero.
    const bool xattrs = ::setxattr(selected.c_str(), "user.tumblet", "kept", 4, 0) == 0;
    struct stat before {};
    ::stat(selected.c_str(), &before);
    Run();
    struct stat after {};
    ASSERT_EQ(::stat(selected.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, 54321u);
    EXPECT_EQ(after.st_gid, 54322u);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(ReadBytes(folder / "second link"), Locked(data, kKey));
    if (xattrs) {
        // Zero-filled and longer than the 4 bytes stored, so that the value read back ends as a C
        // string.
        char value[8] = {};
        EXPECT_EQ(::getxattr(selected.c_str(), "user.tumblet", value, sizeof value), 4);
        EXPECT_STREQ(value, "kept");
    }
#endif
}

TEST_F(OverwriteRun, DeletesTheScratchNameOnlyWhileItIsStillTheRunsOwnFile) {
    // Someone renames the scratch file away while the file is rewritten and puts another there.
    struct Swapper : FaultyFileIo {
        // A local struct cannot reach the fixture's members, so the two names are copied in before
        // Run().
        std::string scratch, selected;
        int Sync(int fd) override {
            const int result = FaultyFileIo::Sync(fd);
            // The base class has just logged this call, so the last entry tells which file was
            // synced. After the selected file's sync only the check and the deletion remain, which
            // puts the swap right before the deletion.
            if (!log.empty() && log.back().path == selected) {
                ::rename(scratch.c_str(), (scratch + ".moved").c_str());
                WriteBytes(scratch, {4, 2});
            }
            // The real result is passed on, so the run gets no hint of the swap and must find out
            // by looking at the file.
            return result;
        }
    } io;
    io.scratch = scratch;
    io.selected = selected;
    Run();
    EXPECT_EQ(ui.doneNotices, 1);
    EXPECT_EQ(ReadBytes(selected), Locked(data, kKey));
    EXPECT_EQ(ReadBytes(scratch), Bytes({4, 2}));
}

TEST_F(OverwriteRun, ScratchFileIsReadableByItsOwnerOnly) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no permission bits";
#else
    FaultyFileIo io;
    io.Fail(Call::OpenForWriting, selected); // keeps the scratch file for inspection
    Run();
    struct stat info {};
    ASSERT_EQ(::stat(scratch.c_str(), &info), 0);
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits, so none
    // of those may be set beyond 0600.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
#endif
}

// Failures of the first pass: the scratch file is incomplete, so it goes, and the file stays.
struct FirstPassFault {
    const char* name;
    Call call;
    // Chooses the file whose call fails: the selected one if true, the scratch file otherwise.
    bool onSelected;
    // True where the message must name the selected file as unreadable; otherwise the temporary
    // file error is expected.
    bool namesSource;
};

void PrintTo(const FirstPassFault& c, std::ostream* os) {
    *os << c.name;
}

class OverwriteRunFirstPassFault : public OverwriteRun, public ::testing::WithParamInterface<FirstPassFault> {};

TEST_P(OverwriteRunFirstPassFault, ShowsTheMessageRemovesTheScratchFileAndKeepsTheFile) {
    FaultyFileIo io;
    io.Fail(GetParam().call, GetParam().onSelected ? selected : scratch);
    Run();
    EXPECT_EQ(ui.OnlyDialog().message, GetParam().namesSource ? kCannotRead + selected : kTemporaryError);
    EXPECT_EQ(ui.OnlyDialog().buttons, kOk);
    EXPECT_EQ(ReadBytes(selected), data);
    EXPECT_FALSE(Exists(scratch));
    EXPECT_EQ(ui.doneNotices, 0);
}

// A failing close counts like a failing write, since a system may report a delayed write error
// only then.
INSTANTIATE_TEST_SUITE_P(Faults, OverwriteRunFirstPassFault,
                         ::testing::Values(FirstPassFault{"ReadSource", Call::Read, true, true},
                                           FirstPassFault{"WriteScratch", Call::Write, false, false},
                                           FirstPassFault{"SyncScratch", Call::Sync, false, false},
                                           FirstPassFault{"CloseScratch", Call::Close, false, false}));

// Failures once the scratch file is complete: it holds the only complete copy and stays.
struct CopyBackFault {
    const char* name;
    Call call;
    bool onSelected;
    // When false, the selected file's bytes are simply not compared; it does not claim that they
    // changed.
    bool fileUnchanged;
    bool ordinaryCopy; // the system cannot copy between the two files: read and write it is
    bool rewritten;    // the selected file had been written to: the message says it may be partly rewritten
};

void PrintTo(const CopyBackFault& c, std::ostream* os) {
    *os << c.name;
}

class OverwriteRunCopyBackFault : public OverwriteRun, public ::testing::WithParamInterface<CopyBackFault> {};

TEST_P(OverwriteRunCopyBackFault, ShowsProcessAbortedAndNamesTheScratchFileThatHoldsTheResult) {
    FaultyFileIo io;
    // ENOSPC is used for every call, so one expected reason text serves all cases. On CopyRange it
    // ends the run, while EXDEV makes the run fall back to reading and writing, without which the
    // faults on Read and Write would not be reached.
    io.Fail(GetParam().call, GetParam().onSelected ? selected : scratch, ENOSPC);
    if (GetParam().ordinaryCopy)
        io.Fail(Call::CopyRange, selected, EXDEV);
    Run();
    EXPECT_EQ(ui.OnlyDialog().message,
              GetParam().rewritten ? AbortedPartlyRewritten(selected, scratch) : kAbortedKeptIn + scratch);
    EXPECT_EQ(ui.OnlyDialog().failure, RunFailure::Aborted);
    EXPECT_EQ(ui.OnlyDialog().systemReason, "No space left on device");
    EXPECT_EQ(ui.OnlyDialog().buttons, kOk);
    EXPECT_EQ(ReadBytes(scratch), Locked(data, kKey));
    if (GetParam().fileUnchanged) {
        EXPECT_EQ(ReadBytes(selected), data);
    }
    EXPECT_EQ(ui.doneNotices, 0);
}

// In "WriteFile", CopyRange is refused with EXDEV, the ordinary copy starts and its write fails,
// so the message does not speak of a partly rewritten file. In "SyncFile" the copy is already done
// when the sync fails, so the message does.
INSTANTIATE_TEST_SUITE_P(
    Faults, OverwriteRunCopyBackFault,
    ::testing::Values(CopyBackFault{"ReopenFileForWriting", Call::OpenForWriting, true, true, false, false},
                      CopyBackFault{"ReopenScratchForReading", Call::OpenForReading, false, true, false, false},
                      CopyBackFault{"CopyInTheSystem", Call::CopyRange, true, false, false, false},
                      CopyBackFault{"ReadScratch", Call::Read, false, false, true, false},
                      CopyBackFault{"WriteFile", Call::Write, true, false, true, false},
                      CopyBackFault{"SyncFile", Call::Sync, true, false, false, true},
                      CopyBackFault{"CloseFile", Call::Close, true, false, false, true}));

TEST_F(OverwriteRun, ScratchFileThatCannotBeDeletedStillEndsWithTheDoneNotice) {
    FaultyFileIo io;
    io.Fail(Call::Remove, scratch, EACCES);
    Run();
    EXPECT_EQ(ui.doneNotices, 1);
    EXPECT_TRUE(ui.dialogs.empty());
    // By now the selected file is complete and flushed, so a failed deletion is no failed run: the
    // name and the reason are reported here, without an error dialog.
    EXPECT_EQ(ui.scratchLeft, std::vector<std::string>{scratch + " (Permission denied)"});
    EXPECT_EQ(ReadBytes(selected), Locked(data, kKey));
    EXPECT_EQ(ReadBytes(scratch), Locked(data, kKey));
}

// The selected file's blocks are reserved before its first byte is rewritten: a file with holes
// on a full disk stays as it was, and the scratch file keeps the result.
TEST_F(OverwriteRun, NoRoomForTheSelectedFilesBlocksIsFoundBeforeItsFirstByteIsRewritten) {
    FaultyFileIo io;
    io.Fail(Call::Allocate, selected, ENOSPC);
    Run();
    EXPECT_EQ(ui.OnlyDialog().message, kAbortedKeptIn + scratch);
    EXPECT_EQ(ui.OnlyDialog().systemReason, "No space left on device");
    EXPECT_EQ(ReadBytes(selected), data);
    EXPECT_EQ(ReadBytes(scratch), Locked(data, kKey));
    // The scratch file is kept on purpose and the dialog already names it, so it must not also be
    // reported as one that could not be deleted.
    EXPECT_TRUE(ui.scratchLeft.empty());
}

} // namespace
