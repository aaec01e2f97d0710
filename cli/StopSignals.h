#pragma once

// SIGINT, SIGTERM and SIGHUP during a run: the handler only notes the signal, and the run stops at
// its next block where it still can (ConsoleInterface::ReportProgress asks). Further signals of the
// three change nothing, so that a run that is writing back is never abandoned.
class StopSignals {
public:
    static void Install();
    // The first of the signals that arrived since Install, or 0.
    static int Received();
    // "SIGINT", "SIGTERM" or "SIGHUP".
    static const char* Name(int signal);
};
