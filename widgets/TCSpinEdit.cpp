#include "TCSpinEdit.h"

#include "KeyNumber.h"
#include "SpinButton.h"
#include "SpinEditor.h"

#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLocale>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr int kEdge = 2;        // the sunken border around the inner area
constexpr int kStripWidth = 15; // the button strip
constexpr int kBorderHeight = 1;
constexpr unsigned kCarriageReturn = 13;
constexpr unsigned kBackspace = 8;

// The text as the bytes of the ANSI code page. Characters outside Latin-1 are in its upper half
// or missing from it; either way no such byte can be part of a number.
std::string AnsiBytes(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (QChar c : text)
        bytes.push_back(static_cast<char>(c.unicode() <= 0xFF ? c.unicode() : 0x80));
    return bytes;
}

// Two's-complement wrap-around without signed overflow.
std::int32_t FromBits(std::uint32_t bits) {
    return bits <= 0x7FFFFFFFu ? static_cast<std::int32_t>(bits)
                               : static_cast<std::int32_t>(bits - 0x80000000u) + INT32_MIN;
}

// The code of the user's decimal separator, or none when it is not a single Latin-1 character
// (such a character is in the upper half of the code page and passes anyway).
int DecimalSeparatorCode() {
    const QString point = QLocale().decimalPoint();
    if (point.size() != 1 || point.at(0).unicode() > 0xFF)
        return -1;
    return point.at(0).unicode();
}

} // namespace

TCSpinEdit::TCSpinEdit(QWidget* parent)
    : QWidget(parent), editor_(new SpinEditor(this, [this](unsigned code) { return IsValidChar(code); })),
      upButton_(new SpinButton(SpinButton::Direction::Up, this)),
      downButton_(new SpinButton(SpinButton::Direction::Down, this)), shownText_(QStringLiteral("0")) {
    // Tab reaches the editor through the proxy; clicks are left to the editor and the buttons, so
    // that a click with another mouse button on a step button does not move the focus here.
    setFocusPolicy(Qt::TabFocus);
    setFocusProxy(editor_);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);

    editor_->setFrame(false);
    editor_->setText(shownText_);
    // QLineEdit keeps 2 pixels of its own on each side: the text starts one pixel inside the border,
    // like a classic edit box, and ends 17 pixels short of the inner right edge, clear of the buttons.
    editor_->setTextMargins(-1, 0, kStripWidth, 0);

    connect(editor_, &QLineEdit::textChanged, this, &TCSpinEdit::EditorTextChanged);
    connect(editor_, &SpinEditor::UpKey, this, &TCSpinEdit::UpClick);
    connect(editor_, &SpinEditor::DownKey, this, &TCSpinEdit::DownClick);
    connect(editor_, &SpinEditor::Refused, this, &TCSpinEdit::Beep);
    connect(editor_, &SpinEditor::Entered, this, &TCSpinEdit::EditorEntered);
    connect(editor_, &SpinEditor::Left, this, &TCSpinEdit::EditorLeft);
    for (SpinButton* button : {upButton_, downButton_})
        connect(button, &SpinButton::Pressed, this, &TCSpinEdit::TakeFocusForButton);
    connect(upButton_, &SpinButton::Step, this, &TCSpinEdit::UpClick);
    connect(downButton_, &SpinButton::Step, this, &TCSpinEdit::DownClick);

    setMinimumHeight(MinimumHeight());
    resize(sizeHint());
    LayOut();
}

TCSpinEdit::~TCSpinEdit() {
    // The children outlive this part of the object; focus changes during their destruction must
    // not reach the handlers.
    editor_->disconnect(this);
    upButton_->disconnect(this);
    downButton_->disconnect(this);
    disconnect(watchConnection_);
}

QString TCSpinEdit::Text() const {
    return editor_->text();
}

void TCSpinEdit::SetText(const QString& text) {
    if (text != editor_->text())
        editor_->setText(text);
}

void TCSpinEdit::SetEditorEnabled(bool on) {
    editorEnabled_ = on;
    editor_->setReadOnly(!on);
}

std::optional<std::int32_t> TCSpinEdit::ShownNumber() const {
    return ParseKeyNumber(AnsiBytes(editor_->text()));
}

std::int32_t TCSpinEdit::GetValue() {
    if (const auto value = ShownNumber())
        return *value;
    const std::int32_t repaired = minValue_;
    SetText(QString::number(repaired));
    return repaired;
}

bool TCSpinEdit::ShowsWholeText() const {
    return editor_->ShowsWholeText();
}

void TCSpinEdit::SetValue(std::int32_t value) {
    SetText(QString::number(CheckValue(value)));
}

std::int32_t TCSpinEdit::CheckValue(std::int32_t value) const {
    if (minValue_ == maxValue_)
        return value;
    if (value < minValue_)
        return minValue_;
    if (value > maxValue_)
        return maxValue_;
    return value;
}

void TCSpinEdit::UpClick() {
    const std::int32_t value = GetValue();
    SetValue(FromBits(static_cast<std::uint32_t>(value) + static_cast<std::uint32_t>(increment_)));
}

void TCSpinEdit::DownClick() {
    const std::int32_t value = GetValue();
    SetValue(FromBits(static_cast<std::uint32_t>(value) - static_cast<std::uint32_t>(increment_)));
}

bool TCSpinEdit::IsValidChar(unsigned code) const {
    code &= 0xFF;
    // Taken as a signed byte, the whole upper half of the code page is negative and so passes.
    const int signedCode = code >= 0x80 ? static_cast<int>(code) - 0x100 : static_cast<int>(code);
    bool valid = (code >= '0' && code <= '9') || code == '+' || code == '-' ||
                 static_cast<int>(code) == DecimalSeparatorCode() || (signedCode < 50 && code != kCarriageReturn);
    // With typing off only control codes that edit nothing may pass.
    if (!editorEnabled_ && valid && (code >= 32 || code == kBackspace))
        valid = false;
    return valid;
}

void TCSpinEdit::SetName(const QString& name) {
    setAccessibleName(name);
    // Assistive technology hears of the focus on the text box: it carries the field's name too.
    editor_->setAccessibleName(name);
}

QLineEdit* TCSpinEdit::Editor() const {
    return editor_;
}

int TCSpinEdit::MinimumHeight() const {
    // A font's height is its whole cell, ascent and descent, in whole pixels: rounding each of the
    // two on its own, as QFontMetrics does, can lose most of a pixel.
    const auto cellHeight = [](const QFont& f) { return static_cast<int>(std::ceil(QFontMetricsF(f).height())); };
    const int fieldHeight = cellHeight(font());
    const int systemHeight = cellHeight(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    return fieldHeight + std::min(systemHeight, fieldHeight) / 4 + 4 * kBorderHeight + 2;
}

QSize TCSpinEdit::sizeHint() const {
    // Room for four digits beside the buttons.
    const int digits = QFontMetrics(font()).horizontalAdvance(QStringLiteral("0000"));
    return {2 * kEdge + 4 + digits + kStripWidth + 2, MinimumHeight()};
}

QSize TCSpinEdit::minimumSizeHint() const {
    return {2 * kEdge + kStripWidth + 2, MinimumHeight()};
}

void TCSpinEdit::Beep() const {
    QApplication::beep();
}

void TCSpinEdit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QBrush base = palette().brush(QPalette::Base);
    qDrawWinPanel(&painter, rect(), palette(), true, &base);
}

void TCSpinEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayOut();
}

void TCSpinEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        setMinimumHeight(MinimumHeight());
    QWidget::changeEvent(event);
}

void TCSpinEdit::mousePressEvent(QMouseEvent* event) {
    // A click on the border enters the field as a click on its text would.
    if (event->button() == Qt::LeftButton)
        editor_->setFocus(Qt::MouseFocusReason);
    event->accept();
}

void TCSpinEdit::EditorTextChanged(const QString& text) {
    if (text == shownText_)
        return;
    shownText_ = text;
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this,
                                            ShownNumber() ? QVariant(static_cast<int>(*ShownNumber())) : QVariant());
        QAccessible::updateAccessibility(&changed);
    }
    if (OnChange)
        OnChange(this);
}

void TCSpinEdit::EditorEntered() {
    holdsFocus_ = true;
    // Some moves of the window's focus send the editor no focus-out: those made while the window
    // is inactive, and those away from the menu bar. The window's focus object tells of them.
    QWindow* handle = window()->windowHandle();
    if (handle != watchedWindow_) {
        disconnect(watchConnection_);
        watchedWindow_ = handle;
        if (handle)
            watchConnection_ = connect(handle, &QWindow::focusObjectChanged, this, &TCSpinEdit::WindowFocusMoved);
    }
}

void TCSpinEdit::EditorLeft(Qt::FocusReason reason) {
    // Losing the activation, opening a popup or entering the menu bar leaves the field its
    // window's focus.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason)
        return;
    NoteFocusMoved();
}

void TCSpinEdit::WindowFocusMoved() {
    // While the editor still has the focus, the move is about to reach it as a focus-out, which
    // reports it after the old control has let go and before the new one is entered.
    if (!editor_->hasFocus())
        NoteFocusMoved();
}

void TCSpinEdit::NoteFocusMoved() {
    if (!holdsFocus_)
        return;
    QWidget* next = window()->focusWidget();
    if (next == editor_ || qobject_cast<QMenuBar*>(next))
        return;
    holdsFocus_ = false;
    if (next && OnExit)
        OnExit(this);
}

void TCSpinEdit::TakeFocusForButton() {
    if (editor_->isEnabled() && editor_->focusPolicy() != Qt::NoFocus && !editor_->hasFocus())
        editor_->setFocus(Qt::MouseFocusReason);
}

void TCSpinEdit::LayOut() {
    const QRect inner = rect().adjusted(kEdge, kEdge, -kEdge, -kEdge);
    editor_->setGeometry(inner);
    // The strip leaves one pixel free to its right and below it.
    const int stripLeft = inner.right() - kStripWidth;
    const int stripHeight = inner.height() - 1;
    const int upperHeight = stripHeight / 2;
    upButton_->setGeometry(stripLeft, inner.top(), kStripWidth, upperHeight);
    // The halves overlap by one pixel.
    downButton_->setGeometry(stripLeft, inner.top() + upperHeight - 1, kStripWidth, stripHeight - upperHeight + 1);
}
