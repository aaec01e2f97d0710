#include "engine_file_bytes.h"
#include "engine_temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

extern char** environ;

namespace {

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string Slurp(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// Runs the built tumblet-cli with the key line on its standard input (a pipe, not a terminal).
Outcome RunCli(const std::vector<std::string>& arguments, const std::string& input) {
    std::vector<std::string> all{TUMBLET_CLI_PATH};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // Output goes to files: reading two pipes in turn could block on a full one.
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::fputs(input.c_str(), in);
    std::fflush(in);
    std::rewind(in);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fileno(in), 0);
    posix_spawn_file_actions_adddup2(&actions, fileno(out), 1);
    posix_spawn_file_actions_adddup2(&actions, fileno(err), 2);
    Outcome outcome;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    std::rewind(out);
    std::rewind(err);
    outcome.out = Slurp(fileno(out));
    outcome.err = Slurp(fileno(err));
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    return outcome;
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool Exists(const std::string& name) {
    struct stat info {};
    return ::lstat(name.c_str(), &info) == 0;
}

const KeyTriple kKey{100, 200, 300};

class TumbletCli : public ::testing::Test {
protected:
    void SetUp() override {
        file = folder / "plain.txt";
        WriteBytes(file, data);
    }
    TempFolder folder;
    const Bytes data = RandomBytes(100000);
    std::string file;
};

TEST_F(TumbletCli, VersionPrintsTheProgramVersion) {
    const Outcome o = RunCli({"--version"}, "");
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.out, "Tumblet 1.0\n1.0.1.1\n");
}

TEST_F(TumbletCli, HelpPrintsTheUsage) {
    const Outcome o = RunCli({"--help"}, "");
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.out.rfind("Usage: tumblet-cli [OPTION]... (-o NEWFILE | -w) FILE\n", 0), 0u);
}

TEST_F(TumbletCli, OutputRunWritesTheLockedFile) {
    const Outcome o = RunCli({"--output", folder / "out", file}, "100 200 300\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(ReadBytes(folder / "out"), Locked(data, kKey));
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
    EXPECT_EQ(o.err, "tumblet-cli: Error Writing to Temporary File\n");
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

// A usage error exits with 2 and writes nothing.
struct Usage {
    const char* name;
    std::vector<std::string> arguments;
    const char* key;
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
    EXPECT_EQ(o.err.rfind("tumblet-cli: ", 0), 0u);
    EXPECT_TRUE(EndsWith(o.err, "\nTry 'tumblet-cli --help'.\n")) << o.err;
    EXPECT_EQ(ReadBytes(file), data);
    EXPECT_FALSE(Exists(folder / "out"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TumbletCliUsageError,
    ::testing::Values(Usage{"NoArguments", {}, "1 2 3\n"}, Usage{"NoMode", {"FILE"}, "1 2 3\n"},
                      Usage{"BothModes", {"--overwrite", "--output", "out", "FILE"}, "1 2 3\n"},
                      Usage{"UnknownOption", {"--key", "1", "--overwrite", "FILE"}, "1 2 3\n"},
                      Usage{"TwoFiles", {"--overwrite", "FILE", "FILE"}, "1 2 3\n"},
                      Usage{"OutputWithoutName", {"FILE", "--output"}, "1 2 3\n"},
                      Usage{"NoKey", {"--output", "out", "FILE"}, ""},
                      Usage{"TwoNumbers", {"--output", "out", "FILE"}, "1 2\n"},
                      Usage{"FourNumbers", {"--output", "out", "FILE"}, "1 2 3 4\n"},
                      Usage{"InvalidNumber", {"--output", "out", "FILE"}, "1 2 ten\n"},
                      Usage{"NumberOutside32Bits", {"--output", "out", "FILE"}, "1 2 4294967296\n"}));

TEST_F(TumbletCli, ExistingOutputIsRefusedWithoutForce) {
    WriteBytes(folder / "out", {9, 9});
    const Outcome o = RunCli({"--output", folder / "out", file}, "100 200 300\n");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_NE(o.err.find("already exists"), std::string::npos);
    EXPECT_EQ(ReadBytes(folder / "out"), Bytes({9, 9}));
}

TEST_F(TumbletCli, ExistingOutputIsReplacedWithForce) {
    WriteBytes(folder / "out", {9, 9});
    const Outcome o = RunCli({"--force", "--output", folder / "out", file}, "100 200 300\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(ReadBytes(folder / "out"), Locked(data, kKey));
}

TEST_F(TumbletCli, OutputThatIsTheSourceIsAnError) {
    ::symlink(file.c_str(), (folder / "link").c_str());
    const Outcome o = RunCli({"--force", "--output", folder / "link", file}, "100 200 300\n");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "tumblet-cli: Specify a Different Name for New File\n");
    EXPECT_EQ(ReadBytes(file), data);
}

TEST_F(TumbletCli, MissingFileIsAFailedRunWithTheFullName) {
    const Outcome o = RunCli({"--output", "out", "missing.txt"}, "100 200 300\n");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "tumblet-cli: Cannot Open File: " + (folder / "missing.txt") + "\n");
}

TEST_F(TumbletCli, FullDiskIsAFailedRun) {
    const std::string full = folder / "full";
    ASSERT_EQ(::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
    const Outcome o = RunCli({"--force", "--output", full, file}, "100 200 300\n");
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "tumblet-cli: Cannot Write to File: " + full + "\n");
}

} // namespace
