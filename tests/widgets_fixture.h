#pragma once

// What the key-field tests set up alike: two fields ranged as the main window's are, and a window
// that is active with the focus where a test begins.

#include "TCSpinEdit.h"

#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <utility>

// Ranges key1 and key2 from 10 to 999 at 100 and writes their changes and exits to log, in order,
// as "Key1 change", "Key2 exit" and so on.
inline void LogKeyFields(TCSpinEdit* key1, TCSpinEdit* key2, QStringList* log) {
    for (auto [field, name] : {std::pair{key1, "Key1"}, std::pair{key2, "Key2"}}) {
        field->SetMaxValue(999);
        field->SetMinValue(10);
        field->SetValue(100);
        field->OnChange = [log, name = QString(name)](QObject*) { *log << name + " change"; };
        field->OnExit = [log, name = QString(name)](QObject*) { *log << name + " exit"; };
    }
}

// Shows window, makes it active and gives the focus to focus, then clears log so that a test sees
// only what it does itself. False if the window did not become active.
inline bool StartWithFocus(QWidget* window, QWidget* focus, QStringList* log) {
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    focus->setFocus();
    log->clear();
    return true;
}
