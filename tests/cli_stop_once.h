#pragma once

// For the test builds of tumblet-cli that stop themselves at a chosen moment: the run stops with
// SIGSTOP the first time it comes there, so that a test can act at exactly that moment and let it
// go on with SIGCONT.

#include <csignal>

class StopOnce {
public:
    void operator()() {
        if (stopped_)
            return;
        stopped_ = true;
        std::raise(SIGSTOP);
    }

private:
    bool stopped_ = false;
};
