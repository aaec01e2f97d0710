#include "MessageDialog.h"

#include "DesktopWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The dialog itself: Escape presses the escape button (not Qt's reject), and every other way of
// closing it answers Cancel. Assistive technology knows it as an alert, which a screen reader
// reads out in full as it appears.
class MessageWindow : public QDialog {
    Q_OBJECT
public:
    MessageButton answer = MessageButton::Cancel;
    QPushButton* escapeButton = nullptr;

    // QDialog turns a system close into a reject, so closing by the title bar arrives here. Escape
    // does not, because keyPressEvent handles it first.
    void reject() override {
        answer = MessageButton::Cancel;
        QDialog::reject();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Enter on the numeric keypad carries KeypadModifier, so that one modifier still counts as
        // plain.
        const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == 0;
        if (plain && event->key() == Qt::Key_Escape) {
            if (escapeButton != nullptr)
                escapeButton->click();
            return; // without an escape button Escape does nothing
        }
        if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            // Enter presses the focused button; QDialog would press the default one instead.
            if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
                focused->click();
                return;
            }
        }
        // Enter also gets here when no push button has the focus, and QDialog then clicks the
        // default button.
        QDialog::keyPressEvent(event);
    }

    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        CentreOnScreen(); // again, by the frame as the window manager now reports it
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
    }

public:
    void CentreOnScreen() { DesktopWindow::PlaceOnScreen(this, 2); }
};

QPixmap IconPicture(MessageIcon icon, const QStyle* style) {
    QStyle::StandardPixmap which;
    switch (icon) {
    case MessageIcon::Error:
        which = QStyle::SP_MessageBoxCritical;
        break;
    case MessageIcon::Information:
        which = QStyle::SP_MessageBoxInformation;
        break;
    case MessageIcon::Warning:
        which = QStyle::SP_MessageBoxWarning;
        break;
    case MessageIcon::Question:
        which = QStyle::SP_MessageBoxQuestion;
        break;
    default:
        return QPixmap();
    }
    const int size = style->pixelMetric(QStyle::PM_MessageBoxIconSize);
    return style->standardIcon(which).pixmap(size, size);
}
} // namespace

MessageButton ShowMessageDialog(const QString& caption, const QString& text, MessageIcon icon, MessageButtons buttons) {
    MessageWindow dialog;
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(caption);

    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    const QPixmap picture = IconPicture(icon, dialog.style());
    if (!picture.isNull()) {
        auto* iconLabel = new QLabel;
        iconLabel->setObjectName(QStringLiteral("icon"));
        iconLabel->setPixmap(picture);
        iconLabel->setAlignment(Qt::AlignTop);
        body->addWidget(iconLabel, 0, Qt::AlignTop);
    }
    auto* message = new QLabel;
    message->setObjectName(QStringLiteral("message"));
    message->setTextFormat(Qt::PlainText); // blanks are kept as typed
    message->setText(text);
    // Wrapped only when too wide for half the screen: an unwrapped label also keeps trailing blanks.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int maxWidth = screen != nullptr ? screen->geometry().width() / 2 : 512;
    const int natural = message->fontMetrics().horizontalAdvance(text);
    if (natural > maxWidth) {
        message->setWordWrap(true);
        message->setFixedWidth(maxWidth);
    } else {
        message->setMinimumWidth(natural);
    }
    body->addWidget(message, 1, Qt::AlignVCenter);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    struct Choice {
        MessageButton button;
        QString caption;
        const char* name;
    };
    // The fixed order, whatever the platform's convention.
    const Choice choices[] = {{MessageButton::Yes, QStringLiteral("&Yes"), "Yes"},
                              {MessageButton::No, QStringLiteral("&No"), "No"},
                              {MessageButton::OK, QStringLiteral("OK"), "OK"},
                              {MessageButton::Cancel, QStringLiteral("Cancel"), "Cancel"},
                              {MessageButton::Retry, QStringLiteral("&Retry"), "Retry"}};
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* retryButton = nullptr;
    QPushButton* noButton = nullptr;
    QPushButton* firstButton = nullptr;
    for (const Choice& choice : choices) {
        if ((buttons & static_cast<unsigned>(choice.button)) == 0)
            continue;
        auto* button = new QPushButton(choice.caption);
        button->setObjectName(QString::fromLatin1(choice.name));
        button->setMinimumSize(75, 25);
        button->setAutoDefault(false); // the default stays the set's default, wherever the focus is
        const MessageButton answer = choice.button;
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, answer] {
            dialog.answer = answer;
            dialog.accept();
        });
        row->addWidget(button);
        if (firstButton == nullptr)
            firstButton = button;
        if (answer == MessageButton::OK)
            okButton = button;
        else if (answer == MessageButton::Cancel)
            cancelButton = button;
        else if (answer == MessageButton::Retry)
            retryButton = button;
        else if (answer == MessageButton::No)
            noButton = button;
    }
    row->addStretch(1);

    QPushButton* defaultButton = okButton != nullptr ? okButton : noButton != nullptr ? noButton : retryButton;
    if (defaultButton != nullptr)
        defaultButton->setDefault(true);
    dialog.escapeButton = cancelButton != nullptr ? cancelButton : noButton != nullptr ? noButton : okButton;

    auto* layout = new QVBoxLayout(&dialog);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Wide enough for the caption beside the title bar's icon and buttons, as a system message
    // box is: a short text ("Done") would otherwise leave no room for the caption.
    QFont captionFont = dialog.font();
    captionFont.setBold(true);
    constexpr int kTitleBarFurniture = 128;
    const QMargins margins = layout->contentsMargins();
    layout->addStrut(QFontMetrics(captionFont).horizontalAdvance(caption) + kTitleBarFurniture - margins.left() -
                     margins.right());
    layout->addLayout(body);
    layout->addSpacing(8);
    layout->addLayout(row);

    dialog.adjustSize();
    // Like the program's other fixed windows: moved and closed, never minimized or maximized.
    TitleBar bar;
    bar.systemMenu = true;
    bar.close = true;
    DesktopWindow::Describe(&dialog, bar);
    dialog.CentreOnScreen();
    if (QPushButton* focus = defaultButton != nullptr ? defaultButton : firstButton)
        focus->setFocus();

    const QPointer<QWidget> previous = QApplication::activeWindow();
    dialog.exec();
    if (previous != nullptr && previous->isVisible() && previous->isEnabled())
        DesktopWindow::Activate(previous);
    return dialog.answer;
}

#include "MessageDialog.moc"
