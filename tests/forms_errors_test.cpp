// An unexpected error inside a handler of the main window: it ends that handler, the standard
// exception display shows it (the silent Abort shows nothing), and the window goes on in the
// state that the handler had reached. The error never unwinds through Qt: with nothing to catch
// it there, it would end the test process.

#include "Application.h"
#include "FileIo.h"
#include "ModalAnswers.h"
#include "TumbletHelp.h"
#include "TumbletLicense.h"
#include "Tumbletcode.h"
#include "forms_fixture.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <stdexcept>

namespace {

// The system calls, except that opening a file raises the error that the test chooses.
class ThrowingFileIo : public FileIo {
public:
    explicit ThrowingFileIo(std::function<void()> raise) : raise_(std::move(raise)), previous_(FileIo::Install(this)) {}
    ~ThrowingFileIo() override { FileIo::Install(previous_); }
    ThrowingFileIo(const ThrowingFileIo&) = delete;
    ThrowingFileIo& operator=(const ThrowingFileIo&) = delete;

    int Open(const char* path, int flags, mode_t mode) override {
        ++opens;
        raise_();
        return FileIo::Open(path, flags, mode);
    }
    int opens = 0;

private:
    std::function<void()> raise_;
    FileIo* previous_;
};

struct BoxSeen {
    int shown = 0;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

} // namespace

class HandlerErrorTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    void ReadyWith(const QString& path) {
        ChooseFile(path);
        for (TCSpinEdit* key : {Form1->Key1, Form1->Key2, Form1->Key3})
            TypeKey(key, QStringLiteral("123"));
        QCOMPARE(Stage(), QLatin1Char('E'));
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        ShowMainWindow();
    }

    void init() { StartAfresh(dir_.path()); }

    void errorInTheOKHandlerIsShownAndTheWindowGoesOn() {
        const QString path = dir_.filePath(QStringLiteral("letter.txt"));
        WriteAll(path, "abc");
        ReadyWith(path);
        ThrowingFileIo io([] { throw std::runtime_error("Disk on fire"); });
        BoxSeen seen;
        ModalAnswers answers;
        answers.Then([&seen](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box != nullptr);
            ++seen.shown;
            seen.caption = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            seen.buttons = static_cast<int>(box->buttons().size());
            box->button(QMessageBox::Ok)->click();
        });
        QCOMPARE(answers.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);
        QCOMPARE(io.opens, 1);
        QCOMPARE(seen.shown, 1);
        QCOMPARE(seen.caption, QStringLiteral("Tumblet"));
        QCOMPARE(seen.text, QStringLiteral("Disk on fire."));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, 1);
        // The handler ended where the error came: no reset, the keys as typed.
        QCOMPARE(Stage(), QLatin1Char('E'));
        QCOMPARE(Form1->Key3->Text(), QStringLiteral("123"));
        QCOMPARE(ReadAll(path), QByteArray("abc"));
        // And the window goes on.
        QTest::mouseClick(Form1->CancelButton, Qt::LeftButton);
        QCOMPARE(Stage(), QLatin1Char('A'));
    }

    void abortInAHandlerEndsItSilently() {
        const QString path = dir_.filePath(QStringLiteral("quiet.txt"));
        WriteAll(path, "abc");
        ReadyWith(path);
        ThrowingFileIo io([] { throw Abort(); });
        QTest::mouseClick(Form1->OKButton, Qt::LeftButton);
        QCOMPARE(io.opens, 1);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(Stage(), QLatin1Char('E'));
        QTest::keyClick(Form1->OKButton, Qt::Key_Space); // pressed again, it runs again
        QCOMPARE(io.opens, 2);
    }
};

int main(int argc, char** argv) {
    return RunWithTheProgramsWindows<HandlerErrorTest>(argc, argv);
}

#include "forms_errors_test.moc"
