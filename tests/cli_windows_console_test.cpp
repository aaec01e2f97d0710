// tumblet-cli's text on a Windows console: names and messages reach the console as their UTF-16
// characters, whatever its code page, while files and pipes get UTF-8 bytes and the data of
// --output - stays bytes. The conversion on its own, through its writer, and tumblet-cli.exe on a
// console of its own (without a window, as Wine gives one without a display), read back off the
// screen by cli_windows_console_screen.
#include "CommandLine.h"
#include "ConsoleStreamBuffer.h"
#include "SystemError.h"
#include "WindowsText.h"

#include "cli_windows_process.h"
#include "engine_file_bytes.h"
#include "engine_temp_folder.h"
#include "messages.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <windows.h>

namespace {

const KeyTriple kKey{100, 200, 300};

// What a console would have been handed, one entry per call.
struct ConsoleWrites {
    std::vector<std::wstring> calls;
    bool accepts = true;
    ConsoleStreamBuffer buffer{[this](const std::wstring& text) {
        calls.push_back(text);
        return accepts;
    }};
    std::wstring Shown() const {
        std::wstring shown;
        for (const std::wstring& call : calls)
            shown += call;
        return shown;
    }
};

TEST(ConsoleStreamBuffer, NamesOutsideAsciiReachTheConsoleAsTheirCharacters) {
    ConsoleWrites console;
    std::ostream stream(&console.buffer);
    stream << "tumblet-cli: Cannot Open File: nicht da \xC3\xBC \xE6\x97\xA5 \xF0\x9F\x94\x92.bin\n";
    EXPECT_TRUE(stream.good());
    EXPECT_EQ(console.Shown(), L"tumblet-cli: Cannot Open File: nicht da \u00FC \u65E5 \U0001F512.bin\n");
}

// Every way of cutting a character of two, three and four bytes into two writes, and byte by byte:
// none of its bytes reaches the console before its last one, and then it comes whole.
TEST(ConsoleStreamBuffer, CharacterCutAcrossWritesComesWhole) {
    const std::string text = "\xC3\xBC\xE6\x97\xA5\xF0\x9F\x94\x92";
    const std::wstring characters = L"\u00FC\u65E5\U0001F512";
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        ConsoleWrites console;
        std::ostream stream(&console.buffer);
        stream << text.substr(0, cut) << std::flush;
        const std::wstring before = console.Shown();
        EXPECT_EQ(before, WideFromUtf8(text.substr(0, cut < 2 ? 0 : cut < 5 ? 2 : cut < 9 ? 5 : 9))) << cut;
        stream << text.substr(cut) << std::flush;
        EXPECT_EQ(console.Shown(), characters) << cut;
    }
    ConsoleWrites console;
    std::ostream stream(&console.buffer);
    for (const char byte : text)
        stream.put(byte);
    EXPECT_EQ(console.Shown(), characters);
    EXPECT_EQ(console.calls, (std::vector<std::wstring>{L"\u00FC", L"\u65E5", L"\U0001F512"}));
}

TEST(ConsoleStreamBuffer, ProgressKeepsItsCarriageReturns) {
    ConsoleWrites console;
    std::ostream stream(&console.buffer);
    stream << '\r' << " 42%  1.0 MiB / 2.4 MiB" << std::string(3, ' ') << '\r' << std::flush;
    EXPECT_EQ(console.Shown(), L"\r 42%  1.0 MiB / 2.4 MiB   \r");
}

TEST(ConsoleStreamBuffer, BytesThatAreNoUtf8ShowAsReplacementCharacters) {
    ConsoleWrites console;
    std::ostream stream(&console.buffer);
    stream << "a\xC3(b\x80"
           << "c\n";
    EXPECT_EQ(console.Shown(), L"a\uFFFD(b\uFFFDc\n");
}

TEST(ConsoleStreamBuffer, ConsoleThatTakesNothingFailsTheStream) {
    ConsoleWrites console;
    console.accepts = false;
    std::ostream stream(&console.buffer);
    stream << "Done\n";
    EXPECT_TRUE(stream.bad());
}

// text as a console of width columns shows it: each line in rows of that width, filled up with blanks.
std::string Laid(const std::string& text, std::size_t width) {
    std::string rows;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        std::wstring line = WideFromUtf8(text.substr(start, end - start));
        line.resize((line.size() + width - 1) / width * width + (line.empty() ? width : 0), L' ');
        for (std::size_t at = 0; at < line.size(); at += width)
            rows += Utf8FromWide(line.substr(at, width)) + "\n";
        start = end + 1;
    }
    return rows;
}

class TumbletCliOnConsole : public ::testing::Test {
protected:
    // tumblet-cli with its arguments on a console of its own, the key lines on standard input;
    // returns what the console shows, and sets exitCode.
    std::string OnConsole(const std::vector<std::string>& arguments, const std::string& input) {
        WriteBytes(folder / "input", Bytes(input.begin(), input.end()));
        std::wstring commandLine =
            Quoted(WideFromUtf8(TUMBLET_CONSOLE_SCREEN_PATH)) + L" " + Quoted(WideFromUtf8(folder / "screen")) + L" " +
            Quoted(WideFromUtf8(folder / "input")) + L" " + Quoted(WideFromUtf8(TUMBLET_CLI_PATH));
        for (const std::string& argument : arguments)
            commandLine += L" " + Quoted(WideFromUtf8(argument));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process{};
        if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &process))
            return "(not started)";
        ::WaitForSingleObject(process.hProcess, INFINITE);
        ::GetExitCodeProcess(process.hProcess, &exitCode);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
        const Bytes screen = ReadBytes(folder / "screen");
        const std::string shown(screen.begin(), screen.end());
        width = WideFromUtf8(shown.substr(0, shown.find('\n'))).size();
        return shown;
    }
    std::size_t width = 0; // the console's, in columns
    TempFolder folder;
    DWORD exitCode = 0xFFFFFFFF;
};

// In code page 437 the bytes of "ü" would show as "├╝".
TEST_F(TumbletCliOnConsole, NameOutsideAsciiShowsAsItsCharactersInCodePage437) {
    const std::string name = folder / "nicht da \xC3\xBC \xE6\x97\xA5.bin";
    const std::string screen = OnConsole({"-o", folder / "out.bin", name}, "100 200 300\n");
    EXPECT_EQ(exitCode, 1u) << screen;
    EXPECT_EQ(
        screen,
        Laid("tumblet-cli: " + kCannotOpen + name + " (" + WindowsReasonText(ERROR_FILE_NOT_FOUND) + ")\n", width));
}

TEST_F(TumbletCliOnConsole, UsageMessageShowsItsCharacters) {
    const std::string screen = OnConsole({"--key-fd=\xC3\xBC\xE6\x97\xA5", "-w", "letter.txt"}, "");
    EXPECT_EQ(exitCode, 2u) << screen;
    EXPECT_EQ(screen, Laid("tumblet-cli: --key-fd needs a descriptor number, not '\xC3\xBC\xE6\x97\xA5'\n"
                           "Try 'tumblet-cli --help'.\n",
                           width));
}

TEST_F(TumbletCliOnConsole, HelpShowsAsWrittenOnTheConsole) {
    const std::string screen = OnConsole({"--help"}, "");
    EXPECT_EQ(exitCode, 0u) << screen;
    EXPECT_EQ(screen, Laid(CommandLine::kHelp, width));
}

// The result on standard output is bytes, not text: the console reads "ü" in its code page 437.
TEST_F(TumbletCliOnConsole, DataOnStandardOutputStaysBytes) {
    const Bytes plain{0xC3, 0xBC, '\n'};
    WriteBytes(folder / "locked", Locked(plain, kKey));
    const std::string screen = OnConsole({"--force", "-o", "-", folder / "locked"}, "100 200 300\n");
    EXPECT_EQ(exitCode, 0u) << screen;
    EXPECT_EQ(screen, Laid("\xE2\x94\x9C\xE2\x95\x9D\ntumblet-cli: Done\n", width));
}

// Into a pipe, as into a file, the messages are the UTF-8 bytes of the names.
TEST_F(TumbletCliOnConsole, MessagesIntoAPipeAreUtf8Bytes) {
    const std::string name = folder / "nicht da \xC3\xBC.bin";
    const std::string key = "100 200 300\n";
    WriteBytes(folder / "input", Bytes(key.begin(), key.end()));
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE reader = INVALID_HANDLE_VALUE;
    HANDLE writer = INVALID_HANDLE_VALUE;
    ASSERT_TRUE(::CreatePipe(&reader, &writer, &inherit, 0));
    ::SetHandleInformation(reader, HANDLE_FLAG_INHERIT, 0);
    const HANDLE in = Inheritable(folder / "input", GENERIC_READ, OPEN_EXISTING);
    std::wstring commandLine = Quoted(WideFromUtf8(TUMBLET_CLI_PATH)) + L" -o " +
                               Quoted(WideFromUtf8(folder / "out.bin")) + L" " + Quoted(WideFromUtf8(name));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = writer;
    startup.hStdError = writer;
    PROCESS_INFORMATION process{};
    const BOOL started =
        ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    ::CloseHandle(in);
    ::CloseHandle(writer);
    ASSERT_TRUE(started);
    std::string err;
    char buffer[4096];
    DWORD count = 0;
    while (::ReadFile(reader, buffer, sizeof buffer, &count, nullptr) && count > 0)
        err.append(buffer, count);
    ::CloseHandle(reader);
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    EXPECT_EQ(exitCode, 1u) << err;
    EXPECT_EQ(err, "tumblet-cli: " + kCannotOpen + name + " (" + WindowsReasonText(ERROR_FILE_NOT_FOUND) + ")\n");
}

} // namespace
