#include "MessageDialog.h"
#include "ModalAnswers.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <algorithm>

Q_DECLARE_METATYPE(MessageButton)

namespace {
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
        QTest::addColumn<unsigned>("set");
        QTest::addColumn<QString>("captions");
        QTest::addColumn<QString>("defaultButton");
        QTest::addColumn<MessageButton>("enter");
        QTest::addColumn<MessageButton>("escape");
        QTest::newRow("OK") << unsigned(MessageButton::OK) << "OK"
                            << "OK" << MessageButton::OK << MessageButton::OK;
        QTest::newRow("Cancel") << unsigned(MessageButton::Cancel) << "Cancel"
                                << "" << MessageButton::Cancel << MessageButton::Cancel;
        QTest::newRow("Retry, Cancel") << (MessageButton::Retry | MessageButton::Cancel) << "Cancel|&Retry"
                                       << "&Retry" << MessageButton::Retry << MessageButton::Cancel;
        QTest::newRow("OK, Cancel, Retry")
            << (MessageButton::OK | MessageButton::Cancel | MessageButton::Retry) << "OK|Cancel|&Retry"
            << "OK" << MessageButton::OK << MessageButton::Cancel;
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
            for (QPushButton* button : ButtonsLeftToRight(dialog)) {
                shown << button->text();
                if (button->isDefault())
                    isDefault = button->text();
            }
            QVERIFY(dialog->focusWidget() != nullptr);
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        }};
        QCOMPARE(ShowMessageDialog(QStringLiteral("Error"), QStringLiteral("Text"), MessageIcon::Error, set), enter);
        QCOMPARE(shown.join(u'|'), captions);
        QCOMPARE(isDefault, defaultButton);

        ModalAnswers escapeAnswer{[](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }};
        QCOMPARE(ShowMessageDialog(QStringLiteral("Error"), QStringLiteral("Text"), MessageIcon::Error, set), escape);
    }

    void CloseBoxCountsAsCancel_data() {
        QTest::addColumn<unsigned>("set");
        QTest::newRow("OK") << unsigned(MessageButton::OK);
        QTest::newRow("Retry, Cancel") << (MessageButton::Retry | MessageButton::Cancel);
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
        bool icon = true;
        bool wholeTextFits = false;
        ModalAnswers answers{[&](QWidget* dialog) {
            caption = dialog->windowTitle();
            auto* message = dialog->findChild<QLabel*>(QStringLiteral("message"));
            text = message->text();
            wholeTextFits = message->width() >= message->fontMetrics().horizontalAdvance(text);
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
            icon = label != nullptr && !label->pixmap().isNull();
            wraps = dialog->findChild<QLabel*>(QStringLiteral("message"))->wordWrap();
            ButtonsLeftToRight(dialog).first()->click();
        }};
        ShowMessageDialog(QStringLiteral("Error"), QStringLiteral("Cannot Open File: ") + QString(400, u'x'),
                          MessageIcon::Error, unsigned(MessageButton::Cancel));
        QVERIFY(icon);
        QVERIFY(wraps);
    }

    void DialogIsCentredOnScreen() {
        QPoint position;
        QPoint expected;
        ModalAnswers answers{[&](QWidget* dialog) {
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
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
