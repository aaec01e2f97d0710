/*
 * Runs FileDialog against real files in a temporary folder and plays the user's part in the dialog
 * it opens. Execute blocks until the dialog closes, so each test first hands its answers to a
 * ModalAnswers object, whose lambdas then run while the dialog is up. They inspect the inner
 * QFileDialog through its child widgets, type a name or reject, and leave what they saw in local
 * variables for checks after Execute. A successful Execute also moves the process's current
 * directory, which is why init sets it back before each slot.
 */
#include "FileDialog.h"
#include "ModalAnswers.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace {
// A failed open is recorded as a test failure but returns only from this helper; the calling slot
// goes on. The file is closed, and its byte written, when the QFile goes out of scope.
void Touch(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Replaces the whole text, so a preset name doesn't mix with the typed one, then confirms with
// Return. If the dialog answers with a message box, keyClick comes back only after that box is
// closed. The child is found by the object name that Qt's own, non-native dialog gives its name
// box.
void TypeName(QWidget* dialog, const QString& name) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit != nullptr);
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
}
} // namespace

class FileDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each slot. Without the reset, a slot would start in whatever folder the previous
    // one's Execute had made current.
    void init() {
        QVERIFY(folder_.isValid());
        QDir::setCurrent(QDir::tempPath());
    }

    void OpenDialogIsSetUpAndReturnsFullPathOfExistingFile() {
        const QString path = folder_.filePath(QStringLiteral("README"));
        Touch(path);
        FileDialog open(FileDialog::Kind::Open);
        open.Title = QStringLiteral("Select File");
        open.Filter = QStringLiteral("Any File (*.*)");
        open.FileMustExist = true;
        open.PathMustExist = true;

        QFileDialog* seen = nullptr;
        QString filterShown;
        ModalAnswers answers{[&](QWidget* modal) {
            seen = qobject_cast<QFileDialog*>(modal);
            QVERIFY(seen != nullptr);
            QCOMPARE(seen->windowTitle(), QStringLiteral("Select File"));
            // Read while the dialog is open, because its widgets may be gone once Execute returns.
            filterShown = seen->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
            QCOMPARE(seen->fileMode(), QFileDialog::ExistingFile);
            QCOMPARE(seen->acceptMode(), QFileDialog::AcceptOpen);
            QVERIFY(seen->testOption(QFileDialog::DontUseNativeDialog));
            QVERIFY(!seen->testOption(QFileDialog::ReadOnly));
            // With no default suffix a name such as README comes back without an added extension.
            QVERIFY(seen->defaultSuffix().isEmpty());
            seen->setDirectory(folder_.path());
            TypeName(seen, QStringLiteral("README"));
        }};
        QVERIFY(open.Execute());
        // Zero unused answers proves that the dialog did open and that the checks inside the
        // lambda were reached.
        QCOMPARE(answers.Unused(), 0);
        QCOMPARE(filterShown, QStringLiteral("Any File (*.*)"));
        QCOMPARE(open.FileName, QFileInfo(path).absoluteFilePath());
        // The folder of the chosen file becomes the process's current directory, so relative paths
        // used afterwards resolve there.
        QCOMPARE(QDir::currentPath(), QFileInfo(path).absolutePath());
    }

    void OpenDialogStartsFromTheLastNameAsAFullPath() {
        QVERIFY(QDir(folder_.path()).mkpath(QStringLiteral("start")));
        const QString folder = folder_.filePath(QStringLiteral("start"));
        const QString path = folder + QStringLiteral("/a.txt");
        Touch(path);
        // With a second file in the folder, the selection awaited below has to be the right row
        // and not merely the only one.
        Touch(folder + QStringLiteral("/b.txt"));
        FileDialog open(FileDialog::Kind::Open);
        open.FileMustExist = true;
        open.PathMustExist = true;
        open.FileName = path;
        QString shownAtOnce;
        QString shownOnceSelected;
        QString folderShown;
        ModalAnswers answers{[&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // Taken before the event loop turns again, so this is the name as first shown, ahead
            // of any change made when the folder has been read.
            shownAtOnce = edit->text();
            folderShown = QDir(dialog->directory()).absolutePath();
            // Once the folder is read the dialog selects the file in its list; the name box must
            // keep the full path.
            auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
            // True once exactly one row is selected and it is a.txt. The list fills in the
            // background, so this has to be polled.
            const auto selected = [list] {
                const QModelIndexList rows = list->selectionModel()->selectedRows();
                return rows.size() == 1 && rows.first().data().toString() == QStringLiteral("a.txt");
            };
            // If the wait times out, shownOnceSelected stays empty and the comparison after
            // Execute fails.
            if (QTest::qWaitFor(selected))
                shownOnceSelected = edit->text();
            // Return is pressed on the untouched text, so the result shows that the preset full
            // path is accepted as it stands.
            QTest::keyClick(edit, Qt::Key_Return);
        }};
        QVERIFY(open.Execute());
        QCOMPARE(shownAtOnce, path);
        QCOMPARE(shownOnceSelected, path);
        QCOMPARE(folderShown, folder);
        QCOMPARE(open.FileName, path);
    }

    // A dialog that has returned no name yet starts in the current directory, whatever folder
    // another dialog of the process visited last; a plain name typed there lands in it.
    void FirstDialogStartsInTheCurrentDirectory_data() {
        QTest::addColumn<bool>("save");
        QTest::newRow("open") << false;
        QTest::newRow("save") << true;
    }
    void FirstDialogStartsInTheCurrentDirectory() {
        QFETCH(bool, save);
        const QDir root(folder_.path());
        QVERIFY(root.mkpath(QStringLiteral("visited")) && root.mkpath(QStringLiteral("current")));
        const QString visited = root.filePath(QStringLiteral("visited"));
        const QString current = root.filePath(QStringLiteral("current"));
        Touch(visited + QStringLiteral("/seen.txt"));
        Touch(current + QStringLiteral("/here.txt"));
        // Qt remembers the folder of this answer for every later dialog of the process.
        FileDialog elsewhere(FileDialog::Kind::Open);
        // This answer is used up by the first Execute; the dialog under test is served by the
        // second ModalAnswers below.
        ModalAnswers first{[&](QWidget* modal) { TypeName(modal, visited + QStringLiteral("/seen.txt")); }};
        QVERIFY(elsewhere.Execute());
        // Has to follow the first Execute, which makes the visited folder current itself. Now the
        // remembered folder and the current one differ, and the test can tell which of them the
        // dialog starts in.
        QDir::setCurrent(current);

        // FileName is left empty, which is the case under test: no earlier name exists to take a
        // folder from.
        FileDialog dialog(save ? FileDialog::Kind::Save : FileDialog::Kind::Open);
        QString folderShown;
        ModalAnswers answers{[&](QWidget* modal) {
            auto* shown = qobject_cast<QFileDialog*>(modal);
            QVERIFY(shown != nullptr);
            folderShown = QDir(shown->directory()).absolutePath();
            // A name without a folder is resolved against the one shown. here.txt exists for the
            // open run, while new.bin is a new name for the save run.
            TypeName(shown, save ? QStringLiteral("new.bin") : QStringLiteral("here.txt"));
        }};
        QVERIFY(dialog.Execute());
        QCOMPARE(folderShown, current);
        QCOMPARE(dialog.FileName, current + (save ? QStringLiteral("/new.bin") : QStringLiteral("/here.txt")));
    }

    // Taken literally, *.* demands a dot and would hide "plain"; in this dialog it has to let
    // every name through.
    void AnyFilePatternMatchesNamesWithoutDot() {
        Touch(folder_.filePath(QStringLiteral("plain")));
        Touch(folder_.filePath(QStringLiteral("dotted.txt")));
        FileDialog open(FileDialog::Kind::Open);
        open.Filter = QStringLiteral("Any File (*.*)");
        // The start name takes the dialog to the temporary folder, so its model reads that folder
        // and the lookup below finds rows.
        open.FileName = folder_.filePath(QStringLiteral("dotted.txt"));
        QStringList listed;
        ModalAnswers answers{[&](QWidget* modal) {
            auto* model = modal->findChild<QFileSystemModel*>();
            QVERIFY(model != nullptr);
            // Collects the rows that the model holds for the folder at the moment of the call, so
            // it must be called again as the reading goes on.
            auto names = [&] {
                QStringList found;
                const QModelIndex root = model->index(folder_.path());
                for (int row = 0; row < model->rowCount(root); ++row)
                    found << model->index(row, 0, root).data().toString();
                return found;
            };
            // The folder is read in the background; a name hidden by the filter never turns up.
            QTRY_VERIFY(names().contains(QStringLiteral("plain")) && names().contains(QStringLiteral("dotted.txt")));
            listed = names();
            static_cast<QDialog*>(modal)->reject();
        }};
        // Rejecting makes Execute return false; the listing gathered before that is what counts.
        QVERIFY(!open.Execute());
        QVERIFY(listed.contains(QStringLiteral("plain")));
    }

    void OpenDialogRefusesMissingFileAndStaysOpen() {
        FileDialog open(FileDialog::Kind::Open);
        open.FileMustExist = true;
        open.FileName = folder_.filePath(QStringLiteral("start"));
        bool warned = false;
        bool stillOpen = false;
        // Becomes null if the dialog is destroyed, so the visibility check after TypeName can't
        // touch a dead object.
        QPointer<QWidget> dialog;
        // The answers are used in the order of opening, and here they nest: the first types the
        // missing name, the warning then opens inside TypeName and gets the second answer, and
        // only after that does the first go on to look whether the dialog is still visible.
        ModalAnswers answers{[&](QWidget* modal) {
                                 dialog = modal;
                                 TypeName(modal, folder_.filePath(QStringLiteral("missing")));
                                 stillOpen = dialog != nullptr && dialog->isVisible();
                                 // The refused name leaves the dialog open, so it has to be
                                 // rejected here for Execute to return, with false.
                                 static_cast<QDialog*>(modal)->reject();
                             },
                             [&](QWidget* modal) {
                                 warned = qobject_cast<QMessageBox*>(modal) != nullptr;
                                 static_cast<QDialog*>(modal)->accept();
                             }};
        QVERIFY(!open.Execute());
        QVERIFY(warned);
        QVERIFY(stillOpen);
    }

    void SaveDialogAsksBeforeReplacingAndReturnsAfterNo() {
        const QString path = folder_.filePath(QStringLiteral("existing.txt"));
        Touch(path);
        FileDialog save(FileDialog::Kind::Save);
        save.Title = QStringLiteral("Save to New File");
        save.Filter = QStringLiteral("Any Files (*.*)");
        save.OverwritePrompt = true;
        save.FileName = folder_.filePath(QStringLiteral("earlier.txt"));
        QString startName;
        bool asked = false;
        bool backInDialog = false;
        // Nested as in the missing file test: TypeName triggers the question, the second lambda
        // answers No, and the first then finds the dialog still open and rejects it.
        ModalAnswers answers{[&](QWidget* modal) {
                                 auto* dialog = qobject_cast<QFileDialog*>(modal);
                                 QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
                                 QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
                                 QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
                                 QCOMPARE(QDir(dialog->directory()).absolutePath(),
                                          QDir(folder_.path()).absolutePath());
                                 // Must be read before TypeName overwrites the box.
                                 startName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
                                 TypeName(dialog, path);
                                 backInDialog = dialog->isVisible();
                                 dialog->reject();
                             },
                             [&](QWidget* modal) {
                                 auto* box = qobject_cast<QMessageBox*>(modal);
                                 asked = box != nullptr;
                                 box->button(QMessageBox::No)->click();
                             }};
        QVERIFY(!save.Execute());
        QCOMPARE(startName, folder_.filePath(QStringLiteral("earlier.txt")));
        QVERIFY(asked);
        QVERIFY(backInDialog);
    }

    void SaveDialogReturnsNameAsTyped() {
        FileDialog save(FileDialog::Kind::Save);
        save.Filter = QStringLiteral("Any Files (*.*)");
        save.OverwritePrompt = true;
        // No slot creates this file, so the overwrite question doesn't come up and one answer is
        // enough. The name must come back without an extension taken from the filter.
        const QString path = folder_.filePath(QStringLiteral("result"));
        ModalAnswers answers{[&](QWidget* modal) { TypeName(modal, path); }};
        QVERIFY(save.Execute());
        QCOMPARE(save.FileName, QFileInfo(path).absoluteFilePath());
        QCOMPARE(QDir::currentPath(), QFileInfo(path).absolutePath());
    }

    void DialogStandsAThirdOfFreeHeightFromTop() {
        FileDialog open(FileDialog::Kind::Open);
        QRect frame;
        ModalAnswers answers{[&](QWidget* modal) {
            // The frame's geometry includes the window's border and title bar, and it is taken
            // while the dialog is on screen.
            frame = modal->frameGeometry();
            static_cast<QDialog*>(modal)->reject();
        }};
        open.Execute();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(frame.left(), (screen.width() - frame.width()) / 2);
        // A third of the free height lies above the dialog and two thirds below. On a screen 600
        // high, a frame of 300 has its top at (600 - 300) / 3 = 100; across, the free width is
        // halved.
        QCOMPARE(frame.top(), (screen.height() - frame.height()) / 3);
    }

private:
    // Shared by all slots and removed with its contents when the test object is destroyed. Files
    // from earlier slots are still there in later ones, so a test that needs a name to be absent
    // must pick one that no other slot creates.
    QTemporaryDir folder_;
};

QTEST_MAIN(FileDialogTest)
#include "toolkit_filedialog_test.moc"
