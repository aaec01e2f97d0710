#pragma once

#include <QString>

class BitButton;
class Form;
class Panel;
class QPlainTextEdit;

// The controls of a window that shows a text to read: a text box filling the window above a
// bottom panel that holds the OK button.
struct TextWindowLayout {
    Panel* panel;
    BitButton* okButton;
    QPlainTextEdit* memo;
};

// Sets form up as such a window, captioned caption and showing text; the controls get the object
// names given, as the windows' own member names.
TextWindowLayout LayOutTextWindow(Form* form, const QString& caption, const QString& panelName,
                                  const QString& okButtonName, const QString& memoName, const char* text);
