#include "ConsoleInterface.h"

#include "FileIo.h"
#include "ProgressLine.h"

#include <cerrno>
#include <fcntl.h>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
const char* const kPrefix = "tumblet-cli: ";
}

ConsoleInterface::ConsoleInterface(Settings settings, std::ostream& errors)
    : settings_(std::move(settings)), errors_(errors), start_(settings_.now()), passStart_(start_) {}

std::optional<std::string> ConsoleInterface::AskNewFileName() {
    if (settings_.force)
        return settings_.output;
        // The save dialog's question whether to replace an existing file, answered by --force. The
        // file is made here, exclusively, so that whatever takes the name meanwhile (a file, a symbolic
        // link, dangling or not) is refused rather than followed or emptied; the run then opens the file
        // made here. It is no more readable than the file that it is made from, but always writable by
        // its owner, who must be able to open it again for writing.
#ifdef _WIN32
    // Windows has no permission bits, and NTFS keeps the new name in its journal: no folder flush.
    const int fd = FileIo::Current().Open(settings_.output.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        FileIo::Current().Close(fd);
#else
    struct stat source {};
    const mode_t mode = ::stat(settings_.selectedFile.c_str(), &source) == 0 ? (source.st_mode & 0666) | S_IWUSR : 0600;
    const int fd = ::open(settings_.output.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
        ::close(fd);
        // The run flushes the folder only of a name that it made itself; this one was made here.
        const std::string::size_type slash = settings_.output.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : settings_.output.substr(0, slash + 1);
        const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folderFd >= 0) {
            ::fsync(folderFd);
            ::close(folderFd);
        }
#endif
    } else if (errno == EEXIST) {
        failed_ = true;
        Print(settings_.output + " already exists; use --force to replace it");
        return std::nullopt;
    }
    // Any other failure is the run's own to report, as it opens the file.
    return settings_.output;
}

DialogButton ConsoleInterface::ShowErrorDialog(const std::string& message, DialogButtons buttons,
                                               const std::string& systemReason) {
    failed_ = true;
    Print(message, systemReason);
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
