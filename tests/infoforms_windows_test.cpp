// The instructions window, the licence window and the about box: their designed layouts and how
// they behave while shown modally.

#include "Pictures.h"
#include "TumbletAbout.h"
#include "TumbletHelp.h"
#include "TumbletLicense.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Builds one of three windows by name and checks its layout, flags, accessibility and behaviour
// while shown modally. Names other than help and licence give the about box. MemoOf and OkButtonOf
// find the controls whose names differ between the classes. Tests of behaviour go through
// ShowAnswering, which queues a lambda, blocks in ShowModal and lets the lambda act as the user;
// values the lambda records in locals are compared once the window has closed. Tests on reopening
// show the same window object twice, since position, text and focus are kept there.
std::unique_ptr<Form> MakeWindow(const QString& which) {
    if (which == QLatin1String("help"))
        return std::make_unique<THelpForm>();
    if (which == QLatin1String("licence"))
        return std::make_unique<TLicenseForm>();
    return std::make_unique<TAboutBox>();
}

// Returns null for the about box. Callers dereference the result, so they take their rows from
// TextWindows().
QPlainTextEdit* MemoOf(Form* form) {
    if (auto* help = qobject_cast<THelpForm*>(form))
        return help->HelpMemo1;
    if (auto* licence = qobject_cast<TLicenseForm*>(form))
        return licence->LicenseMemo1;
    return nullptr;
}

// The final cast is unchecked: a form that is neither of the first two must be a TAboutBox, as
// MakeWindow ensures.
QAbstractButton* OkButtonOf(Form* form) {
    if (auto* help = qobject_cast<THelpForm*>(form))
        return help->OKButton2;
    if (auto* licence = qobject_cast<TLicenseForm*>(form))
        return licence->OKButton;
    return static_cast<TAboutBox*>(form)->BitBtn1;
}

// Shows form modally and runs answer inside its display once it is the active modal window. If
// the answer leaves the window open, the window is closed and None is returned, so that a failed
// answer cannot hang the test.
ModalResult ShowAnswering(Form* form, const std::function<void()>& answer) {
    bool leftOpen = false;
    // Queued before ShowModal, the timer fires inside the event loop that the modal display runs.
    // Capturing by reference works because this function does not return until that display has
    // ended; form as the context drops the call if the window is destroyed first.
    QTimer::singleShot(0, form, [&] {
        // On a timeout the answer is skipped and the window is closed below.
        if (QTest::qWaitFor([form] { return QApplication::activeModalWidget() == form; }))
            answer();
        // Reached after a failed QVERIFY or QTRY macro in the answer too, since those return from
        // the lambda alone.
        if (form->GetModalResult() == ModalResult::None) {
            leftOpen = true;
            form->SetModalResult(ModalResult::Cancel);
        }
    });
    const ModalResult result = form->ShowModal();
    // The forced Cancel is reported as None, so a caller that receives Cancel knows the answer
    // itself caused it.
    return leftOpen ? ModalResult::None : result;
}

} // namespace

class InfoWindowsTest : public QObject {
    Q_OBJECT
private slots:
    void WindowHasItsCaptionAndClientSize_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QSize>("clientSize");
        QTest::newRow("help") << "help"
                              << "Tumblet Help" << QSize(313, 453);
        QTest::newRow("licence") << "licence"
                                 << "Tumblet License" << QSize(313, 453);
        QTest::newRow("about") << "about"
                               << "About Tumblet" << QSize(297, 213);
    }
    void WindowHasItsCaptionAndClientSize() {
        QFETCH(QString, which);
        QFETCH(QString, caption);
        QFETCH(QSize, clientSize);
        const auto form = MakeWindow(which);
        QCOMPARE(form->windowTitle(), caption);
        // The client area is measured without the window frame, whose size depends on the
        // platform.
        QCOMPARE(form->ClientArea()->size(), clientSize);
    }

    void ControlHasItsDesignedPlaceAndText_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("container"); // empty: the window's client area
        QTest::addColumn<QRect>("geometry");    // width -1: the control sizes itself to its text
        QTest::addColumn<QString>("text");
        const QString instructions = QString::fromUtf8(InstructionsText);
        const QString licence = QString::fromUtf8(LicenseText);
        QTest::newRow("HelpPanel") << "help"
                                   << "HelpPanel"
                                   << "" << QRect(0, 400, 313, 53) << " ";
        QTest::newRow("OKButton2") << "help"
                                   << "OKButton2"
                                   << "HelpPanel" << QRect(120, 16, 75, 25) << "OK";
        // The box ends at y = 393 and the panel starts at 400, leaving a gap of 7 pixels; the
        // panel's 400 + 53 = 453 fills the client height.
        QTest::newRow("HelpMemo1") << "help"
                                   << "HelpMemo1"
                                   << "" << QRect(0, 0, 313, 393) << instructions;
        QTest::newRow("LicensePanel") << "licence"
                                      << "LicensePanel"
                                      << "" << QRect(0, 400, 313, 53) << " ";
        QTest::newRow("OKButton") << "licence"
                                  << "OKButton"
                                  << "LicensePanel" << QRect(120, 16, 75, 25) << "OK";
        QTest::newRow("LicenseMemo1") << "licence"
                                      << "LicenseMemo1"
                                      << "" << QRect(0, 0, 313, 393) << licence;
        // 8 + 281 = 289 leaves the same 8 pixels free on the right of the 297 wide client area as
        // on the left.
        QTest::newRow("Panel1") << "about"
                                << "Panel1"
                                << "" << QRect(8, 8, 281, 161) << "";
        QTest::newRow("ProgramIcon") << "about"
                                     << "ProgramIcon"
                                     << "Panel1" << QRect(26, 18, 32, 32) << "";
        // Positions are relative to the container: with Panel1 at 8,8 this label stands at 96,24
        // in the client area.
        QTest::newRow("ProductName") << "about"
                                     << "ProductName"
                                     << "Panel1" << QRect(88, 16, -1, 0) << "Tumblet";
        QTest::newRow("Version") << "about"
                                 << "Version"
                                 << "Panel1" << QRect(88, 40, -1, 0) << "Version 1.0";
        QTest::newRow("Copyright") << "about"
                                   << "Copyright"
                                   << "Panel1" << QRect(8, 80, -1, 0) << "Copyright (C) the Tumblet developers";
        QTest::newRow("Comments") << "about"
                                  << "Comments"
                                  << "Panel1" << QRect(8, 104, 259, 39) << "Tumblet is free for personal use.";
        QTest::newRow("BitBtn1") << "about"
                                 << "BitBtn1"
                                 << "" << QRect(115, 180, 75, 25) << "OK";
    }
    void ControlHasItsDesignedPlaceAndText() {
        QFETCH(QString, which);
        QFETCH(QString, control);
        QFETCH(QString, container);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        const auto form = MakeWindow(which);
        // The search goes by object name at any depth, so the parent has to be compared
        // separately.
        auto* widget = form->findChild<QWidget*>(control);
        QVERIFY(widget != nullptr);
        QWidget* expectedParent = container.isEmpty() ? form->ClientArea() : form->findChild<QWidget*>(container);
        QCOMPARE(widget->parentWidget(), expectedParent);
        // The width of such a control depends on the font, so its size is compared with its own
        // size hint instead of fixed numbers.
        if (geometry.width() < 0) {
            QCOMPARE(widget->pos(), geometry.topLeft());
            QCOMPARE(widget->size(), widget->sizeHint());
        } else {
            QCOMPARE(widget->geometry(), geometry);
        }
        if (auto* label = qobject_cast<QLabel*>(widget))
            QCOMPARE(label->text(), text);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            QCOMPARE(button->text(), text);
        else if (auto* panel = qobject_cast<Panel*>(widget))
            QCOMPARE(panel->Caption(), text);
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget))
            QCOMPARE(memo->toPlainText(), text);
    }

    void TextBoxIsEditableWrappedWithVerticalScrollBarOnly_data() { TextWindows(); }
    void TextBoxIsEditableWrappedWithVerticalScrollBarOnly() {
        QFETCH(QString, which);
        const auto form = MakeWindow(which);
        QPlainTextEdit* memo = MemoOf(form.get());
        QVERIFY(!memo->isReadOnly());
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Tab moves the focus on instead of typing a tab character, so the box can be left by
        // keyboard.
        QVERIFY(memo->tabChangesFocus());
    }

    void TitleBarHasOnlyItsButtons_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("help") << "help" << false;
        QTest::newRow("licence") << "licence" << false;
        QTest::newRow("about") << "about" << true;
    }
    void TitleBarHasOnlyItsButtons() {
        QFETCH(QString, which);
        QFETCH(bool, closeBox);
        const auto form = MakeWindow(which);
        const Qt::WindowFlags flags = form->windowFlags();
        // The close button and the system menu go together: both present on the about box, both
        // absent on the text windows.
        QCOMPARE(flags.testFlag(Qt::WindowCloseButtonHint), closeBox);
        QCOMPARE(flags.testFlag(Qt::WindowSystemMenuHint), closeBox);
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    }

    void AboutBoxShowsThePadlock() {
        TAboutBox box;
        QCOMPARE(box.ProgramIcon->pixmap().toImage(), QPixmap(PadlockXpm()).toImage());
    }

    void AboutBoxPictureHasNoAccessiblePresence() {
        TAboutBox box;
        QList<QObject*> reached;
        // Declared as std::function so that the lambda can call itself. It must return void, since
        // QVERIFY leaves it with a plain return.
        const std::function<void(QAccessibleInterface*)> collect = [&](QAccessibleInterface* iface) {
            for (int i = 0; i < iface->childCount(); ++i) {
                QAccessibleInterface* child = iface->child(i);
                QVERIFY(child != nullptr);
                reached.append(child->object());
                collect(child);
            }
        };
        collect(QAccessible::queryAccessibleInterface(&box));
        QVERIFY(!reached.contains(box.ProgramIcon));
        // These show that the walk does reach controls; an empty list would satisfy the check
        // above by itself.
        for (QObject* shown : {static_cast<QObject*>(box.ProductName), static_cast<QObject*>(box.Version),
                               static_cast<QObject*>(box.BitBtn1)})
            QVERIFY(reached.contains(shown));
    }

    void FirstShowingFocusesTheOKButton_data() { AllWindows(); }
    void FirstShowingFocusesTheOKButton() {
        QFETCH(QString, which);
        const auto form = MakeWindow(which);
        QWidget* focused = nullptr;
        ShowAnswering(form.get(), [&] {
            (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; });
            // A null left by a timeout needs no check here, as the comparison after closing fails
            // on it.
            focused = QApplication::focusWidget();
            form->SetModalResult(ModalResult::OK);
        });
        QCOMPARE(focused, OkButtonOf(form.get()));
    }

    void EnterRightAfterOpeningClosesWithOK_data() { AllWindows(); }
    void EnterRightAfterOpeningClosesWithOK() {
        QFETCH(QString, which);
        const auto form = MakeWindow(which);
        // The answer sets no result itself, so OK has to come from the key press; an ignored Enter
        // gives None.
        const ModalResult result = ShowAnswering(form.get(), [&] {
            QTRY_VERIFY(QApplication::focusWidget() != nullptr);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QCOMPARE(result, ModalResult::OK);
        QVERIFY(!form->isVisible());
    }

    void EscapeLeavesTheWindowOpen_data() { AllWindows(); }
    void EscapeLeavesTheWindowOpen() {
        QFETCH(QString, which);
        const auto form = MakeWindow(which);
        bool stayedOpen = false;
        ShowAnswering(form.get(), [&] {
            QTRY_VERIFY(QApplication::focusWidget() != nullptr);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            // Recorded before the next line closes the window by hand, which would hide an effect
            // of Escape.
            stayedOpen = form->isVisible() && form->GetModalResult() == ModalResult::None;
            form->SetModalResult(ModalResult::OK);
        });
        QVERIFY(stayedOpen);
    }

    void EnterInTheTextBoxInsertsALineBreakAndKeepsTheWindowOpen_data() { TextWindows(); }
    void EnterInTheTextBoxInsertsALineBreakAndKeepsTheWindowOpen() {
        QFETCH(QString, which);
        const auto form = MakeWindow(which);
        QPlainTextEdit* memo = MemoOf(form.get());
        const QString before = memo->toPlainText();
        bool stayedOpen = false;
        const ModalResult result = ShowAnswering(form.get(), [&] {
            QTRY_VERIFY(QApplication::focusWidget() != nullptr);
            // Relies on the OK button having the focus at this point and on the text box being
            // next in the tab order.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget(), memo);
            QTest::keyClick(memo, Qt::Key_Return);
            // A Return taken by the OK button would have set a result by now.
            stayedOpen = form->isVisible() && form->GetModalResult() == ModalResult::None;
            QTest::mouseClick(OkButtonOf(form.get()), Qt::LeftButton);
        });
        QVERIFY(stayedOpen);
        // Nothing has moved the cursor from the start of the text, so the break lands in front.
        QCOMPARE(memo->toPlainText(), QLatin1Char('\n') + before);
        QCOMPARE(result, ModalResult::OK);
    }

    void TypedTextIsStillThereOnTheNextShowing_data() { TextWindows(); }
    void TypedTextIsStillThereOnTheNextShowing() {
        QFETCH(QString, which);
        const auto form = MakeWindow(which);
        QPlainTextEdit* memo = MemoOf(form.get());
        ShowAnswering(form.get(), [&] {
            memo->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), memo);
            QTest::keyClicks(memo, QStringLiteral("my own words"));
            form->SetModalResult(ModalResult::OK);
        });
        QString shownAgain;
        // The same object is shown again; a new one would hold the original text and prove
        // nothing.
        ShowAnswering(form.get(), [&] {
            shownAgain = memo->toPlainText();
            form->SetModalResult(ModalResult::OK);
        });
        // Compares the beginning alone, because the original text follows the typed words.
        QVERIFY2(shownAgain.startsWith(QStringLiteral("my own words")), qPrintable(shownAgain.left(40)));
    }

    void LaterShowingFocusesTheControlThatHadTheFocusLast_data() { TextWindows(); }
    void LaterShowingFocusesTheControlThatHadTheFocusLast() {
        QFETCH(QString, which);
        const auto form = MakeWindow(which);
        QPlainTextEdit* memo = MemoOf(form.get());
        // The first showing does no more than leave the focus in the text box; the second reads
        // where the focus lands.
        ShowAnswering(form.get(), [&] {
            QTRY_VERIFY(QApplication::focusWidget() != nullptr);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget(), memo);
            form->SetModalResult(ModalResult::OK);
        });
        QWidget* focused = nullptr;
        ShowAnswering(form.get(), [&] {
            (void)QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; });
            focused = QApplication::focusWidget();
            form->SetModalResult(ModalResult::OK);
        });
        QCOMPARE(focused, memo);
    }

    void TextWindowOpensAtItsDesignedPositionThoughItDoesNotFitOnTheScreen_data() { TextWindows(); }
    void TextWindowOpensAtItsDesignedPositionThoughItDoesNotFitOnTheScreen() {
        QFETCH(QString, which);
        const auto form = MakeWindow(which);
        QPoint shownAt;
        ShowAnswering(form.get(), [&] {
            // The corner of the frame is compared with a fixed point, so centring the window or
            // fitting it to the screen would fail. From x = 586 a client area 313 wide reaches at
            // least to x = 899.
            shownAt = form->frameGeometry().topLeft();
            form->SetModalResult(ModalResult::OK);
        });
        // On the offscreen platform's 800 x 600 screen the window reaches past the lower edge.
        QCOMPARE(shownAt, QPoint(586, 123));
    }

    void TextWindowReopensWhereTheUserLeftIt_data() { TextWindows(); }
    void TextWindowReopensWhereTheUserLeftIt() {
        QFETCH(QString, which);
        const auto form = MakeWindow(which);
        ShowAnswering(form.get(), [&] {
            // Stands in for the user dragging the window. For a top-level window move() places the
            // corner of the frame, the same point that frameGeometry() reports below.
            form->move(40, 30);
            form->SetModalResult(ModalResult::OK);
        });
        QPoint shownAt;
        ShowAnswering(form.get(), [&] {
            shownAt = form->frameGeometry().topLeft();
            form->SetModalResult(ModalResult::OK);
        });
        QCOMPARE(shownAt, QPoint(40, 30));
    }

    void AboutBoxOpensCentredOnTheScreen() {
        TAboutBox box;
        QRect shownAt;
        ShowAnswering(&box, [&] {
            shownAt = box.frameGeometry();
            box.SetModalResult(ModalResult::OK);
        });
        // The full screen is the reference, including space that a taskbar may take.
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Halves are cut to whole pixels and negative results raised to 0: a frame 300 wide on an
        // 800 wide screen starts at 250, while one 900 wide would give -50 and starts at 0.
        QCOMPARE(shownAt.topLeft(), QPoint(std::max(0, (screen.width() - shownAt.width()) / 2),
                                           std::max(0, (screen.height() - shownAt.height()) / 2)));
    }

    void AboutBoxCloseBoxGivesCancel() {
        TAboutBox box;
        // ShowAnswering has already waited until the box is the active modal window, so this
        // closes the box. A close that set no result would come back as None.
        const ModalResult result = ShowAnswering(&box, [] { QApplication::activeModalWidget()->close(); });
        QCOMPARE(result, ModalResult::Cancel);
        QVERIFY(!box.isVisible());
    }

private:
    static void AllWindows() {
        QTest::addColumn<QString>("which");
        QTest::newRow("help") << "help";
        QTest::newRow("licence") << "licence";
        QTest::newRow("about") << "about";
    }
    // Rows here reach MemoOf, so a window added to them needs a text box that MemoOf knows.
    static void TextWindows() {
        QTest::addColumn<QString>("which");
        QTest::newRow("help") << "help";
        QTest::newRow("licence") << "licence";
    }
};

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(InfoWindowsTest)
#include "infoforms_windows_test.moc"
