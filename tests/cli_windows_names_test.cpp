// tumblet-cli under the names that Windows users give: made full as the system makes them, shown
// in messages as given (made full), and reaching the file that Windows would reach: the long form
// "\\?\", network shares, names relative to a drive, trailing dots, and names past MAX_PATH.
#include "PathNames.h"
#include "SystemError.h"

#include "cli_windows_process.h"
#include "engine_file_bytes.h"
#include "engine_temp_folder.h"
#include "engine_test_system.h"
#include "messages.h"
#include "windows_names.h"

#include <gtest/gtest.h>

namespace {

const KeyTriple kKey{100, 200, 300};
const char* const kKeyLine = "100 200 300\n";
const char* const kScratchName = "Delete me when done with Tumblet";

class CliNames : public PlainFileUnderFullName<::testing::Test> {
protected:
    CliNames() : PlainFileUnderFullName(120000) {}
};

TEST_F(CliNames, LongFormNamesWorkInBothModes) {
    const Outcome copy = RunCli(folder, {"-o", LongForm(base + "\\locked.bin"), LongForm(file)}, kKeyLine);
    EXPECT_EQ(copy.exitCode, 0u) << copy.err;
    EXPECT_EQ(ReadBytes(base + "\\locked.bin"), Locked(data, kKey));
    const Outcome overwrite = RunCli(folder, {"-w", LongForm(base + "\\locked.bin")}, kKeyLine);
    EXPECT_EQ(overwrite.exitCode, 0u) << overwrite.err;
    EXPECT_EQ(ReadBytes(base + "\\locked.bin"), data);
    EXPECT_FALSE(Exists(base + "\\" + kScratchName));
}

// What the message names for a file that is missing: the name as given, made full as Windows makes it.
struct GivenName {
    const char* name;
    std::string given;    // BASE stands for the test's folder, DRIVE for its drive ("Z:")
    std::string expected; // the same
};

void PrintTo(const GivenName& c, std::ostream* os) {
    *os << c.name;
}

class CliNamesShown : public CliNames, public ::testing::WithParamInterface<GivenName> {
protected:
    std::string Filled(std::string text) const {
        for (const auto& [word, value] :
             {std::pair<std::string, std::string>{"BASE", base}, {"DRIVE", base.substr(0, 2)}})
            for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + value.size()))
                text.replace(at, word.size(), value);
        return text;
    }
};

TEST_P(CliNamesShown, MessageNamesTheFullName) {
    const Outcome o = RunCli(folder, {"-o", base + "\\out.bin", Filled(GetParam().given)}, kKeyLine);
    EXPECT_EQ(o.exitCode, 1u);
    EXPECT_EQ(o.err, "tumblet-cli: " + kCannotOpen + Filled(GetParam().expected) + " (" +
                         WindowsReasonText(ERROR_FILE_NOT_FOUND) + ")\n");
    EXPECT_FALSE(Exists(base + "\\out.bin"));
}

INSTANTIATE_TEST_SUITE_P(Names, CliNamesShown,
                         ::testing::Values(GivenName{"Relative", "gone.bin", "BASE\\gone.bin"},
                                           GivenName{"DriveRelative", "DRIVEgone.bin", "BASE\\gone.bin"},
                                           GivenName{"DotAndDotDot", ".\\sub\\..\\gone.bin", "BASE\\gone.bin"},
                                           GivenName{"ForwardSlashes", "BASE/sub/../gone.bin", "BASE\\gone.bin"},
                                           GivenName{"TrailingDotsAndBlanks", "gone.bin. .", "BASE\\gone.bin"},
                                           GivenName{"LongFormAsGiven", "\\\\?\\BASE\\gone.bin",
                                                     "\\\\?\\BASE\\gone.bin"}),
                         [](const auto& form) { return std::string(form.param.name); });

// Trailing dots and blanks are no part of a name: "plain.txt. " is plain.txt, in both modes.
TEST_F(CliNames, TrailingDotsAndBlanksReachTheFileWithoutThem) {
    const Outcome copy = RunCli(folder, {"-o", "locked.bin.", "plain.txt. "}, kKeyLine);
    EXPECT_EQ(copy.exitCode, 0u) << copy.err;
    EXPECT_EQ(ReadBytes(base + "\\locked.bin"), Locked(data, kKey));
    const Outcome overwrite = RunCli(folder, {"-w", base.substr(0, 2) + "locked.bin.."}, kKeyLine);
    EXPECT_EQ(overwrite.exitCode, 0u) << overwrite.err;
    EXPECT_EQ(ReadBytes(base + "\\locked.bin"), data);
}

TEST_F(CliNames, NamesPastMaxPathWorkInBothModes) {
    const std::string deep = DeepFolder(base, 300);
    ASSERT_FALSE(deep.empty());
    const std::string source = deep + "\\plain-file-in-a-deep-folder.bin";
    const std::string locked = deep + "\\locked-file-in-a-deep-folder.bin";
    ASSERT_GT(source.size(), 300u);
    WriteBytes(LongForm(source), data);
    const Outcome copy = RunCli(folder, {"-o", locked, source}, kKeyLine);
    EXPECT_EQ(copy.exitCode, 0u) << copy.err;
    EXPECT_EQ(ReadBytes(LongForm(locked)), Locked(data, kKey));
    // The scratch file goes beside the file, into the deep folder, which then is the current one.
    if (EnterFolder(deep)) {
        EnterFolder(base);
        const Outcome overwrite = RunCli(folder, {"-w", locked}, kKeyLine);
        EXPECT_EQ(overwrite.exitCode, 0u) << overwrite.err;
        EXPECT_EQ(ReadBytes(LongForm(locked)), data);
        EXPECT_FALSE(Exists(LongForm(deep + "\\" + kScratchName)));
    }
    RemoveDeepFolder(base, deep);
}

// "\\host\share\..." is the share, also where the current drive has a folder of the same names.
TEST_F(CliNames, ShareNamesReachTheShareAndNeverTheCurrentDrive) {
    TestShare share("cli-share");
    if (!share.Available())
        GTEST_SKIP() << kNoTestShare;
    WriteBytes(share.Folder() + "\\plain.txt", data);
    // The folder that "\\host\share\plain.txt" would be taken for on the current drive.
    const std::string drive = base.substr(0, 2);
    const std::string lookalike = drive + "\\" + share.Host() + "\\" + share.Share();
    ASSERT_TRUE(MakeFolder(drive + "\\" + share.Host()) || Exists(drive + "\\" + share.Host()));
    ASSERT_TRUE(MakeFolder(lookalike) || Exists(lookalike));
    const Bytes other = RandomBytes(500, 7);
    WriteBytes(lookalike + "\\plain.txt", other);

    const Outcome copy = RunCli(folder, {"-o", share.Name() + "\\locked.bin", share.Name() + "\\plain.txt"}, kKeyLine);
    EXPECT_EQ(copy.exitCode, 0u) << copy.err;
    EXPECT_EQ(ReadBytes(share.Folder() + "\\locked.bin"), Locked(data, kKey));
    const std::string longForm = "\\\\?\\UNC\\" + share.Name().substr(2) + "\\plain.txt";
    const Outcome overwrite = RunCli(folder, {"-w", longForm}, kKeyLine);
    EXPECT_EQ(overwrite.exitCode, 0u) << overwrite.err;
    EXPECT_EQ(ReadBytes(share.Folder() + "\\plain.txt"), Locked(data, kKey));

    EXPECT_EQ(ReadBytes(lookalike + "\\plain.txt"), other);
    EXPECT_FALSE(Exists(lookalike + "\\locked.bin"));
    RemoveTree(drive + "\\" + share.Host());
}

} // namespace
