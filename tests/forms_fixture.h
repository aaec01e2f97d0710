#pragma once

// What the main window's tests share: files to work on, the stage read from the controls, and the
// user's ways through the window (choosing a file, typing a key).

#include "Application.h"
#include "ModalAnswers.h"
#include "TumbletHelp.h"
#include "TumbletLicense.h"
#include "Tumbletcode.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTest>

inline QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

inline void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

inline QByteArray SampleBytes(int size = 5000) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(static_cast<char>((i * 7 + i / 256) & 0xFF));
    return bytes;
}

// The control of the main window that holds its focus.
inline QWidget* Focus() {
    return Form1->focusWidget();
}

// The stage of the window, read from which of its controls are enabled.
inline QChar Stage() {
    const TForm1* f = Form1;
    const bool mode = f->CopyButton->isEnabled();
    if (mode != f->OverwriteButton->isEnabled() || mode != f->OKButton->isEnabled() ||
        f->Key1->isEnabled() != f->CancelButton->isEnabled())
        return QLatin1Char('?');
    const int bits = (f->SelectFileButton->isEnabled() ? 1 : 0) | (f->Key1->isEnabled() ? 2 : 0) |
                     (f->Key2->isEnabled() ? 4 : 0) | (f->Key3->isEnabled() ? 8 : 0) | (mode ? 16 : 0);
    switch (bits) {
    case 1:
        return QLatin1Char('A');
    case 2:
        return QLatin1Char('B');
    case 2 | 4:
        return QLatin1Char('C');
    case 2 | 4 | 8:
        return QLatin1Char('D');
    case 2 | 4 | 8 | 16:
        return QLatin1Char('E');
    default:
        return QLatin1Char('?');
    }
}

// Chooses path through the Select File button or the menu.
inline void ChooseFile(const QString& path, bool byMenu = false) {
    ModalAnswers answers;
    answers.Then(ModalAnswers::AcceptFile(path));
    const int left = answers.Run([&] {
        if (byMenu)
            Form1->SelectFile1->trigger();
        else
            Form1->SelectFileButtonClick(Form1->SelectFileButton);
    });
    QCOMPARE(left, 0);
    QTRY_VERIFY(Form1->isActiveWindow());
}

// Types a key into a field that has been given the focus.
inline void TypeKey(TCSpinEdit* field, const QString& number) {
    field->setFocus();
    QTest::keyClick(field->Editor(), Qt::Key_End);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(field->Editor(), Qt::Key_Backspace);
    QTest::keyClicks(field->Editor(), number);
}

// From stage A to E with the three texts typed in, each into its cleared field.
inline void ReadyWith(const QString& path, const QString& k1, const QString& k2, const QString& k3) {
    ChooseFile(path);
    TypeKey(Form1->Key1, k1);
    TypeKey(Form1->Key2, k2);
    TypeKey(Form1->Key3, k3);
    QCOMPARE(Stage(), QLatin1Char('E'));
}

// The window tests' common start: the main window shown and active, and before each test the
// window back at its first stage with dir as the current directory.
inline void ShowMainWindow() {
    Form1->show();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

inline void StartAfresh(const QString& dir) {
    Form1->ResetSession();
    QDir::setCurrent(dir);
}

// Starts the application as the program does, with the windows that live as long as it, and runs
// the Qt Test object Test against them.
template <typename Test> int RunWithTheProgramsWindows(int argc, char** argv) {
    Application application(argc, argv);
    application.Initialize();
    application.SetTitle(QStringLiteral("Tumblet"));
    application.CreateForm(Form1);
    application.CreateForm(HelpForm);
    application.CreateForm(LicenseForm);
    Test test;
    return QTest::qExec(&test, argc, argv);
}
