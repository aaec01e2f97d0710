// The step buttons of a key field: clicks, holding and its repetition, the focus they move, and
// the field's look and size.
#include "SpinButton.h"
#include "TCSpinEdit.h"
#include "widgets_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Checks a key field's step buttons through simulated mouse events and through pixels read back
// from grabbed images. Each mouse test works on a window of two fields that init() builds anew,
// and must pass Start() before its first press, since that activates the window, puts the focus
// into key1 and empties the shared log. The fields write their changes and exits to that log, so
// its order shows whether the focus moved before or after a step. The repetition is advanced by
// hand with Tick(), except in one test that waits in real time. The look and size tests mostly
// build a lone field instead.
class ButtonWindow : public QWidget {
public:
    // The fields are children of this window, so Qt deletes them with it. LogKeyFields sets the
    // value of 100 before it attaches the handlers, so the set-up itself writes no change to the
    // log.
    ButtonWindow() {
        key1 = new TCSpinEdit(this);
        key2 = new TCSpinEdit(this);
        key1->setGeometry(10, 10, 41, 22);
        key2->setGeometry(60, 10, 41, 22);
        resize(120, 50);
        LogKeyFields(key1, key2, &log);
    }
    // StartWithFocus only reports that the window became active, so the focus is checked here as
    // well. The focus is given to the field, but it is the editor inside that has to end up with
    // it.
    bool Start() { return StartWithFocus(this, key1, &log) && key1->Editor()->hasFocus(); }
    // Counts the entries that contain the text, so exits are left out. A log of "Key1 exit", "Key2
    // change" gives 0 for Key1 and 1 for Key2.
    int Changes(const QString& name) const { return int(log.filter(name + " change").size()); }

    TCSpinEdit* key1;
    TCSpinEdit* key2;
    QStringList log;
};

SpinButton* Button(TCSpinEdit* field, bool up) {
    return up ? field->UpButton() : field->DownButton();
}

// Both points are in the button's own coordinates. With buttons of 15 by 8 and 15 by 10 pixels, as
// the geometry test below expects, (7, 4) lies inside either one and (7, 40) far below both.
const QPoint kInside(7, 4);
const QPoint kOutside(7, 40);

// One tick of the repetition's clock, as the event loop would deliver it.
void Tick(SpinButton* button) {
    // A failure here is recorded but returns only from Tick, not from the test that called it. The
    // check also makes every tick prove that the timer is still running at that point.
    QVERIFY(button->RepeatTimer()->isActive());
    // timeout is a private signal of QTimer that other code cannot emit directly, so it is invoked
    // by name. The slots run before this returns, and no real time has to pass.
    QMetaObject::invokeMethod(button->RepeatTimer(), "timeout");
}

// Where a triangle's pixels of colour ink lie inside the button's bevel.
QRect InkBounds(const QImage& image, int* count, QRgb ink = qRgb(0, 0, 0)) {
    // A default QRect is null, and uniting it with a pixel gives just that pixel. Without a match
    // the result stays null and the count is 0.
    QRect bounds;
    *count = 0;
    // Two pixels are skipped on each side, because the dark lines of the bevel could have the same
    // colour as the ink.
    for (int y = 2; y < image.height() - 2; ++y) {
        for (int x = 2; x < image.width() - 2; ++x) {
            // The match is exact, so a blended edge pixel would not count and the expected total
            // would be missed.
            if (image.pixel(x, y) == ink) {
                ++*count;
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with the same name plus _data fills the
// table whose rows that test is run with.
class SpinButtonTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before every row of every test, so the value, the focus and the log of one row never
    // reach the next.
    void init() { window = std::make_unique<ButtonWindow>(); }
    void cleanup() { window.reset(); }

    void ClickStepsOnceAtRelease_data() {
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("textAfter");
        QTest::newRow("up") << true << "101";
        QTest::newRow("down") << false << "99";
    }
    // The text is read between press and release to show that the press alone steps nothing. The
    // release then takes 100 to 101 or 99 and raises a single change.
    void ClickStepsOnceAtRelease() {
        QFETCH(bool, up);
        ButtonWindow& w = *window;
        QVERIFY(w.Start());
        QTest::mousePress(Button(w.key1, up), Qt::LeftButton, {}, kInside);
        QCOMPARE(w.key1->Text(), QString("100"));
        QTest::mouseRelease(Button(w.key1, up), Qt::LeftButton, {}, kInside);
        QTEST(w.key1->Text(), "textAfter");
        QCOMPARE(w.Changes("Key1"), 1);
    }

    void OtherMouseButtonsDoNothing_data() {
        QTest::addColumn<int>("button");
        QTest::newRow("right") << int(Qt::RightButton);
        QTest::newRow("middle") << int(Qt::MiddleButton);
    }
    // The click goes to key2 while key1 has the focus. A button that reacted by moving the focus
    // would leave "Key1 exit" in the log even if it did not step.
    void OtherMouseButtonsDoNothing() {
        QFETCH(int, button);
        ButtonWindow& w = *window;
        QVERIFY(w.Start());
        QTest::mouseClick(w.key2->UpButton(), Qt::MouseButton(button), {}, kInside);
        QCOMPARE(w.key2->Text(), QString("100"));
        QVERIFY(w.key1->Editor()->hasFocus());
        QVERIFY(w.log.isEmpty());
    }

    // The first field's exit has to come at the press, before the second field's value changes.
    // The log is therefore compared twice: with only the exit after the press, and with the change
    // behind it after the release.
    void PressMovesFocusIntoFieldBeforeStep() {
        ButtonWindow& w = *window;
        QVERIFY(w.Start());
        QTest::mousePress(w.key2->UpButton(), Qt::LeftButton, {}, kInside);
        QVERIFY(w.key2->Editor()->hasFocus());
        QCOMPARE(w.log, QStringList{"Key1 exit"});
        QTest::mouseRelease(w.key2->UpButton(), Qt::LeftButton, {}, kInside);
        QCOMPARE(w.log, (QStringList{"Key1 exit", "Key2 change"}));
        QCOMPARE(w.key2->Text(), QString("101"));
        QVERIFY(w.key2->Editor()->hasFocus());
    }

    // A button that accepted the focus could take it away from the editor, and the field would
    // then seem to be left whenever it is stepped with the mouse.
    void ButtonsAreNeverFocused() {
        ButtonWindow& w = *window;
        for (SpinButton* button : {w.key1->UpButton(), w.key1->DownButton()})
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    }

    // The release is sent to the pressed button although the pointer is outside it, as happens
    // while a widget holds the mouse. It has to stop the timer without stepping.
    void ReleaseOffButtonGivesNoStep() {
        ButtonWindow& w = *window;
        QVERIFY(w.Start());
        SpinButton* up = w.key1->UpButton();
        QTest::mousePress(up, Qt::LeftButton, {}, kInside);
        QTest::mouseMove(up, kOutside);
        QTest::mouseRelease(up, Qt::LeftButton, {}, kOutside);
        QCOMPARE(w.key1->Text(), QString("100"));
        QVERIFY(!up->RepeatTimer()->isActive());
    }

    // The value goes 100, 101, 102 with two ticks, stays at 102 for the tick off the button, goes
    // to 103 once the pointer is back, and ends at 104 with the release.
    void HoldingRepeatsOnlyWhileOverButton() {
        ButtonWindow& w = *window;
        QVERIFY(w.Start());
        SpinButton* up = w.key1->UpButton();
        QTest::mousePress(up, Qt::LeftButton, {}, kInside);
        QVERIFY(up->IsShownDown());
        // The timer starts with the long delay and nothing has stepped yet. Only the first tick
        // changes the interval to the shorter one, which is checked after it.
        QCOMPARE(up->RepeatTimer()->interval(), SpinButton::kFirstDelay);
        QCOMPARE(w.key1->Text(), QString("100"));
        Tick(up);
        QCOMPARE(w.key1->Text(), QString("101"));
        QCOMPARE(up->RepeatTimer()->interval(), SpinButton::kRepeatInterval);
        Tick(up);
        QCOMPARE(w.key1->Text(), QString("102"));

        QTest::mouseMove(up, kOutside);
        QVERIFY(!up->IsShownDown());
        // Tick fails if the timer is stopped, so this shows that leaving the button only holds
        // back the step. The clock runs on, and the repetition can resume without a new press.
        Tick(up);
        QCOMPARE(w.key1->Text(), QString("102"));

        QTest::mouseMove(up, kInside);
        QVERIFY(up->IsShownDown());
        Tick(up);
        QCOMPARE(w.key1->Text(), QString("103"));

        // The release over the button adds a step of its own, even after the repetition has
        // already stepped.
        QTest::mouseRelease(up, Qt::LeftButton, {}, kInside);
        QCOMPARE(w.key1->Text(), QString("104"));
        QVERIFY(!up->RepeatTimer()->isActive());
        QVERIFY(!up->IsShownDown());
    }

    // The first hold ends with the short interval set, and the second press has to put the long
    // delay back. The steps are 99 from the tick, 98 from the first release and 97 from the
    // second.
    void EachPressWaitsFullDelayAgain() {
        ButtonWindow& w = *window;
        QVERIFY(w.Start());
        SpinButton* down = w.key1->DownButton();
        QTest::mousePress(down, Qt::LeftButton, {}, kInside);
        Tick(down);
        QTest::mouseRelease(down, Qt::LeftButton, {}, kInside);
        QTest::mousePress(down, Qt::LeftButton, {}, kInside);
        QCOMPARE(down->RepeatTimer()->interval(), SpinButton::kFirstDelay);
        QTest::mouseRelease(down, Qt::LeftButton, {}, kInside);
        QCOMPARE(w.key1->Text(), QString("97"));
    }

    void RepetitionKeepsItsScheduleInRealTime() {
        ButtonWindow& w = *window;
        QVERIFY(w.Start());
        SpinButton* up = w.key1->UpButton();
        // A hold ends early when the window loses activation or the button is no longer seen
        // down, as it should; on a crowded test machine that can come from outside, as can a
        // timer held back for seconds (Wine's timer messages wait behind every other message).
        // Such a hold is tried again, and the last one's state is shown. A plain timer on the
        // hold's schedule runs beside it: where that one does not keep time either, the system's
        // timers are what stalled, not the hold, and the test is skipped with what was seen.
        QTimer probe;
        int probeTicks = 0;
        connect(&probe, &QTimer::timeout, [&] {
            // The first timeout comes after the first delay and the later ones after the repeat
            // interval, which is the schedule of the hold itself. Each attempt's start() sets the
            // first delay again.
            if (++probeTicks == 1)
                probe.setInterval(SpinButton::kRepeatInterval);
        });
        QString ended;
        for (int attempt = 0; attempt < 3; ++attempt) {
            // Clearing the log makes Changes() count this attempt alone. The field's value is not
            // reset between attempts, so the steps are counted by their changes and not read from
            // the text.
            w.log.clear();
            probeTicks = 0;
            QElapsedTimer clock;
            // The clock starts before the press, so the time it shows is never shorter than the
            // hold, and the lower bound below cannot fail merely because measuring began late.
            clock.start();
            probe.start(SpinButton::kFirstDelay);
            QTest::mousePress(up, Qt::LeftButton, {}, kInside);
            // qWaitFor gives true as soon as the condition holds and false after 20 seconds. The
            // condition also holds for a hold that has ended early, so true alone does not mean
            // that three steps were made.
            const bool settled = QTest::qWaitFor(
                [&] { return w.Changes("Key1") >= 3 || !up->RepeatTimer()->isActive() || !up->IsShownDown(); }, 20000);
            probe.stop();
            // The steps are asked for again, since the wait may have ended for another reason. The
            // third step follows one first delay and two repeat intervals, for which at least 380
            // + 2 * 95 = 570 ms must have passed.
            if (w.Changes("Key1") >= 3) {
                // A timer may fire a little early (coarse timers by up to 5 %), never much earlier.
                QVERIFY2(clock.elapsed() >= 380 + 2 * 95, qPrintable(QString::number(clock.elapsed())));
                QTest::mouseRelease(up, Qt::LeftButton, {}, kInside);
                return;
            }
            // Each arg() fills the lowest number still left, whatever its place in the text. So %7
            // at the front receives the seventh argument, "ended" or "stalled". The sixth is
            // written in base 16 to go with the 0x before it.
            ended = QString("%7 after %1 steps in %2 ms, timer active %3, shown down %4, window active %5, "
                            "buttons 0x%6, a plain timer on the same schedule fired %8 times")
                        .arg(w.Changes("Key1"))
                        .arg(clock.elapsed())
                        .arg(up->RepeatTimer()->isActive())
                        .arg(up->IsShownDown())
                        .arg(w.isActiveWindow())
                        .arg(int(QGuiApplication::mouseButtons()), 0, 16)
                        .arg(settled ? "ended" : "stalled")
                        .arg(probeTicks);
            qWarning("hold %d: %s", attempt + 1, qPrintable(ended));
            // Releases the button after a failed attempt too, so that the next press does not come
            // on top of one still held.
            QTest::mouseRelease(up, Qt::LeftButton, {}, kInside);
            // Skips only if the hold ran into the time limit and the plain timer also fired fewer
            // than three times. A stall of the hold alone goes on to the next attempt and in the
            // end to the failure.
            if (!settled && probeTicks < 3)
                QSKIP(qPrintable("this system's timers did not keep time: " + ended));
            // Starts again only if the activation was lost, which also returns the focus to key1.
            // If the window cannot be made active, the test fails here.
            if (!w.isActiveWindow())
                QVERIFY(w.Start());
        }
        // Reached only after three attempts without success, since a good hold returns from inside
        // the loop.
        QFAIL(qPrintable("each hold ended early or stalled, the last: " + ended));
    }

    // Disabling a widget disables its children as well, so the button is reached through its
    // field. The focus has to stay in key1, which the empty log confirms.
    void DisabledFieldIgnoresButtons() {
        ButtonWindow& w = *window;
        QVERIFY(w.Start());
        w.key2->setEnabled(false);
        QTest::mouseClick(w.key2->UpButton(), Qt::LeftButton, {}, kInside);
        QCOMPARE(w.key2->Text(), QString("100"));
        QVERIFY(w.key1->Editor()->hasFocus());
        QVERIFY(w.log.isEmpty());
    }

    void StripSitsInsideBorderWithOverlappingHalves() {
        TCSpinEdit field;
        QFont font = field.font();
        font.setPixelSize(11); // the main window's font, for which 22 is the lowest height
        field.setFont(font);
        field.resize(41, 22);
        // Qt holds back the resize event of a hidden widget until it is shown, so the geometry is
        // read only after this.
        field.show();
        // The upper button covers rows 2 to 9 and the lower one rows 9 to 18, so they share row 9.
        // Both end at column 37, one pixel short of the editor's last column, 38, and the editor
        // reaches on beneath them.
        QCOMPARE(field.UpButton()->geometry(), QRect(23, 2, 15, 8));
        QCOMPARE(field.DownButton()->geometry(), QRect(23, 9, 15, 10));
        QCOMPARE(field.Editor()->geometry(), QRect(2, 2, 37, 18));
        // With the 2 pixels that QLineEdit keeps on each side: text from 1 pixel inside the border
        // to 17 pixels short of the inner right edge.
        QCOMPARE(field.Editor()->textMargins(), QMargins(-1, 0, 15, 0));
    }

    void ButtonsShowCentredTriangles_data() {
        QTest::addColumn<bool>("up");
        QTest::newRow("up") << true;
        QTest::newRow("down") << false;
    }
    // Rows of 1, 3, 5 and 7 pixels make 16 in a box 7 wide and 4 high. On a button of 15 by 8 that
    // box starts at (4, 2), since (15 - 7) / 2 = 4 and (8 - 4) / 2 = 2.
    void ButtonsShowCentredTriangles() {
        QFETCH(bool, up);
        TCSpinEdit field;
        field.resize(41, 22);
        SpinButton* button = Button(&field, up);
        const QImage image = button->grab().toImage();
        int count = 0;
        const QRect bounds = InkBounds(image, &count);
        QCOMPARE(count, 1 + 3 + 5 + 7);
        QCOMPARE(bounds, QRect((button->width() - 7) / 2, (button->height() - 4) / 2, 7, 4));
        // The apex: a single pixel in the middle column, at the top for up and the bottom for down.
        const int apexRow = up ? bounds.top() : bounds.bottom();
        // The box has seven columns, so left + 3 is the middle one. Together with the blank pixel
        // beside it this tells an upward triangle from a downward one, which the count and the box
        // cannot do.
        QCOMPARE(image.pixel(bounds.left() + 3, apexRow), qRgb(0, 0, 0));
        QVERIFY(image.pixel(bounds.left() + 2, apexRow) != qRgb(0, 0, 0));
    }

    // The triangles are drawn in the palette's button-text colour, the disabled one while the field
    // is disabled: black on the standard face, light on a dark theme's, visible on a black one.
    void TrianglesTakeTheButtonTextColour_data() {
        QTest::addColumn<QColor>("face");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("disabledText");
        QTest::addColumn<bool>("enabled");
        // Taken from the running style, so the standard rows follow whatever style the test runs
        // under.
        const QPalette standard = QApplication::style()->standardPalette();
        QTest::newRow("standard") << standard.color(QPalette::Button)
                                  << standard.color(QPalette::Active, QPalette::ButtonText)
                                  << standard.color(QPalette::Disabled, QPalette::ButtonText) << true;
        QTest::newRow("standard, disabled")
            << standard.color(QPalette::Button) << standard.color(QPalette::Active, QPalette::ButtonText)
            << standard.color(QPalette::Disabled, QPalette::ButtonText) << false;
        QTest::newRow("dark") << QColor(0x3C, 0x42, 0x48) << QColor(0xEF, 0xF0, 0xF1) << QColor(0x72, 0x76, 0x79)
                              << true;
        QTest::newRow("dark, disabled") << QColor(0x3C, 0x42, 0x48) << QColor(0xEF, 0xF0, 0xF1)
                                        << QColor(0x72, 0x76, 0x79) << false;
        // Green appears nowhere else in this palette, so a disabled triangle drawn in the enabled
        // colour would give no matching pixels.
        QTest::newRow("high contrast") << QColor(Qt::black) << QColor(Qt::white) << QColor(Qt::green) << true;
        QTest::newRow("high contrast, disabled")
            << QColor(Qt::black) << QColor(Qt::white) << QColor(Qt::green) << false;
    }
    void TrianglesTakeTheButtonTextColour() {
        QFETCH(QColor, face);
        QFETCH(QColor, text);
        QFETCH(QColor, disabledText);
        QFETCH(bool, enabled);
        TCSpinEdit field;
        QPalette colours = field.palette();
        colours.setColor(QPalette::Button, face);
        colours.setColor(QPalette::Active, QPalette::ButtonText, text);
        // The field is never shown, and Qt treats an enabled widget outside the active window as
        // Inactive. Without this line the enabled rows would not test the colour they name.
        colours.setColor(QPalette::Inactive, QPalette::ButtonText, text);
        colours.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
        // Never the ink: a triangle drawn in the window text's colour would be seen.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            colours.setColor(group, QPalette::WindowText, QColor(0x12, 0x34, 0x56));
        field.setPalette(colours);
        field.resize(41, 22);
        field.setEnabled(enabled);
        const QColor ink = enabled ? text : disabledText;
        // The palette and the enabled state are set on the field alone and have to reach both
        // buttons from there.
        for (SpinButton* button : {field.UpButton(), field.DownButton()}) {
            const QImage image = button->grab().toImage();
            int count = 0;
            const QRect bounds = InkBounds(image, &count, ink.rgb());
            QCOMPARE(count, 1 + 3 + 5 + 7);
            QCOMPARE(bounds, QRect((button->width() - 7) / 2, (button->height() - 4) / 2, 7, 4));
        }
    }

    // The release also steps the value, but the image holds only the button, so it can be compared
    // pixel by pixel with the one from before the press.
    void HeldButtonShowsPressedLook() {
        ButtonWindow& w = *window;
        QVERIFY(w.Start());
        SpinButton* up = w.key1->UpButton();
        const QImage raised = up->grab().toImage();
        QTest::mousePress(up, Qt::LeftButton, {}, kInside);
        QVERIFY(up->grab().toImage() != raised);
        QTest::mouseRelease(up, Qt::LeftButton, {}, kInside);
        QCOMPARE(up->grab().toImage(), raised);
    }

    void FieldNeverLowerThanFontAllows() {
#ifdef Q_OS_WIN
        QSKIP("under Wine, Qt's offscreen platform has no system font, whose metrics these heights follow; "
              "check on a real Windows");
#endif
        TCSpinEdit field;
        QFont font = field.font();
        font.setPixelSize(11);
        field.setFont(font);
        QCOMPARE(field.MinimumHeight(), 22);
        // Asks for less than the minimum: a height of 10 has to become 22.
        field.resize(41, 10);
        QCOMPARE(field.height(), 22);
        font.setPixelSize(30);
        field.setFont(font);
        // Only a lower bound is given for the larger font, because the exact height depends on its
        // metrics. No resize follows the font change, so the next check shows that the field grew
        // from 22 by itself.
        QVERIFY(field.MinimumHeight() > 22);
        QCOMPARE(field.height(), field.MinimumHeight());
    }

    // The field and the editor within it must share the role, or a strip of another colour would
    // show around the text.
    void BackgroundIsTextBoxColour() {
        TCSpinEdit field;
        QCOMPARE(field.backgroundRole(), QPalette::Base);
        QCOMPARE(field.Editor()->backgroundRole(), QPalette::Base);
    }

private:
    std::unique_ptr<ButtonWindow> window;
};

// Provides main() with a QApplication, which widgets need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(SpinButtonTest)
#include "widgets_spin_button_test.moc"
