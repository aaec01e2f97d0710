#pragma once

#include <QAccessibleWidget>

class TCSpinEdit;

// What assistive technology reads from a key number field: a spin box with the field's name, its
// text and its number, holding one object, the text box that takes the focus (under the same
// name). The step buttons are parts of the spin box, not objects of their own.
class TCSpinEditAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit TCSpinEditAccessible(TCSpinEdit* field);

    QString text(QAccessible::Text t) const override;
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // The number that the text shows; nothing when it is not a number. Reading it never repairs the text.
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

    // Makes the key fields answer with this interface; done once, by the window that holds them.
    static void Register();

private:
    TCSpinEdit* Field() const;
};
