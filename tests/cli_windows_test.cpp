// tumblet-cli on Windows, run as a separate process by CreateProcessW: its arguments in UTF-16,
// the key line from a file or a pipe, the runs, their messages and exit codes. The console prompt
// without echo needs a real console, which a test run under Wine does not have.
#include "CommandLine.h"
#include "SystemError.h"
#include "WindowsText.h"

#include "cli_windows_process.h"
#include "engine_file_bytes.h"
#include "engine_temp_folder.h"
#include "engine_test_system.h"
#include "messages.h"

#include <gtest/gtest.h>

#include <sstream>

#include <windows.h>

namespace {

const KeyTriple kKey{100, 200, 300};

class TumbletCliOnWindows : public ::testing::Test {
protected:
    void SetUp() override {
        file = folder / "plain.txt";
        WriteBytes(file, data);
    }
    TempFolder folder;
    const Bytes data = RandomBytes(300000);
    std::string file;
};

TEST_F(TumbletCliOnWindows, CopyRunWritesTheLockedFileAndSaysDone) {
    const Outcome o = RunCli(folder, {"--output", folder / "out.bin", file}, "100 200 300\n");
    EXPECT_EQ(o.exitCode, 0u) << o.err;
    EXPECT_EQ(o.err, "tumblet-cli: Done\n");
    EXPECT_EQ(ReadBytes(folder / "out.bin"), Locked(data, kKey));
}

TEST_F(TumbletCliOnWindows, OverwriteRunRoundTripsAndLeavesNoScratchFile) {
    // The order counts: the first turn locks the file with the key from a file, and the second,
    // with the key from a pipe, must bring the original data back. The key line ends in CR LF both
    // times.
    for (const bool throughPipe : {false, true}) {
        const Outcome o = RunCli(folder, {"-w", file}, "100 200 300\r\n", throughPipe);
        EXPECT_EQ(o.exitCode, 0u) << o.err;
        EXPECT_EQ(ReadBytes(file), throughPipe ? data : Locked(data, kKey)) << throughPipe;
    }
    EXPECT_FALSE(Exists(folder / "Delete me when done with Tumblet"));
}

// The arguments arrive in UTF-16 and reach the disk as the same names.
TEST_F(TumbletCliOnWindows, NamesOutsideAsciiArriveUnchanged) {
    const std::string name = folder / "\xC3\x9C"
                                      "ber \xE6\x97\xA5\xE8\xA8\x98.txt";
    const std::string locked = folder / "\xCE\xA9.bin";
    WriteBytes(name, data);
    const Outcome o = RunCli(folder, {"-o", locked, name}, "100 200 300\n");
    EXPECT_EQ(o.exitCode, 0u) << o.err;
    EXPECT_EQ(ReadBytes(locked), Locked(data, kKey));
    const Outcome missing = RunCli(folder, {"-o", folder / "x", name + ".gone"}, "100 200 300\n");
    EXPECT_EQ(missing.exitCode, 1u);
    EXPECT_EQ(missing.err,
              "tumblet-cli: " + kCannotOpen + name + ".gone (" + WindowsReasonText(ERROR_FILE_NOT_FOUND) + ")\n");
}

// The exit codes of the other systems: 1 for a failed run, 2 for a usage error or a bad key.
struct Refused {
    const char* name;
    std::vector<std::string> arguments; // FILE stands for the file to lock
    const char* key;
    DWORD exitCode;
};

void PrintTo(const Refused& c, std::ostream* os) {
    *os << c.name;
}

class TumbletCliOnWindowsRefuses : public TumbletCliOnWindows, public ::testing::WithParamInterface<Refused> {};

TEST_P(TumbletCliOnWindowsRefuses, ExitsWithTheCodeAndChangesNothing) {
    // Exists in every row, so the final check also shows that the rows not using it leave it
    // alone.
    WriteBytes(folder / "taken", {9});
    std::vector<std::string> arguments = GetParam().arguments;
    // Replaces the two placeholders by full paths and leaves other arguments as they are.
    for (auto& a : arguments)
        a = a == "FILE" ? file : a == "TAKEN" ? folder / "taken" : a;
    const Outcome o = RunCli(folder, arguments, GetParam().key);
    EXPECT_EQ(o.exitCode, GetParam().exitCode) << o.err;
    EXPECT_EQ(o.err.rfind("tumblet-cli: ", 0), 0u) << o.err;
    EXPECT_EQ(ReadBytes(file), data);
    EXPECT_EQ(ReadBytes(folder / "taken"), Bytes({9}));
}

// The rows with code 2 fail on the command line or the key, those with code 1 on the run itself.
// OutputIsTheSource passes -f, so its refusal cannot be the one about existing output.
INSTANTIATE_TEST_SUITE_P(Cases, TumbletCliOnWindowsRefuses,
                         ::testing::Values(Refused{"NoMode", {"FILE"}, "1 2 3\n", 2},
                                           Refused{"BothModes", {"-w", "-o", "x", "FILE"}, "1 2 3\n", 2},
                                           Refused{"NoKey", {"-w", "FILE"}, "", 2},
                                           Refused{"TwoNumbers", {"-w", "FILE"}, "1 2\n", 2},
                                           Refused{"ExistingOutput", {"-o", "TAKEN", "FILE"}, "1 2 3\n", 1},
                                           Refused{"OutputIsTheSource", {"-f", "-o", "FILE", "FILE"}, "1 2 3\n", 1}));

TEST_F(TumbletCliOnWindows, VersionAndHelpGoToStandardOutput) {
    const Outcome version = RunCli(folder, {"--version"}, "");
    EXPECT_EQ(version.exitCode, 0u);
    EXPECT_EQ(version.out.rfind("tumblet-cli (Tumblet) ", 0), 0u) << version.out;
    const Outcome help = RunCli(folder, {"--help"}, "");
    EXPECT_EQ(help.exitCode, 0u);
    EXPECT_EQ(help.out.rfind("Usage: tumblet-cli", 0), 0u);
}

// The help's first example as a batch file run by cmd.exe, in the folder of the file and with
// tumblet-cli.exe there: cmd's echo keeps no quotes, since the example has none, and the blank
// before its "|" is none either.
TEST_F(TumbletCliOnWindows, HelpsExampleWorksInCmd) {
    std::istringstream help(CommandLine::kHelp);
    std::string example;
    for (std::string line; std::getline(help, line) && example.empty();)
        if (line.rfind("  echo ", 0) == 0)
            example = line.substr(2);
    ASSERT_EQ(example, "echo 123 456 789| tumblet-cli --overwrite letter.txt");
    WriteBytes(folder / "letter.txt", data);
    ASSERT_TRUE(
        ::CopyFileW(WideFromUtf8(TUMBLET_CLI_PATH).c_str(), WideFromUtf8(folder / "tumblet-cli.exe").c_str(), FALSE));
    const std::string batch = "@" + example + "\r\n@exit /b %errorlevel%\r\n";
    WriteBytes(folder / "example.cmd", Bytes(batch.begin(), batch.end()));

    std::wstring commandLine = L"cmd.exe /c example.cmd";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                                 folder.Path().wstring().c_str(), &startup, &process));
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 0xFFFFFFFF;
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(ReadBytes(folder / "letter.txt"), Locked(data, KeyTriple{123, 456, 789}));
}

} // namespace
