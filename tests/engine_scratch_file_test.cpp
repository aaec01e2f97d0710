#include "FileIdentity.h"
#include "Folder.h"
#include "NewFile.h"
#include "ScratchFile.h"
#include "SystemError.h"

#include "engine_file_bytes.h"
#include "engine_temp_folder.h"
#include "engine_test_system.h"
#include "messages.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string kBase = "scratch";

// The name that ScratchFile gives its file at number: the base name alone for the first.
std::string Numbered(const std::string& base, int number) {
    return number == 1 ? base : base + " (" + std::to_string(number) + ")";
}

class ScratchFileNames : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.Open(temp.Path().u8string())); }
    bool Create(ScratchFile& scratch, const std::string& base = kBase) {
        return scratch.Create(folder.Descriptor(), temp.Path().u8string(), base);
    }

    TempFolder temp;
    Folder folder;
};

// Every name from the base name to "(99)" is taken in turn: each run of Create takes the first
// one still free, and once all of them are taken it fails without touching any.
TEST_F(ScratchFileNames, EachTakenNumberPassesToTheNextUpToTheLast) {
    for (int number = 1; number <= ScratchFile::kLastNumber; ++number) {
        ScratchFile scratch;
        ASSERT_TRUE(Create(scratch)) << number;
        EXPECT_EQ(scratch.Name(), Numbered(kBase, number));
        EXPECT_EQ(scratch.FullPath(), temp / Numbered(kBase, number));
        // The file stays, with a byte of its own, so that the next run finds its name taken.
        const std::uint8_t mark = static_cast<std::uint8_t>(number);
        ASSERT_TRUE(scratch.Output().Write(&mark, 1));
    }
    ScratchFile after;
    EXPECT_FALSE(Create(after));
    EXPECT_EQ(after.Error(), kNoFreeName);
    EXPECT_FALSE(Exists(temp / Numbered(kBase, ScratchFile::kLastNumber + 1)));
    for (int number = 1; number <= ScratchFile::kLastNumber; ++number)
        EXPECT_EQ(ReadBytes(temp / Numbered(kBase, number)), Bytes{static_cast<std::uint8_t>(number)}) << number;
}

// A name is taken by whatever stands there, and that is left as it was.
TEST_F(ScratchFileNames, AnythingAtANameTakesIt) {
    fs::create_directory(temp.Path() / kBase);
    WriteBytes(temp / Numbered(kBase, 2), Bytes{1, 2, 3});
    const bool linked = MakeSymbolicLink(temp / "nowhere", temp / Numbered(kBase, 3));
    ScratchFile scratch;
    ASSERT_TRUE(Create(scratch));
    EXPECT_EQ(scratch.Name(), Numbered(kBase, linked ? 4 : 3));
    EXPECT_TRUE(fs::is_directory(temp.Path() / kBase));
    EXPECT_EQ(ReadBytes(temp / Numbered(kBase, 2)), (Bytes{1, 2, 3}));
    EXPECT_FALSE(Exists(temp / "nowhere"));
}

#ifndef _WIN32
// A numbered name that is too long for the folder is a failure of its own, not a taken name: the
// next numbers are no shorter.
TEST_F(ScratchFileNames, ANumberedNameTooLongForTheFolderFails) {
    const std::string base(252, 'n'); // fits alone; " (2)" makes it 256 bytes, past 255
    WriteBytes(temp / base, Bytes{7});
    ScratchFile scratch;
    EXPECT_FALSE(Create(scratch, base));
    EXPECT_EQ(scratch.Error(), ENAMETOOLONG);
    EXPECT_EQ(ReadBytes(temp / base), Bytes{7});
    EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 1);
}
#endif

// Remove and RenameTo act only on the file that Create made: a file that has taken its name since
// stays where it is.
TEST_F(ScratchFileNames, AFileThatTookTheNameSinceIsLeftAlone) {
    ScratchFile scratch;
    ASSERT_TRUE(Create(scratch));
    fs::rename(temp.Path() / kBase, temp.Path() / "moved");
    WriteBytes(temp / kBase, Bytes{9});
    EXPECT_FALSE(scratch.StillAtItsName());
    EXPECT_FALSE(scratch.Remove());
    EXPECT_FALSE(scratch.RenameTo("final", true));
    EXPECT_EQ(scratch.Error(), ENOENT);
    EXPECT_EQ(ReadBytes(temp / kBase), Bytes{9});
    EXPECT_FALSE(Exists(temp / "final"));
    EXPECT_TRUE(Exists(temp / "moved"));
}

// The file that the copy reads, which the new file must not be.
FileIdentity MadeSource(const TempFolder& temp) {
    WriteBytes(temp / "source", Bytes{1});
    return *FileIdentity::OfLink(temp / "source");
}

class NewFileNames : public ::testing::Test {
protected:
    TempFolder temp;
    const FileIdentity source = MadeSource(temp);
};

// A copy writes beside the chosen name under the suffix, numbered like a scratch file while that
// is taken, and leaves whatever held those names as it was.
TEST_F(NewFileNames, ATakenIncompleteNameIsPassedOver) {
    const std::string chosen = temp / "result";
    WriteBytes(chosen + kIncompleteSuffix, Bytes{4});
    WriteBytes(Numbered(chosen + kIncompleteSuffix, 2), Bytes{5});
    NewFile target;
    ASSERT_EQ(target.Open(chosen, source, false, false), NewFile::Opening::Opened);
    EXPECT_TRUE(Exists(Numbered(chosen + kIncompleteSuffix, 3)));
    const std::uint8_t byte = 6;
    ASSERT_TRUE(target.Output().Write(&byte, 1));
    ASSERT_TRUE(target.Finish());
    EXPECT_EQ(ReadBytes(chosen), Bytes{6});
    EXPECT_FALSE(Exists(Numbered(chosen + kIncompleteSuffix, 3)));
    EXPECT_EQ(ReadBytes(chosen + kIncompleteSuffix), Bytes{4});
    EXPECT_EQ(ReadBytes(Numbered(chosen + kIncompleteSuffix, 2)), Bytes{5});
}

// With every numbered name taken the new file cannot be made, and nothing is written anywhere.
TEST_F(NewFileNames, EveryIncompleteNameTakenFailsTheOpening) {
    const std::string chosen = temp / "result";
    for (int number = 1; number <= ScratchFile::kLastNumber; ++number)
        WriteBytes(Numbered(chosen + kIncompleteSuffix, number), Bytes{static_cast<std::uint8_t>(number)});
    NewFile target;
    EXPECT_EQ(target.Open(chosen, source, false, false), NewFile::Opening::Failed);
    EXPECT_EQ(target.Error(), kNoFreeName);
    EXPECT_FALSE(Exists(chosen));
    EXPECT_EQ(ReadBytes(Numbered(chosen + kIncompleteSuffix, ScratchFile::kLastNumber)),
              Bytes{static_cast<std::uint8_t>(ScratchFile::kLastNumber)});
}

#ifndef _WIN32
// A chosen name that fits the folder but leaves no room for the suffix is written all the same:
// the file of its own takes as much of the name as fits, and never a character cut in two.
TEST_F(NewFileNames, ANewNameWithoutRoomForTheSuffixGetsAShortenedTemporaryName) {
    for (const std::string& name : {std::string(250, 'r'), std::string(247, 'r') + "\xc3\xa9\xc3\xa9\xc3\xa9"}) {
        const std::string chosen = temp / name;
        NewFile target;
        ASSERT_EQ(target.Open(chosen, source, false, false), NewFile::Opening::Opened);
        const std::string incomplete = target.Incomplete().Name();
        EXPECT_LE(incomplete.size(), 255u - 5);
        EXPECT_EQ(incomplete.substr(incomplete.size() - kIncompleteSuffix.size()), kIncompleteSuffix);
        EXPECT_EQ(name.compare(0, incomplete.size() - kIncompleteSuffix.size(),
                               incomplete.substr(0, incomplete.size() - kIncompleteSuffix.size())),
                  0);
        EXPECT_NE(static_cast<unsigned char>(name[incomplete.size() - kIncompleteSuffix.size()]) & 0xc0, 0x80u);
        ASSERT_TRUE(target.Output().Write(reinterpret_cast<const std::uint8_t*>("x"), 1));
        ASSERT_TRUE(target.Finish());
        EXPECT_EQ(ReadBytes(chosen), Bytes{'x'});
        EXPECT_FALSE(Exists(temp / incomplete));
    }
}
#endif

} // namespace
