#include "ProgressMeter.h"

ProgressMeter::ProgressMeter(RunInterface& ui, TransformMode mode, RunPass pass, std::uint64_t total, bool stoppable)
    : ui_(ui), progress_{mode, pass, 0, total, stoppable} {}

// TUMBLET_WITHOUT_PROGRESS builds the runs without their progress reports, for the benchmark
// that weighs what the reports cost.
bool ProgressMeter::Begin() {
#ifdef TUMBLET_WITHOUT_PROGRESS
    return true;
#endif
    return Report() && !StopWanted();
}

bool ProgressMeter::StopWanted() {
    if (progress_.stoppable && !stopAsked_ && ui_.StopRequested())
        stopAsked_ = true;
    return stopAsked_;
}

bool ProgressMeter::Advance(std::uint64_t bytes) {
#ifdef TUMBLET_WITHOUT_PROGRESS
    return true;
#endif
    progress_.done += bytes;
    // Looked at before every block, so that a stop near the end of a pass still stops it.
    if (StopWanted())
        return false;
    // A file that grows while it is read is reported with the size reached so far.
    if (progress_.done > progress_.total)
        progress_.total = progress_.done;
    if (std::chrono::steady_clock::now() - lastReport_ < kInterval)
        return true;
    return Report();
}

void ProgressMeter::End() {
#ifdef TUMBLET_WITHOUT_PROGRESS
    return;
#endif
    // The last block may have been reported already; the end is reported once.
    if (reported_ == progress_.done && progress_.total == progress_.done)
        return;
    progress_.total = progress_.done;
    Report();
}

bool ProgressMeter::Report() {
    lastReport_ = std::chrono::steady_clock::now();
    reported_ = progress_.done;
    const bool goOn = ui_.ReportProgress(progress_);
    if (!goOn && progress_.stoppable)
        stopAsked_ = true;
    return !stopAsked_;
}
