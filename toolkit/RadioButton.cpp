/*
 * Checking a button, by click, key or code, emits toggled, and Toggled then unchecks the siblings
 * and moves the tab stop. Arrow keys join that path through click(). The group is looked up under
 * the parent each time, not stored.
 */
#include "RadioButton.h"

#include "Accessibility.h"

#include <QKeyEvent>

RadioButton::RadioButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {
    Accessibility::Register();
    // Qt refuses to uncheck the checked button of an auto-exclusive group, so Toggled's
    // setChecked(false) would have no effect.
    setAutoExclusive(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::toggled, this, &RadioButton::Toggled);
}

void RadioButton::nextCheckState() {
    setChecked(true);
}

void RadioButton::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Up && key != Qt::Key_Down && key != Qt::Key_Left && key != Qt::Key_Right) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    event->accept();
    if (parentWidget() == nullptr)
        return;
    // The group in the order of creation, entered from this button and wrapping around at the ends.
    const QList<RadioButton*> group = parentWidget()->findChildren<RadioButton*>(Qt::FindDirectChildrenOnly);
    const bool forward = key == Qt::Key_Down || key == Qt::Key_Right;
    const auto count = group.size();
    const auto here = group.indexOf(this);
    for (qsizetype step = 1; step < count; ++step) {
        // A C++ remainder keeps its sign, hence the added count: from index 0 of 3, one step back
        // gives -1, then 2, the last button.
        RadioButton* next = group.at(((here + (forward ? step : -step)) % count + count) % count);
        if (!next->isEnabled() || !next->isVisible())
            continue;
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        next->click();
        return;
    }
}

void RadioButton::Toggled(bool checked) {
    // Unchecking a sibling below runs this slot on that sibling with false, which ends here.
    if (!checked)
        return;
    setFocusPolicy(Qt::StrongFocus);
    if (parentWidget() == nullptr)
        return;
    for (RadioButton* other : parentWidget()->findChildren<RadioButton*>(Qt::FindDirectChildrenOnly)) {
        if (other == this || !other->isChecked())
            continue;
        // The button that this one unchecks is no longer reached with Tab.
        other->setChecked(false);
        other->setFocusPolicy(Qt::ClickFocus);
    }
}
