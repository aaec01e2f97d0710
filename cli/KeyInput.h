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

    // Where the key line comes from: a file, an open descriptor, or else standard input, unless
    // standard input carries the data, when the terminal is asked.
    struct Source {
        std::string file;
        int fd = -1;
        bool dataOnStandardInput = false;
    };

    // On a terminal the key is asked for twice without echo and both answers must agree; otherwise one
    // line is read from the source. Nothing, and problem set, when no good key was given; warning is
    // set for a key file that others may read.
    static std::optional<KeyTriple> Ask(const Source& source, std::string& problem, std::string& warning);
    static std::optional<KeyTriple> Ask(std::string& problem) {
        std::string warning;
        return Ask(Source{}, problem, warning);
    }
};
