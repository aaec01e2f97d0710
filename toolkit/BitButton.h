#pragma once

#include "Form.h"

#include <QPixmap>
#include <QPushButton>

enum class BitButtonKind {
    Custom,
    OK,     // caption "OK", check-mark picture, modal result OK
    Cancel, // caption "Cancel", cross picture
    Help,   // caption "&Help", help picture
    Close,  // caption "&Close", doorway picture; pressing it closes its window
};

// A push button with a picture in two forms: normal, and greyed (embossed) while disabled. The
// picture stands 4 pixels left of the caption and the two are centred together; the colour of the
// picture's lower-left pixel is transparent. Never a default button unless its form makes it one.
class BitButton : public QPushButton {
    Q_OBJECT
public:
    explicit BitButton(QWidget* parent = nullptr);

    void SetKind(BitButtonKind kind); // sets caption, picture and modal result of the kind
    void SetGlyph(const QPixmap& picture);
    QPixmap Glyph() const { return normal_; }
    QPixmap GreyedGlyph() const { return greyed_; }
    // Pressing the button sets this result on its form (None: no effect).
    void SetModalResult(ModalResult result) { modalResult_ = result; }
    ModalResult GetModalResult() const { return modalResult_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Pressed();

    BitButtonKind kind_ = BitButtonKind::Custom;
    QPixmap normal_;
    QPixmap greyed_;
    ModalResult modalResult_ = ModalResult::None;
};
