#include "CommandLine.h"
#include "ConsoleInterface.h"
#include "KeyInput.h"
#include "TransformFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <unistd.h>

namespace {

constexpr int kSuccess = 0;
constexpr int kRunFailed = 1;
constexpr int kUsageError = 2;

int UsageError(const std::string& reason) {
    std::cerr << "tumblet-cli: " << reason << "\n" << CommandLine::kUsage;
    return kUsageError;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const CommandLine line = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!error.empty())
        return UsageError(error);
    if (line.help) {
        std::cout << CommandLine::kUsage;
        return kSuccess;
    }
    if (line.version) {
        std::cout << "Tumblet 1.0\n";
        return kSuccess;
    }

    const std::optional<std::string> keyLine = KeyInput::ReadLine();
    if (!keyLine)
        return UsageError("no key given");
    const std::optional<KeyTriple> key = KeyInput::Parse(*keyLine);
    if (!key)
        return UsageError("the key must be three numbers");

    // Full paths, as the window's dialogs return them; made before the folder changes below.
    std::error_code failure;
    SourceFileName = std::filesystem::absolute(line.file, failure).string();
    std::string output;
    if (line.mode == TransformMode::CopyToNewFile)
        output = std::filesystem::absolute(line.output, failure).string();
    if (failure)
        return UsageError(failure.message());

    // The scratch file of an overwrite run lands in the current folder: put it beside the file.
    if (line.mode == TransformMode::OverwriteFile) {
        const std::string folder = std::filesystem::path(SourceFileName).parent_path().string();
        if (::chdir(folder.c_str()) != 0) {
            std::cerr << "tumblet-cli: " << folder << ": " << std::strerror(errno) << "\n";
            return kRunFailed;
        }
    }

    ConsoleInterface console(output, line.force, SourceFileName, std::cerr, std::cout);
    TransformFile(SourceFileName, *key, line.mode, console);
    return console.Failed() ? kRunFailed : kSuccess;
}
