#pragma once

#include <QRadioButton>

// A radio button whose group is every RadioButton with the same parent: checking one unchecks the
// others, and clicking a checked one leaves it checked. A button that becomes checked is a tab stop,
// and the one that it unchecks stops being one, so every button is reached with Tab until the choice
// first changes. (Qt's own exclusive buttons let Tab reach only the checked one from the start.)
class RadioButton : public QRadioButton {
    Q_OBJECT
public:
    RadioButton(const QString& caption, QWidget* parent = nullptr);

protected:
    void nextCheckState() override;

private:
    void Toggled(bool checked);
};
