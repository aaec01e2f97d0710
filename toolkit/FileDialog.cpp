#include "FileDialog.h"

#include "DesktopWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>

#ifdef Q_OS_WIN
#include "windows/SystemFileDialog.h"
#endif

namespace {
// Qt's matching would hide names without a dot from "*.*", which means every file here. The
// dialog shows the whole entry as its description and filters by the translated patterns.
QString FilterForQt(const QString& filter) {
    static const QRegularExpression entry(QStringLiteral("^.*\\(([^()]*)\\)$"));
    const QRegularExpressionMatch match = entry.match(filter);
    if (!match.hasMatch())
        return filter;
    QStringList patterns = match.captured(1).split(u' ', Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
        if (pattern == QStringLiteral("*.*"))
            pattern = QStringLiteral("*");
    }
    return filter + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

// Centred across the screen by its outer size, a third of the free height above and two thirds below.
void Place(QWidget* dialog) {
    DesktopWindow::PlaceOnScreen(dialog, 3);
}

// Places the dialog again as it is shown: Qt may have changed its size meanwhile.
class PlaceWhenShown : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            Place(static_cast<QWidget*>(watched));
        return false;
    }
};
} // namespace

#ifdef Q_OS_WIN
namespace {
// On the real windows platform the system's own dialog; Qt's dialog elsewhere (the offscreen
// platform of the tests, say), or where the application asks for Qt's dialogs.
bool UsesSystemDialog() {
    return QGuiApplication::platformName() == QStringLiteral("windows") &&
           !QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
}

// "Any File (*.*)": the whole entry is the description, the patterns are those in parentheses.
QString FilterPatterns(const QString& filter) {
    static const QRegularExpression entry(QStringLiteral("^.*\\(([^()]*)\\)$"));
    const QRegularExpressionMatch match = entry.match(filter);
    return match.hasMatch() ? match.captured(1).split(u' ', Qt::SkipEmptyParts).join(u';') : QStringLiteral("*.*");
}
} // namespace
#endif

bool FileDialog::Execute(QWidget* owner) {
#ifdef Q_OS_WIN
    if (UsesSystemDialog()) {
        SystemFileDialog system;
        system.Save = kind_ == Kind::Save;
        system.Title = Title;
        system.FilterDescription = Filter;
        system.FilterPattern = Filter.isEmpty() ? QString() : FilterPatterns(Filter);
        system.FileMustExist = FileMustExist;
        system.PathMustExist = PathMustExist;
        system.OverwritePrompt = OverwritePrompt;
        // The first time the current directory, as for Qt's dialog below; then the name returned last.
        system.StartFolder = FileName.isEmpty() ? QDir::currentPath() : QFileInfo(FileName).absolutePath();
        system.StartName = FileName;
        QString chosen;
        if (!system.Execute(owner, chosen))
            return false;
        Chosen(chosen);
        return true;
    }
#endif
    QFileDialog dialog(owner, Title);
    QFileDialog::Options options = QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails;
    if (kind_ == Kind::Save && !OverwritePrompt)
        options |= QFileDialog::DontConfirmOverwrite;
    dialog.setOptions(options);
    if (kind_ == Kind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    if (!Filter.isEmpty()) {
        dialog.setNameFilter(FilterForQt(Filter));
    }
    if (FileName.isEmpty()) {
        // Qt's dialog would start in the folder that any dialog of the process visited last; a
        // classic one starts in the current directory, where a plain name typed in it then lands.
        dialog.setDirectory(QDir::currentPath());
    } else {
        const QFileInfo last(FileName);
        dialog.setDirectory(last.absolutePath());
        dialog.selectFile(last.absoluteFilePath());
        // Qt's dialog shows the name within its folder; ours show the whole path.
        if (auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            nameBox->setText(last.absoluteFilePath());
    }

    dialog.ensurePolished();
    if (!dialog.testAttribute(Qt::WA_Resized))
        dialog.resize(dialog.sizeHint());
    Place(&dialog);
    PlaceWhenShown placer;
    dialog.installEventFilter(&placer);

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    Chosen(dialog.selectedFiles().constFirst());
    return true;
}

bool FileDialog::Take(const QString& path) {
    const QFileInfo info(path);
    // The dialog never returns a folder; it refuses what its name checks refuse.
    if (path.isEmpty() || info.isDir())
        return false;
    if ((PathMustExist && !info.absoluteDir().exists()) || (FileMustExist && !info.exists()))
        return false;
    Chosen(path);
    return true;
}

void FileDialog::Chosen(const QString& path) {
    const QFileInfo chosen(path);
    FileName = chosen.absoluteFilePath();
    // As the classic dialogs do: the process continues in the chosen file's folder.
    QDir::setCurrent(chosen.absolutePath());
}
