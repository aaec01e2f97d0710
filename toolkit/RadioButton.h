#pragma once

#include <QRadioButton>

// A radio button whose group is every RadioButton with the same parent: checking one unchecks the
// others, and clicking a checked one leaves it checked. A button that becomes checked is a tab stop,
// and the one that it unchecks stops being one, so every button is reached with Tab until the choice
// first changes. (Qt's own exclusive buttons let Tab reach only the checked one from the start.)
// The arrow keys move within the group as in any radio group: to the next or previous enabled
// button, which they check as a click does.
class RadioButton : public QRadioButton {
    Q_OBJECT
public:
    RadioButton(const QString& caption, QWidget* parent = nullptr);

protected:
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Toggled(bool checked);
};
