#include "CommandLine.h"
#include "ConsoleInterface.h"
#include "FileIdentity.h"
#include "KeyInput.h"
#include "StopSignals.h"
#include "TransformFile.h"
#include "TumbletVersion.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <unistd.h>

#ifdef _WIN32
#include "SystemError.h"
#include "WindowsText.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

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
    if (!FileIdentity::OfLink(output))
        return "Stopped by " + name + "; the incomplete new file was removed";
    return "Stopped by " + name + "; " + output + " is incomplete";
}

// Makes folder the current directory; false, with the message shown, when it cannot be entered.
bool EnterFolder(const std::string& folder) {
#ifdef _WIN32
    if (::SetCurrentDirectoryW(WideFromUtf8(folder).c_str()))
        return true;
    const std::string reason = WindowsReasonText(::GetLastError());
#else
    if (::chdir(folder.c_str()) == 0)
        return true;
    const std::string reason = std::strerror(errno);
#endif
    std::cerr << "tumblet-cli: Cannot enter folder " << folder << " (" << reason << ")\n";
    return false;
}

bool ErrorsGoToTerminal() {
#ifdef _WIN32
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
#else
    return ::isatty(STDERR_FILENO) != 0;
#endif
}

int Run(const std::vector<std::string>& arguments) {
    std::string problem;
    const CommandLine line = CommandLine::Parse(arguments, problem);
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
    SourceFileName = std::filesystem::absolute(std::filesystem::u8path(line.file), failure).u8string();
    std::string output;
    if (line.mode == TransformMode::CopyToNewFile)
        output = std::filesystem::absolute(std::filesystem::u8path(line.output), failure).u8string();
    if (failure)
        return UsageError(failure.message());

    // The scratch file of an overwrite run lands in the current folder: put it beside the file.
    if (line.mode == TransformMode::OverwriteFile) {
        const std::string folder = std::filesystem::u8path(SourceFileName).parent_path().u8string();
        if (!EnterFolder(folder))
            return kRunFailed;
    }

    StopSignals::Install();
    ConsoleInterface::Settings settings;
    settings.output = output;
    settings.force = line.force;
    settings.selectedFile = SourceFileName;
    settings.quiet = line.quiet;
    settings.progress = line.progress || ErrorsGoToTerminal();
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

} // namespace

#ifdef _WIN32
// The arguments come in UTF-16 and are taken as UTF-8, like every name inside the program. The
// streams carry bytes as they do elsewhere: the key line is read as typed, messages end in "\n".
int wmain(int argc, wchar_t** argv) {
    ::_setmode(0, _O_BINARY);
    ::_setmode(1, _O_BINARY);
    ::_setmode(2, _O_BINARY);
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(Utf8FromWide(argv[i]));
    return Run(arguments);
}
#else
int main(int argc, char** argv) {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
