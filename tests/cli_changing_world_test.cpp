// tumblet-cli as a real process while the world around it changes: another run of the same file,
// standard streams that are closed or go away, a kill at any moment of a copy, the output's folder
// renamed during a run, and keys that would change nothing. Each run is caught in the phase that a
// case needs by what it has written so far, and held there with SIGSTOP where the case needs it.
#include "cli_fixture.h"

#include "KeystreamCipher.h"
#include "messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

const std::string kKeyLine = "100 200 300\n";

// Holds a process stopped until the end of the scope, or until it is let go.
void StopAndWaitUntilStopped(pid_t pid) {
    ::kill(pid, SIGSTOP);
    ASSERT_TRUE(WaitUntil([&] { return Stopped(pid); }));
}

// Whether a file that was all zeros holds the key's masks from its first byte on: the start and
// the end of the file are compared.
bool HoldsTheMasksOfZeros(const std::string& name, off_t size) {
    const int fd = ::open(name.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    struct stat info {};
    ::fstat(fd, &info);
    constexpr off_t kSample = 768 * 16;
    Bytes head(kSample), tail(kSample);
    const bool read = info.st_size == size && ::pread(fd, head.data(), kSample, 0) == kSample &&
                      ::pread(fd, tail.data(), kSample, size - kSample) == kSample;
    ::close(fd);
    // The masks repeat every 768 bytes; the end's offset is the start's plus a whole number of them
    // plus (size % 768).
    const Bytes masks = Locked(Bytes(static_cast<std::size_t>(kSample + 768)), kKey);
    const auto shift = static_cast<std::ptrdiff_t>(size % 768);
    return read && std::equal(head.begin(), head.end(), masks.begin()) &&
           std::equal(tail.begin(), tail.end(), masks.begin() + shift);
}

// A second overwrite of a file that a run is rewriting is refused before it writes anything;
// the first run then ends as if alone.
TEST_F(TumbletCli, SecondOverwriteOfTheSameFileIsRefusedAndChangesNothing) {
    const Bytes plain = RandomBytes(64 * 1024 * 1024, 21);
    WriteBytes(file, plain);
    CliProcess first({"-w", file}, kKeyLine);
    ASSERT_TRUE(WaitUntil([&] { return HasWrittenData(folder / kScratchName) || !first.Running(); }));
    ASSERT_TRUE(first.Running()) << "the first run ended before it could be held";
    StopAndWaitUntilStopped(first.Pid());
    for (const std::vector<std::string>& second :
         {std::vector<std::string>{"-w", file}, std::vector<std::string>{"-o", "copy.bin", file}}) {
        const Outcome o = RunCli(second, kKeyLine);
        EXPECT_EQ(o.exitCode, 1) << o.err;
        EXPECT_EQ(o.err, "tumblet-cli: " + kInUse + file + "\n");
    }
    EXPECT_FALSE(Exists(folder / "copy.bin"));
    EXPECT_FALSE(Exists(folder / (std::string(kScratchName) + " (2)")));
    EXPECT_EQ(ReadBytes(file), plain);
    first.Signal(SIGCONT);
    const Outcome o = first.Wait();
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(ReadBytes(file), Locked(plain, kKey));
    EXPECT_FALSE(Exists(folder / kScratchName));
}

// Started without standard output and standard error, a run holds them open on the null device,
// so that no file of the run takes their numbers and receives what the program says.
TEST_F(TumbletCli, ClosedStandardStreamsNeverReceiveTheFilesOfTheRun) {
    constexpr off_t kSize = off_t{1} << 30;
    WriteBytes(folder / "key", Bytes(kKeyLine.begin(), kKeyLine.end()));
    for (const bool overwrite : {false, true}) {
        const std::string source = SparseFile("sparse", kSize);
        fs::remove(folder / "new.bin");
        const std::string command = overwrite ? "exec \"$0\" --progress -w sparse <key >&- 2>&-"
                                              : "exec \"$0\" --progress -o new.bin sparse <key >&- 2>&-";
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execl("/bin/sh", "sh", "-c", command.c_str(), TUMBLET_CLI_PATH, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const std::string written = overwrite ? folder / kScratchName : folder / "new.bin.incomplete";
        ASSERT_TRUE(WaitUntil([&] { return HasWrittenData(written); }));
        StopAndWaitUntilStopped(pid);
        for (const int fd : {1, 2}) {
            std::error_code ignored;
            EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), ignored),
                      "/dev/null")
                << "descriptor " << fd;
        }
        // Held past the half second after which progress shows, so that it is written too.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        ::kill(pid, SIGCONT);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << (overwrite ? "overwrite" : "copy");
        EXPECT_TRUE(HoldsTheMasksOfZeros(overwrite ? source : folder / "new.bin", kSize));
        EXPECT_FALSE(Exists(folder / kScratchName));
    }
}

// Progress into a pipe whose reader goes away, in each pass: the run goes on to its end.
TEST_F(TumbletCli, ProgressIntoAPipeThatClosesLetsTheRunFinish) {
    constexpr off_t kSize = off_t{1} << 30;
    const struct {
        const char* pass;
        bool overwrite;
        const char* shown; // the progress text that marks the pass
    } passes[] = {
        {"copy", false, "%  "}, {"first pass", true, "Temporary file  "}, {"write-back", true, "Writing back  "}};
    for (const auto& pass : passes) {
        const std::string source = SparseFile("sparse", kSize);
        fs::remove(folder / "out");
        int errors[2];
        ASSERT_EQ(::pipe(errors), 0);
        std::FILE* key = std::tmpfile();
        std::fputs(kKeyLine.c_str(), key);
        std::rewind(key);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(fileno(key), 0);
            ::dup2(errors[1], 2);
            ::close(errors[0]);
            ExecCli(pass.overwrite ? std::vector<std::string>{"--progress", "-w", source}
                                   : std::vector<std::string>{"--progress", "-o", "out", source});
        }
        ::close(errors[1]);
        // Progress shows once a run has lasted half a second: held that long once it has begun writing.
        const std::string written = pass.overwrite ? folder / kScratchName : folder / "out.incomplete";
        ASSERT_TRUE(WaitUntil([&] { return HasWrittenData(written); })) << pass.pass;
        StopAndWaitUntilStopped(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        ::kill(pid, SIGCONT);
        std::string shown;
        char buffer[4096];
        ssize_t count = 0;
        while (shown.find(pass.shown) == std::string::npos && (count = ::read(errors[0], buffer, sizeof buffer)) > 0)
            shown.append(buffer, static_cast<std::size_t>(count));
        ::close(errors[0]);
        std::fclose(key);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_NE(shown.find(pass.shown), std::string::npos) << pass.pass << ": " << shown;
        EXPECT_TRUE(WIFEXITED(status)) << pass.pass << ": ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << pass.pass;
        EXPECT_TRUE(HoldsTheMasksOfZeros(pass.overwrite ? source : folder / "out", kSize)) << pass.pass;
        EXPECT_FALSE(Exists(folder / kScratchName)) << pass.pass;
    }
}

// kill -9 at any moment of a copy: the chosen name holds nothing, or the whole result.
TEST_F(TumbletCli, KilledCopyLeavesNothingOrTheWholeResultAtTheChosenName) {
    constexpr std::size_t kSize = 48 * 1024 * 1024;
    const Bytes plain = RandomBytes(kSize, 31);
    const Bytes locked = Locked(plain, kKey);
    WriteBytes(file, plain);
    const std::string out = folder / "out.bin";
    const std::string incomplete = out + ".incomplete";
    for (int eighth = 1; eighth <= 8; ++eighth) {
        CliProcess cli({"-o", out, file}, kKeyLine);
        // Written at least this far; the eighth eighth is the end, as the last flush begins.
        const auto reached = [&] {
            struct stat info {};
            return ::stat(incomplete.c_str(), &info) == 0 &&
                   static_cast<std::size_t>(info.st_size) >= kSize * static_cast<std::size_t>(eighth) / 8;
        };
        ASSERT_TRUE(WaitUntil([&] { return reached() || !cli.Running(); }));
        cli.Signal(SIGKILL);
        cli.Wait();
        if (Exists(out)) {
            EXPECT_EQ(ReadBytes(out), locked) << "killed after " << eighth << "/8";
        }
        fs::remove(out);
        fs::remove(incomplete);
    }
}

// A copy stopped after its output folder was renamed removes its incomplete file from where the
// folder went, and says so truly.
TEST_F(TumbletCli, StopAfterTheOutputFolderMovedRemovesTheIncompleteFileWhereItWent) {
    const std::string source = SparseFile("sparse", off_t{2} << 30);
    fs::create_directory(folder.Path() / "sub");
    CliProcess cli({"-o", folder / "sub/out", source}, kKeyLine);
    ASSERT_TRUE(WaitUntil([&] { return HasWrittenData(folder / "sub/out.incomplete") || !cli.Running(); }));
    ASSERT_TRUE(cli.Running());
    StopAndWaitUntilStopped(cli.Pid());
    fs::rename(folder.Path() / "sub", folder.Path() / "moved");
    cli.Signal(SIGINT);
    cli.Signal(SIGCONT);
    const Outcome o = cli.Wait();
    EXPECT_EQ(o.exitCode, 130);
    EXPECT_EQ(o.err, "tumblet-cli: Stopped by SIGINT; the incomplete new file was removed\n");
    EXPECT_TRUE(fs::is_empty(folder.Path() / "moved"));
    EXPECT_FALSE(Exists(folder / "sub"));
}

// Keys whose numbers are all multiples of 256 would leave the file as it is: refused before
// anything is opened, in both modes.
TEST_F(TumbletCli, KeysThatChangeNothingAreRefusedInBothModes) {
    std::vector<std::string> keys = {"0 0 0", "256 0 65280"};
    for (const int k1 : {256, 512, 768})
        for (const int k2 : {256, 512, 768})
            for (const int k3 : {256, 512, 768})
                keys.push_back(std::to_string(k1) + " " + std::to_string(k2) + " " + std::to_string(k3));
    ASSERT_EQ(keys.size(), 29u);
    for (const std::string& key : keys)
        for (const bool overwrite : {false, true}) {
            const Outcome o = RunCli(overwrite ? std::vector<std::string>{"-w", file}
                                               : std::vector<std::string>{"-o", "new.bin", file},
                                     key + "\n");
            EXPECT_EQ(o.exitCode, 2) << key;
            EXPECT_EQ(o.err,
                      "tumblet-cli: This Key Leaves the File Unchanged (all three numbers are multiples of 256)\n")
                << key;
            EXPECT_FALSE(Exists(folder / "new.bin")) << key;
            EXPECT_FALSE(Exists(folder / kScratchName)) << key;
        }
    EXPECT_EQ(ReadBytes(file), data);
    const Outcome o = RunCli({"-w", file}, "257 512 768\n");
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(ReadBytes(file), Locked(data, {257, 512, 768}));
}

} // namespace
