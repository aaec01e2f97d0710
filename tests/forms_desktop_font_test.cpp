// A desktop with a larger font than the program's windows have. The file dialogs and the message
// boxes stand for the system's own and take the desktop's font, as a stock Qt program's do; the
// main window with its menus, the information windows and the progress window keep the built-in
// 11-pixel face. The desktop's font reaches Qt as the application's font, set here before the
// application is initialised and its windows are made, as a platform theme sets it.

#include "Application.h"
#include "ModalAnswers.h"
#include "ProgressWindow.h"
#include "TumbletAbout.h"
#include "TumbletHelp.h"
#include "TumbletLicense.h"
#include "Tumbletcode.h"
#include "forms_fixture.h"

#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

namespace {

QFont DesktopFont() {
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSize(16);
    font.setWeight(QFont::DemiBold); // nothing of it may reach the program's own windows
    return font;
}

bool IsProgramsFont(const QWidget* widget) {
    const QFontInfo info(widget->font());
    return info.family() == QStringLiteral("Liberation Sans") && info.pixelSize() == 11 &&
           widget->font().weight() == QFont::Normal;
}

// What the desktop's font looks like in a modal window: its own font and that of a label and a
// button in it, each the desktop's.
struct FontSeen {
    QString window;
    bool desktops = false;
};

FontSeen SeeFont(QWidget* modal) {
    FontSeen seen{modal->windowTitle()};
    bool all = modal->font() == DesktopFont();
    for (QWidget* child : {static_cast<QWidget*>(modal->findChild<QLabel*>()),
                           static_cast<QWidget*>(modal->findChild<QPushButton*>())}) {
        all = all && child != nullptr && child->font() == DesktopFont();
    }
    seen.desktops = all;
    return seen;
}

} // namespace

class DesktopFontTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    QString PathOf(const QString& name) const { return dir_.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        ShowMainWindow();
    }

    void init() { StartAfresh(dir_.path()); }

    void programsWindowsKeepTheirFont_data() {
        QTest::addColumn<QWidget*>("widget");
        TForm1* f = Form1;
        QTest::newRow("main window") << static_cast<QWidget*>(f);
        QTest::newRow("Select File") << static_cast<QWidget*>(f->SelectFileButton);
        QTest::newRow("Key 1") << static_cast<QWidget*>(f->Key1->Editor());
        QTest::newRow("Copy to New File") << static_cast<QWidget*>(f->CopyButton);
        QTest::newRow("OR") << static_cast<QWidget*>(f->ORLabel);
        QTest::newRow("menu bar") << static_cast<QWidget*>(f->MainMenu1);
        QTest::newRow("File menu") << static_cast<QWidget*>(f->File1);
        QTest::newRow("Help menu") << static_cast<QWidget*>(f->Help1);
        QTest::newRow("instructions") << static_cast<QWidget*>(HelpForm);
        QTest::newRow("instructions' OK") << static_cast<QWidget*>(HelpForm->OKButton2);
        QTest::newRow("licence conditions") << static_cast<QWidget*>(LicenseForm);
    }
    void programsWindowsKeepTheirFont() {
        QFETCH(QWidget*, widget);
        QVERIFY(QApplication::font() == DesktopFont());
        QVERIFY2(IsProgramsFont(widget), qPrintable(QFontInfo(widget->font()).family()));
    }

    void aboutBoxAndProgressWindowKeepTheirFont() {
        TAboutBox about(Form1);
        QVERIFY(IsProgramsFont(&about));
        QVERIFY(IsProgramsFont(about.BitBtn1));
        TProgressWindow progress(Form1, QStringLiteral("file.bin"));
        QVERIFY(IsProgramsFont(&progress));
        for (QLabel* label : progress.findChildren<QLabel*>())
            QVERIFY(IsProgramsFont(label));
    }

    // The open dialog, a run's save dialog with its replace question, the question about a key,
    // the done notice and an error message: each in the desktop's font.
    void systemsDialogsTakeTheDesktopsFont() {
        const QString path = PathOf("letter.txt");
        const QString existing = PathOf("existing.txt");
        WriteAll(path, "abc");
        WriteAll(existing, "old");
        QList<FontSeen> seen;
        const auto see = [&seen](QWidget* modal) { seen << SeeFont(modal); };

        ModalAnswers open;
        open.Then([&](QWidget* modal) {
            see(modal);
            ModalAnswers::AcceptFile(path)(modal);
        });
        QCOMPARE(open.Run([] { Form1->SelectFileButtonClick(Form1->SelectFileButton); }), 0);
        QCOMPARE(Stage(), QLatin1Char('B'));
        QTest::keyClicks(Focus(), QStringLiteral("4")); // "1004", so that the key is asked about
        TypeKey(Form1->Key2, QStringLiteral("123"));
        TypeKey(Form1->Key3, QStringLiteral("123"));
        QCOMPARE(Stage(), QLatin1Char('E'));

        ModalAnswers run;
        run.Then([&](QWidget* modal) {
            see(modal);
            ModalAnswers::Press("Yes")(modal);
        });
        run.Then([&](QWidget* modal) {
            see(modal);
            ModalAnswers::AcceptFile(existing)(modal); // the dialog asks whether to replace it
        });
        run.Then([&](QWidget* modal) {
            see(modal);
            QVERIFY(qobject_cast<QMessageBox*>(modal) != nullptr);
            qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click();
        });
        run.Then([&](QWidget* modal) {
            see(modal);
            ModalAnswers::Press("OK")(modal);
        });
        QCOMPARE(run.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);
        QCOMPARE(Stage(), QLatin1Char('A'));

        ChooseFile(path);
        QFile::remove(path);
        for (TCSpinEdit* key : {Form1->Key1, Form1->Key2, Form1->Key3})
            TypeKey(key, QStringLiteral("123"));
        ModalAnswers failing;
        failing.Then([&](QWidget* modal) {
            see(modal);
            ModalAnswers::Press("Cancel")(modal);
        });
        QCOMPARE(failing.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);

        QStringList windows;
        QStringList notInTheDesktopsFont;
        for (const FontSeen& one : seen) {
            windows << one.window;
            if (!one.desktops)
                notInTheDesktopsFont << one.window;
        }
        QCOMPARE(windows.size(), 6);
        QCOMPARE(windows.at(0), QStringLiteral("Select File"));
        QCOMPARE(windows.at(1), QStringLiteral("Confirm"));
        QCOMPARE(windows.at(2), QStringLiteral("Save to New File"));
        QCOMPARE(windows.at(4), QStringLiteral("Tumblet"));
        QCOMPARE(windows.at(5), QStringLiteral("Error"));
        QCOMPARE(notInTheDesktopsFont, QStringList());
    }

    // The standard exception display is a message box of the system's kind too.
    void exceptionDisplayTakesTheDesktopsFont() {
        FontSeen seen;
        ModalAnswers answers{[&seen](QWidget* modal) {
            seen = SeeFont(modal);
            QTest::keyClick(modal, Qt::Key_Return);
        }};
        TheApplication->ShowException(std::runtime_error("Something went wrong"));
        QCOMPARE(seen.window, QStringLiteral("Tumblet"));
        QVERIFY(seen.desktops);
    }
};

int main(int argc, char** argv) {
    Application application(argc, argv);
    QApplication::setFont(DesktopFont());
    application.Initialize();
    application.SetTitle(QStringLiteral("Tumblet"));
    application.CreateForm(Form1);
    application.CreateForm(HelpForm);
    application.CreateForm(LicenseForm);
    DesktopFontTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "forms_desktop_font_test.moc"
