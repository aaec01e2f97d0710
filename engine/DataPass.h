#pragma once

#include "InputFile.h"
#include "KeystreamCipher.h"
#include "OutputFile.h"
#include "TransformFile.h"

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
    // Counts bytes that have been written; false when the run is to stop now.
    bool Advance(std::uint64_t bytes);
    void End();

private:
    bool Report();

    RunInterface& ui_;
    RunProgress progress_;
    std::chrono::steady_clock::time_point lastReport_;
    std::uint64_t reported_ = 0;
};

enum class PassResult { Complete, ReadFailed, WriteFailed, Stopped };

// Moves every byte from input to output, through the cipher when there is one, a block at a time,
// from where both stand now. The meter must have begun.
PassResult CopyBytes(InputFile& input, OutputFile& output, KeystreamCipher* cipher, ProgressMeter& meter);

// Writes the size bytes of input over output from where both stand, inside the system where it
// can (a reflink on file systems that have them), else through CopyBytes. The meter must have begun.
PassResult CopyInSystem(InputFile& input, OutputFile& output, std::uint64_t size, ProgressMeter& meter);
