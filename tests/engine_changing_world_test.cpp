// Runs while other programs change the files under them: editors saving over the file, links and
// folders swapped in, files moved, deleted, appended to and cut, other runs of Tumblet, stops that
// arrive late. Each change is made through the file seam at the moment of the run that it needs.
#include "TransformFile.h"

#include "FileIdentity.h"
#include "FileIo.h"
#include "InputFile.h"
#include "KeystreamCipher.h"

#include "engine_faulty_file_io.h"
#include "engine_file_bytes.h"
#include "engine_scripted_ui.h"
#include "engine_temp_folder.h"
#include "engine_test_system.h"
#include "messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <functional>

namespace {

using Call = FaultyFileIo::Call;
namespace fs = std::filesystem;

const KeyTriple kKey{321, 654, 987};

void Rename(const std::string& from, const std::string& to) {
    fs::rename(fs::u8path(from), fs::u8path(to));
}

// Adds bytes at the end of name, as a logger does.
void Append(const std::string& name, const Bytes& bytes) {
    const int fd = FileIo::Current().Open(name.c_str(), O_WRONLY | O_APPEND, 0);
    ASSERT_GE(fd, 0);
#ifdef _WIN32
    FileIo::Current().Seek(fd, 0, SEEK_END); // Windows handles know no appending mode
#endif
    ASSERT_EQ(FileIo::Current().Write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    FileIo::Current().Close(fd);
}

// The selected file lies in a folder of its own, "doc", beside a folder "other" that holds a file
// of somebody else's; the scratch file goes to the current directory above both.
class ChangingWorld : public ::testing::Test {
public:
    void SetUp() override {
        fs::create_directory(folder.Path() / "doc");
        fs::create_directory(folder.Path() / "other");
        selected = (folder.Path() / "doc" / "doc.bin").u8string();
        victim = (folder.Path() / "other" / "doc.bin").u8string();
        scratch = folder / TemporaryFileName;
        WriteBytes(selected, data);
        WriteBytes(victim, othersData);
        ui.openDialogFileName = selected;
    }
    // Runs an overwrite with change made once, just before the first call that when picks.
    void OverwriteWith(const std::function<bool(const FaultyFileIo::Entry&)>& when,
                       const std::function<void()>& change) {
        FaultyFileIo io;
        if (ordinaryCopy)
            io.Fail(Call::CopyRange, selected, EXDEV);
        bool changed = false;
        io.before = [&](const FaultyFileIo::Entry& entry) {
            if (changed || !when(entry))
                return;
            changed = true;
            FileIo::Install(nullptr); // the change itself is no part of the run
            change();
            FileIo::Install(&io);
        };
        TransformFile(selected, kKey, TransformMode::OverwriteFile, ui);
        ASSERT_TRUE(changed) << "the moment for the change never came";
    }
    // rewritten: whether the run had begun to write the result over the selected file.
    void ExpectAbortedWithTheResultInTheScratchFile(bool rewritten = false) {
        EXPECT_EQ(ui.OnlyDialog().message,
                  rewritten ? AbortedPartlyRewritten(selected, scratch) : kAbortedKeptIn + scratch);
        EXPECT_EQ(ui.OnlyDialog().failure, RunFailure::Aborted);
        EXPECT_EQ(ui.doneNotices, 0);
        EXPECT_EQ(ReadBytes(scratch), Locked(data, kKey));
    }

    TempFolder folder;
    ScriptedUi ui;
    bool ordinaryCopy = false; // the system copies nothing between the files
    const Bytes data = RandomBytes(2 * 1024 * 1024 + 11, 5);
    const Bytes othersData = RandomBytes(300000, 6);
    const Bytes newVersion = RandomBytes(1024 * 1024 + 3, 7);
    std::string selected;
    std::string victim;
    std::string scratch;
};

// The moments: while the first pass reads (its second block), and between the passes (as the
// scratch file is opened again for the write-back).
struct Moment {
    const char* name;
    Call call;
    bool onScratch;
    int nth; // the nth such call on that file
};

void PrintTo(const Moment& m, std::ostream* os) {
    *os << m.name;
}

const Moment kMoments[] = {{"DuringTheFirstPass", Call::Read, false, 2},
                           {"BetweenThePasses", Call::OpenForReading, true, 1}};

struct Change {
    const char* name;
    bool symbolicLinks;
    const char* notOnWindows; // why Windows, or Wine, cannot show the case; nullptr where it can
    std::function<void(ChangingWorld&)> make;
    std::function<void(ChangingWorld&)> check; // beside the aborted message and the scratch file
};

void PrintTo(const Change& c, std::ostream* os) {
    *os << c.name;
}

class ChangingWorldDuringOverwrite : public ChangingWorld,
                                     public ::testing::WithParamInterface<std::tuple<Moment, Change>> {};

TEST_P(ChangingWorldDuringOverwrite, WritesNothingOutsideItsOwnFilesAndKeepsTheResult) {
    const Moment moment = std::get<0>(GetParam());
    const Change change = std::get<1>(GetParam());
#ifdef _WIN32
    if (change.symbolicLinks)
        GTEST_SKIP() << kNoSymbolicLinks;
    if (change.notOnWindows != nullptr)
        GTEST_SKIP() << change.notOnWindows;
#endif
    int seen = 0;
    const std::string on = moment.onScratch ? scratch : selected;
    OverwriteWith(
        [&](const FaultyFileIo::Entry& e) { return e.call == moment.call && e.path == on && ++seen == moment.nth; },
        [&] { change.make(*this); });
    ExpectAbortedWithTheResultInTheScratchFile();
    EXPECT_EQ(ReadBytes(victim), othersData);
    change.check(*this);
}

std::string MomentAndChangeName(const ::testing::TestParamInfo<std::tuple<Moment, Change>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangingWorldDuringOverwrite,
    ::testing::Combine(
        ::testing::ValuesIn(kMoments),
        ::testing::Values(
            // An editor saves the usual way: a new file renamed over the old one.
            Change{"EditorSavesANewVersion", false, "Windows does not rename a file over one that a program holds open",
                   [](ChangingWorld& w) {
                       WriteBytes(w.selected + ".tmp", w.newVersion);
                       Rename(w.selected + ".tmp", w.selected);
                   },
                   [](ChangingWorld& w) { EXPECT_EQ(ReadBytes(w.selected), w.newVersion); }},
            Change{"LinkToAnotherFileSwappedIn", true, nullptr,
                   [](ChangingWorld& w) {
                       Rename(w.selected, w.selected + ".away");
                       ASSERT_TRUE(MakeSymbolicLink(w.victim, w.selected));
                   },
                   [](ChangingWorld& w) { EXPECT_EQ(ReadBytes(w.selected + ".away"), w.data); }},
            Change{"FileMovedAway", false, nullptr, [](ChangingWorld& w) { Rename(w.selected, w.selected + ".1"); },
                   [](ChangingWorld& w) {
                       EXPECT_FALSE(Exists(w.selected)) << "no new file at the old name";
                       EXPECT_EQ(ReadBytes(w.selected + ".1"), w.data);
                   }},
            Change{"FileDeleted", false,
                   "Wine removes a file deleted while open only once it is closed, and tells nobody; needs a real "
                   "Windows",
                   [](ChangingWorld& w) { fs::remove(fs::u8path(w.selected)); },
                   [](ChangingWorld& w) { EXPECT_FALSE(Exists(w.selected)); }},
            // Another program writes over the file in place; its size stays.
            Change{"FileWrittenInPlace", false, nullptr,
                   [](ChangingWorld& w) {
                       const int fd = FileIo::Current().Open(w.selected.c_str(), O_WRONLY, 0);
                       ASSERT_GE(fd, 0);
                       ASSERT_EQ(FileIo::Current().Write(fd, "edit", 4), 4);
                       FileIo::Current().Close(fd);
                       // A change within the clock's last tick still shows in the time stamp.
                       fs::last_write_time(fs::u8path(w.selected),
                                           fs::last_write_time(fs::u8path(w.selected)) + std::chrono::seconds(2));
                   },
                   [](ChangingWorld& w) {
                       Bytes edited = w.data;
                       std::copy_n("edit", 4, edited.begin());
                       EXPECT_EQ(ReadBytes(w.selected), edited);
                   }})),
    MomentAndChangeName);

// The folder is renamed and a link to another folder takes its name: the run goes on in the folder
// that it holds, with the file that it read, and never reaches into the other folder.
TEST_F(ChangingWorld, FolderSwappedForALinkToAnotherFolderKeepsTheRunInItsOwnFolder) {
    TUMBLET_REQUIRE_SYMBOLIC_LINK(folder / "other", folder / "probe");
    fs::remove(fs::u8path(folder / "probe"));
    for (const Moment& moment : kMoments) {
        int seen = 0;
        const std::string on = moment.onScratch ? scratch : selected;
        OverwriteWith(
            [&](const FaultyFileIo::Entry& e) { return e.call == moment.call && e.path == on && ++seen == moment.nth; },
            [&] {
                Rename(folder / "doc", folder / "doc.old");
                ASSERT_TRUE(MakeSymbolicLink(folder / "other", folder / "doc"));
            });
        EXPECT_EQ(ReadBytes(victim), othersData) << moment.name;
        EXPECT_EQ(ReadBytes((folder.Path() / "doc.old" / "doc.bin").u8string()), Locked(data, kKey)) << moment.name;
        EXPECT_EQ(ui.doneNotices, 1) << moment.name;
        EXPECT_FALSE(Exists(scratch));
        // Back as it was for the next moment.
        fs::remove(fs::u8path(folder / "doc"));
        Rename(folder / "doc.old", folder / "doc");
        WriteBytes(selected, data);
        ui = ScriptedUi();
        ui.openDialogFileName = selected;
    }
}

// Other programs' bytes during the write-back are never cut away, and the run never says "Done"
// over them: the scratch file stays with the whole result.
struct WriteBackChange {
    const char* name;
    // The change comes just before the nth such call on the selected file once the write-back is
    // under way; CopyRange stands for the write-back's first step, whichever way it copies.
    Call call;
    int nth;
    bool ordinaryCopy; // the system copies nothing between the files: the write-back writes block by block
    std::function<void(ChangingWorld&)> make;
    std::function<void(ChangingWorld&)> check;
};

void PrintTo(const WriteBackChange& c, std::ostream* os) {
    *os << c.name;
}

class ChangingWorldDuringWriteBack : public ChangingWorld, public ::testing::WithParamInterface<WriteBackChange> {};

TEST_P(ChangingWorldDuringWriteBack, KeepsOtherProgramsBytesAndTheScratchFile) {
    bool writingBack = false;
    int seen = 0;
    ordinaryCopy = GetParam().ordinaryCopy;
    OverwriteWith(
        [&](const FaultyFileIo::Entry& e) {
            if (e.call == Call::OpenForWriting && e.path == selected)
                writingBack = true;
            // Windows copies nothing inside the system: the write-back writes.
            const bool copying = e.call == Call::CopyRange || e.call == Call::Write;
            const bool wanted = GetParam().call == Call::CopyRange ? copying : e.call == GetParam().call;
            return writingBack && wanted && e.path == selected && ++seen == GetParam().nth;
        },
        [&] { GetParam().make(*this); });
    ExpectAbortedWithTheResultInTheScratchFile(true);
    GetParam().check(*this);
}

const Bytes kLogLine = {'l', 'o', 'g', ' ', 'l', 'i', 'n', 'e', '\n'};

void ExpectTheLogLineAtTheEnd(ChangingWorld& w) {
    const Bytes now = ReadBytes(w.selected);
    ASSERT_EQ(now.size(), w.data.size() + kLogLine.size());
    EXPECT_TRUE(std::equal(kLogLine.begin(), kLogLine.end(), now.end() - static_cast<std::ptrdiff_t>(kLogLine.size())));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangingWorldDuringWriteBack,
    ::testing::Values(WriteBackChange{"AppendWhileWritingBack", Call::CopyRange, 1, false,
                                      [](ChangingWorld& w) { Append(w.selected, kLogLine); }, ExpectTheLogLineAtTheEnd},
                      WriteBackChange{"AppendAfterTheLastByte", Call::Sync, 1, false,
                                      [](ChangingWorld& w) { Append(w.selected, kLogLine); }, ExpectTheLogLineAtTheEnd},
                      // logrotate's copytruncate, halfway and at the end.
                      WriteBackChange{"CutToNothingWhileWritingBack", Call::Write, 3, true,
                                      [](ChangingWorld& w) { fs::resize_file(fs::u8path(w.selected), 0); },
                                      [](ChangingWorld& w) {
                                          const Bytes now = ReadBytes(w.selected);
                                          EXPECT_EQ(now.size(), w.data.size());
                                          EXPECT_TRUE(std::all_of(now.begin(), now.begin() + 2 * InputFile::kBufferSize,
                                                                  [](std::uint8_t b) { return b == 0; }));
                                      }},
                      WriteBackChange{"CutToNothingAfterTheLastByte", Call::Sync, 1, false,
                                      [](ChangingWorld& w) { fs::resize_file(fs::u8path(w.selected), 0); },
                                      [](ChangingWorld& w) { EXPECT_EQ(ReadBytes(w.selected), Bytes()); }},
                      // Same size, other bytes: only the comparison with the scratch file can tell.
                      WriteBackChange{"WrittenInPlaceAfterTheLastByte", Call::Sync, 1, false,
                                      [](ChangingWorld& w) {
                                          const int fd = FileIo::Current().Open(w.selected.c_str(), O_WRONLY, 0);
                                          ASSERT_GE(fd, 0);
                                          ASSERT_EQ(FileIo::Current().Write(fd, "x", 1), 1);
                                          FileIo::Current().Close(fd);
                                      },
                                      [](ChangingWorld& w) { EXPECT_EQ(ReadBytes(w.selected).at(0), 'x'); }}),
    [](const ::testing::TestParamInfo<WriteBackChange>& change) { return std::string(change.param.name); });

// Another run of Tumblet holds the file: an overwrite is refused whatever the other run does with
// it, a copy only while the other run rewrites it. Nothing is written.
TEST_F(ChangingWorld, FileHeldByAnotherRunIsRefusedBeforeAnythingIsWritten) {
    for (const bool otherRewrites : {false, true})
        for (const TransformMode mode : {TransformMode::CopyToNewFile, TransformMode::OverwriteFile}) {
            const int held = FileIo::Current().Open(selected.c_str(), O_RDONLY, 0);
            ASSERT_GE(held, 0);
            ASSERT_EQ(FileIo::Current().Lock(held, otherRewrites), 0);
            ScriptedUi fresh;
            fresh.openDialogFileName = selected;
            fresh.newFileNames = {folder / "copy.bin"};
            TransformFile(selected, kKey, mode, fresh);
            FileIo::Current().Close(held);
            const bool refused = mode == TransformMode::OverwriteFile || otherRewrites;
            SCOPED_TRACE(std::string(otherRewrites ? "rewriting" : "reading") + " run, " +
                         (mode == TransformMode::OverwriteFile ? "overwrite" : "copy"));
            if (refused) {
                EXPECT_EQ(fresh.OnlyDialog().message, kInUse + selected);
                EXPECT_EQ(fresh.OnlyDialog().failure, RunFailure::InUse);
                EXPECT_EQ(fresh.OnlyDialog().buttons, ButtonSet(DialogButton::OK));
                EXPECT_EQ(fresh.saveDialogs, 0);
                EXPECT_FALSE(Exists(folder / "copy.bin"));
            } else {
                EXPECT_EQ(fresh.doneNotices, 1);
                EXPECT_EQ(ReadBytes(folder / "copy.bin"), Locked(data, kKey));
            }
            EXPECT_EQ(ReadBytes(selected), data);
            EXPECT_FALSE(Exists(scratch));
            fs::remove(fs::u8path(folder / "copy.bin"));
        }
}

// A stop that arrives as the first pass reads its last byte, or while the scratch file is being
// flushed, still leaves the file as it was.
TEST_F(ChangingWorld, StopAtTheEndOfTheFirstPassOrDuringTheFlushLeavesTheFileAsItWas) {
    const auto before = FileIdentity::OfName(selected);
    ASSERT_TRUE(before);
    struct {
        const char* name;
        Call call;
        bool onScratch;
        int nth;
    } const moments[] = {{"LastRead", Call::Read, false, static_cast<int>(data.size() / InputFile::kBufferSize) + 2},
                         {"Flush", Call::Sync, true, 1}};
    for (const auto& moment : moments) {
        int seen = 0;
        const std::string on = moment.onScratch ? scratch : selected;
        OverwriteWith(
            [&](const FaultyFileIo::Entry& e) { return e.call == moment.call && e.path == on && ++seen == moment.nth; },
            [&] { ui.stopRequested = true; });
        EXPECT_TRUE(ui.dialogs.empty()) << moment.name;
        EXPECT_EQ(ui.doneNotices, 0) << moment.name;
        EXPECT_EQ(ui.stops, std::vector<std::string>{""}) << moment.name;
        EXPECT_EQ(ReadBytes(selected), data) << moment.name;
        const auto after = FileIdentity::OfName(selected);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->modified, before->modified) << moment.name;
        EXPECT_FALSE(Exists(scratch)) << moment.name;
        ui = ScriptedUi();
        ui.openDialogFileName = selected;
    }
}

// A copy replaces a file the user chose only once its new contents are complete: stopped or
// failing midway, the old file is whole, and so is the source.
TEST_F(ChangingWorld, CopyStoppedOrFailingMidwayLeavesTheReplacedFileWhole) {
    const std::string target = victim;
    for (const bool stop : {true, false}) {
        FaultyFileIo io;
        int writes = 0;
        io.before = [&](const FaultyFileIo::Entry& e) {
            if (stop && e.call == Call::Write && e.path == target + kIncompleteSuffix && ++writes == 3)
                ui.stopRequested = true;
        };
        if (!stop)
            io.Fail(Call::Write, target + kIncompleteSuffix, ENOSPC);
        ui.newFileNames = {target};
        TransformFile(selected, kKey, TransformMode::CopyToNewFile, ui);
        EXPECT_EQ(ReadBytes(target), othersData) << (stop ? "stopped" : "disk full");
        EXPECT_FALSE(Exists(target + kIncompleteSuffix));
        EXPECT_EQ(ReadBytes(selected), data);
        EXPECT_EQ(ui.doneNotices, 0);
        ui.stopRequested = false;
    }
    EXPECT_EQ(ui.stops, std::vector<std::string>{""});
    EXPECT_EQ(ui.OnlyDialog().message, kCannotWrite + target);
    EXPECT_EQ(ui.OnlyDialog().failure, RunFailure::CannotWrite);
}

// While the copy is written, the chosen name holds nothing yet; a name taken meanwhile is not replaced.
TEST_F(ChangingWorld, CopyNameTakenWhileTheNewFileIsWrittenIsLeftAlone) {
    const std::string target = folder / "new.bin";
    FaultyFileIo io;
    bool checked = false;
    io.before = [&](const FaultyFileIo::Entry& e) {
        if (!checked && e.call == Call::Write && e.path == target + kIncompleteSuffix) {
            checked = true;
            EXPECT_FALSE(Exists(target));
            WriteBytes(target, newVersion);
        }
    };
    ui.newFileNames = {target};
    TransformFile(selected, kKey, TransformMode::CopyToNewFile, ui);
    EXPECT_TRUE(checked);
    EXPECT_EQ(ui.OnlyDialog().message, kCannotWrite + target);
    EXPECT_EQ(ui.OnlyDialog().failure, RunFailure::CannotWrite);
    EXPECT_EQ(ReadBytes(target), newVersion);
    EXPECT_FALSE(Exists(target + kIncompleteSuffix));
}

// The keys that change nothing: every number a multiple of 256.
TEST(UnchangingKeys, AreExactlyThoseWhoseNumbersAreAllMultiplesOf256) {
    int unchanging = 0;
    for (const std::uint16_t k1 : {256, 512, 768})
        for (const std::uint16_t k2 : {256, 512, 768})
            for (const std::uint16_t k3 : {256, 512, 768}) {
                EXPECT_TRUE(KeystreamCipher::ChangesNothing({k1, k2, k3})) << k1 << " " << k2 << " " << k3;
                unchanging += KeystreamCipher::ChangesNothing({k1, k2, k3});
            }
    EXPECT_EQ(unchanging, 27);
    EXPECT_TRUE(KeystreamCipher::ChangesNothing({0, 0, 0}));
    EXPECT_TRUE(KeystreamCipher::ChangesNothing({256, 0, 65280}));
    for (const KeyTriple key : {KeyTriple{257, 512, 768}, KeyTriple{256, 512, 769}, KeyTriple{100, 100, 100},
                                KeyTriple{10, 10, 10}, KeyTriple{999, 999, 999}, KeyTriple{0, 0, 1}})
        EXPECT_FALSE(KeystreamCipher::ChangesNothing(key)) << key.key1 << " " << key.key2 << " " << key.key3;
}

} // namespace
