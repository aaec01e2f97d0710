// tumblet-cli as real processes of several users around a folder that they share (sticky, writable
// by all, as /tmp): links and files that another user put at the chosen name, what a replaced file
// keeps, names at their limits, and messages that say what a failed last step left on the disk.
#include "cli_fixture.h"

#include "messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sys/xattr.h>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kKeyLine = "100 200 300\n"; // kKey, as the program reads it
const std::string kDone = "tumblet-cli: Done\n";
const std::string kLinkOfAnotherUser = " (Not followed: a link of another user in a shared folder)";
const std::string kFileOfAnotherUser = " (Not replaced: a file of another user in a shared folder)";
const std::string kNamesTaken = " (All 99 temporary names beside it are taken)";

constexpr uid_t kRoot = 0;
constexpr uid_t kUser = 1001;   // runs the program, from a home of its own
constexpr uid_t kOther = 1002;  // puts links and files where the user will write
constexpr uid_t kReader = 1003; // only ever reads
constexpr uid_t kAnyone = 1004; // neither named in an ACL nor in a group: reads as "others" do

enum class Mode { Copy, Overwrite };

const char* NameOf(Mode mode) {
    return mode == Mode::Copy ? "Copy" : "Overwrite";
}
void PrintTo(Mode mode, std::ostream* os) {
    *os << NameOf(mode);
}

// The words put before a program to run it as user: none for root, who runs the tests.
std::vector<std::string> AsUser(uid_t user) {
    if (user == kRoot)
        return {};
    const std::string id = std::to_string(user);
    return {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups"};
}

std::string Quoted(const std::string& path) {
    return "'" + path + "'";
}

// Whether user can read a byte of the file, tried by a real process of that user.
bool ReadableBy(uid_t user, const std::string& path) {
    std::string command;
    for (const std::string& word : AsUser(user))
        command += word + " ";
    return std::system((command + "head -c 1 " + Quoted(path) + " >/dev/null 2>&1").c_str()) == 0;
}

// The file's ACL as getfacl writes it, users and groups by number.
std::string AclOf(const std::string& path) {
    std::string text;
    std::FILE* pipe = ::popen(("getfacl --numeric --omit-header " + Quoted(path) + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return text;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        text += buffer;
    ::pclose(pipe);
    return text;
}

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A folder like /tmp, a home of the user that runs the program in it and the file "plan" there;
// the home is the current directory of every run.
class SharedFolder : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to give files to other users and to run the program as them";
        // Other users pass through the test's own folder, as through the one that holds /tmp.
        ASSERT_EQ(::chmod(folder.Path().c_str(), 0755), 0);
        home = MakeFolder("home1001", kUser, 0755);
        shared = MakeFolder("shared", kRoot, 01777);
        plan = home + "/plan";
        WriteBytes(plan, data);
        Give(plan, kUser, 0600);
        fs::current_path(home);
    }

    std::string MakeFolder(const std::string& name, uid_t owner, mode_t mode) const {
        const std::string path = folder / name;
        EXPECT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
        Give(path, owner, mode);
        return path;
    }
    // Gives the file to owner and owner's group, with mode; a link itself is given, without a mode.
    static void Give(const std::string& path, uid_t owner, mode_t mode = 0) {
        EXPECT_EQ(::lchown(path.c_str(), owner, owner), 0) << path;
        if (!S_ISLNK(StatOf(path).st_mode)) {
            EXPECT_EQ(::chmod(path.c_str(), mode), 0) << path;
        }
    }
    // The program's arguments that write over chosen: a copy of plan that replaces it, or an
    // overwrite of chosen itself.
    std::vector<std::string> Writing(Mode mode, const std::string& chosen) const {
        return mode == Mode::Copy ? std::vector<std::string>{"-f", "-o", chosen, plan}
                                  : std::vector<std::string>{"-w", chosen};
    }
    static Outcome Run(uid_t user, const std::vector<std::string>& arguments) {
        return CliProcess(arguments, kKeyLine, AsUser(user)).Wait();
    }

    TempFolder folder;
    const Bytes data = RandomBytes(20000, 5);
    std::string home;
    std::string shared;
    std::string plan;
};

// A link at the chosen name is followed only where fs.protected_symlinks would let the user follow
// it, whatever that setting is here.
struct LinkCase {
    const char* name;
    uid_t runner;
    uid_t linkOwner;
    mode_t folderMode; // of the folder that holds the link
    bool followed;
};

const LinkCase kLinkCases[] = {
    {"AnotherUsersLink", kUser, kOther, 01777, false},
    {"AnotherUsersLinkRunByRoot", kRoot, kOther, 01777, false},
    {"OwnLink", kUser, kUser, 01777, true},
    {"FolderOwnersLink", kUser, kRoot, 01777, true},
    {"AnotherUsersLinkInAFolderWithoutTheStickyBit", kUser, kOther, 0777, true},
};

void PrintTo(const LinkCase& link, std::ostream* os) {
    *os << link.name;
}

class LinkAtTheChosenName : public SharedFolder, public ::testing::WithParamInterface<std::tuple<LinkCase, Mode>> {};

TEST_P(LinkAtTheChosenName, IsFollowedOnlyWhereTheSystemWouldLetTheUserFollowIt) {
    const auto& [link, mode] = GetParam();
    ASSERT_EQ(::chmod(shared.c_str(), link.folderMode), 0);
    const std::string target = home + "/target";
    const Bytes old = RandomBytes(5000, 9);
    WriteBytes(target, old);
    Give(target, kUser, 0644);
    const std::string chosen = shared + "/out.locked";
    ASSERT_EQ(::symlink(target.c_str(), chosen.c_str()), 0);
    Give(chosen, link.linkOwner);
    const Outcome o = Run(link.runner, Writing(mode, chosen));
    if (link.followed) {
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(o.err, kDone);
        EXPECT_EQ(ReadBytes(target), Locked(mode == Mode::Copy ? data : old, kKey));
    } else {
        EXPECT_EQ(o.exitCode, 1);
        EXPECT_EQ(o.err, "tumblet-cli: " + (mode == Mode::Copy ? kCannotWrite : kCannotOpen) + chosen +
                             kLinkOfAnotherUser + "\n");
        EXPECT_EQ(ReadBytes(target), old);
    }
    std::error_code error;
    EXPECT_EQ(fs::read_symlink(chosen, error), target) << "the link stays";
    EXPECT_EQ(NamesIn(shared), std::vector<std::string>{"out.locked"});
    EXPECT_EQ(NamesIn(home), (std::vector<std::string>{"plan", "target"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkAtTheChosenName,
                         ::testing::Combine(::testing::ValuesIn(kLinkCases),
                                            ::testing::Values(Mode::Copy, Mode::Overwrite)),
                         [](const auto& tested) {
                             return std::string(std::get<0>(tested.param).name) + NameOf(std::get<1>(tested.param));
                         });

// Another user's file at the chosen name, open to all, is neither replaced nor written; a pipe's
// reader gets nothing.
enum class Planted { File, Pipe };
void PrintTo(Planted kind, std::ostream* os) {
    *os << (kind == Planted::File ? "file" : "pipe");
}

class FileOfAnotherUser : public SharedFolder, public ::testing::WithParamInterface<std::tuple<Planted, uid_t>> {};

TEST_P(FileOfAnotherUser, AtTheChosenNameInASharedFolderIsNeitherReplacedNorWritten) {
    const auto [kind, runner] = GetParam();
    const std::string chosen = shared + "/out";
    const Bytes planted = RandomBytes(3000, 13);
    if (kind == Planted::File)
        WriteBytes(chosen, planted);
    else
        ASSERT_EQ(::mkfifo(chosen.c_str(), 0600), 0);
    Give(chosen, kOther, 0666);
    const int reader = kind == Planted::Pipe ? ::open(chosen.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    const struct stat before = StatOf(chosen);
    const Outcome o = Run(runner, {"-f", "-o", chosen, plan});
    EXPECT_EQ(o.exitCode, 1);
    EXPECT_EQ(o.err, "tumblet-cli: " + kCannotWrite + chosen + kFileOfAnotherUser + "\n");
    const struct stat after = StatOf(chosen);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, kOther);
    if (kind == Planted::File) {
        EXPECT_EQ(ReadBytes(chosen), planted);
    } else {
        char byte = 0;
        EXPECT_LE(::read(reader, &byte, 1), 0) << "bytes came through the pipe";
        ::close(reader);
    }
    EXPECT_EQ(NamesIn(shared), std::vector<std::string>{"out"});
}

INSTANTIATE_TEST_SUITE_P(Cases, FileOfAnotherUser,
                         ::testing::Combine(::testing::Values(Planted::File, Planted::Pipe),
                                            ::testing::Values(kUser, kRoot)),
                         [](const auto& tested) {
                             return std::string(std::get<0>(tested.param) == Planted::File ? "File" : "Pipe") +
                                    (std::get<1>(tested.param) == kRoot ? "RunByRoot" : "RunByTheUser");
                         });

// The result of a copy is never more readable than the file it was made from: a replaced file's
// mode is kept only as far as it is no wider.
struct ModeCase {
    mode_t source;
    std::optional<mode_t> replaced; // none: a new file
};

std::string NameOf(const ModeCase& modes) {
    char name[32];
    std::snprintf(name, sizeof name, "Source%04o", static_cast<unsigned>(modes.source));
    if (!modes.replaced)
        return std::string(name) + "New";
    std::snprintf(name + 10, sizeof name - 10, "Replacing%04o", static_cast<unsigned>(*modes.replaced));
    return name;
}
void PrintTo(const ModeCase& modes, std::ostream* os) {
    *os << NameOf(modes);
}

class ModeOfTheResult : public SharedFolder, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeOfTheResult, IsNoWiderThanTheSourceFiles) {
    const ModeCase& modes = GetParam();
    ASSERT_EQ(::chmod(plan.c_str(), modes.source), 0);
    const std::string out = home + "/out";
    if (modes.replaced) {
        WriteBytes(out, RandomBytes(100, 3));
        Give(out, kUser, *modes.replaced);
    }
    const Outcome o = Run(kUser, {"-f", "-o", out, plan});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(ReadBytes(out), Locked(data, kKey));
    const mode_t mode = StatOf(out).st_mode & 07777;
    if (modes.replaced)
        EXPECT_EQ(mode, *modes.replaced & modes.source & 0777) << std::oct << mode;
    else
        EXPECT_EQ(mode & ~modes.source, 0u) << std::oct << mode;
}

INSTANTIATE_TEST_SUITE_P(Cases, ModeOfTheResult,
                         ::testing::Values(ModeCase{0600, 0644}, ModeCase{0600, 0666}, ModeCase{0640, 0604},
                                           ModeCase{0644, 0600}, ModeCase{0600, std::nullopt},
                                           ModeCase{0640, std::nullopt}),
                         [](const auto& tested) { return NameOf(tested.param); });

// What a replaced file had stays with it: the result takes its place in a copy, or is written over
// it in an overwrite.
class ReplacedFile : public SharedFolder, public ::testing::WithParamInterface<Mode> {
protected:
    // Writes over file as user; the run must succeed with the result there.
    void Replace(const std::string& file, uid_t user = kUser) {
        const Bytes expected = Locked(GetParam() == Mode::Copy ? data : ReadBytes(file), kKey);
        const Outcome o = Run(user, Writing(GetParam(), file));
        EXPECT_EQ(o.exitCode, 0) << o.err;
        EXPECT_EQ(o.err, kDone);
        EXPECT_EQ(ReadBytes(file), expected);
    }
    std::string OldFile() const {
        const std::string old = home + "/old";
        WriteBytes(old, RandomBytes(4000, 17));
        Give(old, kUser, 0644);
        return old;
    }
};

TEST_P(ReplacedFile, KeepsItsUserAttributes) {
    const std::string old = OldFile();
    const std::string value = "kept";
    if (::setxattr(old.c_str(), "user.origin", value.data(), value.size(), 0) != 0)
        GTEST_SKIP() << "the file system here takes no user attributes (" << std::strerror(errno) << ")";
    Replace(old);
    char read[16] = {};
    EXPECT_EQ(::getxattr(old.c_str(), "user.origin", read, sizeof read), static_cast<ssize_t>(value.size()));
    EXPECT_EQ(std::string(read), value);
}

// An entry that keeps one user out stays, and still keeps that user out.
TEST_P(ReplacedFile, KeepsItsAclEntries) {
    const std::string old = OldFile();
    if (std::system(("setfacl -m u:1003:--- " + Quoted(old) + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "setfacl is missing, or the file system here takes no ACLs";
    ASSERT_FALSE(ReadableBy(kReader, old));
    ASSERT_TRUE(ReadableBy(kAnyone, old)) << "reading as another user does not work here";
    Replace(old);
    EXPECT_NE(AclOf(old).find("user:1003:---"), std::string::npos) << AclOf(old);
    EXPECT_FALSE(ReadableBy(kReader, old));
}

TEST_P(ReplacedFile, KeepsItsOwnerAndGroupWhenRootReplacesAnotherUsersFile) {
    const std::string old = MakeFolder("home1002", kOther, 0755) + "/old";
    WriteBytes(old, RandomBytes(4000, 19));
    Give(old, kOther, 0644);
    Replace(old, kRoot);
    EXPECT_EQ(StatOf(old).st_uid, kOther);
    EXPECT_EQ(StatOf(old).st_gid, kOther);
}

// A file of more than one name is rewritten in place: each name leads to the result.
TEST_P(ReplacedFile, WithOtherHardLinksIsRewrittenInPlace) {
    const std::string old = OldFile();
    const std::string other = home + "/old (other name)";
    ASSERT_EQ(::link(old.c_str(), other.c_str()), 0);
    const struct stat before = StatOf(old);
    Replace(old);
    const struct stat after = StatOf(old);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(ReadBytes(other), ReadBytes(old));
}

INSTANTIATE_TEST_SUITE_P(Modes, ReplacedFile, ::testing::Values(Mode::Copy, Mode::Overwrite),
                         [](const auto& tested) { return std::string(NameOf(tested.param)); });

// An ACL entry that lets a user read the replaced file does not let that user read a result made
// from a file that only its owner may read.
TEST_F(SharedFolder, AclEntryThatWouldLetAUserReadTheResultIsNarrowed) {
    const std::string old = home + "/old";
    WriteBytes(old, RandomBytes(4000, 23));
    Give(old, kUser, 0600);
    if (std::system(("setfacl -m u:1003:r " + Quoted(old) + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "setfacl is missing, or the file system here takes no ACLs";
    ASSERT_TRUE(ReadableBy(kReader, old)) << "reading as another user does not work here";
    const Outcome o = Run(kUser, {"-f", "-o", old, plan});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(ReadBytes(old), Locked(data, kKey));
    EXPECT_FALSE(ReadableBy(kReader, old)) << AclOf(old);
}

// A name as long as a name may be, less the room that a temporary name beside it would need.
class LongName : public SharedFolder, public ::testing::WithParamInterface<Mode> {};

TEST_P(LongName, OfTwoHundredAndFiftyBytesIsWritten) {
    if (::pathconf(home.c_str(), _PC_NAME_MAX) != 255)
        GTEST_SKIP() << "names here are not limited to 255 bytes";
    const std::string name(250, 'n');
    const std::string chosen = home + "/" + name;
    if (GetParam() == Mode::Overwrite)
        fs::rename(plan, chosen);
    const Outcome o = Run(kUser, GetParam() == Mode::Copy ? std::vector<std::string>{"-o", chosen, plan}
                                                          : std::vector<std::string>{"-w", chosen});
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.err, kDone);
    EXPECT_EQ(ReadBytes(chosen), Locked(data, kKey));
    EXPECT_EQ(NamesIn(home),
              GetParam() == Mode::Copy ? (std::vector<std::string>{name, "plan"}) : std::vector<std::string>{name});
}

INSTANTIATE_TEST_SUITE_P(Modes, LongName, ::testing::Values(Mode::Copy, Mode::Overwrite),
                         [](const auto& tested) { return std::string(NameOf(tested.param)); });

// Every temporary name beside the chosen name is taken: the run ends without touching any of them.
struct TakenCase {
    const char* name;
    Mode mode;
    bool replace; // a copy over an existing file
};

void PrintTo(const TakenCase& taken, std::ostream* os) {
    *os << taken.name;
}

class AllTemporaryNamesTaken : public SharedFolder, public ::testing::WithParamInterface<TakenCase> {};

TEST_P(AllTemporaryNamesTaken, EndsTheRunAndLeavesThemAlone) {
    const TakenCase& taken = GetParam();
    const std::string out = home + "/out";
    const Bytes old = RandomBytes(300, 29);
    if (taken.replace) {
        WriteBytes(out, old);
        Give(out, kUser, 0600);
    }
    const std::string base = taken.mode == Mode::Copy ? "out" + kIncompleteSuffix : kScratchName;
    std::vector<std::string> planted;
    for (int number = 1; number <= 99; ++number) {
        planted.push_back(home + "/" + base + (number == 1 ? "" : " (" + std::to_string(number) + ")"));
        WriteBytes(planted.back(), RandomBytes(50, static_cast<unsigned>(number)));
        Give(planted.back(), kUser, 0600);
    }
    const std::vector<std::string> names = NamesIn(home);
    const Outcome o = Run(kUser, taken.mode == Mode::Copy ? std::vector<std::string>{"-f", "-o", out, plan}
                                                          : std::vector<std::string>{"-w", plan});
    EXPECT_EQ(o.exitCode, 1);
    if (taken.mode == Mode::Copy)
        EXPECT_EQ(o.err, "tumblet-cli: " + kCannotWrite + out + kNamesTaken + "\n");
    else
        EXPECT_TRUE(EndsWith(o.err, kNamesTaken + "\n")) << o.err;
    for (std::size_t i = 0; i < planted.size(); ++i)
        EXPECT_EQ(ReadBytes(planted[i]), RandomBytes(50, static_cast<unsigned>(i + 1))) << planted[i];
    EXPECT_EQ(NamesIn(home), names);
    EXPECT_EQ(ReadBytes(plan), data);
    if (taken.replace) {
        EXPECT_EQ(ReadBytes(out), old);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AllTemporaryNamesTaken,
                         ::testing::Values(TakenCase{"NewCopy", Mode::Copy, false},
                                           TakenCase{"ReplacingCopy", Mode::Copy, true},
                                           TakenCase{"Overwrite", Mode::Overwrite, false}),
                         [](const auto& tested) { return std::string(tested.param.name); });

// The last step fails because the folder became read-only just before it: the run, stopped there
// by its test build, finds the home read-only when it goes on.
class LastStepFails : public SharedFolder {
protected:
    Outcome RunWithHomeMadeReadOnlyAtTheLastStep(const std::vector<std::string>& arguments) {
        CliProcess cli(arguments, kKeyLine, AsUser(kUser), TUMBLET_CLI_STOP_BEFORE_RENAME_OR_REMOVAL_PATH);
        const bool held = WaitUntil([&] { return Stopped(cli.Pid()) || !cli.Running(); }) && cli.Running();
        EXPECT_TRUE(held) << "the run ended before it renamed or removed anything";
        EXPECT_EQ(::chmod(home.c_str(), 0555), 0);
        cli.Signal(SIGCONT);
        const Outcome o = cli.Wait();
        ::chmod(home.c_str(), 0755);
        return o;
    }
};

// A copy whose rename fails says where the complete result is, and it is there.
class CopyRenameFails : public LastStepFails, public ::testing::WithParamInterface<bool> {};

TEST_P(CopyRenameFails, NamesTheFileThatHoldsTheCompleteResult) {
    const bool replace = GetParam();
    const std::string out = home + "/out";
    const Bytes old = RandomBytes(300, 31);
    if (replace) {
        WriteBytes(out, old);
        Give(out, kUser, 0600);
    }
    const Outcome o = RunWithHomeMadeReadOnlyAtTheLastStep(replace ? std::vector<std::string>{"-f", "-o", out, plan}
                                                                   : std::vector<std::string>{"-o", out, plan});
    EXPECT_EQ(o.exitCode, 1);
    const std::string kept = out + kIncompleteSuffix;
    EXPECT_EQ(o.err, "tumblet-cli: " + kCannotWrite + out +
                         " (Permission denied)\n"
                         "tumblet-cli: The complete result is kept in: " +
                         kept + "\n");
    EXPECT_EQ(ReadBytes(kept), Locked(data, kKey));
    if (replace)
        EXPECT_EQ(ReadBytes(out), old);
    else
        EXPECT_FALSE(Exists(out));
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyRenameFails, ::testing::Bool(),
                         [](const auto& tested) { return std::string(tested.param ? "Replacing" : "New"); });

// An overwrite whose scratch file cannot be deleted is done, and says which file stays.
TEST_F(LastStepFails, OverwriteNamesTheScratchFileThatCouldNotBeDeleted) {
    const Outcome o = RunWithHomeMadeReadOnlyAtTheLastStep({"-w", plan});
    const std::string scratch = home + "/" + kScratchName;
    EXPECT_EQ(o.exitCode, 0) << o.err;
    EXPECT_EQ(o.err,
              "tumblet-cli: The scratch file could not be deleted: " + scratch + " (Permission denied)\n" + kDone);
    EXPECT_EQ(ReadBytes(plan), Locked(data, kKey));
    EXPECT_EQ(ReadBytes(scratch), Locked(data, kKey));
}

} // namespace
