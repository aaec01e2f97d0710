/*
 * Keeps one choice among sibling buttons by hand: a click can only check, and the resulting
 * toggled signal runs Toggled, which unchecks the rest.
 */
#include "RadioButton.h"

#include "Accessibility.h"

RadioButton::RadioButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {
    Accessibility::Register();
    setAutoExclusive(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::toggled, this, &RadioButton::Toggled);
}

void RadioButton::nextCheckState() {
    setChecked(true);
}

void RadioButton::Toggled(bool checked) {
    // Unchecking a sibling below runs this same slot on that sibling; returning here ends the
    // chain.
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
