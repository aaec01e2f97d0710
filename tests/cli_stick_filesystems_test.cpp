// tumblet-cli on the file systems of USB sticks, exFAT, FAT and NTFS, each on an image file of its
// own mounted by its FUSE driver: a copy, a replace, overwrites in a row and a full disk. These
// drivers do less than the kernel's own file systems: exFAT's makes no hard links and no rename
// that refuses to replace, FAT's sets no file modes and reports a full disk as EPERM.
#include "cli_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

const char* const kKeyLine = "100 200 300\n";
constexpr off_t kMiB = 1024 * 1024;

struct StickFileSystem {
    const char* name;
    std::vector<std::string> make;  // makes the file system on the image named after it
    std::vector<std::string> mount; // mounts what is named after it (the image, or its loop device) on a folder
    bool needsLoopDevice;           // the driver takes a block device only
};

void PrintTo(const StickFileSystem& f, std::ostream* os) {
    *os << f.name;
}

const StickFileSystem kFileSystems[] = {
    {"exFAT", {"mkfs.exfat"}, {"mount.exfat-fuse"}, true},
    {"FAT", {"mkfs.vfat"}, {"fusefat", "-o", "rw+"}, false},
    {"NTFS", {"mkntfs", "-F", "-Q"}, {"ntfs-3g"}, false},
};

// The program's full name, looked for in PATH and the system's own folders, or "".
std::string Which(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(std::string(path != nullptr ? path : "") + ":/usr/sbin:/sbin:/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0)
            return folder + "/" + program;
    return "";
}

struct Ran {
    int exitCode = -1;
    std::string output; // standard output and standard error together
};

// Runs a system tool to its end, with nothing on its standard input.
Ran RunTool(std::vector<std::string> command) {
    command[0] = Which(command[0]);
    std::vector<char*> argv;
    for (auto& a : command)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::FILE* output = std::tmpfile();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fileno(output), 1);
    posix_spawn_file_actions_adddup2(&actions, fileno(output), 2);
    Ran ran;
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ran.output = ReadAll(fileno(output));
    std::fclose(output);
    return ran;
}

bool Mounted(const std::string& folder) {
    std::ifstream mounts("/proc/mounts");
    std::string device, place, rest;
    while (mounts >> device >> place && std::getline(mounts, rest))
        if (place == folder)
            return true;
    return false;
}

// The driver's daemon: the process that has the mount folder among its arguments, or 0.
pid_t DaemonServing(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream cmdline(entry.path() / "cmdline");
        std::string argument;
        while (std::getline(cmdline, argument, '\0'))
            if (argument == folder)
                return static_cast<pid_t>(std::stol(name));
    }
    return 0;
}

// Whether the process has ended (a zombie that nobody reaps has ended too).
bool Ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return true;
    const std::size_t end = line.rfind(')');
    return end == std::string::npos || end + 2 >= line.size() || line[end + 2] == 'Z';
}

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What the run said last: a progress line, if one was shown, ends in a carriage return.
std::string LastSaid(const std::string& errors) {
    const std::size_t redrawn = errors.rfind('\r');
    return redrawn == std::string::npos ? errors : errors.substr(redrawn + 1);
}

// A fresh image of the file system mounted on stick/ by its driver, unmounted again and its
// driver gone at the end, whatever happened.
class Stick : public ::testing::TestWithParam<StickFileSystem> {
protected:
    void SetUp() override {
        const StickFileSystem& fs = GetParam();
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting an image needs root";
        if (!Exists("/dev/fuse"))
            GTEST_SKIP() << "no /dev/fuse here";
        std::vector<std::string> tools{fs.make[0], fs.mount[0], "umount"};
        if (fs.needsLoopDevice)
            tools.push_back("losetup");
        for (const std::string& tool : tools)
            if (Which(tool).empty())
                GTEST_SKIP() << tool << " is not installed";
        const std::string image = folder / "stick.img";
        std::filesystem::create_directory(stick);
        const int fd = ::open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, imageSize), 0);
        ::close(fd);
        std::vector<std::string> make = fs.make;
        make.push_back(image);
        const Ran made = RunTool(make);
        ASSERT_EQ(made.exitCode, 0) << made.output;
        std::string device = image;
        if (fs.needsLoopDevice) {
            const Ran attached = RunTool({"losetup", "-f", "--show", image});
            if (attached.exitCode != 0)
                GTEST_SKIP() << "no loop device for the image: " << attached.output;
            loopDevice = device = attached.output.substr(0, attached.output.find('\n'));
        }
        std::vector<std::string> mount = fs.mount;
        mount.insert(mount.end(), {device, stick});
        const Ran mounted = RunTool(mount);
        if (mounted.exitCode != 0 || !Mounted(stick))
            GTEST_SKIP() << fs.mount[0] << " cannot mount the image here: " << mounted.output;
        daemon = DaemonServing(stick);
        ASSERT_GT(daemon, 0) << "no daemon of " << fs.mount[0] << " serves " << stick;
    }
    void TearDown() override {
        if (Mounted(stick) && RunTool({"umount", stick}).exitCode != 0)
            RunTool({"fusermount", "-u", "-z", stick});
        EXPECT_TRUE(WaitUntil([&] { return !Mounted(stick); })) << stick << " is still mounted";
        // The daemon writes what it still holds to the image before it ends.
        if (daemon > 0) {
            EXPECT_TRUE(WaitUntil([&] { return Ended(daemon); })) << "the driver's daemon has not ended";
        }
        if (!loopDevice.empty()) {
            EXPECT_EQ(RunTool({"losetup", "-d", loopDevice}).exitCode, 0) << loopDevice;
        }
    }

    std::string OnStick(const std::string& name) const { return stick + "/" + name; }

    TempFolder folder;
    off_t imageSize = 64 * kMiB;
    const std::string stick = folder / "stick";
    std::string loopDevice;
    pid_t daemon = 0;
    const Bytes data = RandomBytes(3 * kMiB + 5, 7);
};

std::string NameOf(const ::testing::TestParamInfo<StickFileSystem>& info) {
    return info.param.name;
}

TEST_P(Stick, CopyToANewNameWritesTheResultAndLeavesNothingElse) {
    const std::string doc = OnStick("doc");
    WriteBytes(doc, data);
    const Outcome o = RunCli({"-o", OnStick("doc.locked"), doc}, kKeyLine);
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(LastSaid(o.err), "tumblet-cli: Done\n");
    EXPECT_EQ(ReadBytes(OnStick("doc.locked")), Locked(data, kKey));
    EXPECT_EQ(ReadBytes(doc), data);
    EXPECT_EQ(NamesIn(stick), (std::vector<std::string>{"doc", "doc.locked"}));
}

TEST_P(Stick, ReplaceOfALongerFileLeavesExactlyTheResultInIt) {
    const std::string doc = OnStick("doc");
    const std::string old = OnStick("old");
    WriteBytes(doc, data);
    WriteBytes(old, RandomBytes(4 * kMiB, 8));
    const Outcome o = RunCli({"-f", "-o", old, doc}, kKeyLine);
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(LastSaid(o.err), "tumblet-cli: Done\n");
    EXPECT_EQ(ReadBytes(old), Locked(data, kKey));
    EXPECT_EQ(ReadBytes(doc), data);
    EXPECT_EQ(NamesIn(stick), (std::vector<std::string>{"doc", "old"}));
}

TEST_P(Stick, OverwritesInARowLockAndUnlockInTurnWithoutAScratchFileLeft) {
    const std::string doc = OnStick("doc");
    WriteBytes(doc, data);
    const Bytes locked = Locked(data, kKey);
    for (int run = 1; run <= 3; ++run) {
        const Outcome o = RunCli({"-w", doc}, kKeyLine);
        EXPECT_EQ(o.exitCode, 0) << "run " << run << ": " << o.err;
        EXPECT_EQ(LastSaid(o.err), "tumblet-cli: Done\n") << "run " << run;
        EXPECT_EQ(ReadBytes(doc), run % 2 == 1 ? locked : data) << "run " << run;
        EXPECT_EQ(NamesIn(stick), (std::vector<std::string>{"doc"})) << "run " << run;
    }
}

// A small image holding doc and a filler that leaves less room than doc takes.
class FullStick : public Stick {
protected:
    FullStick() { imageSize = 8 * kMiB; }
    void SetUp() override {
        Stick::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        WriteBytes(OnStick("doc"), data);
        struct statvfs room {};
        ASSERT_EQ(::statvfs(stick.c_str(), &room), 0);
        const off_t fill = static_cast<off_t>(room.f_bavail * room.f_frsize) - kMiB;
        ASSERT_GT(fill, 0) << "the image is too small for its filler";
        const int fd = ::open(OnStick("filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << std::strerror(errno);
        const Bytes zeros(kMiB);
        for (off_t written = 0; written < fill;) {
            const ssize_t n = ::write(fd, zeros.data(), static_cast<std::size_t>(std::min(fill - written, kMiB)));
            if (n <= 0)
                break;
            written += n;
        }
        ::fsync(fd);
        ::close(fd);
        ASSERT_EQ(::statvfs(stick.c_str(), &room), 0);
        ASSERT_LT(room.f_bavail * room.f_frsize, data.size()) << "the filler left too much room";
    }
    const std::vector<std::string> left{"doc", "filler"};
};

TEST_P(FullStick, CopyThatCannotFitSaysSoAndLeavesNoPartOfIt) {
    const std::string target = OnStick("doc.locked");
    const Outcome o = RunCli({"-o", target, OnStick("doc")}, kKeyLine);
    EXPECT_EQ(o.exitCode, 1);
    const std::string said = LastSaid(o.err);
    const std::string start = "tumblet-cli: Cannot Write to File: " + target + " (";
    EXPECT_EQ(said.rfind(start, 0), 0u) << said;
    EXPECT_TRUE(said.size() > start.size() + 2 && EndsWith(said, ")\n")) << "no reason given: " << said;
    EXPECT_EQ(ReadBytes(OnStick("doc")), data);
    EXPECT_EQ(NamesIn(stick), left);
}

TEST_P(FullStick, OverwriteWithLessRoomThanTheFileLeavesItAsItWas) {
    const Outcome o = RunCli({"-w", OnStick("doc")}, kKeyLine);
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(LastSaid(o.err).rfind("tumblet-cli: Error Writing to Temporary File", 0), 0u) << o.err;
    EXPECT_EQ(ReadBytes(OnStick("doc")), data);
    EXPECT_EQ(NamesIn(stick), left);
}

INSTANTIATE_TEST_SUITE_P(stick_file_systems, Stick, ::testing::ValuesIn(kFileSystems), NameOf);
INSTANTIATE_TEST_SUITE_P(stick_file_systems, FullStick, ::testing::ValuesIn(kFileSystems), NameOf);

} // namespace
