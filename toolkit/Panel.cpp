#include "Panel.h"

#include "Accessibility.h"

#include <QPainter>

#include <algorithm>

Panel::Panel(QWidget* parent) : QFrame(parent) {
    Accessibility::Register();
    setFrameStyle(QFrame::NoFrame); // the bevels are painted here
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
}

void Panel::SetBevels(BevelCut outer, BevelCut inner) {
    outer_ = outer;
    inner_ = inner;
    update();
}

namespace {

// Bevel lines are drawn on whole device pixels, flush with the edges of their widget, one logical
// pixel thick rounded to device pixels: at a fractional scale a line drawn in logical coordinates
// would straddle two device pixels and leave a strip of background beside it.
class DevicePixels {
public:
    DevicePixels(QPainter& painter, const QRect& logical) : painter_(painter) {
        const QTransform toDevice = painter.deviceTransform();
        const QRectF device = toDevice.mapRect(QRectF(logical));
        rect_ = QRect(QPoint(qRound(device.left()), qRound(device.top())),
                      QPoint(qRound(device.right()) - 1, qRound(device.bottom()) - 1));
        thickness_ = std::max(1, qRound(toDevice.m11()));
        painter.save();
        painter.setWorldTransform(toDevice.inverted()); // from here on, coordinates are device pixels
    }
    ~DevicePixels() { painter_.restore(); }
    DevicePixels(const DevicePixels&) = delete;
    DevicePixels& operator=(const DevicePixels&) = delete;

    QRect Rect() const { return rect_; }
    int Thickness() const { return thickness_; }

    // The four edges of r, thickness pixels wide: top and left in one colour, then bottom and right
    // in the other, which takes the two corners where they meet.
    void Frame(const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
        const int t = thickness_;
        painter_.fillRect(QRect(r.left(), r.top(), r.width(), t), topLeft);
        painter_.fillRect(QRect(r.left(), r.top(), t, r.height()), topLeft);
        painter_.fillRect(QRect(r.left(), r.bottom() - t + 1, r.width(), t), bottomRight);
        painter_.fillRect(QRect(r.right() - t + 1, r.top(), t, r.height()), bottomRight);
    }
    void Row(int top, const QColor& colour) {
        painter_.fillRect(QRect(rect_.left(), top, rect_.width(), thickness_), colour);
    }

private:
    QPainter& painter_;
    QRect rect_;
    int thickness_ = 1;
};

} // namespace

void Panel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QColor light = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    {
        DevicePixels device(painter, rect());
        QRect edge = device.Rect();
        for (BevelCut cut : {outer_, inner_}) {
            if (cut == BevelCut::None)
                continue;
            if (cut == BevelCut::Raised)
                device.Frame(edge, light, shadow);
            else
                device.Frame(edge, shadow, light);
            const int t = device.Thickness();
            edge.adjust(t, t, -t, -t);
        }
    }
    if (!caption_.trimmed().isEmpty()) {
        const int bevels = (outer_ != BevelCut::None ? 1 : 0) + (inner_ != BevelCut::None ? 1 : 0);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect().adjusted(bevels, bevels, -bevels, -bevels), Qt::AlignCenter, caption_);
    }
}

Bevel::Bevel(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents); // a drawing, not a control
}

void Bevel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DevicePixels device(painter, rect());
    device.Row(device.Rect().top(), palette().color(QPalette::Dark));
    device.Row(device.Rect().top() + device.Thickness(), palette().color(QPalette::Light));
}
