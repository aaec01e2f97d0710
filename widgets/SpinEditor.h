#pragma once

#include <QLineEdit>

#include <functional>

// The text box of a key number field. It passes typed characters through the field's keystroke
// filter, keeps Up, Down, Enter and Escape for the field, and never selects its text on entry.
// It takes no drops: dropped text would pass by the filter, and a dropped file goes on to the window.
class SpinEditor : public QLineEdit {
    Q_OBJECT
public:
    // isValidChar is the field's keystroke filter: whether a typed character (its code in the ANSI
    // code page, 0..255) may enter the text.
    SpinEditor(QWidget* field, std::function<bool(unsigned)> isValidChar);

    // Whether the whole text fits the text area, so that none of it is scrolled out of sight.
    bool ShowsWholeText() const;

signals:
    void UpKey();
    void DownKey();
    void Refused();
    void Entered();
    void Left(Qt::FocusReason reason);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::function<bool(unsigned)> isValidChar_;
};
