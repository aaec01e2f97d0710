// tumblet-cli as real processes on one folder: many runs at once, another user's file at the
// scratch name, and runs killed at any moment.
#include "engine_file_bytes.h"
#include "engine_temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

// StartOverwrite passes this on to posix_spawnp, so that each child gets this process's
// environment.
extern char** environ;

namespace {

// kKeyLine has to spell these same three numbers: the tests work out the expected bytes from kKey,
// while the child reads the line.
const KeyTriple kKey{17, 42, 911};
const char* const kKeyLine = "17 42 911\n";

// Starts tumblet-cli --overwrite on file, with the key on standard input and both outputs
// discarded; prefix runs it through another program (setpriv).
pid_t StartOverwrite(const std::string& file, const std::vector<std::string>& prefix = {}) {
    std::vector<std::string> all(prefix);
    all.insert(all.end(), {TUMBLET_CLI_PATH, "--overwrite", file});
    std::vector<char*> argv;
    // By reference, because argv must point into the strings of all itself; all may not change
    // from here until the child has been spawned.
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The line is short enough to fit in the pipe, so writing it before a reader exists does not
    // block. The write end is closed before the spawn; a child that inherited it would never see
    // the end of its input.
    int keyPipe[2];
    if (::pipe(keyPipe) != 0)
        return -1;
    (void)!::write(keyPipe[1], kKeyLine, std::strlen(kKeyLine));
    ::close(keyPipe[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, keyPipe[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // posix_spawnp reports failure by its return value, not through errno. It also searches PATH,
    // which lets prefix name a program without its folder.
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(keyPipe[0]);
    return pid;
}

// The exit code, or 128 + the signal that ended the process.
int Wait(pid_t pid) {
    // A run killed by SIGKILL, signal 9, gives 137, which no test here can mistake for the 0 of a
    // finished run.
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Sorted, because directory_iterator gives entries in no set order and the tests compare whole
// lists.
std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The parameter is the number of processes started together, each on a file of its own.
class ManyRunsAtOnce : public ::testing::TestWithParam<int> {};

TEST_P(ManyRunsAtOnce, EachFileEndsWithExactlyItsOwnResultAndNoScratchFileStays) {
    TempFolder folder;
    const int runs = GetParam();
    std::vector<std::string> names;
    std::vector<Bytes> contents;
    for (int i = 0; i < runs; ++i) {
        names.push_back("file " + std::to_string(i));
        // Sizes grow by one byte and seeds by one from file to file, so a result that lands in the
        // wrong file cannot match.
        contents.push_back(RandomBytes(3 * 1024 * 1024 + static_cast<std::size_t>(i), static_cast<unsigned>(i) + 7));
        WriteBytes(folder / names.back(), contents.back());
    }
    // Every run of a round is started before the first is waited for, so that they overlap in the
    // one folder. The next round waits for all of them, which keeps two runs from working on the
    // same file.
    for (int round = 0; round < 3; ++round) {
        std::vector<pid_t> pids;
        for (const std::string& name : names)
            pids.push_back(StartOverwrite(folder / name));
        for (pid_t pid : pids)
            EXPECT_EQ(Wait(pid), 0);
    }
    // Three runs with the same key leave every file locked once.
    for (int i = 0; i < runs; ++i)
        EXPECT_EQ(ReadBytes(folder / names[static_cast<std::size_t>(i)]),
                  Locked(contents[static_cast<std::size_t>(i)], kKey))
            << names[static_cast<std::size_t>(i)];
    std::sort(names.begin(), names.end());
    EXPECT_EQ(NamesIn(folder.Path()), names);
}

INSTANTIATE_TEST_SUITE_P(Runs, ManyRunsAtOnce, ::testing::Values(2, 8));

TEST(AnotherUser, FilePlantedAtTheScratchNameInASharedFolderNeverSeesTheResult) {
    TempFolder folder;
    const std::filesystem::path shared = folder.Path() / "shared";
    // The modes set next matter to the run under another user id: 0755 lets it pass through the
    // outer folder, and the sticky bit in 01777 lets it create files in shared but not remove or
    // rename those of others.
    std::filesystem::create_directory(shared);
    ::chmod(folder.Path().c_str(), 0755);
    ::chmod(shared.c_str(), 01777);
    const std::string planted = (shared / "Delete me when done with Tumblet").string();
    const std::string diary = (shared / "diary.txt").string();
    WriteBytes(planted, {});
    WriteBytes(diary, RandomBytes(100000, 3));
    const Bytes plain = ReadBytes(diary);
    // Two different owners, one for the planted file and one for the diary. Only a privileged
    // process may give files away, so the test is skipped elsewhere.
    if (::chown(planted.c_str(), 54321, 54321) != 0 || ::chown(diary.c_str(), 54322, 54322) != 0)
        GTEST_SKIP() << "files cannot be given to other users here (not root)";
    ::chmod(planted.c_str(), 0666);
    ::chmod(diary.c_str(), 0600);
    // The planter keeps the file open, as a reader waiting for data would.
    const int held = ::open(planted.c_str(), O_RDONLY);
    // The run gets the identity of the diary's owner, because root would pass over the file modes
    // and the sticky bit. setpriv replaces itself with tumblet-cli, so pid and exit code are those
    // of the run.
    const pid_t pid = StartOverwrite(diary, {"setpriv", "--reuid=54322", "--regid=54322", "--clear-groups"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(Wait(pid), 0);
    ::close(held);
    EXPECT_EQ(ReadBytes(diary), Locked(plain, kKey));
    // Empty as planted: the run succeeded without putting any of the result where the planter
    // could read it.
    EXPECT_EQ(ReadBytes(planted), Bytes());
    EXPECT_EQ(NamesIn(shared), (std::vector<std::string>{"Delete me when done with Tumblet", "diary.txt"}));
}

// kill -9 at any moment of an overwrite run: the file is whole, old or new, or else a scratch
// file holds the whole result.
TEST(KilledRun, NeverLeavesTheFileWithoutAWholeCopyOfItsOldOrNewContents) {
    TempFolder folder;
    const std::string file = folder / "archive.tar";
    const Bytes plain = RandomBytes(48 * 1024 * 1024, 11);
    const Bytes locked = Locked(plain, kKey);
    WriteBytes(file, plain);
    // One undisturbed run is timed, start of the process included, to spread the kills over its
    // length.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Wait(StartOverwrite(file)), 0);
    const auto whole = std::chrono::steady_clock::now() - start;
    WriteBytes(file, plain);
    // Kills fall at 1/8 to 7/8 of the measured time: for a run of 400 ms, from 50 ms to 350 ms in
    // steps of 50.
    for (int eighth = 1; eighth < 8; ++eighth) {
        const pid_t pid = StartOverwrite(file);
        std::this_thread::sleep_for(whole * eighth / 8);
        ::kill(pid, SIGKILL);
        // The result is not checked, since a run faster than the timed one may have ended before
        // the kill.
        Wait(pid);
        const Bytes now = ReadBytes(file);
        bool scratchHoldsTheResult = false;
        for (const std::string& name : NamesIn(folder.Path()))
            if (name.rfind("Delete me when done with Tumblet", 0) == 0) {
                // Any name that begins with the scratch name counts, and one whole result among
                // them is enough. Each is removed after the look, so that the next round cannot
                // take an old scratch file for its own.
                scratchHoldsTheResult = scratchHoldsTheResult || ReadBytes(folder / name) == locked;
                std::filesystem::remove(folder.Path() / name);
            }
        EXPECT_TRUE(now == plain || now == locked || scratchHoldsTheResult) << "killed after " << eighth << "/8";
        WriteBytes(file, plain);
    }
}

} // namespace
