#include "KeyInput.h"

#include "KeyNumber.h"
#include "TerminalEcho.h"

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <unistd.h>
#include <vector>

#ifdef _WIN32
#include "WindowsText.h"

#include <windows.h>
#endif

std::optional<KeyTriple> KeyInput::Parse(const std::string& line) {
    std::istringstream words(line);
    std::vector<std::int32_t> values;
    std::string word;
    while (words >> word) {
        const std::optional<std::int32_t> value = ParseKeyNumber(word);
        if (!value)
            return std::nullopt;
        values.push_back(*value);
    }
    if (values.size() != 3)
        return std::nullopt;
    return KeyTriple::FromFieldValues(values[0], values[1], values[2]);
}

KeyInput::Reading KeyInput::ReadLine(int fd, std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
        char c = 0;
        const ssize_t count = ::read(fd, &c, 1);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        any = true;
        if (c == '\n')
            break;
        if (line.size() == kMaxLine)
            return Reading::TooLong;
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any ? Reading::Line : Reading::EndOfInput;
}

namespace {

#ifdef _WIN32
// A console, not a pipe, a file or NUL (for which isatty holds too).
bool InputIsTerminal() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

// One line typed on the console, as the console has it in UTF-16. The line end is not echoed
// either: it is shown here, so that the next line starts afresh.
KeyInput::Reading ReadConsoleLine(std::string& line) {
    const HANDLE console = ::GetStdHandle(STD_INPUT_HANDLE);
    std::wstring typed;
    wchar_t buffer[256];
    DWORD count = 0;
    while (typed.find(L'\n') == std::wstring::npos && ::ReadConsoleW(console, buffer, 256, &count, nullptr) &&
           count > 0) {
        typed.append(buffer, count);
        if (typed.size() > KeyInput::kMaxLine + 2)
            return KeyInput::Reading::TooLong;
    }
    std::fputs("\n", stderr);
    const bool ended = typed.find(L'\n') != std::wstring::npos;
    typed = typed.substr(0, typed.find_first_of(L"\r\n"));
    line = Utf8FromWide(typed);
    if (line.size() > KeyInput::kMaxLine)
        return KeyInput::Reading::TooLong;
    return ended || !line.empty() ? KeyInput::Reading::Line : KeyInput::Reading::EndOfInput;
}

KeyInput::Reading ReadAnswer(std::string& line) {
    return InputIsTerminal() ? ReadConsoleLine(line) : KeyInput::ReadLine(STDIN_FILENO, line);
}
#else
bool InputIsTerminal() {
    return ::isatty(STDIN_FILENO) != 0;
}

KeyInput::Reading ReadAnswer(std::string& line) {
    return KeyInput::ReadLine(STDIN_FILENO, line);
}
#endif

// One answer: its line read and its key checked. Nothing, and problem set, when it is no key.
std::optional<KeyTriple> ReadKey(std::string& problem) {
    std::string line;
    switch (ReadAnswer(line)) {
    case KeyInput::Reading::EndOfInput:
        problem = "no key given";
        return std::nullopt;
    case KeyInput::Reading::TooLong:
        problem = "the key line is longer than " + std::to_string(KeyInput::kMaxLine) + " bytes";
        return std::nullopt;
    case KeyInput::Reading::Line:
        break;
    }
    const std::optional<KeyTriple> key = KeyInput::Parse(line);
    if (!key)
        problem = "the key must be three numbers";
    return key;
}

void Prompt(const char* text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
}

} // namespace

std::optional<KeyTriple> KeyInput::Ask(std::string& problem) {
    if (!InputIsTerminal())
        return ReadKey(problem);

    // A mistyped key would lock the file with a key that nobody knows: it is asked for twice.
    const TerminalEcho echoOff(STDIN_FILENO);
    Prompt("Key (three numbers): ");
    const std::optional<KeyTriple> first = ReadKey(problem);
    if (!first)
        return std::nullopt;
    Prompt("Again: ");
    const std::optional<KeyTriple> second = ReadKey(problem);
    if (!second)
        return std::nullopt;
    if (first->key1 != second->key1 || first->key2 != second->key2 || first->key3 != second->key3) {
        problem = "the two keys differ";
        return std::nullopt;
    }
    return first;
}
