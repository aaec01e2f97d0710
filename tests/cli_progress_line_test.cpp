#include "ProgressLine.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressLine, SizesInBinaryUnits) {
    // The unit is picked before rounding: 1048575 is one byte short of a MiB and so reads 1024.0
    // KiB. TiB is the largest unit, however big the number.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KiB"},
        {1536, "1.5 KiB"},
        {1048575, "1024.0 KiB"},
        {1048576, "1.0 MiB"},
        {std::uint64_t{5} << 30, "5.00 GiB"},
        {std::uint64_t{3} << 40, "3.00 TiB"},
        {std::uint64_t{3000} << 40, "3000.00 TiB"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(ProgressLine::Size(bytes), text) << bytes;
}

TEST(ProgressLine, DurationsInMinutesAndHours) {
    // Seconds are rounded before they are split, so 59.6 becomes 1:00 and not 0:60. 3723 is 3600 +
    // 2 * 60 + 3; a negative time counts as zero.
    const std::pair<double, const char*> cases[] = {
        {0, "0:00"}, {4.4, "0:04"}, {59.6, "1:00"}, {754, "12:34"}, {3723, "1:02:03"}, {-3, "0:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(ProgressLine::Duration(seconds), text) << seconds;
}

struct Line {
    const char* name;
    RunProgress progress;
    double seconds;
    const char* text;
};

void PrintTo(const Line& c, std::ostream* os) {
    *os << c.name;
}

class ProgressLineText : public ::testing::TestWithParam<Line> {};

TEST_P(ProgressLineText, ShowsPercentBytesSpeedAndTimeLeft) {
    EXPECT_EQ(ProgressLine::Text(GetParam().progress, GetParam().seconds), GetParam().text);
}

constexpr std::uint64_t kGiB = 1 << 30;

INSTANTIATE_TEST_SUITE_P(
    Runs, ProgressLineText,
    ::testing::Values(
        Line{"Copy",
             {TransformMode::CopyToNewFile, RunPass::Transform, kGiB, 4 * kGiB, true},
             2,
             " 25%  1.00 GiB / 4.00 GiB  512.0 MiB/s  0:06 left"},
        Line{"OverwriteFirstPass",
             {TransformMode::OverwriteFile, RunPass::Transform, 3 * kGiB, 4 * kGiB, true},
             3,
             "Temporary file   75%  3.00 GiB / 4.00 GiB  1.00 GiB/s  0:01 left"},
        Line{"OverwriteWriteBack",
             {TransformMode::OverwriteFile, RunPass::WriteBack, 4 * kGiB, 4 * kGiB, false},
             4,
             "Writing back  100%  4.00 GiB / 4.00 GiB  1.00 GiB/s  0:00 left"},
        Line{"PassJustBegun",
             {TransformMode::CopyToNewFile, RunPass::Transform, 0, 4 * kGiB, true},
             0,
             "  0%  0 B / 4.00 GiB"},
        Line{"EmptyFile", {TransformMode::CopyToNewFile, RunPass::Transform, 0, 0, true}, 1, "100%  0 B / 0 B"},
        // A pipe: no size, so neither percent nor time left.
        Line{"Stream",
             {TransformMode::CopyToNewFile, RunPass::Transform, 3 * kGiB, 3 * kGiB, true, false},
             6,
             "3.00 GiB  512.0 MiB/s"}));

} // namespace
