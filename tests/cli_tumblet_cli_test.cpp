// tumblet-cli end to end: the built program run as a separate process, on real files, with its key
// from a file or typed on a pseudo-terminal, and stopped by real signals.
#include "cli_process.h"
#include "engine_file_bytes.h"
#include "engine_temp_folder.h"

#include "TransformFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/sysmacros.h>

namespace {

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool Exists(const std::string& name) {
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0;
}

struct stat StatOf(const std::string& name) {
    struct stat info {};
    ::lstat(name.c_str(), &info);
    return info;
}

const KeyTriple kKey{100, 200, 300};
const char* const kScratchName = "Delete me when done with Tumblet";

class TumbletCli : public ::testing::Test {
protected:
    void SetUp() override {
        file = folder / "plain.txt";
        WriteBytes(file, data);
    }
    // A file of size bytes that takes no room on the disk: long runs without writing much.
    std::string SparseFile(const std::string& name, off_t size) const {
        const std::string path = folder / name;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::ftruncate(fd, size), 0);
        ::close(fd);
        return path;
    }
    TempFolder folder;
    const Bytes data = RandomBytes(100000);
    std::string file;
};

TEST_F(TumbletCli, VersionPrintsTheProgramVersion) {
    for (const char* option : {"--version", "-V"}) {
        const Outcome o = RunCli({option}, "");
        EXPECT_EQ(o.exitCode, 0) << option;
        EXPECT_EQ(o.out, "Tumblet 1.0\n1.0.1.1\n") << option;
    }
}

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
            EXPECT_LE(line.size(), 80u) << line;
        }
        EXPECT_LE(count, 24);
        for (const char* text : {"-o, --output=NEWFILE", "-w, --overwrite", "-f, --force", "-q, --quiet", "--progress",
                                 "-h, --help", "-V, --version", "Exit status", "Examples:"})
            EXPECT_NE(o.out.find(text), std::string::npos) << text;
    }
}

// Every way of asking for a run that works: short and long options, abbreviations, an argument
// joined to its option, options after FILE, and "--".
struct Accepted {
    const char* name;
    std::vector<std::string> arguments; // FILE stands for the file to lock
    const char* written;                // the file that then holds the locked data
    const char* errors;                 // what the run says
};

void PrintTo(const Accepted& c, std::ostream* os) {
    *os << c.name;
}

class TumbletCliAccepts : public TumbletCli, public ::testing::WithParamInterface<Accepted> {};

TEST_P(TumbletCliAccepts, RunsAsAsked) {
    WriteBytes(folder / "-w", data);
    std::vector<std::string> arguments = GetParam().arguments;
    for (auto& a : arguments)
        if (a == "FILE")
            a = file;
    const Outcome o = RunCli(arguments, "100 200 300\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.err, GetParam().errors);
    EXPECT_EQ(ReadBytes(folder / GetParam().written), Locked(data, kKey));
}

INSTANTIATE_TEST_SUITE_P(
    Options, TumbletCliAccepts,
    ::testing::Values(
        Accepted{"Output", {"--output", "out", "FILE"}, "out", "tumblet-cli: Done\n"},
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
        Accepted{"ProgressOnAShortRunShowsNone", {"--progress", "-w", "FILE"}, "plain.txt", "tumblet-cli: Done\n"},
        Accepted{"DoubleDashEndsTheOptions", {"-o", "out", "--", "-w"}, "out", "tumblet-cli: Done\n"}));

// A usage error: one line that names the problem, the pointer to the help, exit code 2, and
// nothing read or written.
struct Usage {
    const char* name;
    std::vector<std::string> arguments;
    std::string key;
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
    EXPECT_EQ(o.err, std::string("tumblet-cli: ") + GetParam().problem + "\nTry 'tumblet-cli --help'.\n");
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(ReadBytes(file), data);
    EXPECT_FALSE(Exists(folder / "out"));
    EXPECT_FALSE(Exists(folder / "out2"));
}

const char* const kNoMode = "choose --output NEWFILE or --overwrite";
const char* const kBothModes = "--output and --overwrite cannot be used together";
const char* const kNoName = "--output needs a file name";
const char* const kNotAKey = "the key must be three numbers";

INSTANTIATE_TEST_SUITE_P(
    Cases, TumbletCliUsageError,
    ::testing::Values(
        Usage{"NoArguments", {}, "1 2 3\n", kNoMode}, Usage{"NoMode", {"FILE"}, "1 2 3\n", kNoMode},
        Usage{"BothModes", {"--overwrite", "--output", "out", "FILE"}, "1 2 3\n", kBothModes},
        Usage{"BothModesShort", {"-o", "out", "-w", "FILE"}, "1 2 3\n", kBothModes},
        Usage{"OutputTwice", {"-o", "out", "--output=out2", "FILE"}, "1 2 3\n", "--output given twice"},
        Usage{"OverwriteTwice", {"-w", "FILE", "--overwrite"}, "1 2 3\n", "--overwrite given twice"},
        Usage{"UnknownOption", {"--key", "1", "--overwrite", "FILE"}, "1 2 3\n", "unknown option '--key'"},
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
              "the key line is longer than 4096 bytes"}));

TEST_F(TumbletCli, KeyLineIsReadNoFurtherThanItsEnd) {
    const Outcome o = RunCli({"-o", "out", file}, "100 200 300\nmore lines\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.inputRead, 12);
}

TEST_F(TumbletCli, KeyLineOfTheLongestLengthIsRead) {
    const std::string line = "100 200 " + std::string(4096 - 11, '0') + "300";
    ASSERT_EQ(line.size(), 4096u);
    const Outcome o = RunCli({"-o", "out", file}, line + "\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(ReadBytes(folder / "out"), Locked(data, kKey));
}

TEST_F(TumbletCli, EndlessKeyLineIsReadNoFurtherThanTheLimit) {
    const Outcome o = RunCli({"-o", "out", file}, std::string(1 << 20, '1'));
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_LE(o.inputRead, 4097);
}

TEST_F(TumbletCli, OverwriteRunRoundTripsAndLeavesNoScratchFile) {
    ASSERT_EQ(RunCli({"--overwrite", file}, "100 200 300\n").exitCode, 0);
    EXPECT_EQ(ReadBytes(file), Locked(data, kKey));
    ASSERT_EQ(RunCli({"--overwrite", "plain.txt"}, "100 200 300\n").exitCode, 0);
    EXPECT_EQ(ReadBytes(file), data);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST_F(TumbletCli, OverwriteRunPutsTheScratchFileInTheFilesFolder) {
    std::filesystem::create_directory(folder.Path() / "docs");
    const std::string inDocs = folder / "docs/plain.txt";
    WriteBytes(inDocs, data);
    // With every scratch name in docs taken, the run fails there, wherever it was started.
    std::filesystem::create_directory(folder.Path() / "docs/Delete me when done with Tumblet");
    for (int number = 2; number <= 99; ++number)
        std::filesystem::create_directory(folder.Path() /
                                          ("docs/Delete me when done with Tumblet (" + std::to_string(number) + ")"));
    const Outcome o = RunCli({"--overwrite", inDocs}, "100 200 300\n");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "tumblet-cli: Error Writing to Temporary File (File exists)\n");
    EXPECT_EQ(ReadBytes(inDocs), data);
}

// Each number by the key fields' rule, keeping its low 16 bits.
class TumbletCliKeyLine : public TumbletCli, public ::testing::WithParamInterface<const char*> {};

TEST_P(TumbletCliKeyLine, ReadsTheSameKey) {
    const Outcome o = RunCli({"--output", folder / "out", file}, GetParam());
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(ReadBytes(folder / "out"), Locked(data, kKey));
}

INSTANTIATE_TEST_SUITE_P(Lines, TumbletCliKeyLine,
                         ::testing::Values("100 200 300", "$64 0xC8 +300\n", "  100\t200   300  \r\n",
                                           "65636 200 300\n", "-65436 200 -65236\n"));

TEST_F(TumbletCli, ExistingOutputIsRefusedWithoutForce) {
    WriteBytes(folder / "out", {9, 9});
    const Outcome o = RunCli({"--output", folder / "out", file}, "100 200 300\n");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "tumblet-cli: " + (folder / "out") + " already exists; use --force to replace it\n");
    EXPECT_EQ(ReadBytes(folder / "out"), Bytes({9, 9}));
}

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
        WriteBytes(folder / "out", {9, 9});
        const Outcome o = RunCli({force, "--output", folder / "out", file}, "100 200 300\n");
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(ReadBytes(folder / "out"), Locked(data, kKey)) << force;
    }
}

TEST_F(TumbletCli, NewFileIsNoMoreReadableThanItsSource) {
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    ASSERT_EQ(RunCli({"-o", "out", file}, "100 200 300\n").exitCode, 0);
    EXPECT_EQ(StatOf(folder / "out").st_mode & 07777, 0600u);
}

TEST_F(TumbletCli, OutputThatIsTheSourceIsAnError) {
    ::symlink(file.c_str(), (folder / "link").c_str());
    const Outcome o = RunCli({"--force", "--output", folder / "link", file}, "100 200 300\n");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "tumblet-cli: Specify a Different Name for New File\n");
    EXPECT_EQ(ReadBytes(file), data);
}

// A run's message keeps its text and gains the system's reason.
TEST_F(TumbletCli, MissingFileIsAFailedRunWithTheFullNameAndTheReason) {
    const Outcome o = RunCli({"--output", "out", "missing.txt"}, "100 200 300\n");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "tumblet-cli: Cannot Open File: " + (folder / "missing.txt") + " (No such file or directory)\n");
    EXPECT_FALSE(Exists(folder / "out"));
}

TEST_F(TumbletCli, FolderAsFileIsAFailedRunWithTheReason) {
    std::filesystem::create_directory(folder.Path() / "docs");
    const Outcome o = RunCli({"--output", "out", "docs"}, "100 200 300\n");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "tumblet-cli: Cannot Open File: " + (folder / "docs") + " (Is a directory)\n");
}

TEST_F(TumbletCli, FullDiskIsAFailedRun) {
    const std::string full = folder / "full";
    ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    const Outcome o = RunCli({"--force", "--output", full, file}, "100 200 300\n");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "tumblet-cli: Cannot Write to File: " + full + " (No space left on device)\n");
}

// The write-back cannot open a file that its owner may read but not write: the run says where the
// complete result is, on a second line of its own.
TEST_F(TumbletCli, MessageOfTwoLinesHasThePrefixOnEachAndTheReasonOnTheFirst) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the program as another user";
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    const Outcome o =
        CliProcess({"-w", file}, "100 200 300\n", {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"})
            .Wait();
    EXPECT_EQ(o.exitCode, 1) << o.err;
    const std::string kept = folder / kScratchName;
    EXPECT_EQ(o.err, "tumblet-cli: File Error - Process Aborted (Permission denied)\n"
                     "tumblet-cli: The complete result is kept in: " +
                         kept + "\n");
    EXPECT_EQ(ReadBytes(file), data);
    EXPECT_EQ(ReadBytes(kept), Locked(data, kKey));
}

// On a terminal the key is asked for twice, unseen; two answers that differ change nothing.
struct Answers {
    const char* name;
    const char* first;
    const char* second;
    bool runs;
};

void PrintTo(const Answers& c, std::ostream* os) {
    *os << c.name;
}

class TumbletCliPrompt : public TumbletCli, public ::testing::WithParamInterface<Answers> {};

TEST_P(TumbletCliPrompt, RunsOnlyWhenBothAnswersAreTheSameKey) {
    PtyProcess cli({"-o", "out", file});
    ASSERT_TRUE(cli.WaitFor("Key (three numbers): ")) << cli.Screen();
    EXPECT_FALSE(cli.EchoOn());
    cli.Type(std::string(GetParam().first) + "\n");
    ASSERT_TRUE(cli.WaitFor("Again: ")) << cli.Screen();
    cli.Type(std::string(GetParam().second) + "\n");
    const Outcome o = cli.Wait();
    EXPECT_EQ(o.out.find(GetParam().first), std::string::npos) << "the key was shown: " << o.out;
    EXPECT_TRUE(cli.EchoOn());
    if (GetParam().runs) {
        EXPECT_EQ(o.exitCode, 0) << o.out;
        EXPECT_EQ(ReadBytes(folder / "out"), Locked(data, kKey));
    } else {
        EXPECT_EQ(o.exitCode, 2) << o.out;
        EXPECT_NE(o.out.find("tumblet-cli: the two keys differ\r\nTry 'tumblet-cli --help'.\r\n"), std::string::npos)
            << o.out;
        EXPECT_FALSE(Exists(folder / "out"));
    }
    EXPECT_EQ(ReadBytes(file), data);
}

INSTANTIATE_TEST_SUITE_P(Answers, TumbletCliPrompt,
                         ::testing::Values(Answers{"Equal", "100 200 300", "100 200 300", true},
                                           Answers{"SameKeyWrittenOtherwise", "100 200 300", "$64 200 65836", true},
                                           Answers{"Different", "100 200 300", "100 200 301", false}));

// Whatever ends the program at the prompt, the terminal shows what is typed again.
struct PromptExit {
    const char* name;
    const char* keys; // typed at the prompt; nothing for a signal sent from outside
    int signal;       // sent from outside when keys is empty; the signal that ends the program
};

void PrintTo(const PromptExit& c, std::ostream* os) {
    *os << c.name;
}

class TumbletCliPromptExit : public TumbletCli, public ::testing::WithParamInterface<PromptExit> {};

TEST_P(TumbletCliPromptExit, GivesTheTerminalItsEchoBack) {
    PtyProcess cli({"-w", file});
    ASSERT_TRUE(cli.WaitFor("Key (three numbers): ")) << cli.Screen();
    ASSERT_FALSE(cli.EchoOn());
    if (*GetParam().keys != '\0')
        cli.Type(GetParam().keys);
    else
        cli.Signal(GetParam().signal);
    const Outcome o = cli.Wait();
    EXPECT_TRUE(cli.EchoOn());
    if (GetParam().signal == 0) {
        EXPECT_EQ(o.exitCode, 2);
    } else {
        EXPECT_EQ(o.signal, GetParam().signal) << "the signal should end the program as usual";
    }
    EXPECT_EQ(ReadBytes(file), data);
}

INSTANTIATE_TEST_SUITE_P(Ways, TumbletCliPromptExit,
                         ::testing::Values(PromptExit{"CtrlC", "\x03", SIGINT},
                                           PromptExit{"CtrlBackslash", "\x1c", SIGQUIT},
                                           PromptExit{"EndOfInput", "\x04", 0}, PromptExit{"Sigterm", "", SIGTERM},
                                           PromptExit{"Sighup", "", SIGHUP}, PromptExit{"Sigint", "", SIGINT}));

// Ctrl-Z at the prompt: the terminal shows what is typed while the program is stopped, and hides
// it again when the program goes on.
TEST_F(TumbletCli, StopAtThePromptGivesTheEchoBackUntilTheProgramGoesOn) {
    PtyProcess cli({"-o", "out", file}, std::nullopt, true);
    ASSERT_TRUE(cli.WaitFor("Key (three numbers): ")) << cli.Screen();
    ASSERT_FALSE(cli.EchoOn());
    const pid_t job = cli.ForegroundGroup();
    ASSERT_GT(job, 0);
    cli.Type("\x1a");
    ASSERT_TRUE(WaitUntil([&] { return Stopped(job); }));
    EXPECT_TRUE(cli.EchoOn());
    ::kill(-job, SIGCONT);
    ASSERT_TRUE(WaitUntil([&] { return !Stopped(job) && !cli.EchoOn(); }));
    cli.Type("100 200 300\n");
    ASSERT_TRUE(cli.WaitFor("Again: ")) << cli.Screen();
    cli.Type("100 200 300\n");
    const Outcome o = cli.Wait();
    EXPECT_EQ(o.exitCode, 0) << o.out;
    EXPECT_EQ(ReadBytes(folder / "out"), Locked(data, kKey));
    EXPECT_TRUE(cli.EchoOn());
}

// Long runs: a sparse source of many GiB takes seconds to read and no room on the disk. Each test
// stops its run by a signal once the run has got far enough to show what the test checks. Runs
// into /dev/null write nothing; a run into a file reserves the file's size on the disk, so those
// stay smaller and are stopped as soon as they have written their first block.
constexpr off_t kLongRun = off_t{64} << 30;
constexpr off_t kLongRunOnDisk = off_t{2} << 30;

// Whether the file holds written data at its start: unwritten (reserved) space reads as zeros,
// while the keystream over zeros is not zero.
bool HasWrittenData(const std::string& name) {
    const int fd = ::open(name.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    std::uint8_t block[4096] = {};
    const ssize_t count = ::pread(fd, block, sizeof block, 0);
    ::close(fd);
    return count == static_cast<ssize_t>(sizeof block) &&
           std::any_of(block, block + sizeof block, [](std::uint8_t b) { return b != 0; });
}

TEST_F(TumbletCli, ProgressIsShownOnATerminalAndClearedBeforeTheLastMessage) {
    const std::string source = SparseFile("sparse", kLongRun);
    PtyProcess cli({"--force", "-o", "/dev/null", source}, "100 200 300\n");
    ASSERT_TRUE(cli.WaitFor(" GiB / 64.00 GiB")) << cli.Screen();
    cli.Signal(SIGINT);
    const Outcome o = cli.Wait();
    EXPECT_EQ(o.exitCode, 130);
    EXPECT_EQ(o.out.front(), '\r');
    EXPECT_NE(o.out.find("%  "), std::string::npos);
    EXPECT_NE(o.out.find(" left"), std::string::npos);
    // Cleared: blanks over the line, then the message from the start of the line.
    const std::string last = "\rtumblet-cli: Stopped by SIGINT; /dev/null is incomplete\r\n";
    ASSERT_TRUE(EndsWith(o.out, last)) << o.out;
    const std::string cleared = o.out.substr(0, o.out.size() - last.size());
    EXPECT_EQ(cleared.find_last_not_of(' '), cleared.rfind('\r')) << cleared;
}

TEST_F(TumbletCli, ProgressShowsThePassOfAnOverwriteRun) {
    const std::string source = SparseFile("sparse", kLongRunOnDisk);
    PtyProcess cli({"-w", source}, "100 200 300\n");
    ASSERT_TRUE(cli.WaitFor("Temporary file ")) << cli.Screen();
    cli.Signal(SIGINT);
    EXPECT_EQ(cli.Wait().exitCode, 130);
}

// Standard error that is no terminal gets no progress, unless asked for; --quiet silences it.
struct Display {
    const char* name;
    std::vector<std::string> options;
    bool terminal;
    bool shown;
};

void PrintTo(const Display& c, std::ostream* os) {
    *os << c.name;
}

class TumbletCliProgress : public TumbletCli, public ::testing::WithParamInterface<Display> {};

TEST_P(TumbletCliProgress, AppearsOnlyWhereItBelongs) {
    std::vector<std::string> arguments = GetParam().options;
    for (const std::string& a :
         {std::string("--force"), std::string("-o"), std::string("/dev/null"), SparseFile("sparse", kLongRun)})
        arguments.push_back(a);
    std::unique_ptr<PtyProcess> onTerminal;
    std::unique_ptr<CliProcess> inFile;
    if (GetParam().terminal)
        onTerminal = std::make_unique<PtyProcess>(arguments, "100 200 300\n");
    else
        inFile = std::make_unique<CliProcess>(arguments, "100 200 300\n");
    // Progress shows once a run has lasted half a second; this one is given two.
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
        if (onTerminal)
            onTerminal->WaitFor("%", std::chrono::seconds(0));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const Outcome o =
        onTerminal ? (onTerminal->Signal(SIGINT), onTerminal->Wait()) : (inFile->Signal(SIGINT), inFile->Wait());
    ASSERT_EQ(o.exitCode, 130) << "the run ended before it was stopped";
    const std::string all = o.out + o.err;
    if (GetParam().shown) {
        EXPECT_NE(all.find("% "), std::string::npos) << all;
    } else {
        EXPECT_EQ(all.find('%'), std::string::npos) << all;
        EXPECT_EQ(all.find('\r', 0), GetParam().terminal ? all.find("\r\n") : std::string::npos) << all;
    }
}

INSTANTIATE_TEST_SUITE_P(Places, TumbletCliProgress,
                         ::testing::Values(Display{"Terminal", {}, true, true}, Display{"File", {}, false, false},
                                           Display{"FileWhenAskedFor", {"--progress"}, false, true},
                                           Display{"TerminalQuiet", {"-q"}, true, false},
                                           Display{"QuietWins", {"--progress", "--quiet"}, false, false}));

// A stop by signal in a pass that can stop: the run ends at its next block and leaves nothing of
// itself behind; the exit code is 128 + the signal's number.
struct Stop {
    const char* name;
    int signal;
    TransformMode mode;
};

void PrintTo(const Stop& c, std::ostream* os) {
    *os << c.name;
}

class TumbletCliStop : public TumbletCli, public ::testing::WithParamInterface<Stop> {};

TEST_P(TumbletCliStop, LeavesNothingOfTheRunBehind) {
    const int signal = GetParam().signal;
    const bool copy = GetParam().mode == TransformMode::CopyToNewFile;
    // Marks at both ends tell whether the source was ever rewritten.
    const std::string source = SparseFile("sparse", kLongRunOnDisk);
    {
        const int fd = ::open(source.c_str(), O_WRONLY);
        ASSERT_EQ(::pwrite(fd, "head", 4, 0), 4);
        ASSERT_EQ(::pwrite(fd, "tail", 4, kLongRunOnDisk - 4), 4);
        ::close(fd);
    }
    const struct stat before = StatOf(source);
    const std::string written = copy ? folder / "out" : folder / kScratchName;
    CliProcess cli(copy ? std::vector<std::string>{"-o", "out", source} : std::vector<std::string>{"-w", source},
                   "100 200 300\n");
    ASSERT_TRUE(WaitUntil([&] { return HasWrittenData(written) || !cli.Running(); }));
    cli.Signal(signal);
    const Outcome o = cli.Wait();
    EXPECT_EQ(o.exitCode, 128 + signal) << o.err;
    const std::string name = signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
    EXPECT_EQ(o.err, copy ? "tumblet-cli: Stopped by " + name + "; the incomplete new file was removed\n"
                          : "tumblet-cli: Stopped by " + name + "; " + source + " is unchanged\n");
    EXPECT_FALSE(Exists(written));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2) << "plain.txt and sparse";
    const struct stat after = StatOf(source);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, kLongRunOnDisk);
    EXPECT_EQ(after.st_blocks, before.st_blocks);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    char ends[9] = {};
    const int fd = ::open(source.c_str(), O_RDONLY);
    ASSERT_EQ(::pread(fd, ends, 4, 0), 4);
    ASSERT_EQ(::pread(fd, ends + 4, 4, kLongRunOnDisk - 4), 4);
    ::close(fd);
    EXPECT_STREQ(ends, "headtail");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, TumbletCliStop,
    ::testing::Values(Stop{"SigintDuringACopy", SIGINT, TransformMode::CopyToNewFile},
                      Stop{"SighupDuringACopy", SIGHUP, TransformMode::CopyToNewFile},
                      Stop{"SigtermDuringTheFirstOverwritePass", SIGTERM, TransformMode::OverwriteFile},
                      Stop{"SigintDuringTheFirstOverwritePass", SIGINT, TransformMode::OverwriteFile}));

// Writing back cannot stop: the selected file is already emptied. Signals then let it finish,
// however many come, and the program ends with the signal's code.
TEST_F(TumbletCli, SignalsWhileWritingBackLetTheRunFinish) {
    constexpr off_t kSize = off_t{512} << 20;
    const std::string source = SparseFile("sparse", kSize);
    PtyProcess cli({"-w", source}, "100 200 300\n");
    ASSERT_TRUE(cli.WaitFor("Writing back ")) << cli.Screen();
    cli.Signal(SIGINT);
    cli.Signal(SIGINT);
    const Outcome o = cli.Wait();
    EXPECT_EQ(o.exitCode, 130) << o.out;
    EXPECT_NE(o.out.find("tumblet-cli: Done\r\ntumblet-cli: SIGINT received; the run was finished first\r\n"),
              std::string::npos)
        << o.out;
    EXPECT_FALSE(Exists(folder / kScratchName));
    // The whole file holds the locked zeros: compare it block by block with the keystream.
    KeystreamCipher cipher(kKey);
    std::ifstream in(source, std::ios::binary);
    std::vector<std::uint8_t> expected(1 << 20), actual(1 << 20);
    const std::vector<std::uint8_t> zeros(1 << 20);
    off_t checked = 0;
    while (in.read(reinterpret_cast<char*>(actual.data()), static_cast<std::streamsize>(actual.size()))) {
        cipher.TransformBlock(zeros.data(), expected.data(), expected.size());
        ASSERT_EQ(actual, expected) << "at " << checked;
        checked += static_cast<off_t>(actual.size());
    }
    EXPECT_EQ(checked, kSize);
}

} // namespace
