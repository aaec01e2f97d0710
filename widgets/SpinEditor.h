#pragma once

#include <QLineEdit>

class TCSpinEdit;

// The text box of a key number field. It passes typed characters through the field's keystroke
// filter, keeps Up, Down, Enter and Escape for the field, and never selects its text on entry.
class SpinEditor : public QLineEdit {
    Q_OBJECT
public:
    explicit SpinEditor(TCSpinEdit& field);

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
    // Dragged files are not text for the field: they go on to the window.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    const TCSpinEdit& field_;
};
