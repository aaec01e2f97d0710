#pragma once

#include <QAccessibleWidget>

class TCSpinEdit;

// What assistive technology reads from a key number field: one spin box with the field's name,
// its text and its number. The text box and the step buttons inside are parts of it, not objects
// of their own, as in a toolkit's own spin box.
class TCSpinEditAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TCSpinEditAccessible(TCSpinEdit* field);

    QString text(QAccessible::Text t) const override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void* interface_cast(QAccessible::InterfaceType type) override;

    // The number that the text shows; nothing when it is not a number. Reading it never repairs the text.
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

    // Makes the key fields answer with this interface; done once, by the first field created.
    static void Register();

private:
    TCSpinEdit* Field() const;
};
