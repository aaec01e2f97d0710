#pragma once

#include "TransformFile.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>

// The run's dialogs on a console. Every message goes to the error stream, each line prefixed with
// the program's name, and no question is ever answered with Retry, since nobody is there to pick
// another name. Progress is one line redrawn in place on the same stream.
class ConsoleInterface : public RunInterface {
public:
    using Clock = std::chrono::steady_clock;

    struct Settings {
        std::string output;          // the new file of a copy run
        bool standardInput = false;  // the data comes from standard input instead of a file
        bool standardOutput = false; // the result of a copy run goes to standard output
        bool force = false;          // whether an existing output may be replaced
        std::string selectedFile;    // the file that the run reads, and rewrites in overwrite mode
        bool quiet = false;          // neither progress nor the done line
        bool progress = false;       // show progress once the run has lasted kProgressDelay
        std::function<bool()> stopRequested = [] { return false; };
        std::function<Clock::time_point()> now = Clock::now;
    };
    enum class Outcome { Done, Failed, Stopped };

    // A short run shows no progress at all.
    static constexpr Clock::duration kProgressDelay = std::chrono::milliseconds(500);

    ConsoleInterface(Settings settings, std::ostream& errors);

    std::optional<std::string> AskNewFileName() override;
    DialogButton ShowErrorDialog(RunFailure failure, const std::string& message, DialogButtons buttons,
                                 const std::string& systemReason) override;
    void ShowDoneNotice() override;
    std::string OpenDialogFileName() const override;
    bool NewFileMustBeNew() const override;
    bool ReportProgress(const RunProgress& progress) override;
    bool StopRequested() override;
    bool ReadsStandardInput() const override { return settings_.standardInput; }
    bool WritesStandardOutput() const override { return settings_.standardOutput; }
    void RunStopped(const std::string& leftBehind) override;
    void ScratchFileLeft(const std::string& path, const std::string& systemReason) override;

    // Removes the progress line, if one is shown.
    void ClearProgress();
    // How the run ended; Stopped when it ended without a word after being asked to stop.
    Outcome Result() const;
    // After a stop: the incomplete file that the run could not remove, or empty.
    const std::string& LeftBehind() const { return leftBehind_; }

private:
    // Prints a message of one or more lines; reason, if any, ends its first line.
    void Print(const std::string& message, const std::string& reason = "");

    Settings settings_;
    std::ostream& errors_;
    bool done_ = false;
    bool failed_ = false;
    bool stopAsked_ = false;
    std::string leftBehind_;
    Clock::time_point start_;
    Clock::time_point passStart_;
    RunPass pass_ = RunPass::Transform;
    std::size_t shownWidth_ = 0; // the width of the progress line on the screen; 0 while none is
};
