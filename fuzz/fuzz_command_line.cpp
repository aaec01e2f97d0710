// tumblet-cli's options on argument vectors of any bytes: the input cut at its NUL bytes.

#include "CommandLine.h"
#include "FuzzCheck.h"

#include <algorithm>

namespace {

bool Same(const CommandLine& a, const CommandLine& b) {
    return a.help == b.help && a.version == b.version && a.mode == b.mode && a.output == b.output &&
           a.force == b.force && a.quiet == b.quiet && a.progress == b.progress && a.keyFile == b.keyFile &&
           a.keyFd == b.keyFd && a.file == b.file;
}

// Whether value is one of the arguments or the end of one ("--output=NAME", "-oNAME").
bool FromArguments(const std::vector<std::string>& arguments, const std::string& value) {
    return std::any_of(arguments.begin(), arguments.end(), [&](const std::string& argument) {
        return argument.size() >= value.size() &&
               argument.compare(argument.size() - value.size(), value.size(), value) == 0;
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments;
    if (size > 0) {
        const std::string input(reinterpret_cast<const char*>(data), size);
        std::size_t at = 0;
        for (;;) {
            const std::size_t end = input.find('\0', at);
            arguments.push_back(input.substr(at, end == std::string::npos ? std::string::npos : end - at));
            if (end == std::string::npos)
                break;
            at = end + 1;
        }
    }

    std::string error = "left over";
    const CommandLine line = CommandLine::Parse(arguments, error);
    // The parser keeps no state from one call to the next.
    std::string again;
    FUZZ_CHECK(Same(CommandLine::Parse(arguments, again), line) && again == error);

    if (!error.empty()) {
        // One line that a terminal shows as it is: names in it are quoted.
        FUZZ_CHECK(HasNoControlBytes(error));
        FUZZ_CHECK(IsUtf8WithoutC1(error));
        return 0;
    }
    FUZZ_CHECK(line.keyFile.empty() || line.keyFd < 0);
    FUZZ_CHECK(line.keyFd >= -1);
    FUZZ_CHECK(line.keyFile.empty() || FromArguments(arguments, line.keyFile));
    if (line.help || line.version)
        return 0;
    // Exactly one mode: a copy to a named new file, or a rewrite of a named file.
    FUZZ_CHECK(!line.file.empty());
    FUZZ_CHECK(std::find(arguments.begin(), arguments.end(), line.file) != arguments.end());
    if (line.mode == TransformMode::CopyToNewFile) {
        FUZZ_CHECK(!line.output.empty());
        FUZZ_CHECK(FromArguments(arguments, line.output));
    } else {
        FUZZ_CHECK(line.mode == TransformMode::OverwriteFile);
        FUZZ_CHECK(line.output.empty());
        FUZZ_CHECK(line.file != CommandLine::kStream);
    }
    return 0;
}
