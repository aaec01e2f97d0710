#include "CommandLine.h"
#include "ConsoleInterface.h"
#include "KeyInput.h"
#include "StopSignals.h"
#include "TransformFile.h"
#include "TumbletVersion.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kSuccess = 0;
constexpr int kRunFailed = 1;
constexpr int kUsageError = 2;

int UsageError(const std::string& problem) {
    std::cerr << "tumblet-cli: " << problem << "\nTry 'tumblet-cli --help'.\n";
    return kUsageError;
}

// The one line that tells what a signal left behind; the run has ended as far as it could.
std::string StopMessage(int signal, ConsoleInterface::Outcome outcome, TransformMode mode, const std::string& output) {
    const std::string name = StopSignals::Name(signal);
    if (outcome == ConsoleInterface::Outcome::Done)
        return name + " received; the run was finished first";
    if (outcome == ConsoleInterface::Outcome::Failed)
        return name + " received";
    if (mode == TransformMode::OverwriteFile)
        return "Stopped by " + name + "; " + SourceFileName + " is unchanged";
    struct stat info {};
    if (::lstat(output.c_str(), &info) != 0)
        return "Stopped by " + name + "; the incomplete new file was removed";
    return "Stopped by " + name + "; " + output + " is incomplete";
}

} // namespace

int main(int argc, char** argv) {
    std::string problem;
    const CommandLine line = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc), problem);
    if (!problem.empty())
        return UsageError(problem);
    if (line.help) {
        std::cout << CommandLine::kHelp;
        return kSuccess;
    }
    if (line.version) {
        std::cout << "Tumblet " TUMBLET_VERSION_SHORT "\n" TUMBLET_VERSION "\n";
        return kSuccess;
    }

    // Before anything is opened: a key that is no key, or two answers that differ, change nothing.
    const std::optional<KeyTriple> key = KeyInput::Ask(problem);
    if (!key)
        return UsageError(problem);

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
            std::cerr << "tumblet-cli: Cannot enter folder " << folder << " (" << std::strerror(errno) << ")\n";
            return kRunFailed;
        }
    }

    StopSignals::Install();
    ConsoleInterface::Settings settings;
    settings.output = output;
    settings.force = line.force;
    settings.selectedFile = SourceFileName;
    settings.quiet = line.quiet;
    settings.progress = line.progress || ::isatty(STDERR_FILENO) != 0;
    settings.stopRequested = [] { return StopSignals::Received() != 0; };
    ConsoleInterface console(settings, std::cerr);
    if (const int signal = StopSignals::Received()) {
        std::cerr << "tumblet-cli: Stopped by " << StopSignals::Name(signal) << "; nothing was done\n";
        return 128 + signal;
    }
    TransformFile(SourceFileName, *key, line.mode, console);
    console.ClearProgress();
    if (const int signal = StopSignals::Received()) {
        std::cerr << "tumblet-cli: " << StopMessage(signal, console.Result(), line.mode, output) << "\n";
        return 128 + signal;
    }
    return console.Result() == ConsoleInterface::Outcome::Done ? kSuccess : kRunFailed;
}
