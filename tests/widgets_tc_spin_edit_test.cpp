// Reading, setting and stepping the number, the keystroke filter and the keys a key field keeps.
#include "TCSpinEdit.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QtTest>

#include <climits>
#include <memory>

namespace {

// Checks how a key field reads, repairs, limits and steps its number, which characters it lets in,
// and which keys it keeps from its window. Most tests prepare a field with SetUp, act on it or its
// editor, and then compare the text with the number of OnChange calls, so an unneeded change fails
// as well as a wrong value. The derived field counts beeps instead of sounding them. KeyWindow
// catches keys and shortcuts that get past the field. Many tests are driven by tables, whose rows
// state the text and the changes expected.
class CountingSpinEdit : public TCSpinEdit {
public:
    using TCSpinEdit::TCSpinEdit;
    // Mutable because Beep is const and still has to count.
    mutable int beeps = 0;

protected:
    void Beep() const override { ++beeps; }
};

// A window that records the keys that reach it and the shortcuts that fire in it.
class KeyWindow : public QWidget {
public:
    // These are the keys a dialog or window commonly acts on. A shortcut that fires shows that the
    // field did not claim the key for itself.
    KeyWindow() {
        for (int key : {int(Qt::Key_Escape), int(Qt::Key_Return), int(Qt::Key_Enter)})
            connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this, [this] { ++shortcuts; });
    }
    QList<int> keys;
    int shortcuts = 0;

protected:
    // Qt passes a key event that a child ignores on to its parent, so anything listed here was not
    // kept by the field.
    void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};

// Set up as the main window sets up its fields: bounds, then the text, then the change handler.
void SetUp(TCSpinEdit& field, const QString& text, int& changes, std::int32_t min = 10, std::int32_t max = 999) {
    // The handler is attached last, so nothing done here counts as a change. It holds references
    // to changes and field, and both must outlive its use. SetText leaves even an invalid or
    // out-of-range text standing, which the tables rely on.
    field.SetMaxValue(max);
    field.SetMinValue(min);
    field.SetText(text);
    field.OnChange = [&changes, &field](QObject* sender) {
        QCOMPARE(sender, &field);
        ++changes;
    };
}

} // namespace

class TCSpinEditTest : public QObject {
    Q_OBJECT
private slots:
    // Fixes the default locale, so that the results do not vary with the number format of the
    // machine.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // Equal bounds mean no limit. With both at 0, CheckValue has to return even the smallest and
    // largest int unchanged.
    void NewFieldShowsZeroWithoutLimits() {
        TCSpinEdit field;
        QCOMPARE(field.Text(), QString("0"));
        QCOMPARE(field.MinValue(), 0);
        QCOMPARE(field.MaxValue(), 0);
        QCOMPARE(field.Increment(), 1);
        QVERIFY(field.EditorEnabled());
        QCOMPARE(field.CheckValue(INT_MIN), INT_MIN);
        QCOMPARE(field.CheckValue(INT_MAX), INT_MAX);
    }

    // The value is set while no handler exists, and attaching one afterwards must not report that
    // earlier change.
    void SettingUpBeforeAttachingHandlerRaisesNothing() {
        TCSpinEdit field;
        field.SetMaxValue(999);
        field.SetMinValue(10);
        field.SetValue(100);
        int changes = 0;
        field.OnChange = [&changes](QObject*) { ++changes; };
        QCOMPARE(field.Text(), QString("100"));
        QCOMPARE(changes, 0);
    }

    void GetValueReadsTextByKeyNumberRule_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<int>("changes");
        // A valid text is returned as its number and stays exactly as typed, with no change
        // raised, so "007" gives 7 and is still "007".
        auto valid = [](const char* text, int value) { QTest::newRow(text) << QString(text) << value << text << 0; };
        // An invalid text gives the minimum, 10, which also replaces the text and so raises one
        // change.
        auto invalid = [](const char* name, const QString& text) { QTest::newRow(name) << text << 10 << "10" << 1; };
        invalid("empty", "");
        invalid("spaces only", "   ");
        invalid("lone plus", "+");
        invalid("lone minus", "-");
        invalid("lone dollar", "$");
        valid("100", 100);
        valid("  42", 42);
        // Spaces are accepted before the number but not after it.
        invalid("trailing space", "42 ");
        valid("007", 7);
        valid("-5", -5);
        valid("2147483647", INT_MAX);
        // One more than the largest int. It counts as invalid and becomes 10, and is neither
        // wrapped nor cut to the largest value.
        invalid("2147483648", "2147483648");
        valid("-2147483648", INT_MIN);
        valid("$7FFFFFFF", INT_MAX);
        // Hexadecimal is read as a 32-bit pattern, so $80000000 is the smallest int and $FFFFFFFF
        // is -1. A ninth digit makes the text invalid.
        valid("$80000000", INT_MIN);
        valid("$FFFFFFFF", -1);
        invalid("$100000000", "$100000000");
        valid("0x1F", 31);
        valid("x1f", 31);
        valid("X10", 16);
        invalid("+$10", "+$10");
        invalid("1.5", "1.5");
        invalid("1,000", "1,000");
        // Above the maximum of 999 and still returned as it is: reading does not apply the bounds.
        valid("5000", 5000);
        // Unicode knows more digits than 0 to 9, and these last two rows show that such characters
        // are not read as a number.
        invalid("superscript two", QString(QChar(0xB2)));
        invalid("fullwidth digits", QString::fromUtf8("\xEF\xBC\x91\xEF\xBC\x92"));
    }
    // GetValue has to run first, since reading is what repairs the text and raises the change
    // compared after it.
    void GetValueReadsTextByKeyNumberRule() {
        QFETCH(QString, text);
        TCSpinEdit field;
        int changes = 0;
        SetUp(field, text, changes);
        QTEST(field.GetValue(), "value");
        QTEST(field.Text(), "textAfter");
        QTEST(changes, "changes");
    }

    void RepairedTextIsInPlaceWhenOnChangeRuns() {
        TCSpinEdit field;
        int changes = 0;
        SetUp(field, "abc", changes);
        QString seen;
        // Replaces the counting handler with one that reads the field from inside the call, where
        // the repaired "10" has to be visible already.
        field.OnChange = [&](QObject*) { seen = field.Text(); };
        QCOMPARE(field.GetValue(), 10);
        QCOMPARE(seen, QString("10"));
    }

    void SetValueShowsLimitedDecimal_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<int>("changes");
        QTest::newRow("same text raises nothing") << "100" << 10 << 999 << 100 << "100" << 0;
        // What is compared is the text, not the number: "0100" already means 100 but is rewritten
        // as "100", which counts as a change.
        QTest::newRow("same number other text") << "0100" << 10 << 999 << 100 << "100" << 1;
        QTest::newRow("below minimum") << "100" << 10 << 999 << 5 << "10" << 1;
        QTest::newRow("above maximum") << "100" << 10 << 999 << 1000 << "999" << 1;
        // Equal bounds switch the limit off, so -3 passes although both are 0, and the next row
        // passes the largest int although both are 7.
        QTest::newRow("negative with equal bounds") << "0" << 0 << 0 << -3 << "-3" << 1;
        QTest::newRow("largest with equal bounds") << "0" << 7 << 7 << INT_MAX << "2147483647" << 1;
    }
    void SetValueShowsLimitedDecimal() {
        QFETCH(QString, text);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, value);
        TCSpinEdit field;
        int changes = 0;
        SetUp(field, text, changes, min, max);
        field.SetValue(value);
        QTEST(field.Text(), "textAfter");
        QTEST(changes, "changes");
    }

    // Disabling stops the user and not the program: the value is still set and the change still
    // raised.
    void SetValueWorksOnDisabledField() {
        TCSpinEdit field;
        int changes = 0;
        SetUp(field, "123", changes);
        field.setEnabled(false);
        field.SetValue(100);
        QCOMPARE(field.Text(), QString("100"));
        QCOMPARE(changes, 1);
    }

    void StepsReadAddAndLimit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("increment");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<int>("changes");
        QTest::newRow("up inside") << "100" << 10 << 999 << 1 << true << "101" << 1;
        QTest::newRow("down inside") << "100" << 10 << 999 << 1 << false << "99" << 1;
        QTest::newRow("up by five") << "100" << 10 << 999 << 5 << true << "105" << 1;
        QTest::newRow("up at maximum") << "999" << 10 << 999 << 1 << true << "999" << 0;
        QTest::newRow("down at minimum") << "10" << 10 << 999 << 1 << false << "10" << 0;
        // The step is added before the limit is applied: 5000 + 1 = 5001 becomes 999. Stepping
        // down gives 4999 and so ends at 999 as well.
        QTest::newRow("up above maximum") << "5000" << 10 << 999 << 1 << true << "999" << 1;
        QTest::newRow("down above maximum") << "5000" << 10 << 999 << 1 << false << "999" << 1;
        QTest::newRow("up below minimum") << "-7" << 10 << 999 << 1 << true << "10" << 1;
        QTest::newRow("down below minimum") << "5" << 10 << 999 << 1 << false << "10" << 1;
        // Two changes: reading repairs the empty text to 10, and the step then makes it 11.
        QTest::newRow("up from invalid") << "" << 10 << 999 << 1 << true << "11" << 2;
        // Only one change: the repair gives 10, the step down gives 9, and the limit returns it to
        // the 10 already shown.
        QTest::newRow("down from invalid") << "abc" << 10 << 999 << 1 << false << "10" << 1;
        // The addition wraps round, so the largest int plus 1 is the smallest int, which the limit
        // then raises to 10. With equal bounds, two rows below, the wrapped number itself remains.
        QTest::newRow("up wraps then limits") << "2147483647" << 10 << 999 << 1 << true << "10" << 1;
        QTest::newRow("down wraps then limits") << "-2147483648" << 10 << 999 << 1 << false << "999" << 1;
        QTest::newRow("up wraps, equal bounds") << "2147483647" << 0 << 0 << 1 << true << "-2147483648" << 1;
        QTest::newRow("down wraps, equal bounds") << "-2147483648" << 0 << 0 << 1 << false << "2147483647" << 1;
        QTest::newRow("up from invalid, equal bounds") << "$" << 0 << 0 << 1 << true << "1" << 2;
        // $10 is read as 16, and the result is written in decimal as 17.
        QTest::newRow("hex text steps in decimal") << "$10" << 10 << 999 << 1 << true << "17" << 1;
    }
    void StepsReadAddAndLimit() {
        QFETCH(QString, text);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, increment);
        QFETCH(bool, up);
        CountingSpinEdit field;
        int changes = 0;
        SetUp(field, text, changes, min, max);
        field.SetIncrement(increment);
        up ? field.UpClick() : field.DownClick();
        QTEST(field.Text(), "textAfter");
        QTEST(changes, "changes");
        // Stepping never beeps in these rows, not even where the value is already at its bound.
        QCOMPARE(field.beeps, 0);
    }

    // Of the codes 0 to 255, only 13 and 58 to 127 are refused. That shuts out all ASCII letters
    // but lets through the other control codes, the punctuation below the colon and everything
    // from 128 up.
    void IsValidCharByCode_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("accepted");
        for (int code = 0; code <= 255; ++code) {
            bool accepted = true;
            if (code == 13 || (code >= 58 && code <= 127))
                accepted = false;
            QTest::addRow("code %d", code) << code << accepted;
        }
    }
    void IsValidCharByCode() {
        QFETCH(int, code);
        TCSpinEdit field;
        QTEST(field.IsValidChar(static_cast<unsigned>(code)), "accepted");
    }

    // Uses the same table, so the filter met while typing is checked against exactly the codes of
    // the direct call.
    void TypedCharacterPassesFilterOrBeeps_data() { IsValidCharByCode_data(); }
    void TypedCharacterPassesFilterOrBeeps() {
        QFETCH(int, code);
        QFETCH(bool, accepted);
        CountingSpinEdit field;
        int changes = 0;
        SetUp(field, "1", changes);
        // The key is unknown and only the text carries the character, so the outcome depends on
        // the character and not on a key code.
        QTest::sendKeyEvent(QTest::Click, field.Editor(), Qt::Key_unknown, QString(QChar(code)), Qt::NoModifier);
        QCOMPARE(field.beeps, accepted ? 0 : 1);
        // The text is checked for refused codes only. An accepted control code passes the filter,
        // but the line edit need not insert it.
        if (!accepted) {
            QCOMPARE(field.Text(), QString("1"));
            QCOMPARE(changes, 0);
        }
    }

    void AcceptedCharactersEnterText_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("space") << " ";
        QTest::newRow("dollar") << "$";
        QTest::newRow("full stop") << ".";
        QTest::newRow("comma") << ",";
        QTest::newRow("e acute") << QString(QChar(0xE9));
        // A code above 255, beyond the table of single codes, has to be accepted too.
        QTest::newRow("outside Latin-1") << QString(QChar(0x20AC));
        QTest::newRow("digits and signs") << "+-09";
    }
    void AcceptedCharactersEnterText() {
        QFETCH(QString, typed);
        CountingSpinEdit field;
        int changes = 0;
        SetUp(field, "", changes);
        for (QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, field.Editor(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QCOMPARE(field.Text(), typed);
        // Each character is inserted by an event of its own and raises one change, so "+-09" gives
        // four.
        QCOMPARE(changes, typed.size());
        QCOMPARE(field.beeps, 0);
    }

    void TypedLettersAreRefused_data() {
        QTest::addColumn<char>("ascii");
        QTest::newRow("a") << 'a';
        QTest::newRow("Z") << 'Z';
        QTest::newRow("colon") << ':';
        QTest::newRow("tilde") << '~';
    }
    void TypedLettersAreRefused() {
        QFETCH(char, ascii);
        CountingSpinEdit field;
        int changes = 0;
        SetUp(field, "12", changes);
        // Unlike the code table, this sends the key code that belongs to the character, as a
        // keyboard would.
        QTest::keyClick(field.Editor(), ascii);
        QCOMPARE(field.Text(), QString("12"));
        QCOMPARE(field.beeps, 1);
    }

    void WithTypingOffOnlyStepsChangeText() {
        CountingSpinEdit field;
        int changes = 0;
        SetUp(field, "12", changes);
        // Turns off typing and deleting but not stepping: the digit and Backspace leave "12"
        // alone, and the Up key still makes it 13.
        field.SetEditorEnabled(false);
        QTest::keyClick(field.Editor(), '5');
        QTest::keyClick(field.Editor(), Qt::Key_Backspace);
        QCOMPARE(field.Text(), QString("12"));
        QTest::keyClick(field.Editor(), Qt::Key_Up);
        QCOMPARE(field.Text(), QString("13"));
    }

    void EnterAndEscapeChangeNothingAndStayInField_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("beeps");
        QTest::newRow("Enter") << int(Qt::Key_Return) << 1;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 1;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0;
    }
    void EnterAndEscapeChangeNothingAndStayInField() {
        QFETCH(int, key);
        KeyWindow window;
        auto* field = new CountingSpinEdit(&window);
        int changes = 0;
        SetUp(*field, "100", changes);
        window.show();
        window.activateWindow();
        // Window shortcuts fire only in an active window, so without this wait a count of 0 would
        // prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        QTest::keyClick(field->Editor(), Qt::Key(key));
        QCOMPARE(field->Text(), QString("100"));
        QCOMPARE(changes, 0);
        QTEST(field->beeps, "beeps");
        // Neither the key nor a shortcut may reach the window, or pressing Enter or Escape in a
        // field could set off something there.
        QVERIFY(window.keys.isEmpty());
        QCOMPARE(window.shortcuts, 0);
    }

    void ArrowKeysStepWithAnyModifier_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("textAfter");
        const QList<QPair<const char*, Qt::KeyboardModifiers>> mods = {
            {"plain", Qt::NoModifier},
            {"Shift", Qt::ShiftModifier},
            {"Ctrl", Qt::ControlModifier},
            {"Alt", Qt::AltModifier},
            {"keypad", Qt::KeypadModifier},
            {"Ctrl+Shift+Alt", Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier}};
        // Every modifier gets a row for each direction, all with the same result, so no
        // combination may be left to the line edit or make a larger step.
        for (const auto& [name, m] : mods) {
            QTest::addRow("Up %s", name) << int(Qt::Key_Up) << int(m) << "101";
            QTest::addRow("Down %s", name) << int(Qt::Key_Down) << int(m) << "99";
        }
    }
    void ArrowKeysStepWithAnyModifier() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        KeyWindow window;
        auto* field = new CountingSpinEdit(&window);
        int changes = 0;
        SetUp(*field, "100", changes);
        // The key goes directly to the editor, so the window need not be shown or active here.
        QTest::keyClick(field->Editor(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTEST(field->Text(), "textAfter");
        QCOMPARE(changes, 1);
        QCOMPARE(field->beeps, 0);
    }

    void HeldArrowKeyStepsOnEveryRepeat() {
        TCSpinEdit field;
        int changes = 0;
        SetUp(field, "100", changes);
        for (bool repeat : {false, true, true, true}) {
            // The last argument marks a press as an auto-repeat, so this is one press followed by
            // three repeats without a release. Four steps take 100 to 96.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), repeat);
            QApplication::sendEvent(field.Editor(), &press);
        }
        QCOMPARE(field.Text(), QString("96"));
        QCOMPARE(changes, 4);
    }

    void EditingCommandsWorkUnfiltered_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<QString>("clipboardAfter");
        QTest::newRow("Delete") << "1:2" << QString() << QKeySequence(Qt::Key_Delete) << ":2" << QString();
        QTest::newRow("Backspace") << "12" << QString() << QKeySequence(Qt::Key_Backspace) << "2" << QString();
        // The pasted letters, colon and tilde would each be refused if typed. Pasting goes past
        // the filter and leaves a text that only a later reading would repair.
        QTest::newRow("paste") << "7" << QString("ab:~") << QKeySequence(QKeySequence::Paste) << "ab:~7"
                               << QString("ab:~");
        QTest::newRow("cut") << "123" << QString() << QKeySequence(QKeySequence::Cut) << QString() << QString("123");
    }
    void EditingCommandsWorkUnfiltered() {
        QFETCH(QString, text);
        QFETCH(QString, clipboard);
        QFETCH(QKeySequence, keys);
        CountingSpinEdit field;
        int changes = 0;
        SetUp(field, text, changes);
        // Set for every row, so that no row sees what an earlier one left on the clipboard.
        QGuiApplication::clipboard()->setText(clipboard);
        QLineEdit* editor = field.Editor();
        // Cut needs a selection, Backspace a character before the cursor, and Delete and paste act
        // at the start. So Backspace at position 1 of "12" leaves "2".
        if (keys == QKeySequence(QKeySequence::Cut))
            editor->selectAll();
        else if (keys == QKeySequence(Qt::Key_Backspace))
            editor->setCursorPosition(1);
        else
            editor->setCursorPosition(0);
        QTest::keySequence(editor, keys);
        QTEST(field.Text(), "textAfter");
        QTEST(QGuiApplication::clipboard()->text(), "clipboardAfter");
        // One command is one change, even if it inserts or removes several characters.
        QCOMPARE(changes, 1);
        QCOMPARE(field.beeps, 0);
    }

    void UndoRaisesOnChange() {
        TCSpinEdit field;
        int changes = 0;
        SetUp(field, "12", changes);
        // Moves the cursor to the end without selecting, so that the 3 is appended to "12".
        field.Editor()->end(false);
        QTest::keyClick(field.Editor(), '3');
        QCOMPARE(field.Text(), QString("123"));
        QTest::keySequence(field.Editor(), QKeySequence::Undo);
        QCOMPARE(field.Text(), QString("12"));
        // One change comes from typing and one from undoing it, although the text is back to what
        // it was.
        QCOMPARE(changes, 2);
    }
};

// Creates the QApplication that the fields, the clipboard and the shortcuts need, then runs the
// slots above.
QTEST_MAIN(TCSpinEditTest)
#include "widgets_tc_spin_edit_test.moc"
