#include "TransformFile.h"

#include "FileIdentity.h"
#include "SystemError.h"

#include "engine_faulty_file_io.h"
#include "engine_file_bytes.h"
#include "engine_scripted_ui.h"
#include "engine_temp_folder.h"
#include "engine_test_system.h"
#include "messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/sysmacros.h>
#endif

namespace {

using Call = FaultyFileIo::Call;

const KeyTriple kKey{100, 200, 300};
const DialogButtons kOk = ButtonSet(DialogButton::OK);
const DialogButtons kCancelOnly = ButtonSet(DialogButton::Cancel);
const DialogButtons kRetryCancel = DialogButton::Retry | DialogButton::Cancel;

class CopyRun : public ::testing::Test {
protected:
    void SetUp() override {
        source = folder / "plain.txt";
        target = folder / "locked.bin";
        WriteBytes(source, data);
    }
    void Run(const std::string& name) { Run(std::vector<std::optional<std::string>>{name}); }
    void Run(const std::vector<std::optional<std::string>>& names) {
        ui.newFileNames.assign(names.begin(), names.end());
        TransformFile(source, kKey, TransformMode::CopyToNewFile, ui);
    }

    TempFolder folder;
    ScriptedUi ui;
    const Bytes data = RandomBytes(3 * 1024 * 1024 + 77);
    std::string source;
    std::string target;
};

TEST_F(CopyRun, WritesTheTransformedBytesAndShowsTheDoneNotice) {
    Run(target);
    EXPECT_EQ(ReadBytes(target), Locked(data, kKey));
    EXPECT_EQ(ReadBytes(source), data);
    EXPECT_EQ(ui.doneNotices, 1);
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_EQ(TargetFileName, target);
}

TEST_F(CopyRun, SecondRunWithTheSameKeyRestoresTheFile) {
    Run(target);
    const std::string restored = folder / "restored.txt";
    ui.newFileNames = {restored};
    TransformFile(target, kKey, TransformMode::CopyToNewFile, ui);
    EXPECT_EQ(ReadBytes(restored), data);
    EXPECT_EQ(ui.doneNotices, 2);
}

TEST_F(CopyRun, EmptySourceGivesEmptyNewFile) {
    WriteBytes(source, {});
    Run(target);
    EXPECT_TRUE(Exists(target));
    EXPECT_EQ(ReadBytes(target), Bytes());
    EXPECT_EQ(ui.doneNotices, 1);
}

TEST_F(CopyRun, ExistingLongerFileIsEmptiedAndReceivesTheResult) {
    WriteBytes(source, {1, 2, 3});
    WriteBytes(target, RandomBytes(10000, 5));
    Run(target);
    EXPECT_EQ(ReadBytes(target), Locked({1, 2, 3}, kKey));
}

TEST_F(CopyRun, CancelledSaveDialogEndsSilentlyAndClosesTheSource) {
    FaultyFileIo io;
    Run(std::vector<std::optional<std::string>>{std::nullopt});
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_EQ(ui.doneNotices, 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
    EXPECT_GE(io.IndexOf(Call::Close, source), 0);
    EXPECT_EQ(io.Count(Call::OpenForWriting), 0);
}

TEST_F(CopyRun, SameNameAsTextIsRefusedWithRetryAndCancel) {
    Run(source);
    EXPECT_EQ(ui.OnlyDialog().message, kDifferentName);
    EXPECT_EQ(ui.OnlyDialog().failure, RunFailure::DifferentName);
    EXPECT_EQ(ui.OnlyDialog().buttons, kRetryCancel);
    EXPECT_EQ(ReadBytes(source), data);
    EXPECT_EQ(TargetFileName, source);
    EXPECT_EQ(ui.doneNotices, 0);
}

// Names are UTF-8 inside the program whatever the system uses itself; they reach the disk
// unchanged, in both modes, and so does the scratch file's folder in the message that names it.
TEST_F(CopyRun, NamesOutsideAsciiReachTheDiskUnchanged) {
    const std::string subfolder = "R\xC3\xA9sum\xC3\xA9s \xE6\x97\xA5\xE8\xA8\x98";
    const std::string name = "L\xC3\xA9"
                             "a \xE2\x80\x94 \xC3\x9C"
                             "ber.txt";
    const std::string locked = "\xCE\xA9mega.bin";
    std::filesystem::create_directory(std::filesystem::u8path(folder / subfolder));
    const std::string file = folder / (subfolder + "/" + name);
    WriteBytes(file, data);
    ui.newFileNames = {folder / (subfolder + "/" + locked)};
    TransformFile(file, kKey, TransformMode::CopyToNewFile, ui);
    EXPECT_EQ(ui.doneNotices, 1);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(folder / subfolder)))
        names.push_back(entry.path().filename().u8string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{name, locked}));
    EXPECT_EQ(ReadBytes(folder / (subfolder + "/" + locked)), Locked(data, kKey));

    std::filesystem::current_path(std::filesystem::u8path(folder / subfolder));
    FaultyFileIo io;
    io.Fail(Call::OpenForWriting, file); // the result stays in the scratch file, which is named
    ui.openDialogFileName = file;
    TransformFile(file, kKey, TransformMode::OverwriteFile, ui);
    const std::string scratch =
        (folder.Path() / std::filesystem::u8path(subfolder) / std::filesystem::u8path(TemporaryFileName)).u8string();
    EXPECT_EQ(ui.OnlyDialog().message, kAbortedKeptIn + scratch);
    EXPECT_EQ(ui.OnlyDialog().failure, RunFailure::Aborted);
    EXPECT_EQ(ReadBytes(scratch), Locked(data, kKey));
}

// Other names for the source file: each would empty the source before it is read.
struct OtherName {
    const char* name;
    std::function<std::string(const TempFolder&, const std::string& source)> make;
};

void PrintTo(const OtherName& c, std::ostream* os) {
    *os << c.name;
}

class CopyRunSameFile : public CopyRun, public ::testing::WithParamInterface<OtherName> {};

TEST_P(CopyRunSameFile, IsRefusedLikeTheSameName) {
    const std::string name = GetParam().make(folder, source);
    if (name.empty())
        GTEST_SKIP() << kNoSymbolicLinks;
    Run(name);
    EXPECT_EQ(ui.OnlyDialog().message, kDifferentName);
    EXPECT_EQ(ui.OnlyDialog().failure, RunFailure::DifferentName);
    EXPECT_EQ(ui.OnlyDialog().buttons, kRetryCancel);
    EXPECT_EQ(ReadBytes(source), data);
    EXPECT_EQ(ui.doneNotices, 0);
}

INSTANTIATE_TEST_SUITE_P(Names, CopyRunSameFile,
                         ::testing::Values(OtherName{"SymbolicLink",
                                                     [](const TempFolder& f, const std::string& s) {
                                                         // Empty where the system makes no links.
                                                         const bool made = MakeSymbolicLink(s, f / "link");
#ifdef _WIN32
                                                         if (!made)
                                                             return std::string();
#else
                                                         (void)made;
#endif
                                                         return f / "link";
                                                     }},
                                           OtherName{"HardLink",
                                                     [](const TempFolder& f, const std::string& s) {
                                                         MakeHardLink(s, f / "hard");
                                                         return f / "hard";
                                                     }},
                                           OtherName{"DotSlash", [](const TempFolder&,
                                                                    const std::string&) { return "./plain.txt"; }},
                                           OtherName{"DotDot", [](const TempFolder& f, const std::string&) {
                                                         std::filesystem::create_directory(f.Path() / "sub");
                                                         return f / "sub/../plain.txt";
                                                     }}));

TEST_F(CopyRun, RetryAfterTheSameNameAsksAgainAndStartsFromTheFirstMask) {
    TUMBLET_REQUIRE_SYMBOLIC_LINK(source, folder / "link");
    ui.answers = {DialogButton::Retry, DialogButton::Retry};
    Run({source, folder / "link", target});
    EXPECT_EQ(ui.saveDialogs, 3);
    EXPECT_EQ(ui.dialogs.size(), 2u);
    EXPECT_EQ(ReadBytes(target), Locked(data, kKey));
    EXPECT_EQ(ui.doneNotices, 1);
}

TEST_F(CopyRun, CancelAfterTheSameNameWritesNothing) {
    ui.answers = {DialogButton::Cancel};
    Run({source, target});
    EXPECT_EQ(ui.saveDialogs, 1);
    EXPECT_FALSE(Exists(target));
}

// A new file is no more readable than its source; a file that the user chose to replace keeps its own mode.
TEST_F(CopyRun, NewFileTakesTheSourcesPermissionBitsLessTheUmask) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no permission bits";
#else
    const mode_t umask = ::umask(022);
    for (const mode_t mode : {0600, 0640, 0644, 0755, 0666}) {
        ::chmod(source.c_str(), mode);
        std::filesystem::remove(target);
        Run(target);
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode & 0644) << std::oct << mode;
    }
    ::umask(umask);
#endif
}

// A replaced file keeps its mode as far as it is no wider than the source's: the result is never
// more readable than the file it was made from.
TEST_F(CopyRun, ExistingFileKeepsItsModeNoWiderThanTheSource) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no permission bits";
#else
    for (const auto& [sourceMode, targetMode, resultMode] :
         {std::tuple{0600u, 0664u, 0600u}, std::tuple{0644u, 0640u, 0640u}, std::tuple{0640u, 0604u, 0600u}}) {
        ::chmod(source.c_str(), sourceMode);
        WriteBytes(target, {1});
        ::chmod(target.c_str(), targetMode);
        Run(target);
        struct stat info {};
        ASSERT_EQ(::stat(target.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, resultMode) << std::oct << sourceMode << " over " << targetMode;
        EXPECT_EQ(ReadBytes(target), Locked(data, kKey));
    }
#endif
}

// A folder where no new name can be made: an existing file that can be written is written directly,
// as the only way to replace it; a new name is a write failure.
TEST_F(CopyRun, FolderThatRefusesNewNamesGetsTheExistingFileWrittenDirectly) {
    for (const bool exists : {true, false}) {
        std::filesystem::remove(std::filesystem::u8path(target));
        if (exists)
            WriteBytes(target, RandomBytes(10, 9));
        const auto before = FileIdentity::OfName(target);
        FaultyFileIo io;
        io.Fail(Call::OpenForWriting, target + kIncompleteSuffix, EACCES);
        ScriptedUi fresh;
        fresh.newFileNames = {target};
        TransformFile(source, kKey, TransformMode::CopyToNewFile, fresh);
        if (exists) {
            EXPECT_EQ(fresh.doneNotices, 1);
            EXPECT_EQ(ReadBytes(target), Locked(data, kKey));
            const auto after = FileIdentity::OfName(target);
            ASSERT_TRUE(before && after);
            EXPECT_TRUE(after->SameFileAs(*before)) << "written in place, not replaced";
        } else {
            EXPECT_EQ(fresh.OnlyDialog().message, kCannotWrite + target);
            EXPECT_EQ(fresh.OnlyDialog().failure, RunFailure::CannotWrite);
            EXPECT_FALSE(Exists(target));
        }
    }
}

// A link at the chosen name stays a link: the file it leads to receives the result.
TEST_F(CopyRun, LinkAtTheChosenNameStaysAndItsFileIsReplaced) {
    const std::string real = folder / "real.bin";
    WriteBytes(real, {1, 2, 3});
    TUMBLET_REQUIRE_SYMBOLIC_LINK(real, target);
    Run(target);
    EXPECT_EQ(ui.doneNotices, 1);
    EXPECT_EQ(ReadBytes(real), Locked(data, kKey));
    const auto link = FileIdentity::OfLink(target);
    const auto file = FileIdentity::OfName(real);
    ASSERT_TRUE(link && file);
    EXPECT_FALSE(link->SameFileAs(*file)) << "the link itself was replaced";
}

// A caller that has made sure the name is free (tumblet-cli without --force) has the run create the
// file exclusively: whatever takes the name after that look is refused, never emptied or followed.
TEST_F(CopyRun, NewFileThatMustBeNewIsCreatedExclusivelyWithTheSourcesMode) {
    ui.newFileMustBeNew = true;
#ifndef _WIN32
    ::chmod(source.c_str(), 0640);
    const mode_t umask = ::umask(022);
#endif
    Run(target);
    EXPECT_EQ(ui.doneNotices, 1);
    EXPECT_EQ(ReadBytes(target), Locked(data, kKey));
#ifndef _WIN32
    ::umask(umask);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
#endif
}

TEST_F(CopyRun, NameTakenAfterTheLookIsRefusedWhenTheFileMustBeNew) {
    WriteBytes(target, {1, 2, 3});
    std::vector<std::string> taken{target};
    const std::string link = folder / "link";
#ifdef _WIN32
    if (MakeSymbolicLink(folder / "nowhere", link)) // Wine makes no links
        taken.push_back(link);
#else
    ASSERT_TRUE(MakeSymbolicLink(folder / "nowhere", link));
    taken.push_back(link);
#endif
    for (const std::string& name : taken) {
        ScriptedUi fresh;
        fresh.newFileMustBeNew = true;
        fresh.newFileNames = {name};
        TransformFile(source, kKey, TransformMode::CopyToNewFile, fresh);
        EXPECT_EQ(fresh.OnlyDialog().message, kCannotWrite + name);
        EXPECT_EQ(fresh.OnlyDialog().failure, RunFailure::CannotWrite);
        EXPECT_FALSE(fresh.OnlyDialog().systemReason.empty());
    }
    EXPECT_EQ(ReadBytes(target), Bytes({1, 2, 3}));
    EXPECT_FALSE(Exists(folder / "nowhere"));
}

// Names where no file can be opened for writing.
class CopyRunUnwritableTarget : public CopyRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(CopyRunUnwritableTarget, ShowsCannotWriteAndChangesNothing) {
    std::filesystem::create_directory(folder.Path() / "folder");
    const std::string name = folder / GetParam();
    Run(name);
    EXPECT_EQ(ui.OnlyDialog().message, kCannotWrite + name);
    EXPECT_EQ(ui.OnlyDialog().failure, RunFailure::CannotWrite);
    EXPECT_EQ(ui.OnlyDialog().buttons, kOk);
    EXPECT_EQ(ReadBytes(source), data);
    EXPECT_EQ(ui.doneNotices, 0);
    EXPECT_EQ(TargetFileName, name);
}

INSTANTIATE_TEST_SUITE_P(Names, CopyRunUnwritableTarget, ::testing::Values("folder", "missing/new.bin"));

TEST_F(CopyRun, FullDiskShowsCannotWriteAndKeepsTheDevice) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no device that is always full";
#else
    const std::string full = folder / "full";
    ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    Run(full);
    EXPECT_EQ(ui.OnlyDialog().message, kCannotWrite + full);
    EXPECT_EQ(ui.OnlyDialog().failure, RunFailure::CannotWrite);
    EXPECT_EQ(ui.OnlyDialog().buttons, kOk);
    EXPECT_TRUE(Exists(full));
    EXPECT_EQ(ui.doneNotices, 0);
#endif
}

// Failures the system gives only on a bad disk, injected under the streams.
struct StreamFault {
    const char* name;
    Call call;
    bool onSource;
    std::string message; // followed by the file's name
};

void PrintTo(const StreamFault& c, std::ostream* os) {
    *os << c.name;
}

class CopyRunStreamFault : public CopyRun, public ::testing::WithParamInterface<StreamFault> {};

TEST_P(CopyRunStreamFault, ShowsTheMessageAndRemovesTheIncompleteFile) {
    FaultyFileIo io;
    io.Fail(GetParam().call, GetParam().onSource ? source : target + kIncompleteSuffix);
    Run(target);
    const std::string& named = GetParam().onSource ? source : target;
    EXPECT_EQ(ui.OnlyDialog().message, GetParam().message + named);
    EXPECT_EQ(ui.OnlyDialog().buttons, kOk);
    EXPECT_EQ(ui.OnlyDialog().systemReason, "Input/output error");
    EXPECT_FALSE(Exists(target));
    EXPECT_FALSE(Exists(target + kIncompleteSuffix));
    EXPECT_EQ(ReadBytes(source), data);
    EXPECT_EQ(ui.doneNotices, 0);
}

INSTANTIATE_TEST_SUITE_P(Faults, CopyRunStreamFault,
                         ::testing::Values(StreamFault{"Read", Call::Read, true, kCannotRead},
                                           StreamFault{"Write", Call::Write, false, kCannotWrite},
                                           StreamFault{"Close", Call::Close, false, kCannotWrite}));

TEST_F(CopyRun, ClosesTheSourceBeforeTheNewFile) {
    FaultyFileIo io;
    Run(target);
    const int sourceClosed = io.IndexOf(Call::Close, source);
    ASSERT_GE(sourceClosed, 0);
    EXPECT_LT(sourceClosed, io.IndexOf(Call::Close, target + kIncompleteSuffix));
}

TEST_F(CopyRun, ClosesBothStreamsAfterAFailedWrite) {
    FaultyFileIo io;
    io.Fail(Call::Write, target + kIncompleteSuffix);
    Run(target);
    const int sourceClosed = io.IndexOf(Call::Close, source);
    ASSERT_GE(sourceClosed, 0);
    EXPECT_LT(sourceClosed, io.IndexOf(Call::Close, target + kIncompleteSuffix));
}

// Sources that cannot be opened as a file with an end, in both modes.
struct UnopenableSource {
    const char* name;
    std::function<std::string(const TempFolder&)> make;
    std::string reason;
};

void PrintTo(const UnopenableSource& c, std::ostream* os) {
    *os << c.name;
}

class RunUnopenableSource : public ::testing::TestWithParam<std::tuple<UnopenableSource, TransformMode>> {};

TEST_P(RunUnopenableSource, ShowsCannotOpenWithCancelOnly) {
    TempFolder folder;
    ScriptedUi ui;
    const std::string name = std::get<0>(GetParam()).make(folder);
    ui.newFileNames = {folder / "out"};
    ui.openDialogFileName = name;
    TransformFile(name, kKey, std::get<1>(GetParam()), ui);
    EXPECT_EQ(ui.OnlyDialog().message, kCannotOpen + name);
    EXPECT_EQ(ui.OnlyDialog().failure, RunFailure::CannotOpen);
    EXPECT_EQ(ui.OnlyDialog().buttons, kCancelOnly);
    EXPECT_EQ(ui.OnlyDialog().systemReason, std::get<0>(GetParam()).reason);
    EXPECT_EQ(ui.saveDialogs, 0);
    EXPECT_FALSE(Exists(folder / "out"));
    EXPECT_FALSE(Exists(folder / TemporaryFileName));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, RunUnopenableSource,
    ::testing::Combine(::testing::Values(UnopenableSource{"Missing", [](const TempFolder& f) { return f / "missing"; },
#ifdef _WIN32
                                                          WindowsReasonText(ERROR_FILE_NOT_FOUND)},
#else
                                                          "No such file or directory"},
#endif
                                         UnopenableSource{"Folder",
                                                          [](const TempFolder& f) {
                                                              std::filesystem::create_directory(f.Path() / "dir");
                                                              return f / "dir";
                                                          },
                                                          "Is a directory"},
#ifdef _WIN32
                                         UnopenableSource{"NulDevice", [](const TempFolder&) { return "NUL"; },
                                                          "Not a regular file"}),
#else
                                         UnopenableSource{"Fifo",
                                                          [](const TempFolder& f) {
                                                              ::mkfifo((f / "fifo").c_str(), 0600);
                                                              return f / "fifo";
                                                          },
                                                          "Not a regular file"},
                                         UnopenableSource{"EndlessDevice",
                                                          [](const TempFolder& f) {
                                                              ::mknod((f / "zero").c_str(), S_IFCHR | 0666,
                                                                      makedev(1, 5));
                                                              return f / "zero";
                                                          },
                                                          "Not a regular file"}),
#endif
                       ::testing::Values(TransformMode::CopyToNewFile, TransformMode::OverwriteFile)));

// A failed copy removes its file of its own; where it cannot, the message names it, and says
// whether it holds the complete result (the rename failed) or only part of it (a write failed).
TEST_F(CopyRun, FileOfItsOwnThatCannotBeRemovedIsNamed) {
    const std::string incomplete = target + kIncompleteSuffix;
    for (const auto& [call, line] : {std::pair{Call::Write, "\nAn incomplete file is left at: "},
                                     std::pair{Call::Rename, "\nThe complete result is kept in: "}}) {
        std::filesystem::remove(incomplete);
        ScriptedUi fresh;
        fresh.newFileNames = {target};
        FaultyFileIo io;
        io.Fail(call, call == Call::Write ? incomplete : target, ENOSPC);
        io.Fail(Call::Remove, incomplete, EACCES);
        TransformFile(source, kKey, TransformMode::CopyToNewFile, fresh);
        EXPECT_EQ(fresh.OnlyDialog().message, kCannotWrite + target + line + incomplete);
        EXPECT_TRUE(Exists(incomplete));
        EXPECT_FALSE(Exists(target));
    }
}

#ifndef _WIN32
// A replaced file with other names is rewritten in place, so that every name sees the result; a
// failure after its first byte says so and names the complete new file, which stays.
TEST_F(CopyRun, ReplacedFileWithOtherNamesIsRewrittenInPlaceAndAFailureNamesTheCompleteResult) {
    const std::string other = folder / "other name";
    for (const bool fails : {false, true}) {
        WriteBytes(target, Bytes(data.size() + 100, 7));
        std::filesystem::remove(other);
        ASSERT_EQ(::link(target.c_str(), other.c_str()), 0);
        const std::string incomplete = target + kIncompleteSuffix;
        ScriptedUi fresh;
        fresh.newFileNames = {target};
        FaultyFileIo io;
        if (fails)
            io.Fail(Call::Sync, target, EIO);
        TransformFile(source, kKey, TransformMode::CopyToNewFile, fresh);
        if (!fails) {
            EXPECT_EQ(fresh.doneNotices, 1);
            EXPECT_TRUE(fresh.dialogs.empty());
            EXPECT_EQ(ReadBytes(other), Locked(data, kKey));
            EXPECT_FALSE(Exists(incomplete));
            continue;
        }
        EXPECT_EQ(fresh.OnlyDialog().message, kCannotWrite + target + "\nThe file may be partly rewritten: " + target +
                                                  "\nThe complete result is kept in: " + incomplete);
        EXPECT_EQ(fresh.OnlyDialog().systemReason, "Input/output error");
        EXPECT_EQ(ReadBytes(incomplete), Locked(data, kKey));
    }
}
#endif

} // namespace
