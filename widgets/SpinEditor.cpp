#include "SpinEditor.h"

#include <QFocusEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include <utility>

namespace {

constexpr unsigned kCarriageReturn = 13;
// QLineEdit keeps this many pixels free on each side of its text area.
constexpr int kOwnMargin = 2;
// Any code of the upper half of the code page: what a character outside Latin-1 stands for.
constexpr unsigned kUpperHalf = 0x80;

unsigned AnsiCode(QChar c) {
    return c.unicode() <= 0xFF ? c.unicode() : kUpperHalf;
}

bool KeptByField(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Escape || key == Qt::Key_Return ||
           key == Qt::Key_Enter;
}

// Whether the key event would add characters to the text. Delete and Ctrl combinations (cut, paste,
// undo, ...) edit without typing; AltGr, which arrives as Ctrl+Alt, does type.
bool Types(const QKeyEvent& event) {
    if (event.text().isEmpty() || event.key() == Qt::Key_Delete)
        return false;
    const Qt::KeyboardModifiers mods = event.modifiers();
    const bool command = mods & (Qt::ControlModifier | Qt::MetaModifier);
    return !command || (mods & Qt::AltModifier);
}

} // namespace

SpinEditor::SpinEditor(QWidget* field, std::function<bool(unsigned)> isValidChar)
    : QLineEdit(field), isValidChar_(std::move(isValidChar)) {
    setAcceptDrops(false);
}

bool SpinEditor::ShowsWholeText() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect area =
        style()->subElementRect(QStyle::SE_LineEditContents, &option, this).marginsRemoved(textMargins());
    // QLineEdit scrolls once the text, rounded to whole pixels, and the one pixel of the caret after
    // it no longer fit.
    const int needed = qRound(QFontMetricsF(font()).horizontalAdvance(text())) + 1;
    return needed <= area.width() - 2 * kOwnMargin;
}

bool SpinEditor::event(QEvent* event) {
    // Claiming these keys before the shortcut map sees them keeps Escape and Enter from reaching
    // the window's buttons.
    if (event->type() == QEvent::ShortcutOverride && KeptByField(static_cast<QKeyEvent*>(event)->key())) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void SpinEditor::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
        emit UpKey();
        event->accept();
        return;
    case Qt::Key_Down:
        emit DownKey();
        event->accept();
        return;
    case Qt::Key_Escape:
        // Passes the filter but does nothing; accepted so that the window never sees it.
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!isValidChar_(kCarriageReturn)) {
            emit Refused();
            event->accept();
            return;
        }
        break;
    default:
        if (Types(*event)) {
            const QString text = event->text();
            for (QChar c : text) {
                if (!isValidChar_(AnsiCode(c))) {
                    emit Refused();
                    event->accept();
                    return;
                }
            }
        }
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void SpinEditor::focusInEvent(QFocusEvent* event) {
    // QLineEdit selects all its text when entered by Tab, Shift+Tab or a shortcut; the field never
    // selects on entry, so those reasons reach it as a plain focus change.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason) {
        QFocusEvent plain(QEvent::FocusIn, Qt::OtherFocusReason);
        QLineEdit::focusInEvent(&plain);
    } else {
        QLineEdit::focusInEvent(event);
    }
    emit Entered();
}

void SpinEditor::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    emit Left(event->reason());
}
