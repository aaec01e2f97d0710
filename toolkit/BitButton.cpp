/*
 * Implements a push button that draws its picture and caption itself as one centred block. SetKind
 * fills in caption, picture and modal result, and SetGlyph keeps a normal and a greyed copy from
 * which paintEvent picks by the enabled state. A click reaches Pressed, which passes the result to
 * the surrounding form and, for the Close kind, closes the window. sizeHint and paintEvent measure
 * the block alike and must be changed together.
 */
#include "BitButton.h"

#include "Glyph.h"
#include "Guard.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
constexpr int kGlyphSpacing = 4; // between the picture and the caption
}

BitButton::BitButton(QWidget* parent) : QPushButton(parent) {
    // Enter presses a button only through its form's rules, never by Qt's auto-default.
    setAutoDefault(false);
    // Connected first, so the result is set before any handler connected later runs.
    connect(this, &QAbstractButton::clicked, this, Guarded([this] { Pressed(); }));
}

void BitButton::SetKind(BitButtonKind kind) {
    kind_ = kind;
    switch (kind) {
    case BitButtonKind::Custom:
        // Custom leaves the caption, picture and modal result as they are.
        break;
    case BitButtonKind::OK:
        setText(QStringLiteral("OK"));
        SetGlyph(GlyphFromXpm(OkGlyphXpm()));
        modalResult_ = ModalResult::OK;
        break;
    case BitButtonKind::Cancel:
        setText(QStringLiteral("Cancel"));
        SetGlyph(GlyphFromXpm(CancelGlyphXpm()));
        modalResult_ = ModalResult::Cancel;
        break;
    case BitButtonKind::Help:
        setText(QStringLiteral("&Help"));
        SetGlyph(GlyphFromXpm(HelpGlyphXpm()));
        break;
    case BitButtonKind::Close:
        setText(QStringLiteral("&Close"));
        SetGlyph(GlyphFromXpm(CloseGlyphXpm()));
        break;
    }
}

void BitButton::SetGlyph(const QPixmap& picture) {
    normal_ = picture;
    // The leading :: is needed because the member GreyedGlyph, which takes no argument, would
    // otherwise hide the free function.
    greyed_ = ::GreyedGlyph(picture);
    // The picture's width and height enter sizeHint, so the layout has to ask for it again.
    updateGeometry();
    update();
}

// Sets the result before closing the window. If the window is not a Form, the cast gives null and
// the result goes nowhere, but a Close button still closes it.
void BitButton::Pressed() {
    if (modalResult_ != ModalResult::None) {
        if (auto* form = qobject_cast<Form*>(window()))
            form->SetModalResult(modalResult_);
    }
    if (kind_ == BitButtonKind::Close)
        window()->close();
}

QSize BitButton::sizeHint() const {
    QStyleOptionButton option;
    initStyleOption(&option);
    const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
    // With a picture 18 pixels wide and a caption of 30, the contents are 18 + 4 + 30 = 52 wide.
    // The gap counts only when both are present.
    int width = normal_.width() + caption.width();
    if (!normal_.isNull() && !text().isEmpty())
        width += kGlyphSpacing;
    const QSize contents(width, std::max(normal_.height(), caption.height()));
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, this);
}

void BitButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style gets neither caption nor icon, so it draws the bevel alone and the block below is
    // not doubled.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    // Picture and caption are centred together as one block.
    const QPixmap& picture = isEnabled() ? normal_ : greyed_;
    const QSize caption = fontMetrics().size(Qt::TextShowMnemonic, text());
    const int gap = (!picture.isNull() && !text().isEmpty()) ? kGlyphSpacing : 0;
    const int blockWidth = picture.width() + gap + caption.width();
    QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // A pressed or checked button moves its contents by the style's own offset, so they follow the
    // bevel.
    if (option.state & (QStyle::State_Sunken | QStyle::State_On)) {
        contents.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                           style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    // In contents 100 wide starting at 10, a block of 52 starts at 10 + 24 = 34. An 18-pixel
    // picture then puts the caption at 34 + 18 + 4 = 56.
    int x = contents.left() + (contents.width() - blockWidth) / 2;
    if (!picture.isNull()) {
        const int y = contents.top() + (contents.height() - picture.height()) / 2;
        painter.drawPixmap(x, y, picture);
        x += picture.width() + gap;
    }
    if (!text().isEmpty()) {
        const QRect textRect(x, contents.top(), caption.width(), contents.height());
        style()->drawItemText(&painter, textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                              isEnabled(), text(), QPalette::ButtonText);
    }
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies just the common base part, such as state and palette, since the two option types
        // differ beyond it.
        focus.QStyleOption::operator=(option);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
