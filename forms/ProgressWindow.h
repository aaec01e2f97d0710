#pragma once

#include "BitButton.h"
#include "Form.h"
#include "TransformFile.h"

#include <QElapsedTimer>

#include <cstdint>

class QLabel;
class QProgressBar;

// The window of a long run: what the run does, how far it has come, and a Cancel button. The main
// window makes one for every run, but it appears only once the run has lasted longer than
// kShowAfterMs, so a short run looks as it always did. The run stays on the window thread: it
// calls Report between its blocks, which handles the window messages that came meanwhile and
// returns at once.
class TProgressWindow : public Form {
    Q_OBJECT
public:
    static constexpr int kShowAfterMs = 500;

    // owner: the window whose run this is; fileName: the name shown for the file being locked or unlocked.
    TProgressWindow(QWidget* owner, const QString& fileName);
    ~TProgressWindow() override;

    QLabel* ActionLabel;
    QLabel* PassLabel;
    QProgressBar* ProgressBar;
    QLabel* BytesLabel;
    QLabel* SpeedLabel;
    BitButton* CancelButton;

    // The run's progress: shows the window when it is due and brings it up to date. False asks the
    // run to stop (the user cancelled a pass that can be stopped).
    bool Report(const RunProgress& progress);
    // Takes the window off the screen (before a message of the run, and at its end).
    void Finish();
    // Whether the user asked the run to stop.
    bool StopRequested() const { return stopRequested_; }
    // The main window is to close after the run: a pass that can be stopped is stopped as by
    // Cancel; while writing back, which cannot be, the window says that the program closes after it.
    void CloseWhenDone();

    // "12.5 MiB", "2.00 GiB": binary units, MiB below one GiB.
    static QString FormatBytes(std::uint64_t bytes);
    // "1008.0 MiB of 1024.0 MiB", "0.50 GiB of 2.00 GiB": both in the unit of the total.
    static QString FormatByteCounts(std::uint64_t done, std::uint64_t total);
    // "1:05", "1:02:03"
    static QString FormatDuration(std::int64_t seconds);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CancelButtonClick(QObject* Sender);
    void Show(const RunProgress& progress);

    QElapsedTimer runClock_; // from the run's first report
    QElapsedTimer passClock_;
    RunPass pass_ = RunPass::Transform;
    bool stoppable_ = true;
    bool stopRequested_ = false;
    bool closeWhenDone_ = false;
};
