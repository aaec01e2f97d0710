// tumblet-cli in pipelines: "-" as FILE reads standard input, "-o -" writes standard output, and
// the key comes from a key file, a descriptor or the terminal, so that standard input can carry
// the data.
#include "cli_fixture.h"
#include "messages.h"

#include <gtest/gtest.h>

#include <grp.h>

#include <sys/wait.h>

namespace {

// Runs a shell command line in the test's folder, with TUMBLET standing for the program; its exit
// status, or -1 when a signal ended it.
int Shell(const std::string& command) {
    const std::string line = "TUMBLET='" + std::string(TUMBLET_CLI_PATH) + "'; " + command;
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class TumbletCliStreams : public TumbletCli {
protected:
    void SetUp() override {
        TumbletCli::SetUp();
        const std::string line = "100 200 300\n";
        WriteBytes(folder / "key", Bytes(line.begin(), line.end()));
        ::chmod((folder / "key").c_str(), 0600);
    }
};

TEST_F(TumbletCliStreams, PipelineLocksAndUnlocksThroughStandardInputAndOutput) {
    EXPECT_EQ(Shell("cat plain.txt | $TUMBLET -q --key-file key -o - - | tee locked | "
                    "$TUMBLET -q --key-file=key -o - - | cmp - plain.txt"),
              0);
    EXPECT_EQ(ReadBytes(folder / "locked"), Locked(data, kKey));
    // A file named as FILE and one given as standard input give the same bytes.
    EXPECT_EQ(Shell("$TUMBLET -q --key-file key -o - plain.txt > from-file && $TUMBLET -q --key-file key -o from-stdin "
                    "- < plain.txt"),
              0);
    EXPECT_EQ(ReadBytes(folder / "from-file"), Locked(data, kKey));
    EXPECT_EQ(ReadBytes(folder / "from-stdin"), Locked(data, kKey));
}

// The key line first, then the data, both on standard input; or the key on a descriptor of its own.
TEST_F(TumbletCliStreams, KeyFromADescriptor) {
    EXPECT_EQ(Shell("(cat key plain.txt) | $TUMBLET -q --key-fd 0 -o - - > a && $TUMBLET -q --key-fd=3 -o b - "
                    "3<key <plain.txt"),
              0);
    EXPECT_EQ(ReadBytes(folder / "a"), Locked(data, kKey));
    EXPECT_EQ(ReadBytes(folder / "b"), Locked(data, kKey));
    const Outcome closed = RunCli({"--key-fd", "9", "-o", "c", file}, "");
    EXPECT_EQ(closed.exitCode, 2);
    EXPECT_EQ(closed.err.rfind("tumblet-cli: cannot read the key from descriptor 9 (Bad file descriptor)\n", 0), 0u)
        << closed.err;
    EXPECT_FALSE(Exists(folder / "c"));
}

// As ssh looks at a private key: a key file that anyone else may read is used with a warning that
// names who, one that anyone else may change is refused, since its key could be theirs.
TEST_F(TumbletCliStreams, KeyFileThatOthersCanReachIsWarnedAboutOrRefused) {
    const std::string key = folder / "key";
    const std::string group = "its group (" + std::string(::getgrgid(::getegid())->gr_name) + ")";
    struct Case {
        mode_t mode;
        const char* acl; // given with setfacl -m, or nothing
        std::string readers;
        std::string writers;
    };
    const std::vector<Case> cases = {
        {0600, nullptr, "", ""},
        {0640, nullptr, group, ""},
        {0604, nullptr, "every user", ""},
        {0644, nullptr, group + ", every user", ""},
        {0620, nullptr, "", group},
        {0602, nullptr, "", "every user"},
        {0600, "u:54329:r", "user 54329", ""},
        {0600, "u:54329:rw", "user 54329", "user 54329"},
    };
    for (const Case& c : cases) {
        ::chmod(key.c_str(), c.mode);
        ::system(("setfacl -b '" + key + "' 2>/dev/null").c_str());
        if (c.acl != nullptr && ::system(("setfacl -m " + std::string(c.acl) + " '" + key + "'").c_str()) != 0) {
            ADD_FAILURE() << "setfacl -m " << c.acl << " failed (the package acl is missing?)";
            continue;
        }
        const Outcome o = RunCli({"--key-file", key, "-o", "out", file}, "");
        const std::string context = (c.acl != nullptr ? c.acl : "") + std::string(" ") + std::to_string(c.mode);
        if (!c.writers.empty()) {
            EXPECT_EQ(o.exitCode, 2) << context;
            EXPECT_EQ(o.err.rfind("tumblet-cli: the key file " + key + " can be changed by " + c.writers +
                                      "; keep it to yourself (chmod go-w " + key + ")\n",
                                  0),
                      0u)
                << context << ": " << o.err;
            EXPECT_FALSE(Exists(folder / "out"));
            continue;
        }
        EXPECT_EQ(o.exitCode, 0) << context << ": " << o.err;
        const std::string warning = "tumblet-cli: warning: the key file " + key + " can be read by " + c.readers +
                                    " (chmod go-rwx " + key + ")\n";
        EXPECT_EQ(o.err.find(warning) != std::string::npos, !c.readers.empty()) << context << ": " << o.err;
        EXPECT_EQ(o.err.find("warning") != std::string::npos, !c.readers.empty()) << context << ": " << o.err;
        EXPECT_EQ(ReadBytes(folder / "out"), Locked(data, kKey));
        ::unlink((folder / "out").c_str());
    }
    const Outcome missing = RunCli({"--key-file", folder / "nokey", "-o", "out", file}, "");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("cannot read the key file " + folder / "nokey" + " (No such file or directory)"),
              std::string::npos);
}

struct Misuse {
    const char* name;
    std::vector<std::string> arguments;
    const char* problem;
};

void PrintTo(const Misuse& c, std::ostream* os) {
    *os << c.name;
}

class TumbletCliStreamMisuse : public TumbletCliStreams, public ::testing::WithParamInterface<Misuse> {};

TEST_P(TumbletCliStreamMisuse, IsAUsageErrorThatChangesNothing) {
    const Outcome o = RunCli(GetParam().arguments, "100 200 300\n");
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_EQ(o.err, "tumblet-cli: " + std::string(GetParam().problem) + "\nTry 'tumblet-cli --help'.\n");
    EXPECT_EQ(ReadBytes(file), data);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2) << "plain.txt and key";
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, TumbletCliStreamMisuse,
    ::testing::Values(Misuse{"OverwriteStandardInput", {"-w", "-"}, "--overwrite needs a file, not standard input"},
                      Misuse{"OverwriteWithOutputToStandardOutput",
                             {"-w", "-o", "-", "plain.txt"},
                             "--output and --overwrite cannot be used together"},
                      Misuse{"TwoKeySources",
                             {"--key-file", "key", "--key-fd", "0", "-o", "out", "plain.txt"},
                             "give the key's source once: --key-file or --key-fd"},
                      Misuse{"KeyDescriptorThatIsNoNumber",
                             {"--key-fd", "x1", "-o", "out", "plain.txt"},
                             "--key-fd needs a descriptor number, not 'x1'"}));

// Standard input carries the data: the key is asked for on the terminal, and without one the
// program says where else to give it.
TEST_F(TumbletCliStreams, DataOnStandardInputTakesTheKeyFromTheTerminal) {
    const std::string text = "Dear diary, today the key came from the terminal.\n";
    PtyProcess cli({"-o", folder / "out", "-"}, text);
    ASSERT_TRUE(cli.WaitFor("Key (three numbers): ")) << cli.Screen();
    cli.Type("100 200 300\n");
    ASSERT_TRUE(cli.WaitFor("Again: ")) << cli.Screen();
    cli.Type("100 200 300\n");
    const Outcome o = cli.Wait();
    EXPECT_EQ(o.exitCode, 0) << o.out;
    EXPECT_EQ(o.out.find("100 200 300"), std::string::npos) << "echoed: " << o.out;
    EXPECT_EQ(ReadBytes(folder / "out"), Locked(Bytes(text.begin(), text.end()), kKey));

    // setsid: a session of its own, without a terminal.
    EXPECT_EQ(Shell("setsid $TUMBLET -o out2 - < plain.txt 2> err"), 2);
    const Bytes err = ReadBytes(folder / "err");
    EXPECT_NE(std::string(err.begin(), err.end())
                  .find("standard input holds the data and there is no terminal to ask for the key; use "
                        "--key-file or --key-fd"),
              std::string::npos);
    EXPECT_FALSE(Exists(folder / "out2"));
}

// Writing to a pipe whose reader has gone is a failed write like any other; its lock of a file
// given as standard output can never be appended to that file itself.
TEST_F(TumbletCliStreams, StandardOutputThatFailsOrIsTheSourceIsAFailedRun) {
    EXPECT_EQ(Shell("$TUMBLET --key-file key -o - plain.txt 2> err | true"), 0);
    const Bytes err = ReadBytes(folder / "err");
    const std::string text(err.begin(), err.end());
    // The reader may go before the first write or after the last one; a write after it is EPIPE.
    EXPECT_TRUE(text == "tumblet-cli: Done\n" ||
                text == "tumblet-cli: " + kCannotWrite + "standard output (Broken pipe)\n")
        << text;
    EXPECT_EQ(Shell("$TUMBLET -q --key-file key -o - plain.txt >> plain.txt 2> err"), 1);
    const Bytes same = ReadBytes(folder / "err");
    EXPECT_EQ(std::string(same.begin(), same.end()), "tumblet-cli: " + kDifferentName + "\n");
    EXPECT_EQ(ReadBytes(file), data);
}

} // namespace
