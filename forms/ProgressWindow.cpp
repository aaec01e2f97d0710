#include "ProgressWindow.h"

#include "FileSystemNames.h"
#include "Guard.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kClientWidth = 392;
constexpr int kClientHeight = 152;
constexpr int kMargin = 12;
constexpr int kBarSteps = 1000;
// Below this, a pass has not run long enough for its speed to mean anything.
constexpr qint64 kSpeedAfterMs = 250;

QLabel* NewLabel(QWidget* parent, const char* name, int top) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(kMargin, top, kClientWidth - 2 * kMargin, 16);
    return label;
}

} // namespace

TProgressWindow::TProgressWindow(QWidget* owner, const QString& fileName) : Form(owner) {
    SetCaption(QStringLiteral("Tumblet"));
    SetClientSize(kClientWidth, kClientHeight);
    SetPosition(FormPosition::ScreenCenter);
    SetBorderStyle(BorderStyle::Dialog);

    QWidget* client = ClientArea();
    ActionLabel = NewLabel(client, "ActionLabel", 12);
    const QString action = QStringLiteral("Locking or unlocking: ") + fileName;
    ActionLabel->setText(ActionLabel->fontMetrics().elidedText(action, Qt::ElideMiddle, ActionLabel->width()));
    ActionLabel->setToolTip(action);
    PassLabel = NewLabel(client, "PassLabel", 32);

    ProgressBar = new QProgressBar(client);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(kMargin, 54, kClientWidth - 2 * kMargin, 18);
    ProgressBar->setRange(0, kBarSteps);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);
    ProgressBar->setAccessibleName(QStringLiteral("Progress"));

    BytesLabel = NewLabel(client, "BytesLabel", 80);
    SpeedLabel = NewLabel(client, "SpeedLabel", 98);

    CancelButton = new BitButton(client);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->SetKind(BitButtonKind::Cancel);
    CancelButton->SetModalResult(ModalResult::None); // it asks the run to stop; the run ends the display
    CancelButton->setGeometry((kClientWidth - 75) / 2, 118, 75, 25);
    CancelButton->setFocusPolicy(Qt::StrongFocus);
    SetCancelButton(CancelButton);
    connect(CancelButton, &QPushButton::clicked, this, Guarded([this] { CancelButtonClick(CancelButton); }));
}

TProgressWindow::~TProgressWindow() {
    EndModal();
}

bool TProgressWindow::Report(const RunProgress& progress) {
    if (!runClock_.isValid())
        runClock_.start();
    if (!passClock_.isValid() || progress.pass != pass_) {
        pass_ = progress.pass;
        passClock_.start();
    }
    stoppable_ = progress.stoppable;
    // A run that is about to end needs no window.
    if (!IsModal() && !stopRequested_ && runClock_.elapsed() > kShowAfterMs && progress.done < progress.total)
        BeginModal();
    if (IsModal())
        Show(progress);
    // The messages that came meanwhile: repaints, moves and, once the window is up, its own input.
    // Before that the user's input waits, so that no handler of the main window runs in the middle
    // of the run. Nothing here waits for more to come.
    QCoreApplication::processEvents(IsModal() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    return !(stopRequested_ && progress.stoppable);
}

void TProgressWindow::Finish() {
    EndModal();
}

void TProgressWindow::Show(const RunProgress& progress) {
    QString pass;
    if (progress.mode == TransformMode::CopyToNewFile) {
        const QString target = QFileInfo(FromFileSystem(TargetFileName)).fileName();
        pass = PassLabel->fontMetrics().elidedText(QStringLiteral("Writing the new file: ") + target, Qt::ElideMiddle,
                                                   PassLabel->width());
    } else if (progress.pass == RunPass::Transform) {
        pass = QStringLiteral("Writing the temporary file");
    } else {
        pass = closeWhenDone_ ? QStringLiteral("Writing back - cannot be stopped; Tumblet closes when it is done")
                              : QStringLiteral("Writing back - cannot be stopped");
    }
    if (PassLabel->text() != pass)
        PassLabel->setText(pass);
    CancelButton->setEnabled(progress.stoppable && !stopRequested_);

    const std::uint64_t total = progress.total;
    const std::uint64_t done = std::min(progress.done, total);
    ProgressBar->setValue(total == 0 ? kBarSteps : static_cast<int>(done * kBarSteps / total));
    BytesLabel->setText(FormatByteCounts(done, total));

    const qint64 elapsed = passClock_.elapsed();
    if (done == 0 || elapsed < kSpeedAfterMs) {
        SpeedLabel->clear();
        return;
    }
    const double perSecond = static_cast<double>(done) * 1000.0 / static_cast<double>(elapsed);
    const auto left = static_cast<std::int64_t>(std::ceil(static_cast<double>(total - done) / perSecond));
    SpeedLabel->setText(FormatBytes(static_cast<std::uint64_t>(perSecond)) + QStringLiteral("/s, ") +
                        FormatDuration(left) + QStringLiteral(" left"));
}

void TProgressWindow::CloseWhenDone() {
    closeWhenDone_ = true;
    CancelButtonClick(this);
}

void TProgressWindow::CancelButtonClick(QObject*) {
    // Writing back cannot be stopped: the selected file would be left cut short.
    if (!stoppable_ || stopRequested_)
        return;
    stopRequested_ = true;
    CancelButton->setEnabled(false);
}

void TProgressWindow::closeEvent(QCloseEvent* event) {
    // The close box and Alt+F4 cancel, as the button does; the run itself ends the display.
    event->ignore();
    RunGuarded([this] { CancelButtonClick(this); });
}

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kGiB = 1024.0 * kMiB;

// A number of bytes in MiB with one decimal or in GiB with two, without group separators.
QString InUnit(std::uint64_t bytes, bool gib) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    if (gib)
        return locale.toString(static_cast<double>(bytes) / kGiB, 'f', 2) + QStringLiteral(" GiB");
    return locale.toString(static_cast<double>(bytes) / kMiB, 'f', 1) + QStringLiteral(" MiB");
}

} // namespace

QString TProgressWindow::FormatBytes(std::uint64_t bytes) {
    return InUnit(bytes, static_cast<double>(bytes) >= kGiB);
}

QString TProgressWindow::FormatByteCounts(std::uint64_t done, std::uint64_t total) {
    const bool gib = static_cast<double>(total) >= kGiB;
    return InUnit(done, gib) + QStringLiteral(" of ") + InUnit(total, gib);
}

QString TProgressWindow::FormatDuration(std::int64_t seconds) {
    if (seconds < 0)
        seconds = 0;
    const std::int64_t hours = seconds / 3600;
    const std::int64_t minutes = seconds / 60 % 60;
    const QString rest = QStringLiteral("%1:%2").arg(minutes).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (hours == 0)
        return rest;
    return QStringLiteral("%1:%2").arg(hours).arg(rest.rightJustified(5, QLatin1Char('0')));
}
