#include "Terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <iterator>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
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

bool Terminal::OutputIsTerminal() {
    return ::isatty(STDOUT_FILENO) != 0;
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

namespace {

std::string UserName(std::uint32_t uid) {
    const passwd* user = ::getpwuid(uid);
    return "user " + (user != nullptr ? std::string(user->pw_name) : std::to_string(uid));
}

std::string GroupName(std::uint32_t gid) {
    const group* found = ::getgrgid(gid);
    return found != nullptr ? std::string(found->gr_name) : std::to_string(gid);
}

void AddTo(std::string& list, const std::string& who) {
    list += (list.empty() ? "" : ", ") + who;
}

} // namespace

// As ssh looks at a private key: any access for the group or others counts, and so does every
// user or group that the file's ACL names (where the file has one, its mask limits them all).
Terminal::Access Terminal::OthersWithAccess(int fd) {
    struct stat info {};
    Access access;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return access;
    const auto add = [&access](unsigned permissions, const std::string& who) {
        if ((permissions & 4) != 0)
            AddTo(access.readers, who);
        if ((permissions & 2) != 0)
            AddTo(access.writers, who);
    };
    // The stored list: a 4-byte version, then 8 bytes an entry: tag, permissions, id.
    char list[4 + 8 * 64];
    const ssize_t size = ::fgetxattr(fd, "system.posix_acl_access", list, sizeof list);
    if (size < 4) {
        add((info.st_mode >> 3) & 7, "its group (" + GroupName(info.st_gid) + ")");
        add(info.st_mode & 7, "every user");
        return access;
    }
    const auto field16 = [&list](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(list[at]) |
                                     (static_cast<unsigned char>(list[at + 1]) << 8));
    };
    unsigned mask = 7;
    for (std::size_t at = 4; at + 8 <= static_cast<std::size_t>(size); at += 8)
        if (field16(at) == 0x10)
            mask = field16(at + 2);
    for (std::size_t at = 4; at + 8 <= static_cast<std::size_t>(size); at += 8) {
        const unsigned tag = field16(at);
        const unsigned permissions = field16(at + 2);
        const std::uint32_t id = field16(at + 4) | (field16(at + 6) << 16);
        if (tag == 0x02)
            add(permissions & mask, UserName(id));
        else if (tag == 0x04)
            add(permissions & mask, "its group (" + GroupName(info.st_gid) + ")");
        else if (tag == 0x08)
            add(permissions & mask, "group " + GroupName(id));
        else if (tag == 0x20)
            add(permissions, "every user");
    }
    return access;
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
