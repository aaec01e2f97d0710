#include "Terminal.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Read by the signal handlers: set before they are installed, never changed while they are.
int terminal = -1;
termios saved{};
termios quiet{};

const int kLeavingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP};
struct sigaction previous[std::size(kLeavingSignals)];
struct sigaction previousContinue;

void EchoOffAgain(int) {
    const int savedErrno = errno;
    ::tcsetattr(terminal, TCSANOW, &quiet);
    errno = savedErrno;
}

void Install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

// Gives the terminal back, then lets the signal do what it does by default: end the program, or
// stop it. Only a stop comes back here, when the program is continued.
void LeaveTerminal(int signal) {
    const int savedErrno = errno;
    ::tcsetattr(terminal, TCSANOW, &saved);
    Install(signal, SIG_DFL);
    ::raise(signal); // pending until unblocked: the handler's own signal is blocked while it runs
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    Install(signal, LeaveTerminal);
    ::tcsetattr(terminal, TCSANOW, &quiet);
    errno = savedErrno;
}

} // namespace

Terminal::EchoOff::EchoOff(int fd) {
    if (::tcgetattr(fd, &saved) != 0)
        return;
    terminal = fd;
    quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    quiet.c_lflag |= ECHONL; // the line end still shows, so that the next line starts afresh
    for (std::size_t i = 0; i < std::size(kLeavingSignals); ++i) {
        ::sigaction(kLeavingSignals[i], nullptr, &previous[i]);
        // A signal that the program was started to ignore stays ignored.
        if (previous[i].sa_handler != SIG_IGN)
            Install(kLeavingSignals[i], LeaveTerminal);
    }
    // Also after a stop that could not be caught (SIGSTOP).
    ::sigaction(SIGCONT, nullptr, &previousContinue);
    Install(SIGCONT, EchoOffAgain);
    // Keys typed ahead of the prompt would otherwise have been shown already.
    ::tcsetattr(terminal, TCSAFLUSH, &quiet);
}

Terminal::EchoOff::~EchoOff() {
    if (terminal < 0)
        return;
    for (std::size_t i = 0; i < std::size(kLeavingSignals); ++i)
        ::sigaction(kLeavingSignals[i], &previous[i], nullptr);
    ::sigaction(SIGCONT, &previousContinue, nullptr);
    ::tcsetattr(terminal, TCSANOW, &saved);
    terminal = -1;
}

// Descriptors 0 to 2 that the program was started without are opened on the null device, so that
// no file that a run opens takes one of their numbers and receives the messages. A closed stream
// is then one that nobody reads; a write to a pipe that nobody reads any more is an ordinary
// failed write instead of the end of the program.
void Terminal::SetUpStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            const int null = ::open("/dev/null", O_RDWR);
            if (null >= 0 && null != fd) {
                ::dup2(null, fd);
                ::close(null);
            }
        }
    ::signal(SIGPIPE, SIG_IGN);
}

bool Terminal::InputIsTerminal() {
    return ::isatty(STDIN_FILENO) != 0;
}

bool Terminal::ErrorsGoToTerminal() {
    return ::isatty(STDERR_FILENO) != 0;
}

KeyLine::Reading Terminal::ReadAnswer(std::string& line) {
    return KeyLine::ReadLine(STDIN_FILENO, line);
}

int Terminal::OpenOwnTerminal() {
    return ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
}

int Terminal::OpenKeyFile(const std::string& file) {
    return ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
}

bool Terminal::OthersMayRead(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IROTH) != 0;
}

bool Terminal::IsOpen(int fd) {
    return ::fcntl(fd, F_GETFD) != -1;
}

bool Terminal::EnterFolder(const std::string& folder, std::string& reason) {
    if (::chdir(folder.c_str()) == 0)
        return true;
    reason = std::strerror(errno);
    return false;
}
