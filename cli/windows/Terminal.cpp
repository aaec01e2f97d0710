#include "Terminal.h"

#include "ConsoleStreamBuffer.h"
#include "SystemError.h"
#include "WindowsText.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <iostream>
#include <unistd.h>
#include <windows.h>

namespace {

// The console keeps its mode after the program ends, so the echo is given back on every way out:
// the normal one, and Ctrl-C, Ctrl-Break and closing the console.
HANDLE console = INVALID_HANDLE_VALUE;
DWORD saved = 0;

BOOL WINAPI GiveBack(DWORD) {
    ::SetConsoleMode(console, saved);
    return FALSE; // the event then takes its usual effect
}

// One line typed on the console, as the console has it in UTF-16. The line end is not echoed
// either: it is shown here, so that the next line starts afresh.
KeyLine::Reading ReadConsoleLine(std::string& line) {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    std::wstring typed;
    wchar_t buffer[256];
    DWORD count = 0;
    while (typed.find(L'\n') == std::wstring::npos && ::ReadConsoleW(input, buffer, 256, &count, nullptr) &&
           count > 0) {
        typed.append(buffer, count);
        if (typed.size() > KeyLine::kMaxLine + 2)
            return KeyLine::Reading::TooLong;
    }
    std::fputs("\n", stderr);
    const bool ended = typed.find(L'\n') != std::wstring::npos;
    typed = typed.substr(0, typed.find_first_of(L"\r\n"));
    line = Utf8FromWide(typed);
    if (line.size() > KeyLine::kMaxLine)
        return KeyLine::Reading::TooLong;
    return ended || !line.empty() ? KeyLine::Reading::Line : KeyLine::Reading::EndOfInput;
}

// A console, not a pipe, a file or NUL (for which isatty holds too).
bool IsConsole(DWORD stream) {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(stream), &mode) != 0;
}

// Text for a console goes to it in UTF-16 by WriteConsoleW, which shows every name right whatever
// the console's code page; into files and pipes the stream goes on carrying UTF-8 bytes. The data
// of --output - never passes through std::cout, so it stays bytes on a console too.
void ShowOnConsole(std::ostream& stream, DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    DWORD mode = 0;
    if (!::GetConsoleMode(handle, &mode))
        return;
    // Never freed: the streams are flushed once more after wmain has returned.
    stream.rdbuf(new ConsoleStreamBuffer([handle](const std::wstring& text) {
        // In pieces, since a console takes only so much in one call.
        for (std::size_t at = 0; at < text.size();) {
            const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(text.size() - at, 8192));
            DWORD written = 0;
            if (!::WriteConsoleW(handle, text.data() + at, piece, &written, nullptr) || written == 0)
                return false;
            at += written;
        }
        return true;
    }));
}

} // namespace

Terminal::EchoOff::EchoOff(int) {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (!::GetConsoleMode(input, &saved))
        return;
    console = input;
    ::SetConsoleCtrlHandler(GiveBack, TRUE);
    ::SetConsoleMode(console, (saved | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~ENABLE_ECHO_INPUT);
    // Keys typed ahead of the prompt would otherwise have been shown already.
    ::FlushConsoleInputBuffer(console);
}

Terminal::EchoOff::~EchoOff() {
    if (console == INVALID_HANDLE_VALUE)
        return;
    ::SetConsoleMode(console, saved);
    ::SetConsoleCtrlHandler(GiveBack, FALSE);
    console = INVALID_HANDLE_VALUE;
}

// The streams carry bytes as they do elsewhere: the key line is read as typed, messages end in "\n".
// Only the messages and the help shown on a console go as characters.
void Terminal::SetUpStandardStreams() {
    ::_setmode(0, _O_BINARY);
    ::_setmode(1, _O_BINARY);
    ::_setmode(2, _O_BINARY);
    ShowOnConsole(std::cout, STD_OUTPUT_HANDLE);
    ShowOnConsole(std::cerr, STD_ERROR_HANDLE);
}

bool Terminal::InputIsTerminal() {
    return IsConsole(STD_INPUT_HANDLE);
}

bool Terminal::OutputIsTerminal() {
    return IsConsole(STD_OUTPUT_HANDLE);
}

bool Terminal::ErrorsGoToTerminal() {
    return IsConsole(STD_ERROR_HANDLE);
}

KeyLine::Reading Terminal::ReadAnswer(std::string& line) {
    return InputIsTerminal() ? ReadConsoleLine(line) : KeyLine::ReadLine(STDIN_FILENO, line);
}

// A console of the program's own, apart from standard input, is not to be had.
int Terminal::OpenOwnTerminal() {
    return -1;
}

int Terminal::OpenKeyFile(const std::string& file) {
    return ::_wopen(WideFromUtf8(file).c_str(), _O_RDONLY | _O_BINARY);
}

// Windows has no permission bits for others to have; a file's access list is the folder's.
Terminal::Access Terminal::OthersWithAccess(int) {
    return {};
}

bool Terminal::IsOpen(int fd) {
    return ::_get_osfhandle(fd) != -1;
}

bool Terminal::EnterFolder(const std::string& folder, std::string& reason) {
    if (::SetCurrentDirectoryW(WideFromUtf8(folder).c_str()))
        return true;
    reason = WindowsReasonText(::GetLastError());
    return false;
}
