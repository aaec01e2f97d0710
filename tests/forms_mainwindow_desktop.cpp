// The main window as a desktop sees it: the mouse buttons that its key fields answer, files dropped
// on it, what assistive technology reads from it, and the font it is laid out in.

#include "Application.h"
#include "ModalAnswers.h"
#include "SpinButton.h"
#include "TumbletHelp.h"
#include "TumbletLicense.h"
#include "Tumbletcode.h"
#include "forms_fixture.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

class MainWindowDesktopTest : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object and removes the folder with its contents at the end, so no
    // test deletes its own files.
    QTemporaryDir dir_;

    // Only builds the full path and creates nothing, which the "missing file" row relies on.
    QString PathOf(const QString& name) const { return dir_.filePath(name); }

    // Stage C with the focus in Key2: a file chosen, a digit typed into Key1, then Tab.
    void StageCWithFocusInKey2() {
        const QString path = PathOf("keys.bin");
        WriteAll(path, "abc");
        ChooseFile(path);
        // The digit is added to the 100 already in the field, giving a four-digit number above the
        // maximum of 999. The stepping tests build on that.
        QTest::keyClick(Form1->Key1->Editor(), Qt::Key_5);
        QTest::keyClick(Focus(), Qt::Key_Tab);
        // QCOMPARE needs the same type on both sides, hence the cast to QWidget*.
        QCOMPARE(Focus(), static_cast<QWidget*>(Form1->Key2->Editor()));
        QCOMPARE(Stage(), QLatin1Char('C'));
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }

    void init() {
        Form1->ResetSession();
        QDir::setCurrent(dir_.path());
    }

    void onlyTheLeftButtonOperatesTheStepButtons_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("up");
        // The cast to int is needed because the streamed value must have exactly the type of its
        // column.
        QTest::newRow("right on up") << int(Qt::RightButton) << true;
        QTest::newRow("right on down") << int(Qt::RightButton) << false;
        QTest::newRow("middle on up") << int(Qt::MiddleButton) << true;
        QTest::newRow("middle on down") << int(Qt::MiddleButton) << false;
    }
    void onlyTheLeftButtonOperatesTheStepButtons() {
        QFETCH(int, button);
        QFETCH(bool, up);
        StageCWithFocusInKey2();
        // Key1's button is clicked while Key2 has the focus, so a wrongly accepted click would
        // show in three places: the stage, the focus and Key1's number.
        SpinButton* step = up ? Form1->Key1->UpButton() : Form1->Key1->DownButton();
        const QString before = Form1->Key1->Text();
        QTest::mouseClick(step, Qt::MouseButton(button), {}, QPoint(7, 4));
        // Key2 was not left (which would open Key3), and Key1 neither took the focus nor stepped.
        QCOMPARE(Stage(), QLatin1Char('C'));
        QCOMPARE(Focus(), static_cast<QWidget*>(Form1->Key2->Editor()));
        QCOMPARE(Form1->Key1->Text(), before);
    }

    void theLeftButtonStepsAndLeavesTheOtherField() {
        StageCWithFocusInKey2();
        // The counterpart of the previous test: the same starting point and the same spot, with
        // only the mouse button changed.
        QTest::mouseClick(Form1->Key1->DownButton(), Qt::LeftButton, {}, QPoint(7, 4));
        QCOMPARE(Focus(), static_cast<QWidget*>(Form1->Key1->Editor()));
        QCOMPARE(Stage(), QLatin1Char('D'));                  // Key2Exit ran
        // Typing may pass the maximum but a step may not: the four-digit number less one is still
        // above 999, so it is brought down to 999.
        QCOMPARE(Form1->Key1->Text(), QStringLiteral("999")); // 100 and a typed digit, stepped down
    }

    void secondSelectFileDialogShowsTheFirstChoiceAsAFullPath() {
        const QString path = PathOf("a.txt");
        WriteAll(path, "abc");
        ChooseFile(path);
        QTest::mouseClick(Form1->CancelButton, Qt::LeftButton);
        QCOMPARE(Stage(), QLatin1Char('A'));
        // Declared outside the callback because the dialog's contents have to be compared after it
        // has closed.
        QString nameShown;
        QString folderShown;
        ModalAnswers answers;
        // Queued before the click, since the click does not return until the dialog is closed.
        answers.Then([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            // fileNameEdit is the object name of the name box in Qt's own file dialog. A native
            // dialog has no such child, so this test needs the Qt one.
            nameShown = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            folderShown = QDir(dialog->directory()).absolutePath();
            // Rejecting leaves no new choice, which is why the window must still be in stage A at
            // the end.
            dialog->reject();
        });
        QCOMPARE(answers.Run([] { QTest::mouseClick(Form1->SelectFileButton, Qt::LeftButton); }), 0);
        QCOMPARE(nameShown, path);
        QCOMPARE(folderShown, dir_.path());
        QCOMPARE(Stage(), QLatin1Char('A'));
    }
};

int main(int argc, char** argv) {
    Application application(argc, argv);
    application.Initialize();
    application.SetTitle(QStringLiteral("Tumblet"));
    application.CreateForm(Form1);
    application.CreateForm(HelpForm);
    application.CreateForm(LicenseForm);
    MainWindowDesktopTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "forms_mainwindow_desktop.moc"
