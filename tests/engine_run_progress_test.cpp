#include "TransformFile.h"

#include "engine_file_bytes.h"
#include "engine_scripted_ui.h"
#include "engine_temp_folder.h"
#include "engine_test_system.h"

#include "FileIo.h"
#include "messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const KeyTriple kKey{321, 654, 987};

// A disk slow enough that a pass over a few blocks lasts longer than the reporting interval.
class SlowDisk : public FileIo {
public:
    // Install hands back the FileIo that was active before, and the destructor puts it back, so
    // SlowDisk objects must end in the reverse order of their creation.
    SlowDisk() : previous_(FileIo::Install(this)) {}
    ~SlowDisk() override { FileIo::Install(previous_); }
    ssize_t Read(int fd, void* buffer, std::size_t size) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        return FileIo::Read(fd, buffer, size);
    }
    ssize_t CopyRange(int in, int out, std::size_t size) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        // The cap forces many short copies: 2359301 bytes need at least ten calls, so copying the
        // whole file this way takes 150 ms or more. The caller must accept a count smaller than it
        // asked for.
        return FileIo::CopyRange(in, out, std::min<std::size_t>(size, 256 * 1024));
    }

private:
    FileIo* previous_;
};

class RunProgressTest : public SelectedFileRun {
protected:
    RunProgressTest() : SelectedFileRun("film.mkv", "film.locked", kKey) {}
    void SetUp() override {
        Select(data);
        ui.onProgress = [this](const RunProgress&) {
            times.push_back(Clock::now());
            return true;
        };
    }

    SlowDisk disk;
    std::vector<Clock::time_point> times;
    const Bytes data = RandomBytes(9 * 256 * 1024 + 5);
};

class RunProgressInEachMode : public RunProgressTest, public ::testing::WithParamInterface<TransformMode> {};

TEST_P(RunProgressInEachMode, EachPassCountsFromZeroToTheFileSizeAndReachesItOnce) {
    Run(GetParam());
    ASSERT_EQ(ui.doneNotices, 1);
    const std::vector<RunPass> passes = GetParam() == TransformMode::CopyToNewFile
                                            ? std::vector<RunPass>{RunPass::Transform}
                                            : std::vector<RunPass>{RunPass::Transform, RunPass::WriteBack};
    // The index runs on through both passes, so the reports of a pass must be contiguous and in
    // the expected order. A report left over fails the last check.
    std::size_t i = 0;
    for (const RunPass pass : passes) {
        ASSERT_LT(i, ui.reports.size());
        EXPECT_EQ(ui.reports[i].done, 0u);
        EXPECT_EQ(ui.reports[i].total, data.size());
        int atTheEnd = 0;
        std::uint64_t before = 0;
        const std::size_t first = i;
        for (; i < ui.reports.size() && ui.reports[i].pass == pass; ++i) {
            const RunProgress& report = ui.reports[i];
            EXPECT_EQ(report.mode, GetParam());
            EXPECT_EQ(report.stoppable, pass == RunPass::Transform);
            EXPECT_GE(report.done, before);
            EXPECT_EQ(report.total, data.size());
            before = report.done;
            // Adds 1 for each report at the full size. The file is not empty, so the opening
            // report at 0 is not counted.
            atTheEnd += report.done == data.size();
            // Between the first and the last report, no two come closer than the interval.
            if (i > first + 1 && report.done != data.size()) {
                // The gap between the first two reports is exempt too: with first = 0, the
                // earliest pair compared is reports 1 and 2.
                EXPECT_GE(times[i] - times[i - 1], std::chrono::milliseconds(50));
            }
        }
        EXPECT_EQ(atTheEnd, 1);
        // More than two means at least one report besides the opening one and the one at the full
        // size.
        EXPECT_GT(i - first, 2u) << "a slow pass reports while it runs";
    }
    EXPECT_EQ(i, ui.reports.size());
}

INSTANTIATE_TEST_SUITE_P(Modes, RunProgressInEachMode,
                         ::testing::Values(TransformMode::CopyToNewFile, TransformMode::OverwriteFile));

// A stop asked for at a given report of a given pass.
struct StopPoint {
    const char* name;
    TransformMode mode;
    RunPass pass;
    // True stops at the report with done == 0, false at the first report with done above 0.
    bool atTheStart;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const StopPoint& c, std::ostream* os) {
    *os << c.name;
}

class RunStop : public RunProgressTest, public ::testing::WithParamInterface<StopPoint> {};

TEST_P(RunStop, LeavesExactlyWhatTheModeAndPassPromise) {
    const StopPoint stop = GetParam();
    ui.onProgress = [stop](const RunProgress& p) {
        return !(p.pass == stop.pass && (stop.atTheStart ? p.done == 0 : p.done > 0));
    };
    Run(stop.mode);
    EXPECT_TRUE(ui.dialogs.empty());
    EXPECT_FALSE(Exists(scratch));
    if (stop.pass == RunPass::WriteBack) {
        // The file is already cut short once writing back begins: the pass always completes.
        EXPECT_EQ(ui.doneNotices, 1);
        EXPECT_EQ(ReadBytes(selected), Locked(data, kKey));
        return;
    }
    EXPECT_EQ(ui.doneNotices, 0);
    EXPECT_EQ(ReadBytes(selected), data);
    EXPECT_FALSE(Exists(newFile));
    for (const RunProgress& report : ui.reports)
        EXPECT_EQ(report.pass, RunPass::Transform);
}

INSTANTIATE_TEST_SUITE_P(
    Points, RunStop,
    ::testing::Values(StopPoint{"CopyAtTheStart", TransformMode::CopyToNewFile, RunPass::Transform, true},
                      StopPoint{"CopyMidway", TransformMode::CopyToNewFile, RunPass::Transform, false},
                      StopPoint{"OverwriteFirstPassAtTheStart", TransformMode::OverwriteFile, RunPass::Transform, true},
                      StopPoint{"OverwriteFirstPassMidway", TransformMode::OverwriteFile, RunPass::Transform, false},
                      StopPoint{"OverwriteWritingBack", TransformMode::OverwriteFile, RunPass::WriteBack, false}));

TEST_F(RunProgressTest, StopInCopyModeLeavesAnExistingFileThatWasBeingReplacedAsItWas) {
    WriteBytes(newFile, {1, 2, 3});
    ui.onProgress = [](const RunProgress& p) { return p.done == 0; };
    Run(TransformMode::CopyToNewFile);
    EXPECT_EQ(ReadBytes(newFile), Bytes({1, 2, 3}));
    EXPECT_FALSE(Exists(newFile + kIncompleteSuffix));
    EXPECT_EQ(ReadBytes(selected), data);
}

} // namespace
