// The runs under every form of name that Windows takes: the long form "\\?\", forward slashes (as
// Qt's dialogs return names), trailing dots and blanks, names relative to a drive's current
// folder, "." and "..", names past MAX_PATH for the chosen file and for the scratch file, and
// network shares ("\\host\share\..." and "\\?\UNC\host\share\...").
#include "PathNames.h"
#include "TransformFile.h"

#include "engine_file_bytes.h"
#include "engine_scripted_ui.h"
#include "engine_temp_folder.h"
#include "engine_test_system.h"
#include "messages.h"
#include "windows_names.h"

#include <gtest/gtest.h>

namespace {

const KeyTriple kKey{100, 200, 300};
const char* const kScratchName = "Delete me when done with Tumblet";

// One way of writing the name of a file whose full name is given.
struct NameForm {
    const char* name;
    std::string (*write)(const std::string& full);
};

void PrintTo(const NameForm& form, std::ostream* os) {
    *os << form.name;
}

std::string Slashes(std::string full) {
    for (char& c : full)
        if (c == '\\')
            c = '/';
    return full;
}

const NameForm kForms[] = {
    {"AsItIs", [](const std::string& full) { return full; }},
    {"LongForm", [](const std::string& full) { return LongForm(full); }},
    {"ForwardSlashes", [](const std::string& full) { return Slashes(full); }},
    {"TrailingDots", [](const std::string& full) { return full + ".."; }},
    {"TrailingBlanks", [](const std::string& full) { return full + "  "; }},
    // The current directory is the file's folder: "Z:name" is the file there.
    {"DriveRelative", [](const std::string& full) { return full.substr(0, 2) + NameOfPath(full); }},
    {"Relative", [](const std::string& full) { return NameOfPath(full); }},
    {"DotsInside",
     [](const std::string& full) { return FolderOfPath(full) + "\\.\\elsewhere\\..\\" + NameOfPath(full); }},
};

class RunUnderName : public PlainFileUnderFullName<::testing::TestWithParam<NameForm>> {
protected:
    RunUnderName() : PlainFileUnderFullName(200000) {}
    ScriptedUi ui;
};

TEST_P(RunUnderName, CopyReadsAndWritesTheFilesThatTheNamesReach) {
    const std::string target = base + "\\locked.bin";
    ui.newFileNames.push_back(GetParam().write(target));
    TransformFile(GetParam().write(file), kKey, TransformMode::CopyToNewFile, ui);
    EXPECT_EQ(ui.doneNotices, 1);
    ASSERT_TRUE(ui.dialogs.empty()) << ui.dialogs.front().message << " (" << ui.dialogs.front().systemReason << ")";
    EXPECT_EQ(ReadBytes(target), Locked(data, kKey));
    EXPECT_EQ(ReadBytes(file), data);
}

TEST_P(RunUnderName, OverwriteRewritesTheFileThatTheNameReaches) {
    const std::string name = GetParam().write(file);
    ui.openDialogFileName = name;
    TransformFile(name, kKey, TransformMode::OverwriteFile, ui);
    EXPECT_EQ(ui.doneNotices, 1);
    ASSERT_TRUE(ui.dialogs.empty()) << ui.dialogs.front().message << " (" << ui.dialogs.front().systemReason << ")";
    EXPECT_EQ(ReadBytes(file), Locked(data, kKey));
    EXPECT_FALSE(Exists(base + "\\" + kScratchName));
}

INSTANTIATE_TEST_SUITE_P(Forms, RunUnderName, ::testing::ValuesIn(kForms),
                         [](const auto& form) { return std::string(form.param.name); });

// A file past MAX_PATH, in a folder past it (copy), or in a folder just short of it whose scratch
// file is past it (overwrite, with the folder as the current directory).
struct LongCase {
    const char* name;
    std::size_t folderLength;
    std::size_t nameLength;
};

void PrintTo(const LongCase& c, std::ostream* os) {
    *os << c.name;
}

class RunPastMaxPath : public ::testing::TestWithParam<LongCase> {
protected:
    void SetUp() override {
        base = FullName(folder.Path().u8string());
        deep = DeepFolder(base, GetParam().folderLength);
        ASSERT_EQ(deep.size(), GetParam().folderLength);
        std::string name = "file-";
        name.resize(GetParam().nameLength, 'f');
        source = deep + "\\" + name;
        ASSERT_GT(source.size(), static_cast<std::size_t>(MAX_PATH));
        WriteBytes(LongForm(source), data);
        ASSERT_EQ(ReadBytes(LongForm(source)), data);
    }
    void TearDown() override {
        EnterFolder(base);
        RemoveDeepFolder(base, deep);
    }
    TempFolder folder;
    std::string base;
    std::string deep;
    std::string source;
    const Bytes data = RandomBytes(100000);
    ScriptedUi ui;
};

TEST_P(RunPastMaxPath, CopyWritesTheNewFile) {
    const std::string target = deep + "\\locked-" + NameOfPath(source);
    ui.newFileNames.push_back(target);
    TransformFile(source, kKey, TransformMode::CopyToNewFile, ui);
    EXPECT_EQ(ui.doneNotices, 1);
    ASSERT_TRUE(ui.dialogs.empty()) << ui.dialogs.front().message << " (" << ui.dialogs.front().systemReason << ")";
    EXPECT_EQ(ReadBytes(LongForm(target)), Locked(data, kKey));
    EXPECT_FALSE(Exists(LongForm(target + ".incomplete")));
}

TEST_P(RunPastMaxPath, OverwriteWritesThroughAScratchFilePastMaxPath) {
    if (!EnterFolder(deep))
        GTEST_SKIP() << "this system takes no current folder past MAX_PATH (long paths are not enabled)";
    ASSERT_GT(CurrentFolder().size() + 1 + std::string(kScratchName).size(), static_cast<std::size_t>(MAX_PATH));
    ui.openDialogFileName = source;
    TransformFile(source, kKey, TransformMode::OverwriteFile, ui);
    EXPECT_EQ(ui.doneNotices, 1);
    ASSERT_TRUE(ui.dialogs.empty()) << ui.dialogs.front().message << " (" << ui.dialogs.front().systemReason << ")";
    EXPECT_EQ(ReadBytes(LongForm(source)), Locked(data, kKey));
    EXPECT_FALSE(Exists(LongForm(deep + "\\" + kScratchName)));
}

TEST_P(RunPastMaxPath, AMissingFileIsNamedAsGiven) {
    const std::string missing = source + ".gone";
    TransformFile(missing, kKey, TransformMode::CopyToNewFile, ui);
    ASSERT_EQ(ui.dialogs.size(), 1u);
    EXPECT_EQ(ui.dialogs[0].message, kCannotOpen + missing);
    EXPECT_EQ(ui.dialogs[0].failure, RunFailure::CannotOpen);
    EXPECT_EQ(ui.saveDialogs, 0);
}

INSTANTIATE_TEST_SUITE_P(Lengths, RunPastMaxPath,
                         ::testing::Values(LongCase{"FolderPastMaxPath", 320, 80},
                                           LongCase{"FolderShortOfMaxPath", 240, 60}),
                         [](const auto& form) { return std::string(form.param.name); });

// A file on a network share, named through the share; a folder of the same names on the current
// drive is never touched.
struct ShareForm {
    const char* name;
    bool longForm;
};

void PrintTo(const ShareForm& f, std::ostream* os) {
    *os << f.name;
}

class RunOnShare : public ::testing::TestWithParam<ShareForm> {
protected:
    void SetUp() override {
        if (!share.Available())
            GTEST_SKIP() << kNoTestShare;
        WriteBytes(share.Folder() + "\\plain.txt", data);
    }
    std::string OnShare(const std::string& name) const {
        return GetParam().longForm ? "\\\\?\\UNC\\" + share.Name().substr(2) + "\\" + name : share.Name() + "\\" + name;
    }
    TempFolder folder;
    TestShare share{"engine-share"};
    const Bytes data = RandomBytes(150000);
    ScriptedUi ui;
};

TEST_P(RunOnShare, CopyAndOverwriteWorkOnTheSharedFiles) {
    ui.newFileNames.push_back(OnShare("locked.bin"));
    TransformFile(OnShare("plain.txt"), kKey, TransformMode::CopyToNewFile, ui);
    ASSERT_TRUE(ui.dialogs.empty()) << ui.dialogs.front().message << " (" << ui.dialogs.front().systemReason << ")";
    EXPECT_EQ(ReadBytes(share.Folder() + "\\locked.bin"), Locked(data, kKey));

    ui.openDialogFileName = OnShare("locked.bin");
    TransformFile(OnShare("locked.bin"), kKey, TransformMode::OverwriteFile, ui);
    ASSERT_TRUE(ui.dialogs.empty()) << ui.dialogs.front().message << " (" << ui.dialogs.front().systemReason << ")";
    EXPECT_EQ(ReadBytes(share.Folder() + "\\locked.bin"), data);
    EXPECT_EQ(ui.doneNotices, 2);
}

INSTANTIATE_TEST_SUITE_P(Forms, RunOnShare,
                         ::testing::Values(ShareForm{"Share", false}, ShareForm{"ShareLongForm", true}),
                         [](const auto& form) { return std::string(form.param.name); });

} // namespace
