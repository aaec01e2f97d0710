#pragma once

#include "KeyTriple.h"

#include <optional>
#include <string>

// Reads the key for tumblet-cli: "K1 K2 K3" on one line, each number by the key fields' reading
// rule and kept as its low 16 bits.
class KeyInput {
public:
    // Nothing when the line does not hold exactly three valid numbers.
    static std::optional<KeyTriple> Parse(const std::string& line);
    // From the terminal without echo when standard input is one, else one line of standard input.
    // Nothing when no line could be read.
    static std::optional<std::string> ReadLine();
};
