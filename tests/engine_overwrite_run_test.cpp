#include "TransformFile.h"

#include "engine_faulty_file_io.h"
#include "engine_file_bytes.h"
#include "engine_scripted_ui.h"
#include "engine_temp_folder.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

using Call = FaultyFileIo::Call;

const KeyTriple kKey{999, 10, 523};
const DialogButtons kOk = ButtonSet(DialogButton::OK);
const std::string kTemporaryError = "Error Writing to Temporary File";
const std::string kAborted = "File Error - Process Aborted";

bool Exists(const std::string& name) {
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0;
}

class OverwriteRun : public ::testing::Test {
protected:
    void SetUp() override {
        selected = folder / "diary.txt";
        scratch = folder / TemporaryFileName;
        WriteBytes(selected, data);
    }
    void Run() {
        ui.openDialogFileName = selected;
        TransformFile(selected, kKey, TransformMode::OverwriteFile, ui);
    }

    TempFolder folder;
    ScriptedUi ui;
    const Bytes data = RandomBytes(2 * 1024 * 1024 + 5);
    std::string selected;
    std::string scratch;
};

TEST_F(OverwriteRun, ReplacesTheFileWithItsTransformAndDeletesTheScratchFile) {
    Run();
    EXPECT_EQ(ReadBytes(selected), Locked(data, kKey));
    EXPECT_FALSE(Exists(scratch));
    EXPECT_EQ(ui.doneNotices, 1);
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_EQ(TargetFileName, selected);
}

TEST_F(OverwriteRun, SecondRunWithTheSameKeyRestoresTheFile) {
    Run();
    Run();
    EXPECT_EQ(ReadBytes(selected), data);
}

TEST_F(OverwriteRun, WritesTheSameBytesAsACopyRun) {
    ui.newFileNames = {folder / "copy"};
    TransformFile(selected, kKey, TransformMode::CopyToNewFile, ui);
    Run();
    EXPECT_EQ(ReadBytes(selected), ReadBytes(folder / "copy"));
}

TEST_F(OverwriteRun, EmptyFileStaysEmpty) {
    WriteBytes(selected, {});
    Run();
    EXPECT_TRUE(Exists(selected));
    EXPECT_EQ(ReadBytes(selected), Bytes());
    EXPECT_FALSE(Exists(scratch));
    EXPECT_EQ(ui.doneNotices, 1);
}

TEST_F(OverwriteRun, LeftoverScratchFileIsEmptiedReusedAndDeleted) {
    WriteBytes(scratch, RandomBytes(5 * 1024 * 1024, 4));
    Run();
    EXPECT_EQ(ReadBytes(selected), Locked(data, kKey));
    EXPECT_FALSE(Exists(scratch));
}

TEST_F(OverwriteRun, ClosesTheReadStreamBeforeTheWrittenOneInEachPass) {
    FaultyFileIo io;
    Run();
    // Opening order: selected (read), scratch (write), scratch (read), selected (write).
    ASSERT_EQ(io.Count(Call::Close), 4);
    std::vector<std::string> closed;
    for (const auto& entry : io.log)
        if (entry.call == Call::Close)
            closed.push_back(entry.path);
    EXPECT_EQ(closed, (std::vector<std::string>{selected, scratch, scratch, selected}));
}

TEST_F(OverwriteRun, ScratchFileIsOnDiskAndOpenForReadingBeforeTheFileIsEmptied) {
    FaultyFileIo io;
    Run();
    const int synced = io.IndexOf(Call::Sync, scratch);
    const int reopened = io.IndexOf(Call::OpenForReading, scratch);
    const int emptied = io.IndexOf(Call::OpenForWriting, selected);
    ASSERT_GE(synced, 0);
    EXPECT_LT(synced, reopened);
    EXPECT_LT(reopened, emptied);
}

TEST_F(OverwriteRun, FileIsFlushedToDiskBeforeTheScratchFileIsDeleted) {
    FaultyFileIo io;
    Run();
    const int synced = io.IndexOf(Call::Sync, selected);
    ASSERT_GE(synced, 0);
    EXPECT_LT(synced, io.IndexOf(Call::Remove, scratch));
}

// Where the scratch file cannot be created, nothing at all changes.
struct ScratchObstacle {
    const char* name;
    std::function<void(const TempFolder&)> make;
};

void PrintTo(const ScratchObstacle& c, std::ostream* os) {
    *os << c.name;
}

class OverwriteRunScratchObstacle : public OverwriteRun, public ::testing::WithParamInterface<ScratchObstacle> {};

TEST_P(OverwriteRunScratchObstacle, ShowsTheTemporaryFileErrorAndChangesNothing) {
    WriteBytes(folder / "other", {7, 7, 7});
    GetParam().make(folder);
    Run();
    EXPECT_EQ(ui.OnlyDialog().message, kTemporaryError);
    EXPECT_EQ(ui.OnlyDialog().buttons, kOk);
    EXPECT_EQ(ReadBytes(selected), data);
    EXPECT_EQ(ReadBytes(folder / "other"), Bytes({7, 7, 7}));
    EXPECT_FALSE(Exists(folder / "elsewhere"));
    EXPECT_EQ(ui.doneNotices, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, OverwriteRunScratchObstacle,
    ::testing::Values(
        ScratchObstacle{"FolderOfThatName",
                        [](const TempFolder& f) { std::filesystem::create_directory(f / TemporaryFileName); }},
        ScratchObstacle{"LinkToAnotherFile",
                        [](const TempFolder& f) { ::symlink((f / "other").c_str(), (f / TemporaryFileName).c_str()); }},
        ScratchObstacle{
            "LinkToNowhere",
            [](const TempFolder& f) { ::symlink((f / "elsewhere").c_str(), (f / TemporaryFileName).c_str()); }},
        ScratchObstacle{"FifoOfThatName", [](const TempFolder& f) { ::mkfifo((f / TemporaryFileName).c_str(), 0600); }},
        ScratchObstacle{"CurrentFolderRemoved", [](const TempFolder& f) {
                            std::filesystem::create_directory(f / "gone");
                            std::filesystem::current_path(f / "gone");
                            std::filesystem::remove(f / "gone");
                        }}));

TEST_F(OverwriteRun, SelectedFileThatIsTheScratchFileIsRefused) {
    ::rename(selected.c_str(), scratch.c_str());
    selected = scratch;
    Run();
    EXPECT_EQ(ui.OnlyDialog().message, kTemporaryError);
    EXPECT_EQ(ui.OnlyDialog().buttons, kOk);
    EXPECT_EQ(ReadBytes(scratch), data);
}

TEST_F(OverwriteRun, HardLinkOfTheSelectedFileAtTheScratchNameIsRefused) {
    ::link(selected.c_str(), scratch.c_str());
    Run();
    EXPECT_EQ(ui.OnlyDialog().message, kTemporaryError);
    EXPECT_EQ(ReadBytes(selected), data);
    EXPECT_TRUE(Exists(scratch));
}

TEST_F(OverwriteRun, ScratchFileIsReadableByItsOwnerOnly) {
    WriteBytes(scratch, {1});
    ::chmod(scratch.c_str(), 0644);
    FaultyFileIo io;
    io.Fail(Call::OpenForWriting, selected); // keeps the scratch file for inspection
    Run();
    struct stat info {};
    ASSERT_EQ(::stat(scratch.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// Failures of the first pass: the scratch file is incomplete, so it goes, and the file stays.
struct FirstPassFault {
    const char* name;
    Call call;
    bool onSelected;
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
    EXPECT_EQ(ui.OnlyDialog().message, GetParam().namesSource ? "Cannot Read File: " + selected : kTemporaryError);
    EXPECT_EQ(ui.OnlyDialog().buttons, kOk);
    EXPECT_EQ(ReadBytes(selected), data);
    EXPECT_FALSE(Exists(scratch));
    EXPECT_EQ(ui.doneNotices, 0);
}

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
    bool fileUnchanged;
};

void PrintTo(const CopyBackFault& c, std::ostream* os) {
    *os << c.name;
}

class OverwriteRunCopyBackFault : public OverwriteRun, public ::testing::WithParamInterface<CopyBackFault> {};

TEST_P(OverwriteRunCopyBackFault, ShowsProcessAbortedAndKeepsTheCompleteScratchFile) {
    FaultyFileIo io;
    io.Fail(GetParam().call, GetParam().onSelected ? selected : scratch);
    Run();
    EXPECT_EQ(ui.OnlyDialog().message, kAborted);
    EXPECT_EQ(ui.OnlyDialog().buttons, kOk);
    EXPECT_EQ(ReadBytes(scratch), Locked(data, kKey));
    if (GetParam().fileUnchanged) {
        EXPECT_EQ(ReadBytes(selected), data);
    }
    EXPECT_EQ(ui.doneNotices, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, OverwriteRunCopyBackFault,
                         ::testing::Values(CopyBackFault{"ReopenFileForWriting", Call::OpenForWriting, true, true},
                                           CopyBackFault{"ReopenScratchForReading", Call::OpenForReading, false, true},
                                           CopyBackFault{"ReadScratch", Call::Read, false, false},
                                           CopyBackFault{"WriteFile", Call::Write, true, false},
                                           CopyBackFault{"SyncFile", Call::Sync, true, false},
                                           CopyBackFault{"CloseFile", Call::Close, true, false}));

TEST_F(OverwriteRun, ScratchFileThatCannotBeDeletedStillEndsWithTheDoneNotice) {
    FaultyFileIo io;
    io.Fail(Call::Remove, scratch);
    Run();
    EXPECT_EQ(ui.doneNotices, 1);
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_EQ(ReadBytes(selected), Locked(data, kKey));
    EXPECT_EQ(ReadBytes(scratch), Locked(data, kKey));
}

} // namespace
