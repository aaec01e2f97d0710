/*
 * Exercises the shared Application, the forms it creates and the Guarded wrapper, and checks what
 * a user would see. main constructs and initialises the Application first, then Qt Test runs the
 * slots in the order they are declared, and they reach that one object through TheApplication.
 * Slots that create forms end with DestroyForms, except the last, so that the next slot's first
 * form becomes the main form again. Where a message box may appear, a ModalAnswers object holding
 * Note is set up before the action and records the box in a BoxSeen.
 */
#include "Application.h"
#include "Form.h"
#include "Guard.h"
#include "ModalAnswers.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>
#include <vector>

namespace {
// Filled by ~NamedForm in the order of destruction. It is never reset between slots, so a test
// clears it right before the DestroyForms call it wants to observe.
std::vector<QString> destroyedNames;

// A window that notes its destruction.
class NamedForm : public Form {
public:
    // The counter is static, so names stay unique over the whole run (form1, form2 and so on) and
    // a name left from an earlier slot can't match a later form.
    NamedForm() {
        static int count = 0;
        setObjectName(QStringLiteral("form%1").arg(++count));
    }
    // The QObject base is still intact while this body runs, so the name can still be read here.
    ~NamedForm() override { destroyedNames.push_back(objectName()); }
};

// shown stays false until a box has been answered, which lets a test tell "no box came" from a box
// with empty texts.
struct BoxSeen {
    bool shown = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

// The answer copies the box's data before it clicks OK, since the click closes the box. It holds
// only a pointer, so the BoxSeen must outlive the ModalAnswers. A failing QVERIFY in here returns
// from the lambda, not from the test slot.
ModalAnswers::Answer Note(BoxSeen* seen) {
    return [seen](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        QVERIFY(box != nullptr);
        seen->shown = true;
        seen->caption = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->buttons = static_cast<int>(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    };
}
} // namespace

class ApplicationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TheApplication->SetTitle(QStringLiteral("Tumblet")); }

    // The rule under test compares the last character's code with that of the full stop, 46. A
    // slash (47), digits, colon, question mark and letters lie above it and gain a full stop;
    // comma (44), parenthesis (41), exclamation mark (33) and space (32) lie below it and don't.
    // An empty text stays empty.
    void ExceptionTextEndsWithFullStopAfterCodesAboveIt_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "abc"
                                << "abc.";
        QTest::newRow("full stop") << "abc."
                                   << "abc.";
        QTest::newRow("exclamation") << "Hi!"
                                     << "Hi!";
        QTest::newRow("parenthesis") << "x)"
                                     << "x)";
        QTest::newRow("space") << "x "
                               << "x ";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("colon") << "a:"
                               << "a:.";
        QTest::newRow("question mark") << "q?"
                                       << "q?.";
        QTest::newRow("digit") << "code 7"
                               << "code 7.";
        QTest::newRow("slash") << "a/"
                               << "a/.";
        QTest::newRow("comma") << "a,"
                               << "a,";
    }
    void ExceptionTextEndsWithFullStopAfterCodesAboveIt() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(Application::ExceptionText(message), shown);
    }

    void ErrorInHandlerIsShownAndProgramGoesOn() {
        QWidget window;
        auto* failing = new QPushButton(QStringLiteral("fail"), &window);
        auto* working = new QPushButton(QStringLiteral("work"), &window);
        working->move(0, 40);
        int reached = 0;
        connect(failing, &QPushButton::clicked, Guarded([] { throw std::runtime_error("Disk full"); }));
        connect(working, &QPushButton::clicked, Guarded([&reached] { ++reached; }));
        window.show();

        BoxSeen seen;
        // Must exist before the click: the box opens inside mouseClick, which returns only after
        // the box has been answered.
        ModalAnswers answers{Note(&seen)};
        QTest::mouseClick(failing, Qt::LeftButton);
        QVERIFY(seen.shown);
        QCOMPARE(seen.caption, QStringLiteral("Tumblet"));
        // The thrown text passes through the full stop rule too: "Disk full" ends in a letter, so
        // a full stop is added.
        QCOMPARE(seen.text, QStringLiteral("Disk full."));
        QCOMPARE(seen.icon, QMessageBox::Critical);
        QCOMPARE(seen.buttons, 1);

        // The second handler still runs after the first one threw, so the error stopped neither
        // the event handling nor the window.
        QTest::mouseClick(working, Qt::LeftButton);
        QCOMPARE(reached, 1);
    }

    void ErrorOfUnknownTypeIsShownAsUnknownError() {
        BoxSeen seen;
        ModalAnswers answers{Note(&seen)};
        // The thrown int is no std::exception and has no text to show. The timer fires from the
        // event loop that QTRY_VERIFY keeps turning.
        QTimer::singleShot(0, Guarded([] { throw 42; }));
        QTRY_VERIFY(seen.shown);
        QCOMPARE(seen.text, QStringLiteral("unknown error."));
    }

    void AbortIsDroppedSilently() {
        QPushButton button(QStringLiteral("abort"));
        // Counts the handler's starts, so that the missing box can't be explained by a click that
        // never arrived. The second click shows that the button still works after an Abort.
        int runs = 0;
        connect(&button, &QPushButton::clicked, Guarded([&runs] {
            ++runs;
            throw Abort();
        }));
        button.show();
        BoxSeen seen;
        ModalAnswers answers{Note(&seen)};
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(runs, 2);
        QVERIFY(!seen.shown);
    }

    void FirstCreatedFormIsMainForm() {
        NamedForm* first = nullptr;
        NamedForm* second = nullptr;
        TheApplication->CreateForm(first);
        TheApplication->CreateForm(second);
        QVERIFY(first != nullptr && second != nullptr);
        QCOMPARE(TheApplication->MainForm(), first);
        TheApplication->DestroyForms();
    }

    void MainFormCarriesTheTitleAsItsIconName() {
        NamedForm* main = nullptr;
        NamedForm* other = nullptr;
        TheApplication->SetTitle(QStringLiteral("Tumblet"));
        TheApplication->CreateForm(main);
        TheApplication->CreateForm(other);
        QCOMPARE(main->windowIconText(), QStringLiteral("Tumblet"));
        QVERIFY(other->windowIconText().isEmpty());
        // The title reaches the main form by two ways: CreateForm hands over the current one, and
        // a later SetTitle updates the form that already exists.
        TheApplication->SetTitle(QStringLiteral("Renamed"));
        QCOMPARE(main->windowIconText(), QStringLiteral("Renamed"));
        TheApplication->SetTitle(QStringLiteral("Tumblet"));
        TheApplication->DestroyForms();
    }

    void DestroyFormsDestroysLastCreatedFirst() {
        NamedForm* forms[3] = {};
        for (NamedForm*& form : forms)
            TheApplication->CreateForm(form);
        // The names are copied out first, because the pointers dangle once DestroyForms has run.
        const std::vector<QString> expected = {forms[2]->objectName(), forms[1]->objectName(), forms[0]->objectName()};
        destroyedNames.clear();
        TheApplication->DestroyForms();
        QCOMPARE(destroyedNames, expected);
        QCOMPARE(TheApplication->MainForm(), nullptr);
    }

    void FormDeletedEarlierIsNotDestroyedAgain() {
        NamedForm* main = nullptr;
        NamedForm* other = nullptr;
        TheApplication->CreateForm(main);
        TheApplication->CreateForm(other);
        const QString mainName = main->objectName();
        delete other;
        // Cleared after the delete, which itself added the other form's name; only what
        // DestroyForms destroys may remain.
        destroyedNames.clear();
        TheApplication->DestroyForms();
        QCOMPARE(destroyedNames, std::vector<QString>{mainName});
    }

    // Ends the loop: runs last.
    void ClosingMainFormEndsRunWithZero() {
        Form* main = nullptr;
        TheApplication->CreateForm(main);
        // Fires only once Run has started its loop, by which time the main form must be visible
        // although nothing here shows it. Closing it is what lets Run return.
        QTimer::singleShot(0, main, [main] {
            QVERIFY(main->isVisible());
            main->close();
        });
        QCOMPARE(TheApplication->Run(), 0);
        QVERIFY(TheApplication->Terminated());
        QVERIFY(!main->isVisible());
    }
};

// QTEST_MAIN would create a plain application object of its own, so main is written out here. The
// exit code is qExec's, which is 0 when no test failed.
int main(int argc, char** argv) {
    Application app(argc, argv);
    app.Initialize();
    ApplicationTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "toolkit_application_test.moc"
