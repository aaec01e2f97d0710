#pragma once

#include "Fingerprint.h"
#include "InputFile.h"
#include "KeystreamCipher.h"
#include "OutputFile.h"
#include "ProgressMeter.h"

#include <cstdint>

// The passes of a run over a file's bytes, and the check of what a pass wrote.
class FilePass {
public:
    enum class Result { Complete, ReadFailed, WriteFailed, Stopped };

    // Moves every byte from input to output, through the cipher when there is one, a block at a time,
    // from where both stand now; what is written is added to written when it is given. The meter must
    // have begun.
    static Result CopyBytes(InputFile& input, OutputFile& output, KeystreamCipher* cipher, ProgressMeter& meter,
                            Fingerprint* written = nullptr);

    // Writes the size bytes of input over output from where both stand, inside the system where it
    // can (a reflink on file systems that have them), else through CopyBytes. The meter must have begun.
    static Result CopyInSystem(InputFile& input, OutputFile& output, std::uint64_t size, ProgressMeter& meter);

    // Whether the first size bytes of the file, read from offset 0 without moving its file position,
    // have the fingerprint expected. False, with the reason in error, on a difference, an early end or
    // a failed read. With giveBack, for a file that the run does not read again, its pages are given
    // back to the system as the reading goes on, a step behind it, and the rest at its end; without,
    // a large file is read in parts at once, on several processors.
    static bool HasFingerprint(int fd, std::uint64_t size, const Fingerprint& expected, int& error, bool giveBack);
    // The fingerprint of the first size bytes of the file, read in the same way. False, with the
    // reason in error, on an early end or a failed read.
    static bool FingerprintOf(int fd, std::uint64_t size, Fingerprint& found, int& error, bool giveBack);
};
