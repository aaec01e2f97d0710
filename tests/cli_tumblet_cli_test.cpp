// tumblet-cli end to end: the built program run as a separate process on real files, its key
// read from a file: options, usage errors, the key line, the runs and their messages.
#include "CommandLine.h"
#include "cli_fixture.h"
#include "messages.h"

#include <gtest/gtest.h>

#include <sstream>
#include <sys/sysmacros.h>

namespace {

// The key input is empty, so both spellings must answer and exit with 0 without asking for a key.
TEST_F(TumbletCli, VersionPrintsTheProgramVersion) {
    for (const char* option : {"--version", "-V"}) {
        const Outcome o = RunCli({option}, "");
        EXPECT_EQ(o.exitCode, 0) << option;
        // rfind from position 0 can only match at the very start, so a result of 0 means "begins
        // with this text" and anything else comes back as npos.
        EXPECT_EQ(o.out.rfind("tumblet-cli (Tumblet) 1.0.1.1\nCopyright ", 0), 0u) << o.out;
        // The whole output is held against the constant linked into this test, so the built
        // program can print nothing before or after it.
        EXPECT_EQ(o.out, CommandLine::kVersion) << option;
    }
}

// The GNU form: the program, its package and version on the first line, the copyright on the second.
TEST(TumbletCliTexts, VersionHasTheGnuForm) {
    // The number is spelled out here and in the test above, so a new version has to change both.
    // EXPECT_STREQ compares the characters, not the pointers.
    EXPECT_STREQ(CommandLine::kVersion, "tumblet-cli (Tumblet) 1.0.1.1\nCopyright 2026 The Tumblet developers\n");
}

// The limits are those of a terminal of 80 columns and 24 lines: the help must be readable there
// without scrolling.
TEST_F(TumbletCli, HelpFitsATerminalAndNamesEveryOption) {
    for (const char* option : {"--help", "-h"}) {
        const Outcome o = RunCli({option}, "");
        EXPECT_EQ(o.exitCode, 0);
        EXPECT_EQ(o.out.rfind("Usage: tumblet-cli [OPTION]... (-o NEWFILE | -w) FILE\n", 0), 0u);
        std::istringstream lines(o.out);
        std::string line;
        int count = 0;
        while (std::getline(lines, line)) {
            ++count;
            // size() counts bytes without the newline that getline removed. A character of several
            // bytes would count more than once, so the limit equals columns only for plain ASCII
            // text.
            EXPECT_LE(line.size(), 80u) << line;
        }
        EXPECT_LE(count, 24);
        // Each fragment may stand anywhere in the help; neither order nor layout is checked. An
        // option added to the program needs its own entry here, or its absence from the help goes
        // unnoticed.
        for (const char* text :
             {"-o, --output=NEWFILE", "-w, --overwrite", "-f, --force", "-q, --quiet", "--progress", "--key-file=FILE",
              "--key-fd=N", "-h, --help", "-V, --version", "its low 16 bits count", "Exit status", "Ctrl-Break",
              "Examples", "echo 123 456 789| tumblet-cli", "PowerShell: echo \"123 456 789\" | tumblet-cli"})
            EXPECT_NE(o.out.find(text), std::string::npos) << text;
    }
}

// Every way of asking for a run that works: short and long options, abbreviations, an argument
// joined to its option, options after FILE, and "--".
struct Accepted {
    const char* name;
    // The path of the real file is not known when the parameters are built, so the test body swaps
    // it in for this word.
    std::vector<std::string> arguments; // FILE stands for the file to lock
    // A name inside the test's folder: "out" for a copy, "plain.txt" when the run overwrites its
    // own source.
    const char* written;                // the file that then holds the locked data
    const char* errors;                 // what the run says
};

// googletest finds this overload by the parameter's type, so it must stay in the same namespace as
// the struct. The suites here have no name generator, so their tests are only numbered, and this
// text tells which case failed.
void PrintTo(const Accepted& c, std::ostream* os) {
    *os << c.name;
}

class TumbletCliAccepts : public TumbletCli, public ::testing::WithParamInterface<Accepted> {};

TEST_P(TumbletCliAccepts, RunsAsAsked) {
    // The case with "--" takes "-w" as its FILE, so a file of that name must exist with the same
    // data. In the other cases it lies there unused.
    WriteBytes(folder / "-w", data);
    // GetParam() is constant and shared by the suite, so the placeholder is replaced in a copy.
    std::vector<std::string> arguments = GetParam().arguments;
    for (auto& a : arguments)
        if (a == "FILE")
            a = file;
    const Outcome o = RunCli(arguments, "100 200 300\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    // A progress line, if the machine was slow enough to show one, ends in a carriage return.
    const std::size_t redrawn = o.err.rfind('\r');
    // Only the text after the last carriage return is compared: "...\rtumblet-cli: Done\n" counts
    // as "tumblet-cli: Done\n". Without a carriage return the whole text is compared, which also
    // lets the quiet cases demand that nothing was said.
    EXPECT_EQ(redrawn == std::string::npos ? o.err : o.err.substr(redrawn + 1), GetParam().errors);
    EXPECT_EQ(ReadBytes(folder / GetParam().written), Locked(data, kKey));
}

// "--ov" is the shortest abbreviation of --overwrite that works, since "--o" would fit --output as
// well; the usage errors below hold that case. "-qw" groups two short options in one word.
INSTANTIATE_TEST_SUITE_P(
    Options, TumbletCliAccepts,
    ::testing::Values(Accepted{"Output", {"--output", "out", "FILE"}, "out", "tumblet-cli: Done\n"},
                      Accepted{"OutputWithEquals", {"--output=out", "FILE"}, "out", "tumblet-cli: Done\n"},
                      Accepted{"OutputShort", {"-o", "out", "FILE"}, "out", "tumblet-cli: Done\n"},
                      Accepted{"OutputShortJoined", {"-oout", "FILE"}, "out", "tumblet-cli: Done\n"},
                      Accepted{"OutputAbbreviated", {"--outp=out", "FILE"}, "out", "tumblet-cli: Done\n"},
                      Accepted{"OutputAfterFile", {"FILE", "-o", "out"}, "out", "tumblet-cli: Done\n"},
                      Accepted{"Overwrite", {"--overwrite", "FILE"}, "plain.txt", "tumblet-cli: Done\n"},
                      Accepted{"OverwriteShort", {"-w", "FILE"}, "plain.txt", "tumblet-cli: Done\n"},
                      Accepted{"OverwriteAbbreviated", {"--ov", "FILE"}, "plain.txt", "tumblet-cli: Done\n"},
                      Accepted{"Quiet", {"--quiet", "-o", "out", "FILE"}, "out", ""},
                      Accepted{"QuietShortGrouped", {"-qw", "FILE"}, "plain.txt", ""},
                      Accepted{"QuietAbbreviated", {"--qu", "-w", "FILE"}, "plain.txt", ""},
                      Accepted{"ProgressForced", {"--progress", "-w", "FILE"}, "plain.txt", "tumblet-cli: Done\n"},
                      Accepted{"DoubleDashEndsTheOptions", {"-o", "out", "--", "-w"}, "out", "tumblet-cli: Done\n"}));

// A usage error: one line that names the problem, the pointer to the help, exit code 2, and
// nothing read or written.
struct Usage {
    const char* name;
    std::vector<std::string> arguments;
    // What the program gets on standard input. Unless the key is what a case is about, it is a
    // valid one, so that only the arguments can cause the error.
    std::string key;
    // The message without the program's prefix and the pointer to the help, which the test adds
    // around it.
    const char* problem;
};

void PrintTo(const Usage& c, std::ostream* os) {
    *os << c.name;
}

class TumbletCliUsageError : public TumbletCli, public ::testing::WithParamInterface<Usage> {};

TEST_P(TumbletCliUsageError, ExitsWithTwo) {
    std::vector<std::string> arguments = GetParam().arguments;
    for (auto& a : arguments)
        if (a == "FILE")
            a = file;
    const Outcome o = RunCli(arguments, GetParam().key);
    EXPECT_EQ(o.exitCode, 2);
    // An exact comparison: a second complaint or a key prompt on standard error would fail it too.
    EXPECT_EQ(o.err, std::string("tumblet-cli: ") + GetParam().problem + "\nTry 'tumblet-cli --help'.\n");
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(ReadBytes(file), data);
    EXPECT_FALSE(Exists(folder / "out"));
    // "out2" is the second name in the OutputTwice case; neither of the two names may have been
    // created.
    EXPECT_FALSE(Exists(folder / "out2"));
}

// These texts are shared by several cases below, so a changed wording is corrected in one place.
const char* const kNoMode = "choose --output NEWFILE or --overwrite";
const char* const kBothModes = "--output and --overwrite cannot be used together";
const char* const kNoName = "--output needs a file name";
const char* const kNotAKey = "the key must be three numbers";

// The numbers sit just past the limits. 4294967296 is 2^32, the first value that needs more than
// 32 bits. "1 2 " has 4 bytes, and with 4093 digits the line has 4097, one over 4096; the CR LF
// case shows that the line end changes nothing. "--key-fi" is the shortest abbreviation that only
// --key-file fits, as "--key-f" would also fit --key-fd. In "-wk" the valid w comes first, so the
// message must name the k alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, TumbletCliUsageError,
    ::testing::Values(
        Usage{"NoArguments", {}, "1 2 3\n", kNoMode}, Usage{"NoMode", {"FILE"}, "1 2 3\n", kNoMode},
        Usage{"BothModes", {"--overwrite", "--output", "out", "FILE"}, "1 2 3\n", kBothModes},
        Usage{"BothModesShort", {"-o", "out", "-w", "FILE"}, "1 2 3\n", kBothModes},
        Usage{"OutputTwice", {"-o", "out", "--output=out2", "FILE"}, "1 2 3\n", "--output given twice"},
        Usage{"OverwriteTwice", {"-w", "FILE", "--overwrite"}, "1 2 3\n", "--overwrite given twice"},
        // The key itself is never an argument.
        Usage{"KeyAsAnOption",
              {"--key", "1", "--overwrite", "FILE"},
              "1 2 3\n",
              "option '--key' is ambiguous: --key-file, --key-fd"},
        Usage{"UnknownOption", {"--password", "1", "--overwrite", "FILE"}, "1 2 3\n", "unknown option '--password'"},
        Usage{"UnknownShortOption", {"-wk", "FILE"}, "1 2 3\n", "unknown option '-k'"},
        Usage{"AmbiguousAbbreviation",
              {"--o", "out", "FILE"},
              "1 2 3\n",
              "option '--o' is ambiguous: --output, --overwrite"},
        Usage{"ValueForAnOptionWithout", {"--force=yes", "-w", "FILE"}, "1 2 3\n", "option '--force' takes no value"},
        Usage{"NoFile", {"-w"}, "1 2 3\n", "no FILE given"},
        Usage{"TwoFiles", {"--overwrite", "FILE", "FILE"}, "1 2 3\n", "only one FILE at a time"},
        Usage{"OutputWithoutName", {"FILE", "--output"}, "1 2 3\n", kNoName},
        Usage{"OutputWithEmptyName", {"--output=", "FILE"}, "1 2 3\n", kNoName},
        Usage{"NoKey", {"--output", "out", "FILE"}, "", "no key given"},
        Usage{"TwoNumbers", {"--output", "out", "FILE"}, "1 2\n", kNotAKey},
        Usage{"FourNumbers", {"--output", "out", "FILE"}, "1 2 3 4\n", kNotAKey},
        Usage{"InvalidNumber", {"--output", "out", "FILE"}, "1 2 ten\n", kNotAKey},
        Usage{"NumberOutside32Bits", {"--output", "out", "FILE"}, "1 2 4294967296\n", kNotAKey},
        Usage{"KeyLineOverItsLimit",
              {"--output", "out", "FILE"},
              "1 2 " + std::string(4093, '3') + "\n",
              "the key line is longer than 4096 bytes"},
        Usage{"KeyLineOverItsLimitWithCrLf",
              {"--output", "out", "FILE"},
              "1 2 " + std::string(4093, '3') + "\r\n",
              "the key line is longer than 4096 bytes"},
        // Each option's missing value names that option, also abbreviated.
        Usage{"KeyFileWithoutName", {"-w", "FILE", "--key-file"}, "1 2 3\n", "--key-file needs a file name"},
        Usage{"KeyFileAbbreviatedWithoutName", {"-w", "FILE", "--key-fi"}, "1 2 3\n", "--key-file needs a file name"},
        Usage{"KeyFdWithoutNumber", {"-w", "FILE", "--key-fd"}, "1 2 3\n", "--key-fd needs a descriptor number"},
        Usage{"EmptyFile", {"-w", ""}, "1 2 3\n", "the FILE name is empty"},
        Usage{"EmptyFileOfACopy", {"-o", "out", ""}, "1 2 3\n", "the FILE name is empty"},
        // Only the shell's own form of a descriptor number: digits.
        Usage{
            "KeyFdWithASign", {"--key-fd=+0", "-w", "FILE"}, "1 2 3\n", "--key-fd needs a descriptor number, not '+0'"},
        Usage{"KeyFdWithABlank",
              {"--key-fd= 3", "-w", "FILE"},
              "1 2 3\n",
              "--key-fd needs a descriptor number, not ' 3'"},
        // The whole character, and a control character shown, not sent.
        Usage{"UnknownShortOptionOfTwoBytes", {"-\xc3\xa9", "FILE"}, "1 2 3\n", "unknown option '-\xc3\xa9'"},
        Usage{"UnknownShortOptionThatIsAnEscape", {"-w\x1b", "FILE"}, "1 2 3\n", "unknown option '-$'\\e''"},
        // A character cut short at its word's end is shown as the byte that is there, never
        // completed from the next word.
        Usage{"UnknownShortOptionCutShort", {"-w\xc3", "-\xc3\xa9", "FILE"}, "1 2 3\n", "unknown option '-$'\\xc3''"}));

TEST_F(TumbletCli, KeyLineIsReadNoFurtherThanItsEnd) {
    const Outcome o = RunCli({"-o", "out", file}, "100 200 300\nmore lines\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    // "100 200 300" is 11 bytes and its newline the 12th. A buffered read would have taken all 23
    // bytes, and a pipeline that sends the key line and then the data on one input would lose the
    // start of its data.
    EXPECT_EQ(o.inputRead, 12);
}

// The limit counts the line without its end, whichever end it has.
TEST_F(TumbletCli, KeyLineOfTheLongestLengthIsRead) {
    // "100 200 " has 8 bytes, the zeros 4085 and "300" 3, together 4096. The zeros only lead the
    // third number, so the key is still 100 200 300; read as octal it would be another key and the
    // comparison below would fail.
    const std::string line = "100 200 " + std::string(4096 - 11, '0') + "300";
    ASSERT_EQ(line.size(), 4096u);
    // The empty end stands for a line that the end of input closes.
    for (const char* end : {"\n", "\r\n", "\r", ""}) {
        // No --force is given, so the output has to be removed after each round, or the next run
        // would be refused because it exists.
        const Outcome o = RunCli({"-o", "out", file}, line + end);
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(ReadBytes(folder / "out"), Locked(data, kKey));
        ::unlink((folder / "out").c_str());
    }
}

TEST_F(TumbletCli, EndlessKeyLineIsReadNoFurtherThanTheLimit) {
    // A mebibyte of digits without any line end: the run has to give up by itself.
    const Outcome o = RunCli({"-o", "out", file}, std::string(1 << 20, '1'));
    EXPECT_EQ(o.exitCode, 2);
    // 4096 bytes may still be a valid line; one byte more is enough to know that it is too long.
    EXPECT_LE(o.inputRead, 4097);
}

TEST_F(TumbletCli, OverwriteRunRoundTripsAndLeavesNoScratchFile) {
    ASSERT_EQ(RunCli({"--overwrite", file}, "100 200 300\n").exitCode, 0);
    EXPECT_EQ(ReadBytes(file), Locked(data, kKey));
    // Locking twice with the same key gives the data back, so the second run undoes the first. It
    // names the file relative to the folder, where the first used the full path.
    ASSERT_EQ(RunCli({"--overwrite", "plain.txt"}, "100 200 300\n").exitCode, 0);
    EXPECT_EQ(ReadBytes(file), data);
    // The one entry left is plain.txt, so neither run left its scratch file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

// The run starts outside docs and has to fail because of names taken inside it, which proves where
// the scratch file was to go.
TEST_F(TumbletCli, OverwriteRunPutsTheScratchFileInTheFilesFolder) {
    std::filesystem::create_directory(folder.Path() / "docs");
    const std::string inDocs = folder / "docs/plain.txt";
    WriteBytes(inDocs, data);
    // With every scratch name in docs taken, the run fails there, wherever it was started.
    std::filesystem::create_directory(folder.Path() / "docs/Delete me when done with Tumblet");
    // The first name has no number and the others run from (2) to (99), which makes the 99 names
    // that the message counts. A folder occupies a name just as a file does.
    for (int number = 2; number <= 99; ++number)
        std::filesystem::create_directory(folder.Path() /
                                          ("docs/Delete me when done with Tumblet (" + std::to_string(number) + ")"));
    const Outcome o = RunCli({"--overwrite", inDocs}, "100 200 300\n");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "tumblet-cli: " + kTemporaryError + " in " + (folder / "docs") +
                         " (All 99 temporary names beside it are taken)\n");
    EXPECT_EQ(ReadBytes(inDocs), data);
}

// Each number by the key fields' rule, keeping its low 16 bits.
class TumbletCliKeyLine : public TumbletCli, public ::testing::WithParamInterface<const char*> {};

// One expected result for every line: each spelling must come down to the key 100 200 300.
TEST_P(TumbletCliKeyLine, ReadsTheSameKey) {
    const Outcome o = RunCli({"--output", folder / "out", file}, GetParam());
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(ReadBytes(folder / "out"), Locked(data, kKey));
}

// $64 and 0xC8 are hexadecimal for 100 and 200. Keeping the low 16 bits means adding or taking
// away 65536: 65636 gives 100, -65436 gives 100 and -65236 gives 300. The first line has no line
// end at all, and the third has blanks, a tab and CR LF around its numbers.
INSTANTIATE_TEST_SUITE_P(Lines, TumbletCliKeyLine,
                         ::testing::Values("100 200 300", "$64 0xC8 +300\n", "  100\t200   300  \r\n",
                                           "65636 200 300\n", "-65436 200 -65236\n"));

TEST_F(TumbletCli, ExistingOutputIsRefusedWithoutForce) {
    // Two bytes that are easy to recognise, so that any change to the existing file shows.
    WriteBytes(folder / "out", {9, 9});
    const Outcome o = RunCli({"--output", folder / "out", file}, "100 200 300\n");
    // The command line itself is in order, so this is a failed run with 1, not a usage error with
    // 2.
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "tumblet-cli: " + (folder / "out") + " already exists; use --force to replace it\n");
    EXPECT_EQ(ReadBytes(folder / "out"), Bytes({9, 9}));
}

// A check that follows the link finds nothing at its end and would take the name as free; writing
// through it would then create "target". The link itself has to count as an existing file.
TEST_F(TumbletCli, OutputOntoADanglingLinkIsRefusedWithoutForceAndCreatesNothing) {
    ASSERT_EQ(::symlink((folder / "target").c_str(), (folder / "out").c_str()), 0);
    const Outcome o = RunCli({"--output", folder / "out", file}, "100 200 300\n");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "tumblet-cli: " + (folder / "out") + " already exists; use --force to replace it\n");
    EXPECT_TRUE(S_ISLNK(StatOf(folder / "out").st_mode));
    EXPECT_FALSE(Exists(folder / "target"));
}

TEST_F(TumbletCli, ExistingOutputIsReplacedWithForce) {
    for (const char* force : {"--force", "-f", "--fo"}) {
        // Written anew in each round, so that every spelling of the option has a foreign file to
        // replace and not the result of the round before.
        WriteBytes(folder / "out", {9, 9});
        const Outcome o = RunCli({force, "--output", folder / "out", file}, "100 200 300\n");
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(ReadBytes(folder / "out"), Locked(data, kKey)) << force;
    }
}

TEST_F(TumbletCli, NewFileIsNoMoreReadableThanItsSource) {
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    ASSERT_EQ(RunCli({"-o", "out", file}, "100 200 300\n").exitCode, 0);
    // The mask 07777 takes in the set-id and sticky bits as well. A file created with the
    // customary 0666 under a umask of 022 would end up as 0644, readable by everyone.
    EXPECT_EQ(StatOf(folder / "out").st_mode & 07777, 0600u);
}

// --force lifts the refusal of an existing name, so only the comparison of the files themselves is
// left to protect the source. The two names differ, and comparing them as text would not notice
// that the link leads to the same file.
TEST_F(TumbletCli, OutputThatIsTheSourceIsAnError) {
    ASSERT_EQ(::symlink(file.c_str(), (folder / "link").c_str()), 0);
    const Outcome o = RunCli({"--force", "--output", folder / "link", file}, "100 200 300\n");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "tumblet-cli: " + kDifferentName + "\n");
    EXPECT_EQ(ReadBytes(file), data);
}

// A run's message keeps its text and gains the system's reason.
TEST_F(TumbletCli, MissingFileIsAFailedRunWithTheFullNameAndTheReason) {
    // The name is given relative to the folder, and the message has to show the full path.
    const Outcome o = RunCli({"--output", "out", "missing.txt"}, "100 200 300\n");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "tumblet-cli: " + kCannotOpen + (folder / "missing.txt") + " (No such file or directory)\n");
    EXPECT_FALSE(Exists(folder / "out"));
}

// Linux lets a folder be opened for reading and fails only the read, with EISDIR. The user must
// still be told that the file cannot be opened, with that reason.
TEST_F(TumbletCli, FolderAsFileIsAFailedRunWithTheReason) {
    std::filesystem::create_directory(folder.Path() / "docs");
    const Outcome o = RunCli({"--output", "out", "docs"}, "100 200 300\n");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "tumblet-cli: " + kCannotOpen + (folder / "docs") + " (Is a directory)\n");
}

TEST_F(TumbletCli, FullDiskIsAFailedRun) {
    const std::string full = folder / "full";
    // Character device 1, 7 is Linux's /dev/full, where every write fails with ENOSPC, so no disk
    // has to be filled. Creating a device node needs root's privilege. The node exists before the
    // run, hence --force.
    ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    const Outcome o = RunCli({"--force", "--output", full, file}, "100 200 300\n");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "tumblet-cli: " + kCannotWrite + full + " (No space left on device)\n");
}

// The write-back cannot open a file that its owner may read but not write: the run says where the
// complete result is, on a second line of its own.
TEST_F(TumbletCli, MessageOfTwoLinesHasThePrefixOnEachAndTheReasonOnTheFirst) {
    // Root may write to a file whatever its mode, so the refusal only shows when the program runs
    // as another user, and only root can switch to one.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the program as another user";
    // The other user needs write permission in the folder to create the scratch file there; only
    // the write-back is meant to fail.
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    // The last argument is a command put before the program: setpriv changes user and group and
    // drops root's supplementary groups, then runs it.
    const Outcome o =
        CliProcess({"-w", file}, "100 200 300\n", {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"})
            .Wait();
    EXPECT_EQ(o.exitCode, 1) << o.err;
    const std::string kept = folder / kScratchName;
    // The reason belongs to the first line, before the place of the result, so that the path ends
    // its own line and can be copied whole.
    EXPECT_EQ(o.err, "tumblet-cli: " + kAborted +
                         " (Permission denied)\n"
                         "tumblet-cli: The complete result is kept in: " +
                         kept + "\n");
    // The failed write-back must leave the source as it was, and the scratch file, which is
    // otherwise removed, must hold the entire locked data.
    EXPECT_EQ(ReadBytes(file), data);
    EXPECT_EQ(ReadBytes(kept), Locked(data, kKey));
}

} // namespace
