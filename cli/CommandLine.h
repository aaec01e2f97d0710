#pragma once

#include "TransformFile.h"

#include <optional>
#include <string>
#include <vector>

// What tumblet-cli was asked to do. The key is deliberately not among the arguments: anyone on
// the machine can read a process's command line.
struct CommandLine {
    bool help = false;
    bool version = false;
    TransformMode mode = TransformMode::CopyToNewFile;
    std::string output;
    bool force = false;
    std::string file;

    static const char* const kUsage;

    // The arguments after the program name; an error text on a usage error.
    static CommandLine Parse(const std::vector<std::string>& arguments, std::string& error);
};
