// The console's echo on Windows. The console keeps its mode after the program ends, so the mode
// is given back on every way out: the normal one, and Ctrl-C, Ctrl-Break and closing the console.
#include "TerminalEcho.h"

#include <windows.h>

namespace {

HANDLE console = INVALID_HANDLE_VALUE;
DWORD saved = 0;

BOOL WINAPI GiveBack(DWORD) {
    ::SetConsoleMode(console, saved);
    return FALSE; // the event then takes its usual effect
}

} // namespace

TerminalEcho::TerminalEcho(int) {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    if (!::GetConsoleMode(input, &saved))
        return;
    console = input;
    ::SetConsoleCtrlHandler(GiveBack, TRUE);
    ::SetConsoleMode(console, (saved | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT) & ~ENABLE_ECHO_INPUT);
    // Keys typed ahead of the prompt would otherwise have been shown already.
    ::FlushConsoleInputBuffer(console);
}

TerminalEcho::~TerminalEcho() {
    if (console == INVALID_HANDLE_VALUE)
        return;
    ::SetConsoleMode(console, saved);
    ::SetConsoleCtrlHandler(GiveBack, FALSE);
    console = INVALID_HANDLE_VALUE;
}
