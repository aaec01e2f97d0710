// Start-up and shutdown of the window program: the windows it creates, and the exit code for each
// way of closing the main window. One way per process, named by the first argument.

#include "Application.h"
#include "Startup.h"
#include "TumbletHelp.h"
#include "TumbletLicense.h"
#include "Tumbletcode.h"

#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

int failures = 0;

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "FAILED: %s\n", what);
        ++failures;
    }
}

void CloseBy(const char* route) {
    Check(Form1 && HelpForm && LicenseForm, "all three windows exist while the loop runs");
    Check(Form1 && Form1->isVisible(), "the main window is shown");
    Check(HelpForm && !HelpForm->isVisible() && LicenseForm && !LicenseForm->isVisible(),
          "the instructions and licence windows stay hidden");
    Check(TheApplication->MainForm() == Form1, "the first window created is the main window");
    if (!Form1)
        return TheApplication->Terminate();
    Check(QTest::qWaitForWindowActive(Form1), "the main window becomes active");
    Form1->HelpButton->setFocus();
    if (std::strcmp(route, "close-box") == 0)
        Form1->close();
    else if (std::strcmp(route, "exit-menu") == 0)
        Form1->Exit1->trigger();
    else if (std::strcmp(route, "close-button") == 0)
        QTest::mouseClick(Form1->CloseButton, Qt::LeftButton);
    else if (std::strcmp(route, "alt-c") == 0)
        QTest::keyClick(Form1, Qt::Key_C, Qt::AltModifier);
    else if (std::strcmp(route, "c-on-a-button") == 0)
        QTest::keyClick(Form1->HelpButton, Qt::Key_C);
    else {
        Check(false, "known route");
        TheApplication->Terminate();
    }
}

} // namespace

int main(int argc, char** argv) {
    const char* route = argc > 1 ? argv[1] : "close-box";
    int qtArgc = 1;
    Application application(qtArgc, argv);
    bool closed = false;
    // A way of closing that did not end the loop ends it here, and the test fails.
    QTimer::singleShot(0, [&] {
        CloseBy(route);
        closed = true;
        QTimer::singleShot(5000, [] {
            Check(false, "the loop ended after the main window closed");
            TheApplication->Terminate();
        });
    });
    const int exitCode = RunTumblet(application);
    Check(closed, "the loop ran");
    Check(exitCode == 0, "the exit code is 0");
    Check(application.Title() == QStringLiteral("Tumblet"), "the title is Tumblet");
    std::printf("%s: %s\n", route, failures == 0 ? "passed" : "FAILED");
    return failures == 0 ? 0 : 1;
}
