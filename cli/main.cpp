#include "CommandLine.h"
#include "ConsoleInterface.h"
#include "KeyInput.h"
#include "KeystreamCipher.h"
#include "PathNames.h"
#include "ShownName.h"
#include "StopSignals.h"
#include "SystemError.h"
#include "Terminal.h"
#include "TransformFile.h"
#include "TumbletCli.h"

#include <cerrno>
#include <iostream>

namespace {

constexpr int kSuccess = 0;
constexpr int kRunFailed = 1;
constexpr int kUsageError = 2;

int UsageError(const std::string& problem) {
    std::cerr << "tumblet-cli: " << problem << "\nTry 'tumblet-cli --help'.\n";
    return kUsageError;
}

// The one line that tells what a signal left behind; the run has ended as far as it could.
std::string StopMessage(int signal, const ConsoleInterface& console, TransformMode mode, const std::string& output) {
    const std::string name = StopSignals::Name(signal);
    if (console.Result() == ConsoleInterface::Outcome::Done)
        return name + " received; the run was finished first";
    if (console.Result() == ConsoleInterface::Outcome::Failed)
        return name + " received";
    const std::string& left = console.LeftBehind();
    if (mode == TransformMode::OverwriteFile)
        return "Stopped by " + name + "; " + ShownName(SourceFileName) + " is unchanged" +
               (left.empty() ? "" : "; the incomplete temporary file " + ShownName(left) + " could not be removed");
    if (left.empty())
        return "Stopped by " + name + "; the incomplete new file was removed";
    if (left == output)
        return "Stopped by " + name + "; " + ShownName(output) + " is incomplete";
    return "Stopped by " + name + "; the incomplete new file " + ShownName(left) + " could not be removed";
}

// Makes folder the current directory; false, with the message shown, when it cannot be entered.
bool EnterFolder(const std::string& folder) {
    std::string reason;
    if (Terminal::EnterFolder(folder, reason))
        return true;
    std::cerr << "tumblet-cli: Cannot enter folder " << ShownName(folder) << " (" << reason << ")\n";
    return false;
}

} // namespace

int TumbletCli(const std::vector<std::string>& arguments) {
    std::string problem;
    const CommandLine line = CommandLine::Parse(arguments, problem);
    if (!problem.empty())
        return UsageError(problem);
    if (line.help) {
        std::cout << CommandLine::kHelp;
        return kSuccess;
    }
    if (line.version) {
        std::cout << CommandLine::kVersion;
        return kSuccess;
    }

    // A locked file on a terminal is noise at best, and its bytes may be taken for the terminal's
    // own commands; careful compressors refuse the same.
    if (line.mode == TransformMode::CopyToNewFile && line.output == CommandLine::kStream && !line.force &&
        Terminal::OutputIsTerminal())
        return UsageError("standard output is a terminal: redirect it, or give --force to write the result there");

    // Before anything is opened: a key that is no key, or two answers that differ, change nothing.
    std::string warning;
    const std::optional<KeyTriple> key =
        KeyInput::Ask({line.keyFile, line.keyFd, line.file == CommandLine::kStream}, problem, warning);
    if (!warning.empty())
        std::cerr << "tumblet-cli: warning: " << warning << "\n";
    if (!key)
        return UsageError(problem);
    if (KeystreamCipher::ChangesNothing(*key)) {
        std::cerr << "tumblet-cli: This Key Leaves the File Unchanged (all three numbers are multiples of 256)\n";
        return kUsageError;
    }

    // Full paths, as the window's dialogs return them and as the system reads the names given;
    // made before the folder changes below.
    const bool standardInput = line.file == CommandLine::kStream;
    const bool standardOutput = line.mode == TransformMode::CopyToNewFile && line.output == CommandLine::kStream;
    SourceFileName = standardInput ? "standard input" : FullName(line.file);
    if (SourceFileName.empty())
        return UsageError(ReasonText(errno));
    std::string output;
    if (standardOutput)
        output = "standard output";
    else if (line.mode == TransformMode::CopyToNewFile && (output = FullName(line.output)).empty())
        return UsageError(ReasonText(errno));

    // The scratch file of an overwrite run lands in the current folder: put it beside the file.
    if (line.mode == TransformMode::OverwriteFile) {
        if (!EnterFolder(FolderOfPath(SourceFileName)))
            return kRunFailed;
    }

    StopSignals::Install();
    ConsoleInterface::Settings settings;
    settings.output = output;
    settings.standardInput = standardInput;
    settings.standardOutput = standardOutput;
    settings.force = line.force;
    settings.selectedFile = SourceFileName;
    settings.quiet = line.quiet;
    settings.progress = line.progress || Terminal::ErrorsGoToTerminal();
    settings.stopRequested = [] { return StopSignals::Received() != 0; };
    ConsoleInterface console(settings, std::cerr);
    if (const int signal = StopSignals::Received()) {
        std::cerr << "tumblet-cli: Stopped by " << StopSignals::Name(signal) << "; nothing was done\n";
        return 128 + signal;
    }
    TransformFile(SourceFileName, *key, line.mode, console);
    console.ClearProgress();
    if (const int signal = StopSignals::Received()) {
        std::cerr << "tumblet-cli: " << StopMessage(signal, console, line.mode, output) << "\n";
        return 128 + signal;
    }
    return console.Result() == ConsoleInterface::Outcome::Done ? kSuccess : kRunFailed;
}
