#include "ConsoleInterface.h"

#include "FileIdentity.h"
#include "PathNames.h"
#include "ProgressLine.h"
#include "ShownName.h"

#include <ostream>
#include <utility>

namespace {
const char* const kPrefix = "tumblet-cli: ";
} // namespace

ConsoleInterface::ConsoleInterface(Settings settings, std::ostream& errors)
    : settings_(std::move(settings)), errors_(errors), start_(settings_.now()), passStart_(start_) {}

std::optional<std::string> ConsoleInterface::AskNewFileName() {
    // The save dialog's question whether to replace an existing file, answered by --force. Without
    // it the run makes the file itself, exclusively (NewFileMustBeNew), so that a name taken after
    // this look is refused too instead of being followed or emptied.
    if (!settings_.force && !settings_.standardOutput && FileIdentity::OfLink(settings_.output)) {
        failed_ = true;
        Print(ShownName(settings_.output) + " already exists; use --force to replace it");
        return std::nullopt;
    }
    return settings_.output;
}

bool ConsoleInterface::NewFileMustBeNew() const {
    return !settings_.force;
}

DialogButton ConsoleInterface::ShowErrorDialog(RunFailure failure, const std::string& message, DialogButtons buttons,
                                               const std::string& systemReason) {
    failed_ = true;
    // The scratch file goes to the current directory, which the window's text leaves unsaid.
    const std::string folder = failure == RunFailure::TemporaryFile ? CurrentFolder() : std::string();
    Print(folder.empty() ? message : message + " in " + ShownName(folder), systemReason);
    return Contains(buttons, DialogButton::Cancel) ? DialogButton::Cancel : DialogButton::OK;
}

void ConsoleInterface::ShowDoneNotice() {
    done_ = true;
    ClearProgress();
    // The notice's blanks centre it in a message box; on a console the word stands alone.
    if (!settings_.quiet)
        errors_ << kPrefix << "Done\n" << std::flush;
}

std::string ConsoleInterface::OpenDialogFileName() const {
    return settings_.selectedFile;
}

bool ConsoleInterface::ReportProgress(const RunProgress& progress) {
    if (settings_.stopRequested())
        stopAsked_ = true;
    const Clock::time_point now = settings_.now();
    if (progress.done == 0 || progress.pass != pass_) {
        pass_ = progress.pass;
        passStart_ = now;
    }
    if (settings_.progress && !settings_.quiet && now - start_ >= kProgressDelay) {
        const std::string text = ProgressLine::Text(progress, std::chrono::duration<double>(now - passStart_).count());
        // Blanks over what is left of a longer line before.
        errors_ << '\r' << text << std::string(shownWidth_ > text.size() ? shownWidth_ - text.size() : 0, ' ')
                << std::flush;
        shownWidth_ = std::max(shownWidth_, text.size());
    }
    return !stopAsked_;
}

bool ConsoleInterface::StopRequested() {
    if (settings_.stopRequested())
        stopAsked_ = true;
    return stopAsked_;
}

void ConsoleInterface::RunStopped(const std::string& leftBehind) {
    stopAsked_ = true;
    leftBehind_ = leftBehind;
}

void ConsoleInterface::ScratchFileLeft(const std::string& path, const std::string& systemReason) {
    Print("The scratch file could not be deleted: " + ShownName(path), systemReason);
}

void ConsoleInterface::ClearProgress() {
    if (shownWidth_ == 0)
        return;
    errors_ << '\r' << std::string(shownWidth_, ' ') << '\r' << std::flush;
    shownWidth_ = 0;
}

ConsoleInterface::Outcome ConsoleInterface::Result() const {
    if (done_)
        return Outcome::Done;
    if (failed_ || !stopAsked_)
        return Outcome::Failed;
    return Outcome::Stopped;
}

void ConsoleInterface::Print(const std::string& message, const std::string& reason) {
    ClearProgress();
    std::size_t start = 0;
    bool first = true;
    for (;;) {
        const std::size_t end = message.find('\n', start);
        errors_ << kPrefix << message.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (first && !reason.empty())
            errors_ << " (" << reason << ')';
        errors_ << '\n';
        if (end == std::string::npos)
            break;
        start = end + 1;
        first = false;
    }
    errors_ << std::flush;
}
