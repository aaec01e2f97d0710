// Ctrl-C, Ctrl-Break and the console's closing on Windows, noted as SIGINT, SIGBREAK and SIGTERM,
// so that the exit codes are those of the same stops elsewhere (130 after Ctrl-C).
#include "StopSignals.h"

#include <csignal>
#include <windows.h>

namespace {

volatile LONG received = 0;

BOOL WINAPI Note(DWORD event) {
    const LONG signal = event == CTRL_C_EVENT ? SIGINT : event == CTRL_BREAK_EVENT ? SIGBREAK : SIGTERM;
    ::InterlockedCompareExchange(&received, signal, 0);
    return TRUE;
}

} // namespace

void StopSignals::Install() {
    ::SetConsoleCtrlHandler(Note, TRUE);
}

int StopSignals::Received() {
    return static_cast<int>(received);
}

const char* StopSignals::Name(int signal) {
    switch (signal) {
    case SIGINT:
        return "SIGINT";
    case SIGBREAK:
        return "SIGBREAK";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "a signal";
    }
}
