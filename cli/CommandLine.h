#pragma once

#include "TransformFile.h"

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
    bool quiet = false;
    bool progress = false; // show progress even when standard error is not a terminal
    std::string keyFile;   // where the key line is read from, if not from standard input
    int keyFd = -1;        // the same, as an open descriptor
    std::string file;      // "-": standard input

    // The name that means standard input as FILE and standard output as NEWFILE.
    static constexpr const char* kStream = "-";

    static const char* const kHelp;
    static const char* const kVersion;

    // The arguments after the program name, GNU style: short options, long options and their
    // unambiguous abbreviations, options and FILE in any order, "--" ending the options. On a usage
    // error, error holds one line that names the problem.
    static CommandLine Parse(const std::vector<std::string>& arguments, std::string& error);
};
