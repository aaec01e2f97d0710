#include "Panel.h"

#include "Accessibility.h"

#include <QPainter>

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

void Panel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect edge = rect();
    auto drawBevel = [&](BevelCut cut) {
        if (cut == BevelCut::None)
            return;
        const QColor light = palette().color(QPalette::Light);
        const QColor shadow = palette().color(QPalette::Dark);
        const QColor& topLeft = cut == BevelCut::Raised ? light : shadow;
        const QColor& bottomRight = cut == BevelCut::Raised ? shadow : light;
        painter.setPen(topLeft);
        painter.drawLine(edge.topLeft(), edge.topRight());
        painter.drawLine(edge.topLeft(), edge.bottomLeft());
        painter.setPen(bottomRight);
        painter.drawLine(edge.bottomLeft(), edge.bottomRight());
        painter.drawLine(edge.topRight(), edge.bottomRight());
        edge.adjust(1, 1, -1, -1);
    };
    drawBevel(outer_);
    drawBevel(inner_);
    if (!caption_.trimmed().isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(edge, Qt::AlignCenter, caption_);
    }
}

Bevel::Bevel(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents); // a drawing, not a control
}

void Bevel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, 0, width() - 1, 0);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, 1, width() - 1, 1);
}
