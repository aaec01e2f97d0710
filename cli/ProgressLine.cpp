#include "ProgressLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

std::string ProgressLine::Size(std::uint64_t bytes) {
    static const char* const kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024)
        return std::to_string(bytes) + " B";
    double value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    // The second condition stops at the last unit, so larger amounts stay in TiB with a growing
    // number.
    while (value >= 1024 && unit + 1 < std::size(kUnits)) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit >= 2 ? "%.2f %s" : "%.1f %s", value, kUnits[unit]);
    return text;
}

std::string ProgressLine::Duration(double seconds) {
    // Rounds before splitting, so 59.6 seconds becomes 60 and shows as "1:00", not "0:60".
    const auto whole = static_cast<unsigned long long>(std::llround(std::max(seconds, 0.0)));
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%llu:%02llu", whole / 60, whole % 60);
    return text;
}

std::string ProgressLine::Text(const RunProgress& progress, double secondsInPass) {
    std::string text;
    if (progress.mode == TransformMode::OverwriteFile)
        text = progress.pass == RunPass::Transform ? "Temporary file  " : "Writing back  ";
    if (!progress.sizeKnown) {
        // A stream: how much so far and how fast; its end is known only when it comes.
        text += Size(progress.done);
        if (secondsInPass > 0 && progress.done > 0)
            text += "  " + Size(static_cast<std::uint64_t>(static_cast<double>(progress.done) / secondsInPass)) + "/s";
        return text;
    }
    const std::uint64_t total = progress.total;
    const std::uint64_t done = std::min(progress.done, total);
    const unsigned percent = total == 0 ? 100 : static_cast<unsigned>(done * 100.0 / static_cast<double>(total));
    char number[8];
    std::snprintf(number, sizeof number, "%3u%%", percent);
    text += number;
    text += "  " + Size(done) + " / " + Size(total);
    if (secondsInPass > 0 && done > 0) {
        const double speed = static_cast<double>(done) / secondsInPass;
        text += "  " + Size(static_cast<std::uint64_t>(speed)) + "/s";
        text += "  " + Duration(static_cast<double>(total - done) / speed) + " left";
    }
    return text;
}
