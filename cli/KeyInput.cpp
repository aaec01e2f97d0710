#include "KeyInput.h"

#include "KeyLine.h"
#include "KeyNumber.h"
#include "ShownName.h"
#include "Terminal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <unistd.h>
#include <vector>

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

namespace {

// The key of one line, or nothing with problem set.
std::optional<KeyTriple> KeyOfLine(KeyLine::Reading reading, const std::string& line, std::string& problem) {
    switch (reading) {
    case KeyLine::Reading::EndOfInput:
        problem = "no key given";
        return std::nullopt;
    case KeyLine::Reading::TooLong:
        problem = "the key line is longer than " + std::to_string(KeyLine::kMaxLine) + " bytes";
        return std::nullopt;
    case KeyLine::Reading::Line:
        break;
    }
    const std::optional<KeyTriple> key = KeyInput::Parse(line);
    if (!key)
        problem = "the key must be three numbers";
    return key;
}

// One answer: its line read and its key checked. Nothing, and problem set, when it is no key.
std::optional<KeyTriple> ReadKey(std::string& problem) {
    std::string line;
    const KeyLine::Reading reading = Terminal::ReadAnswer(line);
    return KeyOfLine(reading, line, problem);
}

// A mistyped key would lock the file with a key that nobody knows: it is asked for twice, and
// both answers must be the same key.
std::optional<KeyTriple> AskTwice(const std::function<void(const char*)>& prompt,
                                  const std::function<std::optional<KeyTriple>()>& read, std::string& problem) {
    prompt("Key (three numbers): ");
    const std::optional<KeyTriple> first = read();
    if (!first)
        return std::nullopt;
    prompt("Again: ");
    const std::optional<KeyTriple> second = read();
    if (!second)
        return std::nullopt;
    if (first->key1 != second->key1 || first->key2 != second->key2 || first->key3 != second->key3) {
        problem = "the two keys differ";
        return std::nullopt;
    }
    return first;
}

void Prompt(const char* text) {
    std::fputs(text, stderr);
    std::fflush(stderr);
}

std::string Reason() {
    return std::strerror(errno);
}

std::optional<KeyTriple> ReadKeyFile(const std::string& file, std::string& problem, std::string& warning) {
    const int fd = Terminal::OpenKeyFile(file);
    if (fd < 0) {
        problem = "cannot read the key file " + ShownName(file) + " (" + Reason() + ")";
        return std::nullopt;
    }
    // A key that others can change could be one that they know; one that they can read is theirs too.
    const Terminal::Access access = Terminal::OthersWithAccess(fd);
    if (!access.writers.empty()) {
        ::close(fd);
        problem = "the key file " + ShownName(file) + " can be changed by " + access.writers +
                  "; keep it to yourself (chmod go-w " + ShownName(file) + ")";
        return std::nullopt;
    }
    if (!access.readers.empty())
        warning = "the key file " + ShownName(file) + " can be read by " + access.readers + " (chmod go-rwx " +
                  ShownName(file) + ")";
    std::string line;
    const KeyLine::Reading reading = KeyLine::ReadLine(fd, line);
    ::close(fd);
    return KeyOfLine(reading, line, problem);
}

std::optional<KeyTriple> ReadKeyDescriptor(int fd, std::string& problem) {
    if (!Terminal::IsOpen(fd)) {
        problem = "cannot read the key from descriptor " + std::to_string(fd) + " (Bad file descriptor)";
        return std::nullopt;
    }
    std::string line;
    const KeyLine::Reading reading = KeyLine::ReadLine(fd, line);
    return KeyOfLine(reading, line, problem);
}

// Standard input carries the data: the key is asked for on the terminal itself.
std::optional<KeyTriple> AskTerminal(std::string& problem) {
    const char* const noTerminal =
        "standard input holds the data and there is no terminal to ask for the key; use --key-file or --key-fd";
    const int tty = Terminal::OpenOwnTerminal();
    if (tty < 0) {
        problem = noTerminal;
        return std::nullopt;
    }
    std::optional<KeyTriple> key;
    {
        const Terminal::EchoOff echoOff(tty);
        key = AskTwice([tty](const char* text) { (void)!::write(tty, text, std::strlen(text)); },
                       [tty, &problem]() {
                           std::string line;
                           const KeyLine::Reading reading = KeyLine::ReadLine(tty, line);
                           return KeyOfLine(reading, line, problem);
                       },
                       problem);
    }
    ::close(tty);
    return key;
}

} // namespace

std::optional<KeyTriple> KeyInput::Ask(const Source& source, std::string& problem, std::string& warning) {
    if (!source.file.empty())
        return ReadKeyFile(source.file, problem, warning);
    if (source.fd >= 0)
        return ReadKeyDescriptor(source.fd, problem);
    if (source.dataOnStandardInput)
        return AskTerminal(problem);
    if (!Terminal::InputIsTerminal())
        return ReadKey(problem);
    const Terminal::EchoOff echoOff(STDIN_FILENO);
    return AskTwice(
        Prompt, [&problem] { return ReadKey(problem); }, problem);
}
