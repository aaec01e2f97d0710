/*
 * Gives Qt's accessibility layer its own interfaces for some of the toolkit's widgets and for the
 * application object. The setters leave marks as dynamic properties on the objects themselves, and
 * the interfaces read those marks back, so no table of widgets is kept here. Register installs
 * Factory, which picks an interface by class name and leaves everything else to Qt.
 */
#include "Accessibility.h"

#include <QAbstractButton>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QMenu>
#include <QWidget>

namespace {

// Names of dynamic properties. An object that never had one set yields an invalid QVariant, which
// reads as false or as an empty string, so unmarked objects need no setup.
const char* const kDecorative = "tumbletDecorative";
const char* const kDialogFrame = "tumbletDialogFrame";
const char* const kTitle = "tumbletTitle";

// The caption as read aloud: without the mnemonic marks ("&&" stands for "&").
QString WithoutMnemonics(const QString& caption) {
    // Worked through: "Save && E&xit" gives "Save & Exit", and "&&&Open" gives "&Open", since
    // pairs are taken from the left. A single "&" at the very end is dropped.
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == u'&') {
            if (i + 1 < caption.size() && caption.at(i + 1) == u'&') {
                text.append(u'&');
                ++i;
            }
            continue;
        }
        text.append(caption.at(i));
    }
    return text;
}

class RadioButtonAccessible : public QAccessibleWidget {
public:
    explicit RadioButtonAccessible(QAbstractButton* button) : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QString text(QAccessible::Text t) const override {
        QString text = QAccessibleWidget::text(t);
        // A name that the base class finds wins; the caption only fills in for an empty one.
        if (text.isEmpty() && t == QAccessible::Name)
            text = WithoutMnemonics(Button()->text());
        return text;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Button()->isChecked();
        return state;
    }
    QStringList actionNames() const override {
        QStringList names;
        if (Button()->isEnabled())
            names << toggleAction();
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        // Press and toggle both go through click(), so the button's signals fire as for a user's
        // click. On a disabled button both are swallowed here and do not reach the base class.
        if (action == toggleAction() || action == pressAction()) {
            if (Button()->isEnabled())
                Button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

// A container whose decorative pictures are left out of its children.
class ContainerAccessible : public QAccessibleWidget {
public:
    ContainerAccessible(QWidget* container, QAccessible::Role role) : QAccessibleWidget(container, role) {}

    int childCount() const override { return static_cast<int>(Children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = Children();
        if (index < 0 || index >= children.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr || !child->object() || !child->object()->isWidgetType())
            return -1;
        return static_cast<int>(Children().indexOf(static_cast<QWidget*>(child->object())));
    }

private:
    // Built afresh on each call, so a widget marked decorative later drops out at the next query.
    // The count, child and indexOfChild must all use this list, or their indexes would disagree:
    // with three widgets, the second decorative, the third has index 1.
    QList<QWidget*> Children() const {
        QList<QWidget*> children;
        for (QObject* object : widget()->children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child != nullptr && !child->isWindow() && qobject_cast<QMenu*>(child) == nullptr &&
                !Accessibility::IsDecorative(child))
                children.append(child);
        }
        return children;
    }
};

// The application under its title, as the desktop shows it, rather than its file name.
class ApplicationAccessible : public QAccessibleApplication {
public:
    QString text(QAccessible::Text t) const override {
        const QString title = QCoreApplication::instance()->property(kTitle).toString();
        if (t == QAccessible::Name && !title.isEmpty())
            return title;
        return QAccessibleApplication::text(t);
    }
};

// Qt asks again with each base class name until an interface comes back, so null means "not
// handled at this level", and subclasses of the named classes are served too. Qt takes ownership
// of the returned object.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
    if (object != nullptr && object == QCoreApplication::instance() && className == QLatin1String("Application"))
        return new ApplicationAccessible;
    if (object == nullptr || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("RadioButton"))
        return new RadioButtonAccessible(static_cast<QAbstractButton*>(widget));
    if (className == QLatin1String("FormClientArea"))
        return new ContainerAccessible(widget, QAccessible::Client);
    if (className == QLatin1String("Panel"))
        return new ContainerAccessible(widget, QAccessible::Pane);
    // A window with the main window's frame is a frame; the fixed dialog frames make dialogs.
    if (className == QLatin1String("Form"))
        return new QAccessibleWidget(widget, widget->property(kDialogFrame).toBool() ? QAccessible::Dialog
                                                                                     : QAccessible::Window);
    if (className == QLatin1String("MessageWindow"))
        return new QAccessibleWidget(widget, QAccessible::AlertMessage);
    return nullptr;
}

} // namespace

namespace Accessibility {

void SetDecorative(QWidget* picture) {
    Register();
    picture->setProperty(kDecorative, true);
}

bool IsDecorative(const QWidget* widget) {
    return widget->property(kDecorative).toBool();
}

// Set this before the window's interface is first requested: Factory reads the mark once, and the
// role then stays fixed in that interface.
void SetDialogFrame(QWidget* window, bool dialog) {
    window->setProperty(kDialogFrame, dialog);
}

void SetApplicationTitle(QObject* application, const QString& title) {
    application->setProperty(kTitle, title);
}

// The initializer of a local static runs once, so repeated calls do not install the factory again.
void Register() {
    static const bool registered = [] {
        QAccessible::installFactory(&Factory);
        return true;
    }();
    (void)registered;
}

} // namespace Accessibility
