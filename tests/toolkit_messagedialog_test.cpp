/*
 * Opens message dialogs through ShowMessageDialog and inspects them from inside while they are
 * modal. Each test first constructs ModalAnswers with a callback that receives the open dialog,
 * reads its buttons, labels, font or position into captured locals, and ends it by key, click or
 * close. Only then does ShowMessageDialog return, and the comparisons run on its result or on
 * those locals. The labels are found by the object names "message" and "icon", so the dialog has
 * to keep these.
 */
#include "MessageDialog.h"
#include "ModalAnswers.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include <algorithm>

// Needed for the enums to serve as test data columns, which are stored in QVariant.
Q_DECLARE_METATYPE(MessageButton)
Q_DECLARE_METATYPE(MessageIcon)

namespace {
// findChildren gives the buttons in object tree order, which need not be the order on screen, so
// they are sorted by x. That is relative to each button's parent and is set by the layout, so call
// this while the dialog is shown and compare only buttons that share a parent.
QList<QPushButton*> ButtonsLeftToRight(QWidget* dialog) {
    QList<QPushButton*> buttons = dialog->findChildren<QPushButton*>();
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    return buttons;
}
} // namespace

class MessageDialogTest : public QObject {
    Q_OBJECT
private slots:
    void ButtonsDefaultAndEscapeFollowTheSet_data() {
        // The set is a combination of bits. A single button is cast because the value must have
        // exactly the column's type; joining two with | already gives unsigned.
        QTest::addColumn<unsigned>("set");
        QTest::addColumn<QString>("captions");
        QTest::addColumn<QString>("defaultButton");
        QTest::addColumn<MessageButton>("enter");
        QTest::addColumn<MessageButton>("escape");
        QTest::newRow("OK") << unsigned(MessageButton::OK) << "OK"
                            << "OK" << MessageButton::OK << MessageButton::OK;
        // Cancel alone is not marked as default, yet Enter must still answer with it.
        QTest::newRow("Cancel") << unsigned(MessageButton::Cancel) << "Cancel"
                                << "" << MessageButton::Cancel << MessageButton::Cancel;
        // A set of bits carries no order, so the dialog decides the places: Cancel stands left of
        // Retry although Retry is named first here.
        QTest::newRow("Retry, Cancel") << (MessageButton::Retry | MessageButton::Cancel) << "Cancel|&Retry"
                                       << "&Retry" << MessageButton::Retry << MessageButton::Cancel;
        QTest::newRow("OK, Cancel, Retry")
            << (MessageButton::OK | MessageButton::Cancel | MessageButton::Retry) << "OK|Cancel|&Retry"
            << "OK" << MessageButton::OK << MessageButton::Cancel;
        // A question's safe answer, No, is both the default and what Escape presses.
        QTest::newRow("Yes, No") << (MessageButton::Yes | MessageButton::No) << "&Yes|&No"
                                 << "&No" << MessageButton::No << MessageButton::No;
    }
    void ButtonsDefaultAndEscapeFollowTheSet() {
        QFETCH(unsigned, set);
        QFETCH(QString, captions);
        QFETCH(QString, defaultButton);
        QFETCH(MessageButton, enter);
        QFETCH(MessageButton, escape);

        QStringList shown;
        QString isDefault;
        ModalAnswers answers{[&](QWidget* dialog) {
            // For Yes and No this collects "&Yes" and "&No", joined below to "&Yes|&No", and notes
            // "&No" as the default. The ampersands stay because text() returns the caption with
            // its mnemonic mark.
            for (QPushButton* button : ButtonsLeftToRight(dialog)) {
                shown << button->text();
                if (button->isDefault())
                    isDefault = button->text();
            }
            // The key goes to the widget that has the focus, as a typed one would, so there must
            // be one.
            QVERIFY(dialog->focusWidget() != nullptr);
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        }};
        QCOMPARE(ShowMessageDialog(QStringLiteral("Error"), QStringLiteral("Text"), MessageIcon::Error, set), enter);
        QCOMPARE(shown.join(u'|'), captions);
        QCOMPARE(isDefault, defaultButton);

        // Enter has already ended the first dialog, so Escape needs a second showing of the same
        // set with its own answer.
        ModalAnswers escapeAnswer{[](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }};
        QCOMPARE(ShowMessageDialog(QStringLiteral("Error"), QStringLiteral("Text"), MessageIcon::Error, set), escape);
    }

    // Closing differs from Escape: with OK alone Escape answers OK, and with Yes and No it answers
    // No, but the close box gives Cancel even though neither set contains it.
    void CloseBoxCountsAsCancel_data() {
        QTest::addColumn<unsigned>("set");
        QTest::newRow("OK") << unsigned(MessageButton::OK);
        QTest::newRow("Retry, Cancel") << (MessageButton::Retry | MessageButton::Cancel);
        QTest::newRow("Yes, No") << (MessageButton::Yes | MessageButton::No);
    }
    void CloseBoxCountsAsCancel() {
        QFETCH(unsigned, set);
        ModalAnswers answers{[](QWidget* dialog) { dialog->close(); }};
        QCOMPARE(ShowMessageDialog(QStringLiteral("Error"), QStringLiteral("Text"), MessageIcon::Error, set),
                 MessageButton::Cancel);
    }

    void DoneNoticeKeepsBlanksAndHasNoIcon() {
        QString caption;
        QString text;
        // Starts as true, the opposite of what is expected, so the check at the end cannot pass
        // unless the callback ran.
        bool icon = true;
        bool wholeTextFits = false;
        ModalAnswers answers{[&](QWidget* dialog) {
            caption = dialog->windowTitle();
            auto* message = dialog->findChild<QLabel*>(QStringLiteral("message"));
            text = message->text();
            // horizontalAdvance counts the blanks too, so a label sized to the trimmed word would
            // be too narrow.
            wholeTextFits = message->width() >= message->fontMetrics().horizontalAdvance(text);
            // With MessageIcon::None the icon label must be absent altogether; an empty one would
            // still count as found.
            icon = dialog->findChild<QLabel*>(QStringLiteral("icon")) != nullptr;
            ButtonsLeftToRight(dialog).first()->click();
        }};
        ShowMessageDialog(QStringLiteral("Tumblet"), QStringLiteral("     Done     "), MessageIcon::None,
                          unsigned(MessageButton::OK));
        QCOMPARE(caption, QStringLiteral("Tumblet"));
        QCOMPARE(text, QStringLiteral("     Done     "));
        QVERIFY(wholeTextFits);
        QVERIFY(!icon);
    }

    void ErrorDialogShowsIconAndWrapsLongText() {
        bool icon = false;
        bool wraps = false;
        ModalAnswers answers{[&](QWidget* dialog) {
            auto* label = dialog->findChild<QLabel*>(QStringLiteral("icon"));
            // A label alone is not enough: without a picture in it the user would see no icon.
            icon = label != nullptr && !label->pixmap().isNull();
            wraps = dialog->findChild<QLabel*>(QStringLiteral("message"))->wordWrap();
            ButtonsLeftToRight(dialog).first()->click();
        }};
        // The text is 18 + 400 = 418 characters, long enough to call for wrapping, whereas the
        // short notice above must fit on one line.
        ShowMessageDialog(QStringLiteral("Error"), QStringLiteral("Cannot Open File: ") + QString(400, u'x'),
                          MessageIcon::Error, unsigned(MessageButton::Cancel));
        QVERIFY(icon);
        QVERIFY(wraps);
    }

    void IconIsTheStylesPictureForTheKind_data() {
        QTest::addColumn<MessageIcon>("icon");
        // The style's enum is kept as a plain int, which needs no metatype declaration, and is
        // cast back when the picture is fetched.
        QTest::addColumn<int>("picture");
        QTest::newRow("error") << MessageIcon::Error << int(QStyle::SP_MessageBoxCritical);
        QTest::newRow("question") << MessageIcon::Question << int(QStyle::SP_MessageBoxQuestion);
        QTest::newRow("warning") << MessageIcon::Warning << int(QStyle::SP_MessageBoxWarning);
    }
    void IconIsTheStylesPictureForTheKind() {
        QFETCH(MessageIcon, icon);
        QFETCH(int, picture);
        QImage shown;
        QImage expected;
        ModalAnswers answers{[&](QWidget* dialog) {
            if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("icon")))
                shown = label->pixmap().toImage();
            // The expected picture is taken from the dialog's own style at that style's message
            // box size, so the test holds under whichever style is running.
            const int size = dialog->style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
            expected = dialog->style()
                           ->standardIcon(static_cast<QStyle::StandardPixmap>(picture))
                           .pixmap(size, size)
                           .toImage();
            ButtonsLeftToRight(dialog).first()->click();
        }};
        ShowMessageDialog(QStringLiteral("Confirm"), QStringLiteral("Text?"), icon,
                          MessageButton::Yes | MessageButton::No);
        // Without an icon label the image stays null, and two null images compare equal, so this
        // check has to come first.
        QVERIFY(!shown.isNull());
        QCOMPARE(shown, expected);
    }

    // Like the system's message boxes, the dialog is in the desktop's font, the application's.
    void DialogTakesTheDesktopsFont() {
        // The application font is shared by all tests in this process, so it is kept here to be
        // put back.
        const QFont before = QApplication::font();
        QFont desktop(QStringLiteral("DejaVu Serif"));
        desktop.setPointSize(16);
        QApplication::setFont(desktop);
        QFont messageFont;
        QFont buttonFont;
        bool wholeTextFits = false;
        ModalAnswers answers{[&](QWidget* dialog) {
            auto* message = dialog->findChild<QLabel*>(QStringLiteral("message"));
            messageFont = message->font();
            // The larger font also needs more room, so the label's width must follow the font in
            // use and not a fixed size.
            wholeTextFits = message->width() >= message->fontMetrics().horizontalAdvance(message->text());
            buttonFont = ButtonsLeftToRight(dialog).first()->font();
            ButtonsLeftToRight(dialog).first()->click();
        }};
        ShowMessageDialog(QStringLiteral("Tumblet"), QStringLiteral("     Done     "), MessageIcon::None,
                          unsigned(MessageButton::OK));
        // This comes before the comparisons because a failing QCOMPARE returns from the function
        // at once and would leave the changed font to the tests that follow.
        QApplication::setFont(before);
        QCOMPARE(messageFont, desktop);
        QCOMPARE(buttonFont, desktop);
        QVERIFY(wholeTextFits);
    }

    void DialogIsCentredOnScreen() {
        QPoint position;
        QPoint expected;
        ModalAnswers answers{[&](QWidget* dialog) {
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            // The frame belongs to the centred size, and it is known only while the dialog is
            // shown. On a screen 1000 wide, a frame 301 wide belongs at x = 699 / 2 = 349, rounded
            // down.
            const QRect frame = dialog->frameGeometry();
            position = frame.topLeft();
            expected = QPoint((screen.width() - frame.width()) / 2, (screen.height() - frame.height()) / 2);
            ButtonsLeftToRight(dialog).first()->click();
        }};
        ShowMessageDialog(QStringLiteral("Error"), QStringLiteral("Text"), MessageIcon::Error,
                          unsigned(MessageButton::OK));
        QCOMPARE(position, expected);
    }
};

QTEST_MAIN(MessageDialogTest)
#include "toolkit_messagedialog_test.moc"
