#include "TerminalEcho.h"

#include <cerrno>
#include <csignal>
#include <iterator>
#include <termios.h>

namespace {

// Read by the signal handlers: set before they are installed, never changed while they are.
int terminal = -1;
termios saved{};
termios quiet{};

const int kLeavingSignals[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP};
struct sigaction previous[std::size(kLeavingSignals)];
struct sigaction previousContinue;

void EchoOff(int) {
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

TerminalEcho::TerminalEcho(int fd) {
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
    Install(SIGCONT, EchoOff);
    // Keys typed ahead of the prompt would otherwise have been shown already.
    ::tcsetattr(terminal, TCSAFLUSH, &quiet);
}

TerminalEcho::~TerminalEcho() {
    if (terminal < 0)
        return;
    for (std::size_t i = 0; i < std::size(kLeavingSignals); ++i)
        ::sigaction(kLeavingSignals[i], &previous[i], nullptr);
    ::sigaction(SIGCONT, &previousContinue, nullptr);
    ::tcsetattr(terminal, TCSANOW, &saved);
    terminal = -1;
}
