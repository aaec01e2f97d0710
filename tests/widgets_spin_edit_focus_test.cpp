// Entering and leaving a key field: no selection on entry, the text kept on exit, and when OnExit runs.
#include "TCSpinEdit.h"
#include "widgets_fixture.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// A window laid out like the main window's key row: a button, two key fields, another button.
// Every exit, change, entry and click is written to one log, in order.
class FocusWindow : public QWidget {
public:
    // Qt's tab order follows the order of creation, so before, key1, key2 and after must be
    // created in this sequence for the Tab and Shift+Tab tests to land where they expect.
    FocusWindow() {
        before = new QPushButton("Before", this);
        key1 = new TCSpinEdit(this);
        key2 = new TCSpinEdit(this);
        after = new QPushButton("After", this);
        before->setGeometry(0, 0, 60, 24);
        key1->setGeometry(70, 0, 41, 22);
        key2->setGeometry(120, 0, 41, 22);
        after->setGeometry(170, 0, 60, 24);
        resize(240, 40);
        LogKeyFields(key1, key2, &log);
        // The filter sits on the editors, since the focus arrives there and not at the field
        // around them. The buttons are not watched, so entering one leaves nothing in the log.
        for (auto [field, name] : {std::pair{key1, "Key1"}, std::pair{key2, "Key2"}}) {
            field->Editor()->installEventFilter(this);
            entryNames[field->Editor()] = name;
        }
        connect(after, &QPushButton::clicked, this, [this] { log << "After click"; });
    }
    // Returning false lets the event go on to the editor. A filter sees an event before its target
    // does, so the entry is logged before the editor handles it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn)
            log << entryNames.value(watched) + " enter";
        return false;
    }
    // Shows the window, makes it active and gives the focus to a control, with a clean log.
    bool Start(QWidget* focus) {
        // StartWithFocus has to come first, as it shows the window and sets the focus. What then
        // has the focus may be the control itself, such as a button, or the proxy it names.
        return StartWithFocus(this, focus, &log) &&
               (focus->hasFocus() || (focus->focusProxy() && focus->focusProxy()->hasFocus()));
    }

    QPushButton* before;
    TCSpinEdit* key1;
    TCSpinEdit* key2;
    QPushButton* after;
    QStringList log;
    // Goes from an editor, the object that the filter sees, to the name of its field.
    QHash<QObject*, QString> entryNames;
};

// Takes the activation away from the window under test, as switching to another program does.
bool ActivateOther(QWidget* other) {
    // The widget passed in has no parent, so it is a window of its own, and activating it
    // deactivates the one under test.
    other->resize(50, 50);
    other->show();
    other->activateWindow();
    // Activation comes through the event loop and may take a while or fail, so callers have to
    // check the result before they go on.
    return QTest::qWaitForWindowActive(other);
}

} // namespace

class SpinEditFocusTest : public QObject {
    Q_OBJECT
private slots:
    void init() { window = std::make_unique<FocusWindow>(); }
    void cleanup() { window.reset(); }

    // The focus policy is read from the field, while the focus itself is expected in its editor.
    void FieldIsTabStopAndItsFocusGoesToEditor() {
        QVERIFY(window->Start(window->before));
        QTest::keyClick(window->before, Qt::Key_Tab);
        QVERIFY(window->key1->Editor()->hasFocus());
        QVERIFY(window->key1->focusPolicy() & Qt::TabFocus);
    }

    void EnteringSelectsNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Tab") << "Tab";
        QTest::newRow("Shift+Tab") << "Shift+Tab";
        QTest::newRow("click on the text") << "click";
        QTest::newRow("by the program") << "program";
        QTest::newRow("by the program with the Tab reason") << "program Tab";
    }
    void EnteringSelectsNothing() {
        QFETCH(QString, how);
        FocusWindow& w = *window;
        // Shift+Tab goes backwards from the last button and so enters key2. The other ways enter
        // key1.
        TCSpinEdit* field = how == "Shift+Tab" ? w.key2 : w.key1;
        QVERIFY(w.Start(how == "Shift+Tab" ? static_cast<QWidget*>(w.after) : w.before));
        // QLineEdit on its own selects all its text when the focus comes with a Tab or Backtab
        // reason. The last branch gives that reason from the program, so the rule is tested
        // without a key press too.
        if (how == "Tab")
            QTest::keyClick(w.before, Qt::Key_Tab);
        else if (how == "Shift+Tab")
            QTest::keyClick(w.after, Qt::Key_Backtab, Qt::ShiftModifier);
        else if (how == "click")
            QTest::mouseClick(field->Editor(), Qt::LeftButton, {}, QPoint(5, 8));
        else if (how == "program")
            field->setFocus();
        else
            field->setFocus(Qt::TabFocusReason);
        QVERIFY(field->Editor()->hasFocus());
        QVERIFY(!field->Editor()->hasSelectedText());
        QCOMPARE(field->Text(), QString("100"));
    }

    void LeavingKeepsTheText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("value");
        QTest::newRow("above the range") << "5000" << 5000;
        QTest::newRow("below the range") << "-3" << -3;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("leading spaces") << "  7" << 7;
    }
    void LeavingKeepsTheText() {
        QFETCH(QString, typed);
        FocusWindow& w = *window;
        QVERIFY(w.Start(w.key1));
        // With everything selected, the first typed character replaces the 100 instead of being
        // added to it.
        w.key1->Editor()->selectAll();
        QTest::keyClicks(w.key1->Editor(), typed);
        QTest::keyClick(w.key1->Editor(), Qt::Key_Tab);
        QVERIFY(w.key2->Editor()->hasFocus());
        // The text is compared before GetValue is called, because reading an invalid text may
        // rewrite it. The comparison after it shows that reading kept the text too: "  7" gives 7
        // but keeps its spaces.
        QCOMPARE(w.key1->Text(), typed);
        QTEST(w.key1->GetValue(), "value");
        QCOMPARE(w.key1->Text(), typed);
    }

    void ExitRunsBeforeNextControlIsEntered_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("Tab") << "Tab" << QStringList{"Key1 exit", "Key2 enter"};
        QTest::newRow("click on the next field") << "click" << QStringList{"Key1 exit", "Key2 enter"};
        QTest::newRow("by the program") << "program" << QStringList{"Key1 exit", "Key2 enter"};
        // Only the exit is expected, because the button that is entered has no filter on it to log
        // an entry.
        QTest::newRow("Shift+Tab to a button") << "Shift+Tab" << QStringList{"Key1 exit"};
    }
    // Exit and entry go to the same log, so comparing the whole list checks their order and also
    // that neither comes twice.
    void ExitRunsBeforeNextControlIsEntered() {
        QFETCH(QString, how);
        FocusWindow& w = *window;
        QVERIFY(w.Start(w.key1));
        if (how == "Tab")
            QTest::keyClick(w.key1->Editor(), Qt::Key_Tab);
        else if (how == "click")
            QTest::mouseClick(w.key2->Editor(), Qt::LeftButton, {}, QPoint(5, 8));
        else if (how == "program")
            w.key2->setFocus();
        else
            QTest::keyClick(w.key1->Editor(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTEST(w.log, "log");
    }

    // The press moves the focus to the button and the release emits clicked, so a click handler
    // can count on the exit having run.
    void ExitRunsBeforeClickHandlerOfButton() {
        FocusWindow& w = *window;
        QVERIFY(w.Start(w.key1));
        QTest::mouseClick(w.after, Qt::LeftButton);
        QCOMPARE(w.log, (QStringList{"Key1 exit", "After click"}));
    }

    void NoExitWhenWindowLosesAndRegainsActivation() {
        FocusWindow& w = *window;
        QVERIFY(w.Start(w.key1));
        QWidget other;
        QVERIFY(ActivateOther(&other));
        // The editor no longer has the focus here, yet the window still remembers it and gives it
        // back when it is activated again. This loss must not count as leaving the field.
        QVERIFY(!w.key1->Editor()->hasFocus());
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(w.key1->Editor()->hasFocus());
        // Looks for exits only, since the returning focus may log an entry. After the clear, the
        // Tab shows that a real exit is still reported once the activation has come back.
        QVERIFY(w.log.filter("exit").isEmpty());
        w.log.clear();
        QTest::keyClick(w.key1->Editor(), Qt::Key_Tab);
        QCOMPARE(w.log, (QStringList{"Key1 exit", "Key2 enter"}));
    }

    void ExitWhenProgramMovesFocusOfInactiveWindow() {
        FocusWindow& w = *window;
        QVERIFY(w.Start(w.key1));
        QWidget other;
        QVERIFY(ActivateOther(&other));
        // In an inactive window this only changes which control will have the focus later. The
        // exit is expected at once all the same, and the second comparison shows that activation
        // does not repeat it.
        w.after->setFocus();
        QCOMPARE(w.log, QStringList{"Key1 exit"});
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(w.after->hasFocus());
        QCOMPARE(w.log, QStringList{"Key1 exit"});
    }

    void MenuBarKeepsFieldUntilCommandMovesFocus_data() {
        QTest::addColumn<bool>("commandMovesFocus");
        QTest::addColumn<QStringList>("log");
        // Going to the menu bar and back logs an entry but no exit, since the field was never left
        // for another control.
        QTest::newRow("back to the field") << false << QStringList{"Key2 enter"};
        QTest::newRow("command focuses another field") << true << QStringList{"Key2 exit", "Key1 enter"};
    }
    void MenuBarKeepsFieldUntilCommandMovesFocus() {
        QFETCH(bool, commandMovesFocus);
        FocusWindow& w = *window;
        // Added before Start, because a child added to a window already shown stays hidden until
        // it is shown itself.
        auto* bar = new QMenuBar(&w);
        bar->addMenu("File");
        QVERIFY(w.Start(w.key2));
        // What the menu bar does when it is entered and left from the keyboard.
        bar->setFocus(Qt::MenuBarFocusReason);
        QVERIFY(w.log.isEmpty());
        // The editor has already lost the focus to the menu bar by now, so the exit held back then
        // has to be made up when the focus goes to key1, and before key1 is entered.
        if (commandMovesFocus)
            w.key1->setFocus();
        else
            w.key2->setFocus(Qt::MenuBarFocusReason);
        QTEST(w.log, "log");
    }

    void DisabledFieldTakesNoFocusAndNoTyping() {
        FocusWindow& w = *window;
        QVERIFY(w.Start(w.before));
        w.key1->setEnabled(false);
        // Setting the focus on a disabled widget leaves it where it was, and Tab then passes over
        // key1 to key2.
        w.key1->setFocus();
        QVERIFY(w.before->hasFocus());
        QTest::keyClick(w.before, Qt::Key_Tab);
        QVERIFY(w.key2->Editor()->hasFocus());
        // The key is sent straight to the disabled editor, without the focus, and still must not
        // change the text.
        QTest::keyClick(w.key1->Editor(), '5');
        QCOMPARE(w.key1->Text(), QString("100"));
        // Only entries of Key1 are looked for, since the Tab has rightly logged the entry into
        // Key2.
        QVERIFY(w.log.filter("Key1").isEmpty());
    }

private:
    std::unique_ptr<FocusWindow> window;
};

// Supplies main() with the QApplication that the windows and the activation need.
QTEST_MAIN(SpinEditFocusTest)
#include "widgets_spin_edit_focus_test.moc"
