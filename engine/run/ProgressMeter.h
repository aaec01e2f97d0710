#pragma once

#include "RunInterface.h"

#include <chrono>
#include <cstdint>

// Tells the window how far a pass has come, and passes on its wish to stop. Reports go out as the
// pass begins, then no more often than every kInterval, and once more at its end.
class ProgressMeter {
public:
    static constexpr std::chrono::milliseconds kInterval{50};

    ProgressMeter(RunInterface& ui, TransformMode mode, RunPass pass, std::uint64_t total, bool stoppable);

    // False when the run is to stop before the pass begins.
    bool Begin();
    // Whether the run has been asked to stop, by a report's answer or by RunInterface::StopRequested.
    bool StopWanted();
    // The pass reads a stream, whose size nobody knows before its end.
    void SizeUnknown() { progress_.sizeKnown = false; }
    // Counts bytes that have been written; false when the run is to stop now.
    bool Advance(std::uint64_t bytes);
    void End();

private:
    bool Report();

    RunInterface& ui_;
    RunProgress progress_;
    std::chrono::steady_clock::time_point lastReport_;
    std::uint64_t reported_ = 0;
    bool stopAsked_ = false;
};
