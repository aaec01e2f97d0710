// OK with a key field whose number the user may not have seen: a text that does not read as a
// number in 10..999, or is longer than the field shows. The window asks first; Yes runs with the
// number the text reads as, anything else goes back to that field with nothing written.

#include "Application.h"
#include "KeyTriple.h"
#include "ModalAnswers.h"
#include "TumbletHelp.h"
#include "TumbletLicense.h"
#include "Tumbletcode.h"
#include "engine_file_bytes.h"
#include "forms_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {

// The length is passed along, so zero bytes inside the data do not end the copy; the result owns
// its bytes and outlives the argument.
QByteArray AsQBytes(const Bytes& bytes) {
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The expected file contents, computed by calling the engine directly instead of through the
// window. The keys are 16 bits wide here, so a caller must pass a larger number already reduced,
// as 34587 for 100123.
QByteArray LockedBy(const QByteArray& bytes, std::uint16_t k1, std::uint16_t k2, std::uint16_t k3) {
    return AsQBytes(Locked(Bytes(bytes.begin(), bytes.end()), KeyTriple{k1, k2, k3}));
}

// Takes 1 to 3; any other number would give Key3. The forms must exist before it is called.
TCSpinEdit* Field(int number) {
    return number == 1 ? Form1->Key1 : number == 2 ? Form1->Key2 : Form1->Key3;
}

// The question's buttons, left to right, as captioned.
QStringList ButtonCaptions(QWidget* modal) {
    QList<QPushButton*> buttons = modal->findChildren<QPushButton*>();
    // findChildren promises no order on the screen, so the buttons are sorted by position. x() is
    // relative to the parent, which is enough for buttons that stand in one row of the same
    // parent.
    std::sort(buttons.begin(), buttons.end(), [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    QStringList captions;
    for (QPushButton* button : buttons)
        captions << button->text();
    // The captions keep their mnemonic ampersands, so Yes comes back as "&Yes".
    return captions;
}

} // namespace

// Each case writes a file, brings the window to stage E, queues one answer for each modal window
// it expects, and then clicks OK. Run returns the number of answers left over, so its result shows
// whether a window was missing or one too many came.
class KeyQuestionTest : public QObject {
    Q_OBJECT

private:
    // One folder serves all cases and data rows, so a file written by one row is still there for
    // the next. Cases that check an output file remove it first.
    QTemporaryDir dir_;

    QString PathOf(const QString& name) const { return dir_.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        ShowMainWindow();
    }

    // Qt Test calls this before each data row as well as each case, so every row starts from stage
    // A.
    void init() { StartAfresh(dir_.path()); }

    // What the question says, for the first field that gives reason to ask; none for texts that
    // fit and read in range. No is the answer here: the run never starts.
    void questionShowsTheFieldItsWholeTextAndItsNumber_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("question"); // empty: none is asked

        // arg() replaces every occurrence of the lowest marker left, so the three calls fill in
        // the field, the text and the number, and the number lands in both sentences. A text that
        // itself held a percent sign and a digit would upset the later calls.
        const QString outside =
            QStringLiteral("Key %1 Holds \"%2\", Which Reads as %3, Outside 10 to 999.\nUse %3 as Key %1?");
        QTest::newRow("digits after 100") << 1 << "100123" << outside.arg(1).arg("100123").arg(100123);
        QTest::newRow("digits after 100 in Key 2") << 2 << "10045" << outside.arg(2).arg("10045").arg(10045);
        QTest::newRow("below 10") << 3 << "7" << outside.arg(3).arg("7").arg(7);
        QTest::newRow("zero") << 1 << "0" << outside.arg(1).arg("0").arg(0);
        QTest::newRow("negative") << 2 << "-5" << outside.arg(2).arg("-5").arg(-5);
        QTest::newRow("1000") << 3 << "1000" << outside.arg(3).arg("1000").arg(1000);
        // A dollar sign marks hexadecimal: 4 * 256 = 1024. Like "1000", this text is also four
        // characters long, yet the question names the range: the length is given as the reason
        // only when the number itself is in range.
        QTest::newRow("hexadecimal beyond 999") << 1 << "$400" << outside.arg(1).arg("$400").arg(1024);
        // Beyond 2147483647, the largest signed 32-bit number, so the text counts as unreadable
        // and falls back to 10 instead of wrapping round.
        QTest::newRow("beyond 32 bits")
            << 2 << "99999999999"
            << "Key 2 Holds \"99999999999\", Which Is Not a Number and Reads as 10.\nUse 10 as Key 2?";
        QTest::newRow("decimal point")
            << 3 << "1.5"
            << "Key 3 Holds \"1.5\", Which Is Not a Number and Reads as 10.\nUse 10 as Key 3?";
        // An empty field is asked about too, although its fallback of 10 lies in range: the user
        // never typed that 10.
        QTest::newRow("empty") << 1 << ""
                               << "Key 1 Holds \"\", Which Is Not a Number and Reads as 10.\nUse 10 as Key 1?";
        // Only a space at the end makes the text unreadable; the row with a leading space further
        // down reads as 50 and raises no question.
        QTest::newRow("trailing space")
            << 2 << "50 "
            << "Key 2 Holds \"50 \", Which Is Not a Number and Reads as 10.\nUse 10 as Key 2?";
        // The number 100 is in range, so length alone is the reason here. Three characters, as in
        // "050" below, still fit.
        QTest::newRow("leading zero, longer than shown")
            << 3 << "0100"
            << "Key 3 Holds \"0100\", Longer Than It Shows, Which Reads as 100.\nUse 100 as Key 3?";
        // Hexadecimal 40 is 4 * 16 = 64, in range, but the digits that matter stand at the end of
        // a text too long to be seen whole.
        QTest::newRow("many zeros hiding a hexadecimal number")
            << 1 << "$0000040"
            << "Key 1 Holds \"$0000040\", Longer Than It Shows, Which Reads as 64.\nUse 64 as Key 1?";

        // From here on no question is expected. This row and the next are the two ends of the
        // range, and both are accepted.
        QTest::newRow("10") << 1 << "10"
                            << "";
        QTest::newRow("999") << 2 << "999"
                             << "";
        QTest::newRow("123") << 3 << "123"
                             << "";
        // 6 * 16 + 4 = 100, in range and three characters long, so hexadecimal by itself is no
        // reason to ask.
        QTest::newRow("hexadecimal in range") << 1 << "$64"
                                              << "";
        QTest::newRow("leading space") << 2 << " 50"
                                       << "";
        QTest::newRow("leading zero that fits") << 3 << "050"
                                                << "";
    }
    void questionShowsTheFieldItsWholeTextAndItsNumber() {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, question);
        const QString path = PathOf("asked.bin");
        const QString out = PathOf("asked.out");
        WriteAll(path, "abc");
        // A file left by an earlier row would bring up a replace question in the save dialog and
        // spoil the check that nothing was written.
        QFile::remove(out);
        // The other two fields get plain numbers in range, so any question must be about the field
        // under test.
        QString texts[3] = {QStringLiteral("123"), QStringLiteral("456"), QStringLiteral("789")};
        texts[field - 1] = text;
        ReadyWith(path, texts[0], texts[1], texts[2]);
        // Makes sure the field took the keystrokes as they are, so that a failure further down is
        // about the question and not the typing.
        QCOMPARE(Field(field)->Text(), text);

        QStringList seen;
        QStringList buttons;
        QString icon;
        ModalAnswers answers;
        if (!question.isEmpty()) {
            answers.Then([&](QWidget* modal) {
                buttons = ButtonCaptions(modal);
                // A missing picture label and an empty picture both leave icon empty, so one
                // comparison below covers both.
                if (auto* picture = modal->findChild<QLabel*>(QStringLiteral("icon")))
                    icon = picture->pixmap().isNull() ? QString() : QStringLiteral("shown");
                ModalAnswers::Press("No", &seen)(modal);
            });
        } else {
            // Without a question the first modal window must be the save dialog, and the second
            // the notice that the run is done.
            answers.Then([out](QWidget* modal) {
                if (qobject_cast<QFileDialog*>(modal) == nullptr) {
                    const QString unexpected =
                        modal->windowTitle() + QStringLiteral("|") + ModalAnswers::LabelText(modal);
                    // The unexpected window is closed before QFAIL, which only returns from this
                    // lambda; left open, it would keep the click on OK from returning. Its text
                    // was read first, while the window was still there.
                    QTest::keyClick(modal->focusWidget(), Qt::Key_Escape);
                    QFAIL(qPrintable(QStringLiteral("asked before the save dialog: ") + unexpected));
                }
                ModalAnswers::AcceptFile(out)(modal);
            });
            answers.Then(ModalAnswers::Press("OK", &seen));
        }
        QCOMPARE(answers.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);
        if (question.isEmpty()) {
            QCOMPARE(seen, QStringList({"Tumblet|     Done     "}));
            QCOMPARE(Stage(), QLatin1Char('A'));
            return;
        }
        // Each entry is the window's title and its text with a bar between them. A single entry
        // also shows that the two good fields were not asked about.
        QCOMPARE(seen, QStringList({"Confirm|" + question}));
        QCOMPARE(buttons, QStringList({"&Yes", "&No"}));
        QCOMPARE(icon, QStringLiteral("shown"));
        QVERIFY(!QFile::exists(out));
        QCOMPARE(Field(field)->Text(), text); // not repaired: nothing was read
    }

    // No, Escape and the close box all go back to the field, its whole text selected, with nothing
    // written and no save dialog; typing then replaces the text, and OK runs with the new number.
    void notYesGoesBackToTheFieldWithItsTextSelected_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("No, copy") << "No" << false;
        QTest::newRow("No, overwrite") << "No" << true;
        QTest::newRow("Escape") << "Escape" << false;
        QTest::newRow("Enter") << "Enter" << true;
        QTest::newRow("close box") << "close" << true;
    }
    void notYesGoesBackToTheFieldWithItsTextSelected() {
        QFETCH(QString, answer);
        QFETCH(bool, overwrite);
        const QString path = PathOf("back.bin");
        const QString out = PathOf("back.out");
        const QByteArray bytes = SampleBytes();
        WriteAll(path, bytes);
        QFile::remove(out);
        // Only Key 2 is questionable. The typing ends in Key 3, so the focus found in Key 2 later
        // on can only have been put there by the window.
        ReadyWith(path, "123", "10045", "789");
        if (overwrite)
            QTest::mouseClick(Form1->OverwriteButton, Qt::LeftButton);

        ModalAnswers answers;
        answers.Then([answer](QWidget* modal) {
            if (answer == QLatin1String("No"))
                ModalAnswers::Press("No")(modal);
            else if (answer == QLatin1String("Escape"))
                QTest::keyClick(modal->focusWidget(), Qt::Key_Escape);
            else if (answer == QLatin1String("Enter"))
                QTest::keyClick(modal->focusWidget(), Qt::Key_Return); // No is the default
            else
                modal->close();
        });
        // Whatever comes next is a fault: a save dialog, or another question.
        answers.Then([](QWidget* modal) {
            // Closes the stray window first so that the click on OK can return; the failure is
            // recorded after that.
            QTest::keyClick(modal, Qt::Key_Escape);
            QFAIL(qPrintable(QStringLiteral("a second window after the answer: ") + modal->windowTitle()));
        });
        // One answer left over is the result wanted here: the second lambda was never called, so
        // no window followed the question.
        QCOMPARE(answers.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 1);

        QCOMPARE(Stage(), QLatin1Char('E'));
        QCOMPARE(Form1->OverwriteButton->isChecked(), overwrite);
        // Retried, because the focus may settle only after the question has closed and the main
        // window is active again.
        QTRY_COMPARE(Focus(), static_cast<QWidget*>(Form1->Key2->Editor()));
        QCOMPARE(Form1->Key2->Editor()->selectedText(), QStringLiteral("10045"));
        QCOMPARE(ReadAll(path), bytes);
        QVERIFY(!QFile::exists(out));
        // The third place a run could leave traces: the temporary file that the engine names,
        // looked for beside the source.
        QVERIFY(!QFile::exists(PathOf(QString::fromUtf8(TemporaryFileName))));

        // Typed without clearing the field: the selection is replaced, giving "45", where a mere
        // caret at the end would have given "1004545".
        QTest::keyClicks(Focus(), QStringLiteral("45"));
        QCOMPARE(Form1->Key2->Text(), QStringLiteral("45"));
        ModalAnswers run;
        if (!overwrite)
            run.Then(ModalAnswers::AcceptFile(out));
        run.Then(ModalAnswers::Press("OK"));
        QCOMPARE(run.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);
        QCOMPARE(Stage(), QLatin1Char('A'));
        QCOMPARE(ReadAll(overwrite ? path : out), LockedBy(bytes, 123, 45, 789));
    }

    // The user's way from the report: the caret stands after "100" in each field, so the typed
    // digits join it. Each field is asked about; Yes to all runs with the numbers the texts read
    // as, bit for bit, and nothing is written while a question is open.
    void yesRunsWithTheNumbersTheTextsReadAs_data() {
        QTest::addColumn<bool>("overwrite");
        QTest::newRow("copy") << false;
        QTest::newRow("overwrite") << true;
    }
    void yesRunsWithTheNumbersTheTextsReadAs() {
        QFETCH(bool, overwrite);
        const QString path = PathOf("typed.bin");
        const QString out = PathOf("typed.out");
        const QByteArray bytes = SampleBytes();
        WriteAll(path, bytes);
        QFile::remove(out);
        // ReadyWith is not used here because it clears each field before typing, and this case
        // needs the "100" that is already there.
        ChooseFile(path);
        QCOMPARE(Focus(), static_cast<QWidget*>(Form1->Key1->Editor()));
        // The keys go to whatever control has the focus, not to a named field, so the texts
        // checked below also prove that Tab leads from Key 1 to Key 2 to Key 3 with the caret at
        // the end.
        QTest::keyClicks(Focus(), QStringLiteral("123"));
        QTest::keyClick(Focus(), Qt::Key_Tab);
        QTest::keyClicks(Focus(), QStringLiteral("45"));
        QTest::keyClick(Focus(), Qt::Key_Tab);
        QTest::keyClicks(Focus(), QStringLiteral("678"));
        QCOMPARE(Form1->Key1->Text(), QStringLiteral("100123"));
        QCOMPARE(Form1->Key2->Text(), QStringLiteral("10045"));
        QCOMPARE(Form1->Key3->Text(), QStringLiteral("100678"));
        if (overwrite)
            QTest::mouseClick(Form1->OverwriteButton, Qt::LeftButton);

        QStringList seen;
        int untouched = 0;
        ModalAnswers answers;
        for (int i = 0; i < 3; ++i) {
            answers.Then([&, path, out, bytes](QWidget* modal) {
                // Counted instead of checked with QVERIFY, which on failure would leave the lambda
                // before Yes is pressed and the question would stay open.
                if (!QFile::exists(out) && ReadAll(path) == bytes &&
                    !QFile::exists(PathOf(QString::fromUtf8(TemporaryFileName))))
                    ++untouched;
                ModalAnswers::Press("Yes", &seen)(modal);
            });
        }
        if (!overwrite)
            answers.Then(ModalAnswers::AcceptFile(out));
        answers.Then(ModalAnswers::Press("OK", &seen));
        QCOMPARE(answers.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);
        // The list is compared in order: the fields are asked about from 1 to 3, and the notice
        // comes once, after the last Yes.
        QCOMPARE(seen,
                 QStringList({
                     "Confirm|Key 1 Holds \"100123\", Which Reads as 100123, Outside 10 to 999.\nUse 100123 as Key 1?",
                     "Confirm|Key 2 Holds \"10045\", Which Reads as 10045, Outside 10 to 999.\nUse 10045 as Key 2?",
                     "Confirm|Key 3 Holds \"100678\", Which Reads as 100678, Outside 10 to 999.\nUse 100678 as Key 3?",
                     "Tumblet|     Done     ",
                 }));
        QCOMPARE(untouched, 3);
        QCOMPARE(Stage(), QLatin1Char('A'));
        // The low 16 bits of each number key the run.
        QCOMPARE(ReadAll(overwrite ? path : out), LockedBy(bytes, 34587, 10045, 35142));
    }

    // A text that is not a number reads as 10 after Yes, and is shown as 10 from then on.
    void yesToATextThatIsNotANumberRunsWithTen() {
        const QString path = PathOf("ten.bin");
        const QString out = PathOf("ten.out");
        const QByteArray bytes = SampleBytes();
        WriteAll(path, bytes);
        QFile::remove(out);
        // Key 1 raises no question, Key 2 is unreadable and Key 3 is too long, which makes two
        // questions, one answer each.
        ReadyWith(path, "200", "1.5", "0300");
        QString key2WhileAsked;
        ModalAnswers answers;
        answers.Then(ModalAnswers::Press("Yes"));
        // This is the question about Key 3. Key 2 has already had its Yes, so its text now shows
        // whether an answer alone changes a field.
        answers.Then([&key2WhileAsked](QWidget* modal) {
            key2WhileAsked = Form1->Key2->Text();
            ModalAnswers::Press("Yes")(modal);
        });
        answers.Then(ModalAnswers::AcceptFile(out));
        answers.Then(ModalAnswers::Press("OK"));
        QCOMPARE(answers.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);
        QCOMPARE(key2WhileAsked, QStringLiteral("1.5")); // repaired only by the read after the answers
        // "0300" counts as decimal 300; the leading zero does not make it octal, which would be
        // 192.
        QCOMPARE(ReadAll(out), LockedBy(bytes, 200, 10, 300));
    }
};

int main(int argc, char** argv) {
    return RunWithTheProgramsWindows<KeyQuestionTest>(argc, argv);
}

#include "forms_key_question_test.moc"
