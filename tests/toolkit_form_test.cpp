/*
 * Opens real forms under Qt Test and checks their layout, caption, frame, modal results,
 * placement, focus and key handling. A slot ending in _data fills a table, and the slot of the
 * same name without that ending runs once per row. The modal tests construct ModalAnswers before
 * they call ShowModal, because that call returns only once the form has ended. The callbacks act
 * on the open form and store what they see in locals captured by reference; the comparisons follow
 * after ShowModal returns.
 */
#include "BitButton.h"
#include "DesktopWindow.h"
#include "Form.h"
#include "ModalAnswers.h"
#include "Panel.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <functional>

// Qt can hold these enums in a QVariant only once they are declared as metatypes, which addColumn
// and QFETCH depend on. The macro has to stand at global scope and before the first use.
Q_DECLARE_METATYPE(ModalResult)
Q_DECLARE_METATYPE(FormPosition)
Q_DECLARE_METATYPE(BorderStyle)

namespace {
// A small dialog: a panel (never focused), then OK and a second button, in this tab order.
class SampleForm : public Form {
public:
    // The children are placed in the client area's coordinates and belong to it. Qt's default tab
    // order is creation order, so creating the second button before OK would break the focus test.
    SampleForm() {
        SetClientSize(200, 100);
        SetBorderStyle(BorderStyle::Dialog);
        panel = new Panel(ClientArea());
        panel->setGeometry(0, 0, 200, 40);
        ok = new BitButton(ClientArea());
        // No clicked handler is connected here. The kind alone has to make a click end ShowModal
        // with ModalResult::OK.
        ok->SetKind(BitButtonKind::OK);
        ok->setGeometry(10, 60, 75, 25);
        other = new BitButton(ClientArea());
        other->setText(QStringLiteral("Other"));
        other->setGeometry(100, 60, 75, 25);
    }
    Panel* panel;
    BitButton* ok;
    BitButton* other;
};

// Gives the top left corner that centres the window, frame included, on the primary screen. Call
// it while the window is shown, since the frame's size is not known earlier. With a screen 1000
// wide, a frame 200 wide gives x = 400, while one 1200 wide would give -100 and is held at 0.
QPoint Centred(const QWidget& window) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize outer = window.frameGeometry().size();
    return {std::max(0, (screen.width() - outer.width()) / 2), std::max(0, (screen.height() - outer.height()) / 2)};
}
} // namespace

class FormTest : public QObject {
    Q_OBJECT
private slots:
    void ClientAreaLiesBelowMenuBar() {
        Form form;
        auto* menu = new QMenuBar;
        menu->addMenu(QStringLiteral("&File"));
        form.SetMenu(menu);
        form.SetClientSize(366, 152);
        // The bar's height depends on style and font, so it is measured rather than assumed. With
        // a bar 22 high, the client area would start at y = 22 and the form would be 366 by 174.
        const int menuHeight = menu->height();
        // A bar of height 0 would let the comparisons below hold without showing that the client
        // area makes room for it.
        QVERIFY(menuHeight > 0);
        QCOMPARE(form.ClientArea()->geometry(), QRect(0, menuHeight, 366, 152));
        QCOMPARE(form.size(), QSize(366, menuHeight + 152));
        QCOMPARE(form.minimumSize(), form.maximumSize()); // not resizable
    }

    void CaptionIsShownExactly() {
        Form form;
        form.SetCaption(QStringLiteral("Tumblet - Quick and Easy File Encrypter/Decrypter"));
        form.show();
        // The native window exists only after show(), and windowHandle() is null before that. Its
        // title is what Qt hands to the platform, a step beyond the widget's own property.
        QCOMPARE(form.windowHandle()->title(), QStringLiteral("Tumblet - Quick and Easy File Encrypter/Decrypter"));
    }

    void BorderStyleChoosesTitleBarButtons_data() {
        QTest::addColumn<BorderStyle>("style");
        QTest::addColumn<bool>("minimize");
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("systemMenu");
        QTest::newRow("single") << BorderStyle::Single << true << true << true;
        QTest::newRow("dialog") << BorderStyle::Dialog << false << true << true;
        QTest::newRow("dialog without buttons") << BorderStyle::DialogNoButtons << false << false << false;
    }
    void BorderStyleChoosesTitleBarButtons() {
        QFETCH(BorderStyle, style);
        QFETCH(bool, minimize);
        QFETCH(bool, close);
        QFETCH(bool, systemMenu);
        Form form;
        form.SetBorderStyle(style);
        const Qt::WindowFlags flags = form.windowFlags();
        // The window type is part of the same flags as the buttons, so a style that overwrote it
        // could turn the form into a plain child widget.
        QVERIFY(form.isWindow());
        QCOMPARE(flags.testFlag(Qt::WindowMinimizeButtonHint), minimize);
        QCOMPARE(flags.testFlag(Qt::WindowCloseButtonHint), close);
        QCOMPARE(flags.testFlag(Qt::WindowSystemMenuHint), systemMenu);
        // No style in the table offers maximizing, so this has no column of its own.
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    }

    void BorderStyleTellsTheWindowManagerItsFrame_data() {
        QTest::addColumn<BorderStyle>("style");
        QTest::addColumn<QList<quint32>>("motifHints"); // flags, functions, decorations, input mode, status
        QTest::addColumn<bool>("icon");
        // Functions: move 4, minimize 8, close 32. Decorations: border 2, title 8, menu 16, minimize 32.
        QTest::newRow("single") << BorderStyle::Single << QList<quint32>{3, 4 | 8 | 32, 2 | 8 | 16 | 32, 0, 0} << true;
        // Against the single style this lacks only minimizing: functions go from 44 to 4 + 32 =
        // 36, and decorations from 58 to 2 + 8 + 16 = 26.
        QTest::newRow("dialog") << BorderStyle::Dialog << QList<quint32>{3, 4 | 32, 2 | 8 | 16, 0, 0} << false;
        QTest::newRow("dialog without buttons")
            << BorderStyle::DialogNoButtons << QList<quint32>{3, 4, 2 | 8, 0, 0} << false;
    }
    void BorderStyleTellsTheWindowManagerItsFrame() {
        QFETCH(BorderStyle, style);
        QFETCH(QList<quint32>, motifHints);
        QFETCH(bool, icon);
        // A widget without an icon of its own reports its parent's. The owner therefore gets a
        // real one, so that a null icon on the form shows that the style suppresses the inherited
        // one.
        QWidget owner;
        QPixmap picture(16, 16);
        picture.fill(Qt::red);
        owner.setWindowIcon(QIcon(picture));
        Form form(&owner);
        form.SetBorderStyle(style);
        const std::array<std::uint32_t, 5> hints = DesktopWindow::MotifHints(form.TitleBarButtons());
        QCOMPARE(QList<quint32>(hints.begin(), hints.end()), motifHints);
        // A dialog frame shows no icon, not even its owner's.
        QCOMPARE(!form.windowIcon().isNull(), icon);
    }

    void ShowModalReturnsResultOfItsEnd_data() {
        QTest::addColumn<std::function<void(SampleForm*)>>("end");
        QTest::addColumn<ModalResult>("result");
        // QTestData checks that each value has exactly its column's type, so the lambda must be
        // wrapped in std::function here; a bare lambda would not match.
        QTest::newRow("OK button") << std::function<void(SampleForm*)>([](SampleForm* f) { f->ok->click(); })
                                   << ModalResult::OK;
        QTest::newRow("Enter on OK") << std::function<void(SampleForm*)>([](SampleForm* f) {
            QTest::keyClick(f->ok, Qt::Key_Return);
        }) << ModalResult::OK;
        // Closing the window gives no button's result, and ShowModal has to report it as Cancel.
        QTest::newRow("system close") << std::function<void(SampleForm*)>([](SampleForm* f) { f->close(); })
                                      << ModalResult::Cancel;
        // Setting a result from code must end the modal loop by itself, with no click or close.
        QTest::newRow("result set") << std::function<void(SampleForm*)>([](SampleForm* f) {
            f->SetModalResult(ModalResult::Cancel);
        }) << ModalResult::Cancel;
    }
    void ShowModalReturnsResultOfItsEnd() {
        QFETCH(std::function<void(SampleForm*)>, end);
        QFETCH(ModalResult, result);
        QWidget other;
        other.show();
        SampleForm form;
        bool wasModal = false;
        bool otherBlocked = false;
        ModalAnswers answers{[&](QWidget*) {
            wasModal = form.IsModal();
            // isModal() is Qt's window property, while IsModal() above is the form's own state.
            // Being Qt's active modal widget is what blocks input to the other window.
            otherBlocked = QApplication::activeModalWidget() == &form && form.isModal();
            end(&form);
        }};
        QCOMPARE(form.ShowModal(), result);
        // Zero shows that the callback was used, so the flags checked next come from the open
        // form.
        QCOMPARE(answers.Unused(), 0);
        QVERIFY(wasModal);
        QVERIFY(otherBlocked);
        QVERIFY(!form.isVisible());
        QVERIFY(!form.IsModal());
    }

    // No answer is queued here, so the exception has to come before the modal loop starts;
    // otherwise nothing would end the form.
    void ShowModalRefusesVisibleWindow() {
        SampleForm form;
        form.show();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, form.ShowModal());
    }

    void FirstShowingPlacesWindowThenItStaysWhereLeft_data() {
        QTest::addColumn<FormPosition>("position");
        QTest::newRow("screen centre") << FormPosition::ScreenCenter;
        QTest::newRow("designed") << FormPosition::Designed;
    }
    void FirstShowingPlacesWindowThenItStaysWhereLeft() {
        QFETCH(FormPosition, position);
        SampleForm form;
        form.SetPosition(position);
        // Both rows set this position, so the centred row also shows that it is ignored there.
        form.SetDesignedPosition(586, 123);
        QPoint first;
        QPoint expected;
        QPoint second;
        // The two callbacks answer the two ShowModal calls in turn, on the same form object.
        ModalAnswers answers{[&](QWidget*) {
                                 first = form.frameGeometry().topLeft();
                                 expected = position == FormPosition::ScreenCenter ? Centred(form) : QPoint(586, 123);
                                 // move() and frameGeometry().topLeft() both count the frame, so
                                 // the second showing can be compared with exactly (40, 50).
                                 form.move(40, 50); // the user moves it
                                 form.ok->click();
                             },
                             [&](QWidget*) {
                                 second = form.frameGeometry().topLeft();
                                 form.ok->click();
                             }};
        form.ShowModal();
        form.ShowModal();
        QCOMPARE(answers.Unused(), 0);
        QCOMPARE(first, expected);
        QCOMPARE(second, QPoint(40, 50));
    }

    void FocusGoesToFirstTabStopThenToLastFocused() {
        SampleForm form;
        QWidget* firstFocus = nullptr;
        QWidget* secondFocus = nullptr;
        ModalAnswers answers{[&](QWidget*) {
                                 // Focus arrives only once the window system has activated the
                                 // form, hence the waiting form of the check.
                                 QTRY_VERIFY(QApplication::focusWidget() != nullptr);
                                 firstFocus = QApplication::focusWidget();
                                 QTest::keyClick(firstFocus, Qt::Key_Tab);
                                 QTRY_COMPARE(QApplication::focusWidget(), form.other);
                                 // click() does not move the focus, so the second button is still
                                 // the last one focused when the form closes.
                                 form.ok->click();
                             },
                             [&](QWidget*) {
                                 QTRY_VERIFY(QApplication::focusWidget() != nullptr);
                                 secondFocus = QApplication::focusWidget();
                                 form.ok->click();
                             }};
        form.ShowModal();
        form.ShowModal();
        QCOMPARE(answers.Unused(), 0);
        QCOMPARE(firstFocus, form.ok);
        QCOMPARE(secondFocus, form.other);
    }

    void KeysNotTakenByFocusedControlFollowFormRules_data() {
        QTest::addColumn<QString>("focus");
        // Key and modifiers share one int, as in Qt's combined key codes, and are split again
        // before sending.
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("cancelEnabled");
        // Names of the buttons clicked, joined by commas; empty means that none was.
        QTest::addColumn<QString>("pressed");
        QTest::newRow("Enter on a button presses it") << "other" << int(Qt::Key_Return) << true << "other";
        QTest::newRow("keypad Enter on a button") << "other" << int(Qt::Key_Enter) << true << "other";
        QTest::newRow("Enter in an edit presses default") << "edit" << int(Qt::Key_Return) << true << "ok";
        QTest::newRow("Enter on a radio presses default") << "radio" << int(Qt::Key_Return) << true << "ok";
        QTest::newRow("Esc on a button presses cancel") << "other" << int(Qt::Key_Escape) << true << "cancel";
        QTest::newRow("Esc on a radio presses cancel") << "radio" << int(Qt::Key_Escape) << true << "cancel";
        QTest::newRow("Esc in an edit does nothing") << "edit" << int(Qt::Key_Escape) << true << "";
        QTest::newRow("Esc while cancel disabled") << "other" << int(Qt::Key_Escape) << false << "";
        QTest::newRow("mnemonic letter on a button") << "other" << int(Qt::Key_C) << true << "close";
        QTest::newRow("mnemonic letter on a radio") << "radio" << int(Qt::Key_C) << true << "close";
        QTest::newRow("mnemonic letter in an edit types") << "edit" << int(Qt::Key_C) << true << "";
        QTest::newRow("other letter on a button") << "other" << int(Qt::Key_Q) << true << "";
        QTest::newRow("Alt+mnemonic in an edit")
            << "edit" << (Qt::AltModifier | Qt::Key_C).toCombined() << true << "close";
    }
    void KeysNotTakenByFocusedControlFollowFormRules() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(bool, cancelEnabled);
        QFETCH(QString, pressed);

        Form form;
        form.SetClientSize(300, 120);
        QStringList clicks;
        auto addButton = [&](const QString& name, const QString& caption, int left) {
            auto* button = new BitButton(form.ClientArea());
            button->setObjectName(name);
            button->setText(caption);
            button->setGeometry(left, 10, 60, 25);
            // The name is copied because the handler outlives this call; the list is captured by
            // reference so that every button adds to the same one.
            connect(button, &QPushButton::clicked, [&clicks, name] { clicks << name; });
            return button;
        };
        BitButton* ok = addButton(QStringLiteral("ok"), QStringLiteral("OK"), 0);
        BitButton* cancel = addButton(QStringLiteral("cancel"), QStringLiteral("Cancel"), 70);
        addButton(QStringLiteral("close"), QStringLiteral("&Close"), 140);
        addButton(QStringLiteral("other"), QStringLiteral("Other"), 210);
        auto* edit = new QLineEdit(form.ClientArea());
        edit->setObjectName(QStringLiteral("edit"));
        edit->setGeometry(0, 50, 80, 22);
        auto* radio = new QRadioButton(QStringLiteral("Radio"), form.ClientArea());
        radio->setObjectName(QStringLiteral("radio"));
        radio->setGeometry(100, 50, 80, 20);
        form.SetDefaultButton(ok);
        form.SetCancelButton(cancel);
        cancel->setEnabled(cancelEnabled);
        form.show();
        // Without an active window, setFocus() would not make the target the application's focus
        // widget, and shortcuts would not fire.
        QVERIFY(QTest::qWaitForWindowActive(&form));

        auto* target = form.findChild<QWidget*>(focus);
        target->setFocus();
        QCOMPARE(QApplication::focusWidget(), target);
        // For Alt+C the first mask leaves Key_C and the second leaves AltModifier; rows without
        // modifiers yield none. A double press would show up as "ok,ok" and fail the comparison.
        QTest::keyClick(target, Qt::Key(key & ~Qt::KeyboardModifierMask),
                        Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
        QTRY_COMPARE(clicks.join(u','), pressed); // a shortcut presses its button a moment later
    }
};

// Provides main() with a QApplication. The moc file must be included below because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(FormTest)
#include "toolkit_form_test.moc"
