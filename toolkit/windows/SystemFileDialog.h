#pragma once

#include <QString>

class QWidget;

// The system's own open and save dialog (the common item dialog of Windows), set up as the
// program's dialogs are. It keeps nothing after it closes: no recent document, no remembered folder.
struct SystemFileDialog {
    bool Save = false;
    QString Title;
    QString FilterDescription; // shown as it is, "Any File (*.*)"
    QString FilterPattern;     // "*.*", which Windows matches against every name, dotted or not
    bool FileMustExist = false;
    bool PathMustExist = false;
    bool OverwritePrompt = false;
    QString StartFolder;
    QString StartName; // a full path, shown as it is in the name box

    // Shows the dialog modally over owner's window. Returns whether a name was chosen; the
    // chosen full path is then in chosen.
    bool Execute(QWidget* owner, QString& chosen) const;
};
