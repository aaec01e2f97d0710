#pragma once

#include "Fingerprint.h"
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

enum class PassResult { Complete, ReadFailed, WriteFailed, Stopped };

// Moves every byte from input to output, through the cipher when there is one, a block at a time,
// from where both stand now; what is written is added to written when it is given. The meter must
// have begun.
PassResult CopyBytes(InputFile& input, OutputFile& output, KeystreamCipher* cipher, ProgressMeter& meter,
                     Fingerprint* written = nullptr);

// Writes the size bytes of input over output from where both stand, inside the system where it
// can (a reflink on file systems that have them), else through CopyBytes. The meter must have begun.
PassResult CopyInSystem(InputFile& input, OutputFile& output, std::uint64_t size, ProgressMeter& meter);

// Whether the first size bytes of the file, read from offset 0 without moving its file position,
// have the fingerprint expected. False, with the reason in error, on a difference, an early end or
// a failed read. The file is not read again: its pages are given back to the system as the reading
// goes on, a step behind it, and the rest at its end.
bool HasFingerprint(int fd, std::uint64_t size, const Fingerprint& expected, int& error);
