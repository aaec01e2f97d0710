#include "DataPass.h"

ProgressMeter::ProgressMeter(RunInterface& ui, TransformMode mode, RunPass pass, std::uint64_t total, bool stoppable)
    : ui_(ui), progress_{mode, pass, 0, total, stoppable} {}

bool ProgressMeter::Begin() {
    return Report();
}

bool ProgressMeter::Advance(std::uint64_t bytes) {
    progress_.done += bytes;
    // A file that grows while it is read is reported with the size reached so far.
    if (progress_.done > progress_.total)
        progress_.total = progress_.done;
    if (std::chrono::steady_clock::now() - lastReport_ < kInterval)
        return true;
    return Report();
}

void ProgressMeter::End() {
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
    return goOn || !progress_.stoppable;
}

PassResult CopyBytes(InputFile& input, OutputFile& output, KeystreamCipher* cipher, ProgressMeter& meter) {
    if (!meter.Begin())
        return PassResult::Stopped;
    for (;;) {
        const InputFile::Block block = input.ReadSome();
        if (block.size == 0) {
            if (input.Failed())
                return PassResult::ReadFailed;
            meter.End();
            return PassResult::Complete;
        }
        if (cipher != nullptr)
            cipher->TransformBlock(block.data, block.data, block.size);
        if (!output.Write(block.data, block.size))
            return PassResult::WriteFailed;
        if (!meter.Advance(block.size))
            return PassResult::Stopped;
    }
}
