#include "SpinButton.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace {

constexpr int kTriangleWidth = 7;
constexpr int kTriangleHeight = 4;

} // namespace

SpinButton::SpinButton(Direction direction, QWidget* parent) : QWidget(parent), direction_(direction) {
    setFocusPolicy(Qt::NoFocus);
    connect(&repeat_, &QTimer::timeout, this, &SpinButton::Repeat);
}

void SpinButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const bool down = IsShownDown();
    const QBrush face = palette().brush(QPalette::Button);
    qDrawWinButton(&painter, rect(), palette(), down, &face);

    // The triangles are the button's text, in the theme's colour for it (black on the standard face,
    // light on a dark one); the palette's current group is the disabled one while the field is.
    const QColor ink = palette().color(QPalette::ButtonText);
    // A pressed button's picture moves one pixel down and right, as a pushed key does.
    const int left = (width() - kTriangleWidth) / 2 + (down ? 1 : 0);
    const int top = (height() - kTriangleHeight) / 2 + (down ? 1 : 0);
    for (int row = 0; row < kTriangleHeight; ++row) {
        const int half = direction_ == Direction::Up ? row : kTriangleHeight - 1 - row;
        painter.fillRect(left + kTriangleWidth / 2 - half, top + row, 2 * half + 1, 1, ink);
    }
}

void SpinButton::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || held_)
        return;
    emit Pressed();
    // Whatever ran on the focus change may have disabled or hidden the field.
    if (!isEnabled() || !isVisible())
        return;
    held_ = true;
    over_ = true;
    repeat_.start(kFirstDelay);
    update();
}

void SpinButton::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!held_)
        return;
    const bool over = rect().contains(event->position().toPoint());
    if (over != over_) {
        over_ = over;
        update();
    }
}

void SpinButton::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !held_)
        return;
    const bool over = rect().contains(event->position().toPoint());
    StopHolding();
    if (over)
        emit Step();
}

void SpinButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        StopHolding();
    QWidget::changeEvent(event);
}

void SpinButton::hideEvent(QHideEvent* event) {
    StopHolding();
    QWidget::hideEvent(event);
}

void SpinButton::Repeat() {
    // A release we never saw (a modal window took the mouse, or the window lost activation) ends
    // the hold instead of stepping on.
    if (!(QGuiApplication::mouseButtons() & Qt::LeftButton) || !isActiveWindow()) {
        StopHolding();
        return;
    }
    repeat_.setInterval(kRepeatInterval);
    if (held_ && over_)
        emit Step();
}

void SpinButton::StopHolding() {
    repeat_.stop();
    if (held_) {
        held_ = false;
        over_ = false;
        update();
    }
}
