#include "CommandLine.h"

const char* const CommandLine::kUsage = "Usage: tumblet-cli [--overwrite | --output FILE] [--force] FILE\n"
                                        "       tumblet-cli --help | --version\n"
                                        "\n"
                                        "Locks or unlocks FILE with a key of three numbers; the same key undoes it.\n"
                                        "  --output FILE  write the result to FILE\n"
                                        "  --overwrite    replace FILE with the result, through a scratch file\n"
                                        "                 in FILE's folder\n"
                                        "  --force        replace an existing output FILE\n"
                                        "The key is asked for on the terminal, or read as one line \"K1 K2 K3\"\n"
                                        "from standard input when that is not a terminal.\n";

CommandLine CommandLine::Parse(const std::vector<std::string>& arguments, std::string& error) {
    CommandLine line;
    bool overwrite = false;
    bool hasOutput = false;
    bool optionsEnded = false;
    std::vector<std::string> files;
    error.clear();
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            files.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            line.help = true;
        } else if (argument == "--version") {
            line.version = true;
        } else if (argument == "--overwrite") {
            overwrite = true;
        } else if (argument == "--force") {
            line.force = true;
        } else if (argument == "--output" || argument.rfind("--output=", 0) == 0) {
            if (argument == "--output") {
                if (++i == arguments.size()) {
                    error = "--output needs a file name";
                    return line;
                }
                line.output = arguments[i];
            } else {
                line.output = argument.substr(9);
            }
            hasOutput = true;
        } else {
            error = "unknown option " + argument;
            return line;
        }
    }
    if (line.help || line.version)
        return line;
    if (overwrite && hasOutput)
        error = "--overwrite and --output cannot be used together";
    else if (!overwrite && !hasOutput)
        error = "choose --overwrite or --output FILE";
    else if (hasOutput && line.output.empty())
        error = "--output needs a file name";
    else if (files.size() != 1)
        error = files.empty() ? "no FILE given" : "only one FILE at a time";
    else
        line.file = files.front();
    line.mode = overwrite ? TransformMode::OverwriteFile : TransformMode::CopyToNewFile;
    return line;
}
