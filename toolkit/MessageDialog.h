#pragma once

#include <QString>

class QWidget;

enum class MessageButton : unsigned { None = 0, OK = 1, Cancel = 2, Retry = 4, Yes = 8, No = 16 };
using MessageButtons = unsigned;
constexpr MessageButtons operator|(MessageButton a, MessageButton b) {
    return static_cast<unsigned>(a) | static_cast<unsigned>(b);
}
constexpr MessageButtons operator|(MessageButtons a, MessageButton b) {
    return a | static_cast<unsigned>(b);
}

enum class MessageIcon { None, Error, Information, Warning, Question };

// A modal message dialog centred on the screen: the caption, the icon, the word-wrapped text and one
// button for each member of the set, left to right "&Yes", "&No", OK, Cancel, "&Retry". Enter presses
// OK if present, else No (a question's answer that does nothing) if present, else Retry if present;
// Escape presses Cancel if present, else No if present, else OK. Returns the button pressed; a
// dialog closed by the system close counts as Cancel. Like the system's own message boxes, it is
// in the desktop's font.
MessageButton ShowMessageDialog(const QString& caption, const QString& text, MessageIcon icon, MessageButtons buttons);
