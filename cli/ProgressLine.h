#pragma once

#include "TransformFile.h"

#include <cstdint>
#include <string>

// The one line of progress that tumblet-cli redraws on standard error:
// "Writing back  42%  1.21 GiB / 2.90 GiB  350.2 MiB/s  0:05 left".
class ProgressLine {
public:
    // secondsInPass: how long the pass under way has run so far.
    static std::string Text(const RunProgress& progress, double secondsInPass);
    // "512 B", "12.3 KiB", "123.4 MiB", "1.21 GiB".
    static std::string Size(std::uint64_t bytes);
    // "0:05", "12:34", "1:02:03".
    static std::string Duration(double seconds);
};
