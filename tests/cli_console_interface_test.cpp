// The command line's side of a run, driven as the run drives it: messages, the output file,
// progress and the wish to stop.
#include "ConsoleInterface.h"
#include "PathNames.h"
#include "engine_file_bytes.h"
#include "engine_temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

// A console whose clock the test moves by hand.
class Console : public ::testing::Test {
protected:
    // The clock and the stop wish always come from the fixture, whatever the caller put in those
    // two settings. The lambdas read the fields at each call, so a test can change now or stop
    // after the console is made. The console must not outlive the fixture, whose errors stream it
    // writes to.
    ConsoleInterface Make(ConsoleInterface::Settings settings = {}) {
        settings.now = [this] { return now; };
        settings.stopRequested = [this] { return stop; };
        return ConsoleInterface(std::move(settings), errors);
    }
    static RunProgress Copy(std::uint64_t done, std::uint64_t total) {
        return {TransformMode::CopyToNewFile, RunPass::Transform, done, total, true};
    }
    std::ostringstream errors;
    // Starts at the clock's epoch; tests only ever move it forward, by adding to it.
    ConsoleInterface::Clock::time_point now{};
    bool stop = false;
};

// One call of ShowErrorDialog and the exact text it must leave on the error stream. An empty
// reason means that none is given, and then no parentheses are printed.
struct Message {
    const char* name;
    const char* message;
    const char* reason;
    const char* printed;
};

// GoogleTest finds this by the argument's type, so it has to stay in the namespace of Message;
// without it a failing case would be shown as raw bytes.
void PrintTo(const Message& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface rather than TestWithParam, because Console already derives from Test and a
// second Test base would be ambiguous.
class ConsoleMessage : public Console, public ::testing::WithParamInterface<Message> {};

TEST_P(ConsoleMessage, KeepsTheTextAndPrefixesEachLine) {
    ConsoleInterface console = Make();
    console.ShowErrorDialog(RunFailure::Aborted, GetParam().message, ButtonSet(DialogButton::OK), GetParam().reason);
    EXPECT_EQ(errors.str(), GetParam().printed);
    EXPECT_EQ(console.Result(), ConsoleInterface::Outcome::Failed);
}

// The reason belongs to the first line only, set before its line break, while the prefix is
// repeated on each line of the message.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConsoleMessage,
    ::testing::Values(Message{"NoReason", "Cannot Open File: /tmp", "", "tumblet-cli: Cannot Open File: /tmp\n"},
                      Message{"Reason", "Cannot Open File: /tmp", "Is a directory",
                              "tumblet-cli: Cannot Open File: /tmp (Is a directory)\n"},
                      Message{"TwoLinesReasonOnTheFirst",
                              "File Error - Process Aborted\nThe complete result is kept in: /d/x",
                              "No space left on device",
                              "tumblet-cli: File Error - Process Aborted (No space left on device)\n"
                              "tumblet-cli: The complete result is kept in: /d/x\n"},
                      Message{"TwoLinesNoReason", "File Error - Process Aborted\nThe complete result is kept in: /d/x",
                              "",
                              "tumblet-cli: File Error - Process Aborted\n"
                              "tumblet-cli: The complete result is kept in: /d/x\n"}));

TEST_F(Console, NeverAnswersRetry) {
    ConsoleInterface console = Make();
    EXPECT_EQ(console.ShowErrorDialog(RunFailure::DifferentName, "m", DialogButton::Retry | DialogButton::Cancel, ""),
              DialogButton::Cancel);
    EXPECT_EQ(console.ShowErrorDialog(RunFailure::CannotOpen, "m", ButtonSet(DialogButton::Cancel), ""),
              DialogButton::Cancel);
    EXPECT_EQ(console.ShowErrorDialog(RunFailure::CannotWrite, "m", ButtonSet(DialogButton::OK), ""), DialogButton::OK);
}

// The scratch file's folder is the current directory, which the window's text does not name; the
// other texts, in the table above, keep to the window's.
TEST_F(Console, TemporaryFileErrorNamesTheCurrentFolder) {
    TempFolder folder; // the current directory while it lives
    const std::string current = CurrentFolder();
    ASSERT_GE(current.size(), folder.Path().filename().u8string().size());
    EXPECT_EQ(current.substr(current.size() - folder.Path().filename().u8string().size()),
              folder.Path().filename().u8string());
    ConsoleInterface console = Make();
    console.ShowErrorDialog(RunFailure::TemporaryFile, "Error Writing to Temporary File", ButtonSet(DialogButton::OK),
                            "Permission denied");
    EXPECT_EQ(errors.str(), "tumblet-cli: Error Writing to Temporary File in " + current + " (Permission denied)\n");
}

// The folder follows from what failed, whatever the message says.
TEST_F(Console, OnlyTheTemporaryFileFailureNamesTheCurrentFolder) {
    const RunFailure others[] = {RunFailure::CannotOpen,  RunFailure::InUse,         RunFailure::CannotRead,
                                 RunFailure::CannotWrite, RunFailure::DifferentName, RunFailure::Aborted};
    for (const RunFailure failure : others) {
        std::ostringstream printed;
        ConsoleInterface console(ConsoleInterface::Settings{}, printed);
        console.ShowErrorDialog(failure, "Error Writing to Temporary File", ButtonSet(DialogButton::OK), "");
        EXPECT_EQ(printed.str(), "tumblet-cli: Error Writing to Temporary File\n") << static_cast<int>(failure);
    }
}

TEST_F(Console, DoneGoesToTheErrorStreamUnlessQuiet) {
    ConsoleInterface console = Make();
    console.ShowDoneNotice();
    EXPECT_EQ(errors.str(), "tumblet-cli: Done\n");
    EXPECT_EQ(console.Result(), ConsoleInterface::Outcome::Done);
    ConsoleInterface::Settings settings;
    settings.quiet = true;
    ConsoleInterface quiet = Make(settings);
    // Both consoles write to the same stream, so the first one's text has to go before the quiet
    // one is checked.
    errors.str("");
    quiet.ShowDoneNotice();
    EXPECT_EQ(errors.str(), "");
    // Quiet drops the text but not the outcome.
    EXPECT_EQ(quiet.Result(), ConsoleInterface::Outcome::Done);
}

TEST_F(Console, ProgressWaitsHalfASecondThenRedrawsOneLineAndIsClearedBeforeDone) {
    ConsoleInterface::Settings settings;
    settings.progress = true;
    ConsoleInterface console = Make(settings);
    EXPECT_TRUE(console.ReportProgress(Copy(0, 4 << 20)));
    now += 400ms;
    EXPECT_TRUE(console.ReportProgress(Copy(1 << 20, 4 << 20)));
    EXPECT_EQ(errors.str(), "") << "a short run shows no progress";
    // Half a second has now passed: 2 MiB in 0.5 s is 4.0 MiB/s, and the 2 MiB left need another
    // 0.5 s, which is rounded up to 0:01.
    now += 100ms;
    EXPECT_TRUE(console.ReportProgress(Copy(2 << 20, 4 << 20)));
    EXPECT_EQ(errors.str(), "\r 50%  2.0 MiB / 4.0 MiB  4.0 MiB/s  0:01 left");
    errors.str("");
    // After one second 4 MiB are done, so the speed is still 4.0 MiB/s and no time is left.
    now += 500ms;
    EXPECT_TRUE(console.ReportProgress(Copy(4 << 20, 4 << 20)));
    EXPECT_EQ(errors.str(), "\r100%  4.0 MiB / 4.0 MiB  4.0 MiB/s  0:00 left");
    errors.str("");
    console.ShowDoneNotice();
    // The progress line is 45 characters long. As many blanks wipe it, and the second carriage
    // return puts the message at the start of the line.
    EXPECT_EQ(errors.str(), "\r" + std::string(45, ' ') + "\rtumblet-cli: Done\n");
}

TEST_F(Console, ShorterProgressLineCoversTheLongerOneBefore) {
    ConsoleInterface::Settings settings;
    settings.progress = true;
    ConsoleInterface console = Make(settings);
    now += 1s;
    console.ReportProgress(Copy(2000, 4000));
    // Less one for the leading carriage return. A next line with a shorter text must be filled up
    // to this length, or the tail of the old one would stay on the screen.
    const std::size_t longer = errors.str().size() - 1;
    errors.str("");
    console.ReportProgress({TransformMode::CopyToNewFile, RunPass::Transform, 0, 4000, true});
    EXPECT_EQ(errors.str().size() - 1, longer) << errors.str();
}

TEST_F(Console, NoProgressWhenNotAskedForOrQuiet) {
    // The first turn asks for no progress; the second asks for it together with quiet, which must
    // win.
    for (const bool quiet : {false, true}) {
        ConsoleInterface::Settings settings;
        settings.progress = quiet;
        settings.quiet = quiet;
        ConsoleInterface console = Make(settings);
        now += 10s;
        console.ReportProgress(Copy(1, 2));
        // With no line drawn there is nothing to wipe, so even the blanks and carriage returns
        // must not appear.
        console.ClearProgress();
        EXPECT_EQ(errors.str(), "");
    }
}

// The answer of ReportProgress is what tells the run to go on or stop. It stays false while the
// wish lasts, even for a report with all bytes done, and the outcome is Stopped without any dialog
// having been shown.
TEST_F(Console, AWishToStopIsPassedOnAndTheRunCountsAsStopped) {
    ConsoleInterface console = Make();
    EXPECT_TRUE(console.ReportProgress(Copy(0, 10)));
    stop = true;
    EXPECT_FALSE(console.ReportProgress(Copy(5, 10)));
    EXPECT_FALSE(console.ReportProgress(Copy(10, 10)));
    EXPECT_EQ(console.Result(), ConsoleInterface::Outcome::Stopped);
}

class ConsoleOutput : public Console {
protected:
    void SetUp() override {
        source = folder / "source";
#ifdef _WIN32
        WriteBytes(source, {});
#else
        // The umask may take bits away from the mode given to open, so chmod then sets 0640
        // exactly.
        const int fd = ::open(source.c_str(), O_WRONLY | O_CREAT, 0640);
        ::close(fd);
        ::chmod(source.c_str(), 0640);
#endif
    }
    TempFolder folder;
    std::string source;
};

TEST_F(ConsoleOutput, FreeNameIsGivenToTheRunToCreateExclusivelyUnlessForced) {
    ConsoleInterface::Settings settings;
    settings.output = folder / "out";
    settings.selectedFile = source;
    ConsoleInterface console = Make(settings);
    EXPECT_EQ(console.AskNewFileName(), folder / "out");
    // The name was free when asked for, but a file could still appear before the run creates its
    // own. Exclusive creation makes that case fail instead of overwriting the newcomer.
    EXPECT_TRUE(console.NewFileMustBeNew());
    EXPECT_FALSE(std::filesystem::exists(folder / "out")) << "the run makes the file, not the question";
    settings.force = true;
    EXPECT_FALSE(Make(settings).NewFileMustBeNew());
}

TEST_F(ConsoleOutput, TakenNameIsRefusedWithoutForceAndGivenWithIt) {
#ifdef _WIN32
    WriteBytes(folder / "out", {1}); // Wine makes no symbolic links: a file takes the name
#else
    // A link to a missing target: a check that follows links would call the name free, so the
    // console has to notice the link itself.
    ASSERT_EQ(::symlink("nowhere", (folder / "out").c_str()), 0);
#endif
    ConsoleInterface::Settings settings;
    settings.output = folder / "out";
    settings.selectedFile = source;
    ConsoleInterface console = Make(settings);
    EXPECT_EQ(console.AskNewFileName(), std::nullopt);
    EXPECT_EQ(errors.str(), "tumblet-cli: " + (folder / "out") + " already exists; use --force to replace it\n");
    // The refusal alone makes the run count as failed; no error dialog is needed for that.
    EXPECT_EQ(console.Result(), ConsoleInterface::Outcome::Failed);
    settings.force = true;
    EXPECT_EQ(Make(settings).AskNewFileName(), folder / "out");
    EXPECT_FALSE(std::filesystem::exists(folder / "nowhere")) << "nothing is made through the link";
}

} // namespace
