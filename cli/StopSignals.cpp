#include "StopSignals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t received = 0;

void Note(int signal) {
    if (received == 0)
        received = signal;
}

} // namespace

void StopSignals::Install() {
    const int signals[] = {SIGINT, SIGTERM, SIGHUP};
    for (const int signal : signals) {
        struct sigaction action {};
        ::sigaction(signal, nullptr, &action);
        // A signal that the program was started to ignore (nohup) stays ignored.
        if (action.sa_handler == SIG_IGN)
            continue;
        action = {};
        action.sa_handler = Note;
        // One at a time, so that the first to arrive is the one noted.
        sigemptyset(&action.sa_mask);
        for (const int other : signals)
            sigaddset(&action.sa_mask, other);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

int StopSignals::Received() {
    return received;
}

const char* StopSignals::Name(int signal) {
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}
