#include "TCSpinEditAccessible.h"

#include "TCSpinEdit.h"

#include <QLineEdit>

namespace {

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (className == QLatin1String("TCSpinEdit"))
        return new TCSpinEditAccessible(static_cast<TCSpinEdit*>(object));
    // Null tells Qt to go on looking for another interface for the object.
    return nullptr;
}

} // namespace

TCSpinEditAccessible::TCSpinEditAccessible(TCSpinEdit* field) : QAccessibleWidget(field, QAccessible::SpinBox) {}

TCSpinEdit* TCSpinEditAccessible::Field() const {
    return static_cast<TCSpinEdit*>(widget());
}

QString TCSpinEditAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return Field()->Text();
    return QAccessibleWidget::text(t);
}

QAccessibleInterface* TCSpinEditAccessible::child(int index) const {
    return index == 0 ? QAccessible::queryAccessibleInterface(Field()->Editor()) : nullptr;
}

int TCSpinEditAccessible::indexOfChild(const QAccessibleInterface* child) const {
    return child != nullptr && child->object() == Field()->Editor() ? 0 : -1;
}

void* TCSpinEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast must come before the conversion to void*: the value interface is the second base,
    // so its address differs from that of this object.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QVariant TCSpinEditAccessible::currentValue() const {
    if (const auto number = Field()->ShownNumber())
        return QVariant(static_cast<int>(*number));
    return QVariant();
}

void TCSpinEditAccessible::setCurrentValue(const QVariant& value) {
    // As the step buttons do: only an available field changes, and only within its bounds.
    bool ok = false;
    // A value that does not convert leaves the field unchanged. With bounds 0 and 10, a request
    // for 25 shows 10.
    const int number = value.toInt(&ok);
    if (ok && Field()->isEnabled() && Field()->EditorEnabled())
        Field()->SetValue(number);
}

QVariant TCSpinEditAccessible::maximumValue() const {
    return QVariant(static_cast<int>(Field()->MaxValue()));
}

QVariant TCSpinEditAccessible::minimumValue() const {
    return QVariant(static_cast<int>(Field()->MinValue()));
}

QVariant TCSpinEditAccessible::minimumStepSize() const {
    return QVariant(static_cast<int>(Field()->Increment()));
}

void TCSpinEditAccessible::Register() {
    static const bool registered = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)registered;
}
