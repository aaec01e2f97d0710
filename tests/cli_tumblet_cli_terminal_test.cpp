// tumblet-cli end to end on a pseudo-terminal and under signals: the doubled key prompt and the
// terminal's echo, progress, and runs stopped by SIGINT, SIGTERM and SIGHUP.
#include "cli_fixture.h"

#include "KeystreamCipher.h"
#include "TransformFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

namespace {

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
    // Progress shows once a run has lasted half a second: the run is held that long in its first
    // pass, however fast the disk.
    ASSERT_TRUE(WaitUntil([&] { return HasWrittenData(folder / kScratchName); }));
    ::kill(cli.Pid(), SIGSTOP);
    ASSERT_TRUE(WaitUntil([&] { return Stopped(cli.Pid()); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ::kill(cli.Pid(), SIGCONT);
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
    const std::string written = copy ? folder / "out.incomplete" : folder / kScratchName;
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
    EXPECT_FALSE(Exists(folder / "out"));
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
// The run is caught as its write-back begins by a build that stops itself there.
TEST_F(TumbletCli, SignalsWhileWritingBackLetTheRunFinish) {
    constexpr off_t kSize = off_t{512} << 20;
    const std::string source = SparseFile("sparse", kSize);
    PtyProcess cli({"-w", source}, "100 200 300\n", false, TUMBLET_CLI_STOP_AT_WRITE_BACK_PATH);
    ASSERT_TRUE(WaitUntil([&] { return Stopped(cli.Pid()); })) << cli.Screen();
    cli.Signal(SIGINT);
    cli.Signal(SIGINT);
    cli.Signal(SIGCONT);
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

// A name can neither drive the terminal nor forge a line: control characters reach the screen
// escaped, in the quoting that a shell reads back as the same name.
TEST_F(TumbletCli, HostileNamesReachTheTerminalQuoted) {
    struct Case {
        std::string name;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"missing-\x1b[2J\x1b]0;owned\a", "'missing-'$'\\e''[2J'$'\\e'']0;owned'$'\\a'"},
        {"x\nDone", "'x'$'\\n''Done'"},
        {"bad-\xff-utf8", "'bad-'$'\\xff''-utf8'"},
    };
    for (const Case& c : cases) {
        const std::string missing = folder / c.name;
        PtyProcess cli({"-o", "out", missing}, "100 200 300\n");
        const Outcome o = cli.Wait();
        EXPECT_EQ(o.exitCode, 1);
        // The whole path is quoted: the folder goes into the first quoted run.
        const std::string shownPath = "'" + folder.Path().string() + "/" + c.shown.substr(1);
        EXPECT_EQ(o.out, "tumblet-cli: Cannot Open File: " + shownPath + " (No such file or directory)\r\n");
        EXPECT_EQ(o.out.find('\x1b'), std::string::npos);
        EXPECT_EQ(o.out.find("\ntumblet-cli: Done"), std::string::npos);
        // The same name as the new file, where it is taken already.
        WriteBytes(missing, {1});
        PtyProcess taken({"-o", missing, file}, "100 200 300\n");
        EXPECT_EQ(taken.Wait().out, "tumblet-cli: " + shownPath + " already exists; use --force to replace it\r\n");
    }
}

// The locked bytes are no text: a terminal on standard output is refused, unless --force says so.
TEST_F(TumbletCli, ResultToATerminalNeedsForce) {
    PtyProcess refused({"-o", "-", file}, "100 200 300\n");
    const Outcome o = refused.Wait();
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_EQ(o.out, "tumblet-cli: standard output is a terminal: redirect it, or give --force to write the result "
                     "there\r\nTry 'tumblet-cli --help'.\r\n");
    PtyProcess forced({"--force", "-q", "-o", "-", file}, "100 200 300\n");
    EXPECT_EQ(forced.Wait().exitCode, 0);
}

} // namespace
