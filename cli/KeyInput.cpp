#include "KeyInput.h"

#include "KeyNumber.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <termios.h>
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

std::optional<std::string> KeyInput::ReadLine() {
    const bool terminal = ::isatty(STDIN_FILENO) != 0;
    termios saved{};
    if (terminal) {
        std::cerr << "Key (three numbers): " << std::flush;
        if (::tcgetattr(STDIN_FILENO, &saved) == 0) {
            termios quiet = saved;
            quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
            quiet.c_lflag |= ECHONL;
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        }
    }
    std::string line;
    const bool read = static_cast<bool>(std::getline(std::cin, line));
    if (terminal)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    if (!read && line.empty())
        return std::nullopt;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}
