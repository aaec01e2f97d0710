// The main window: its layout, and the whole path from choosing a file to the result on disk.

#include "Application.h"
#include "ModalAnswers.h"
#include "TumbletHelp.h"
#include "TumbletLicense.h"
#include "Tumbletcode.h"
#include "forms_fixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    QString PathOf(const QString& name) const { return dir_.filePath(name); }

    static void VerifyStartingState() {
        QCOMPARE(Stage(), QLatin1Char('A'));
        for (TCSpinEdit* key : {Form1->Key1, Form1->Key2, Form1->Key3})
            QCOMPARE(key->Text(), QStringLiteral("100"));
        QVERIFY(Form1->CopyButton->isChecked());
        QVERIFY(!Form1->OverwriteButton->isChecked());
        QTRY_VERIFY(Form1->isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1->SelectFileButton));
    }

    // The result of locking bytes with (k1, k2, k3), worked out independently of the window.
    static QByteArray Locked(QByteArray bytes, quint16 k1, quint16 k2, quint16 k3) {
        const qint32 product = static_cast<qint32>(quint32(k1) * quint32(k2) * quint32(k3));
        quint16 state = static_cast<quint16>(product % 32767);
        const quint16 keys[3] = {k1, k2, k3};
        for (int i = 0; i < bytes.size(); ++i) {
            const quint16 key = keys[(i + 1) % 3];
            state = static_cast<quint16>(state + key);
            quint8 mask = static_cast<quint8>(state);
            if (mask == 0)
                mask = static_cast<quint8>(key);
            bytes[i] = static_cast<char>(static_cast<quint8>(bytes[i]) ^ mask);
        }
        return bytes;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        ShowMainWindow();
    }

    void init() { StartAfresh(dir_.path()); }

    // First, before any test has pressed a key: Select File has the focus and shows its frame.
    void focusFrameShowsFromTheStart() {
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1->SelectFileButton));
        const QImage shown = Form1->SelectFileButton->grab().toImage();
        // The same button as Qt draws it before a key has been pressed: without the frame.
        Form1->setAttribute(Qt::WA_KeyboardFocusChange, false);
        const QImage withoutFrame = Form1->SelectFileButton->grab().toImage();
        Form1->setAttribute(Qt::WA_KeyboardFocusChange, true);
        QVERIFY(shown != withoutFrame);
        QCOMPARE(Form1->SelectFileButton->grab().toImage(), shown);
    }

    void layoutMatchesTheDesign_data() {
        QTest::addColumn<QWidget*>("control");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        TForm1* f = Form1;
        QTest::newRow("SelectFileButton")
            << (QWidget*)f->SelectFileButton << QRect(16, 16, 97, 25) << "Select File" << true;
        QTest::newRow("Key1") << (QWidget*)f->Key1 << QRect(176, 18, 41, 22) << "100" << false;
        QTest::newRow("Key2") << (QWidget*)f->Key2 << QRect(240, 18, 41, 22) << "100" << false;
        QTest::newRow("Key3") << (QWidget*)f->Key3 << QRect(304, 18, 41, 22) << "100" << false;
        QTest::newRow("CopyButton") << (QWidget*)f->CopyButton << QRect(16, 56, 105, 17) << "Copy to New File" << false;
        QTest::newRow("OverwriteButton") << (QWidget*)f->OverwriteButton << QRect(16, 80, 113, 17) << "Overwrite File"
                                         << false;
        QTest::newRow("OKButton") << (QWidget*)f->OKButton << QRect(168, 64, 75, 25) << "OK" << false;
        QTest::newRow("CancelButton") << (QWidget*)f->CancelButton << QRect(272, 64, 75, 25) << "Cancel" << false;
        QTest::newRow("HelpButton") << (QWidget*)f->HelpButton << QRect(32, 115, 97, 25) << "Instructions" << true;
        QTest::newRow("AboutButton") << (QWidget*)f->AboutButton << QRect(160, 115, 75, 25) << "About" << true;
        QTest::newRow("CloseButton") << (QWidget*)f->CloseButton << QRect(264, 115, 75, 25) << "&Close" << true;
        QTest::newRow("Panel1") << (QWidget*)f->Panel1 << QRect(0, 101, 366, 51) << " " << true;
        QTest::newRow("Bevel1") << (QWidget*)f->Bevel1 << QRect(0, 0, 369, 9) << "" << true;
        QTest::newRow("Arrow1") << (QWidget*)f->Arrow1 << QRect(128, 20, 17, 17) << "" << true;
        QTest::newRow("KeyImage1") << (QWidget*)f->KeyImage1 << QRect(159, 20, 17, 17) << "" << true;
        QTest::newRow("KeyImage2") << (QWidget*)f->KeyImage2 << QRect(223, 20, 17, 17) << "" << true;
        QTest::newRow("KeyImage3") << (QWidget*)f->KeyImage3 << QRect(287, 20, 17, 17) << "" << true;
        QTest::newRow("Arrow2") << (QWidget*)f->Arrow2 << QRect(136, 68, 17, 17) << "" << true;
        QTest::newRow("ORLabel") << (QWidget*)f->ORLabel << QRect(248, 70, 16, 13) << "OR" << true;
    }

    void layoutMatchesTheDesign() {
        QFETCH(QWidget*, control);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        QCOMPARE(control->parentWidget(), Form1->ClientArea());
        QCOMPARE(control->geometry(), geometry);
        QCOMPARE(control->isEnabled(), enabled);
        QString text;
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            text = button->text();
        else if (auto* field = qobject_cast<TCSpinEdit*>(control))
            text = field->Text();
        else if (auto* panel = qobject_cast<Panel*>(control))
            text = panel->Caption();
        else if (auto* label = qobject_cast<QLabel*>(control))
            text = label->text();
        QCOMPARE(text, caption);
    }

    void windowFrameAndCaption() {
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Tumblet - Quick and Easy File Encrypter/Decrypter"));
        QCOMPARE(Form1->ClientArea()->size(), QSize(366, 152));
        QVERIFY(!(Form1->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(Form1->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(Form1->minimumSize(), Form1->maximumSize());
        QVERIFY(!Form1->windowIcon().isNull());
        QVERIFY(Form1->CopyButton->isChecked());
    }

    void tabOrderFollowsTheLineOfWork() {
        const QList<QWidget*> expected = {
            Form1->SelectFileButton, Form1->Key1,     Form1->Key2,         Form1->Key3,       Form1->CopyButton,
            Form1->OverwriteButton,  Form1->OKButton, Form1->CancelButton, Form1->HelpButton, Form1->AboutButton,
            Form1->CloseButton};
        QList<QWidget*> chain;
        QWidget* w = Form1->SelectFileButton;
        do {
            if (expected.contains(w))
                chain.append(w);
            w = w->nextInFocusChain();
        } while (w != Form1->SelectFileButton && chain.size() < 20);
        QCOMPARE(chain, expected);
    }

    void radioButtonsAreTabStopsUntilTheChoiceChanges() {
        const QString path = PathOf("radio.bin");
        WriteAll(path, "abc");
        ReadyWith(path, "100", "200", "300");
        const auto tabsFromKey3 = [] {
            QList<QWidget*> reached;
            Form1->Key3->setFocus();
            for (int i = 0; i < 3; ++i) {
                QTest::keyClick(Focus(), Qt::Key_Tab);
                reached << Focus();
            }
            return reached;
        };
        QCOMPARE(tabsFromKey3(), QList<QWidget*>({Form1->CopyButton, Form1->OverwriteButton, Form1->OKButton}));
        QTest::mouseClick(Form1->OverwriteButton, Qt::LeftButton);
        QVERIFY(!Form1->CopyButton->isChecked());
        QCOMPARE(tabsFromKey3(), QList<QWidget*>({Form1->OverwriteButton, Form1->OKButton, Form1->CancelButton}));
        QTest::mouseClick(Form1->OverwriteButton, Qt::LeftButton); // a checked one stays checked
        QVERIFY(Form1->OverwriteButton->isChecked());
    }

    void menuHasItsCommandsAndMnemonics() {
        QStringList items;
        for (QAction* top : Form1->MainMenu1->actions()) {
            items << top->text();
            for (QAction* item : top->menu()->actions()) {
                items << (item->isSeparator() ? QStringLiteral("-") : item->text());
                QVERIFY(item->shortcut().isEmpty());
                QVERIFY(item->isEnabled());
            }
        }
        QCOMPARE(items, QStringList({"&File", "&Select File", "-", "E&xit", "&Help", "&Instructions", "-", "&About",
                                     "-", "&License"}));
    }

    void dialogsAreSetUp() {
        QCOMPARE(Form1->OpenDialog1.Title, QStringLiteral("Select File"));
        QCOMPARE(Form1->OpenDialog1.Filter, QStringLiteral("Any File (*.*)"));
        QVERIFY(Form1->OpenDialog1.FileMustExist);
        QVERIFY(Form1->OpenDialog1.PathMustExist);
        QCOMPARE(Form1->SaveDialog1.Title, QStringLiteral("Save to New File"));
        QCOMPARE(Form1->SaveDialog1.Filter, QStringLiteral("Any Files (*.*)"));
        QVERIFY(Form1->SaveDialog1.OverwritePrompt);
        QVERIFY(!Form1->SaveDialog1.FileMustExist);
    }

    void choosingAFileMovesToTheKeys() {
        const QString path = PathOf("choose.bin");
        WriteAll(path, "abc");
        ChooseFile(path);
        QCOMPARE(Stage(), QLatin1Char('B'));
        QCOMPARE(Focus(), static_cast<QWidget*>(Form1->Key1->Editor()));
        QCOMPARE(QString::fromStdString(SourceFileName), path);
        QCOMPARE(QDir::currentPath(), dir_.path());
    }

    void keyFieldsOpenTheNextStep_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<bool>("byTyping");
        QTest::addColumn<QString>("stages");
        QTest::newRow("typing in Key1") << 1 << true << "C";
        QTest::newRow("leaving Key1") << 1 << false << "C";
        QTest::newRow("typing through all three") << 3 << true << "CDE";
        QTest::newRow("leaving all three") << 3 << false << "CDE";
    }

    void keyFieldsOpenTheNextStep() {
        QFETCH(int, field);
        QFETCH(bool, byTyping);
        QFETCH(QString, stages);
        const QString path = PathOf("stages.bin");
        WriteAll(path, "abc");
        ChooseFile(path);
        TCSpinEdit* keys[] = {Form1->Key1, Form1->Key2, Form1->Key3};
        QString seen;
        for (int i = 0; i < field; ++i) {
            keys[i]->setFocus();
            if (byTyping)
                QTest::keyClick(keys[i]->Editor(), Qt::Key_5);
            else
                QTest::keyClick(Focus(), Qt::Key_Tab);
            seen += Stage();
        }
        QCOMPARE(seen, stages);
        QVERIFY(!Form1->SelectFileButton->isEnabled());
    }

    void tabFromAnUnchangedFieldGoesToCancel() {
        const QString path = PathOf("tab.bin");
        WriteAll(path, "abc");
        ChooseFile(path);
        QTest::keyClick(Focus(), Qt::Key_Tab);
        QCOMPARE(Focus(), static_cast<QWidget*>(Form1->CancelButton));
        QCOMPARE(Stage(), QLatin1Char('C'));
        QTest::keyClick(Focus(), Qt::Key_Backtab);
        QCOMPARE(Focus(), static_cast<QWidget*>(Form1->Key2->Editor()));
    }

    void backtabFromKey1WrapsToClose() {
        const QString path = PathOf("backtab.bin");
        WriteAll(path, "abc");
        ChooseFile(path);
        QTest::keyClick(Focus(), Qt::Key_Backtab);
        QCOMPARE(Focus(), static_cast<QWidget*>(Form1->CloseButton));
        QCOMPARE(Stage(), QLatin1Char('C'));
    }

    void escapeResetsOnlyFromAButton() {
        QTest::keyClick(Form1->SelectFileButton, Qt::Key_Escape);
        QCOMPARE(Stage(), QLatin1Char('A'));

        const QString path = PathOf("escape.bin");
        WriteAll(path, "abc");
        ChooseFile(path);
        QTest::keyClick(Focus(), Qt::Key_Escape); // the key field keeps it
        QCOMPARE(Stage(), QLatin1Char('B'));
        Form1->HelpButton->setFocus();
        QTest::keyClick(Form1->HelpButton, Qt::Key_Escape);
        VerifyStartingState();
    }

    void cancelledOpenDialogChangesNothing() {
        const QString path = PathOf("kept.bin");
        WriteAll(path, "abc");
        ChooseFile(path);
        TypeKey(Form1->Key1, QStringLiteral("42"));
        ModalAnswers answers;
        answers.Then(ModalAnswers::Reject());
        QCOMPARE(answers.Run([] { Form1->SelectFile1->trigger(); }), 0);
        QCOMPARE(Stage(), QLatin1Char('C'));
        QCOMPARE(Form1->Key1->Text(), QStringLiteral("42"));
        QCOMPARE(QString::fromStdString(SourceFileName), path);
        QCOMPARE(Focus(), static_cast<QWidget*>(Form1->Key1->Editor()));
    }

    void choosingAgainByMenuKeepsKeysAndLeavesTheField() {
        const QString first = PathOf("first.bin");
        const QString second = PathOf("second.bin");
        WriteAll(first, "abc");
        WriteAll(second, "def");
        ChooseFile(first);
        TypeKey(Form1->Key1, QStringLiteral("11"));
        Form1->Key2->setFocus();
        QCOMPARE(Stage(), QLatin1Char('C'));
        ChooseFile(second, true);
        QCOMPARE(Stage(), QLatin1Char('D')); // Key2 was left
        QCOMPARE(Form1->Key1->Text(), QStringLiteral("11"));
        QCOMPARE(QString::fromStdString(SourceFileName), second);
        QCOMPARE(Focus(), static_cast<QWidget*>(Form1->Key1->Editor()));
    }

    void resetRestoresTheStartAfterTypedKeysAndOverwrite() {
        const QString path = PathOf("reset.bin");
        WriteAll(path, "abc");
        ReadyWith(path, "12", "345", "6789");
        QTest::mouseClick(Form1->OverwriteButton, Qt::LeftButton);
        QVERIFY(Form1->OverwriteButton->isChecked());
        QTest::mouseClick(Form1->CancelButton, Qt::LeftButton);
        VerifyStartingState();
        QVERIFY(Form1->isVisible());
        QCOMPARE(QString::fromStdString(SourceFileName), path);
    }

    void keyThatChangesNothingIsRefusedAndTheKeysStay_data() {
        QTest::addColumn<QString>("k1");
        QTest::addColumn<QString>("k2");
        QTest::addColumn<QString>("k3");
        QTest::addColumn<bool>("overwrite");
        // The fields outside 10..999 are asked about first, each answered Yes.
        QTest::addColumn<int>("questions");
        QTest::newRow("256 512 768, copy") << "256"
                                           << "512"
                                           << "768" << false << 0;
        QTest::newRow("768 768 256, overwrite") << "768"
                                                << "768"
                                                << "256" << true << 0;
        QTest::newRow("0 0 0, copy") << "0"
                                     << "0"
                                     << "0" << false << 3;
        QTest::newRow("256 0 65280, overwrite") << "256"
                                                << "0"
                                                << "65280" << true << 2;
    }

    void keyThatChangesNothingIsRefusedAndTheKeysStay() {
        QFETCH(QString, k1);
        QFETCH(QString, k2);
        QFETCH(QString, k3);
        QFETCH(bool, overwrite);
        QFETCH(int, questions);
        const QString path = PathOf("unchanged.bin");
        const QByteArray bytes = SampleBytes();
        WriteAll(path, bytes);
        ReadyWith(path, k1, k2, k3);
        if (overwrite)
            QTest::mouseClick(Form1->OverwriteButton, Qt::LeftButton);
        QStringList seen;
        ModalAnswers answers;
        for (int i = 0; i < questions; ++i)
            answers.Then(ModalAnswers::Press("Yes"));
        answers.Then(ModalAnswers::Press("OK", &seen));
        QCOMPARE(answers.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);
        QCOMPARE(seen, QStringList({"Error|This Key Leaves the File Unchanged"}));
        QCOMPARE(Stage(), QLatin1Char('E'));
        QCOMPARE(Form1->Key1->Text(), k1);
        QCOMPARE(Form1->Key3->Text(), k3);
        QCOMPARE(Form1->OverwriteButton->isChecked(), overwrite);
        QTRY_COMPARE(Focus(), static_cast<QWidget*>(Form1->Key1->Editor()));
        QCOMPARE(ReadAll(path), bytes);
        QVERIFY(!QFile::exists(PathOf(QString::fromUtf8(TemporaryFileName))));

        // One number off a multiple of 256 runs as usual (1 for 0 is still outside 10..999).
        TypeKey(Form1->Key1, QString::number(k1.toInt() + 1));
        ModalAnswers run;
        for (int i = 0; i < questions; ++i)
            run.Then(ModalAnswers::Press("Yes"));
        if (!overwrite)
            run.Then(ModalAnswers::AcceptFile(PathOf("unchanged.locked")));
        run.Then(ModalAnswers::Press("OK"));
        QCOMPARE(run.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);
        VerifyStartingState();
        QCOMPARE(ReadAll(overwrite ? path : PathOf("unchanged.locked")),
                 Locked(bytes, static_cast<std::uint16_t>(k1.toInt() + 1), static_cast<std::uint16_t>(k2.toInt()),
                        static_cast<std::uint16_t>(k3.toInt())));
        QFile::remove(PathOf("unchanged.locked"));
    }

    // Names outside ASCII reach the disk as the dialogs gave them, whatever the system's code page.
    void namesOutsideAsciiAreLockedInPlaceAndCopied() {
        const QString plain = PathOf(QStringLiteral("Brief f\u00fcr J\u00fcrgen \u2013 \u65e5\u8a18.txt"));
        const QString locked = PathOf(QStringLiteral("Brief f\u00fcr J\u00fcrgen \u2013 \u65e5\u8a18.locked"));
        const QByteArray bytes = SampleBytes();
        WriteAll(plain, bytes);
        ReadyWith(plain, "123", "456", "789");
        ModalAnswers answers;
        answers.Then(ModalAnswers::AcceptFile(locked));
        answers.Then(ModalAnswers::Press("OK"));
        QCOMPARE(answers.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);
        VerifyStartingState();
        QCOMPARE(ReadAll(locked), Locked(bytes, 123, 456, 789));
        QCOMPARE(ReadAll(plain), bytes);
    }

    void copyLocksAndUnlocks() {
        const QString plain = PathOf("plain.bin");
        const QString locked = PathOf("plain.locked");
        const QString unlocked = PathOf("plain.unlocked");
        const QByteArray bytes = SampleBytes();
        WriteAll(plain, bytes);

        QStringList seen;
        ReadyWith(plain, "123", "456", "789");
        ModalAnswers lock;
        lock.Then(ModalAnswers::AcceptFile(locked));
        lock.Then(ModalAnswers::Press("OK", &seen));
        QCOMPARE(lock.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);
        QCOMPARE(seen, QStringList({"Tumblet|     Done     "}));
        VerifyStartingState();
        QCOMPARE(ReadAll(locked), Locked(bytes, 123, 456, 789));
        QCOMPARE(ReadAll(plain), bytes);

        ReadyWith(locked, "123", "456", "789");
        ModalAnswers unlock;
        unlock.Then(ModalAnswers::AcceptFile(unlocked));
        unlock.Then(ModalAnswers::Press("OK"));
        QCOMPARE(unlock.Run([] { QTest::keyClick(Form1->OKButton, Qt::Key_Space); }), 0);
        VerifyStartingState();
        QCOMPARE(ReadAll(unlocked), bytes);
    }

    void overwriteLocksAndUnlocksInPlace() {
        const QString path = PathOf("inplace.bin");
        const QByteArray bytes = SampleBytes();
        WriteAll(path, bytes);
        for (const QByteArray& expected : {Locked(bytes, 10, 999, 500), bytes}) {
            ReadyWith(path, "10", "999", "500");
            QTest::mouseClick(Form1->OverwriteButton, Qt::LeftButton);
            ModalAnswers run;
            run.Then(ModalAnswers::Press("OK"));
            QCOMPARE(run.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);
            VerifyStartingState();
            QCOMPARE(ReadAll(path), expected);
            QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("Delete me when done with Tumblet"))));
        }
    }

    void sameNameAsksAgainThenCancels() {
        const QString path = PathOf("same.bin");
        const QString other = PathOf("same.out");
        const QByteArray bytes = SampleBytes();
        WriteAll(path, bytes);

        QStringList seen;
        ReadyWith(path, "100", "100", "100");
        ModalAnswers run;
        run.Then(ModalAnswers::AcceptFile(path));
        run.Then(ModalAnswers::Press("Yes")); // replace it?
        run.Then(ModalAnswers::Press("Retry", &seen));
        run.Then(ModalAnswers::AcceptFile(other));
        run.Then(ModalAnswers::Press("OK", &seen));
        QCOMPARE(run.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);
        QCOMPARE(seen, QStringList({"Error|Specify a Different Name for New File", "Tumblet|     Done     "}));
        QCOMPARE(ReadAll(path), bytes);
        QCOMPARE(ReadAll(other), Locked(bytes, 100, 100, 100));
        VerifyStartingState();

        ReadyWith(path, "100", "100", "100");
        ModalAnswers cancel;
        cancel.Then(ModalAnswers::AcceptFile(path));
        cancel.Then(ModalAnswers::Press("Yes"));
        cancel.Then(ModalAnswers::Press("Cancel"));
        QCOMPARE(cancel.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);
        QCOMPARE(ReadAll(path), bytes);
        VerifyStartingState();
    }

    void cancelledSaveDialogEndsQuietly() {
        const QString path = PathOf("quiet.bin");
        WriteAll(path, "abc");
        const QStringList before = QDir(dir_.path()).entryList(QDir::Files);
        ReadyWith(path, "100", "200", "300");
        ModalAnswers run;
        run.Then(ModalAnswers::Reject());
        QCOMPARE(run.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);
        QCOMPARE(QDir(dir_.path()).entryList(QDir::Files), before);
        VerifyStartingState();
    }

    void failedOverwriteIsReportedAndChangesNothing() {
        const QString path = PathOf("blocked.bin");
        WriteAll(path, "abc");
        // Every name that the scratch file may take is in use: it cannot be created.
        QStringList taken{QStringLiteral("Delete me when done with Tumblet")};
        for (int number = 2; number <= 99; ++number)
            taken << QStringLiteral("Delete me when done with Tumblet (%1)").arg(number);
        for (const QString& name : taken)
            WriteAll(PathOf(name), "leftover");
        QStringList seen;
        ReadyWith(path, "100", "200", "300");
        QTest::mouseClick(Form1->OverwriteButton, Qt::LeftButton);
        ModalAnswers run;
        run.Then(ModalAnswers::Press("OK", &seen));
        QCOMPARE(run.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);
        for (const QString& name : taken) {
            QCOMPARE(ReadAll(PathOf(name)), QByteArray("leftover"));
            QVERIFY(QFile::remove(PathOf(name)));
        }
        QCOMPARE(seen, QStringList({"Error|Error Writing to Temporary File"}));
        QCOMPARE(ReadAll(path), QByteArray("abc"));
        VerifyStartingState();
    }

    void outOfRangeAndRepairedKeysKeyTheRun() {
        // 70000 keeps its low 16 bits (4464); an empty field reads as 10 and shows it.
        const QString path = PathOf("range.bin");
        const QString out = PathOf("range.out");
        const QByteArray bytes = SampleBytes();
        WriteAll(path, bytes);
        ReadyWith(path, "70000", "5", "");
        // Each is asked about first, and taken with Yes.
        QStringList asked;
        ModalAnswers run;
        for (int i = 0; i < 3; ++i)
            run.Then(ModalAnswers::Press("Yes", &asked));
        run.Then(ModalAnswers::AcceptFile(out));
        run.Then(ModalAnswers::Press("OK"));
        QCOMPARE(run.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);
        QCOMPARE(asked,
                 QStringList({
                     "Confirm|Key 1 Holds \"70000\", Which Reads as 70000, Outside 10 to 999.\nUse 70000 as Key 1?",
                     "Confirm|Key 2 Holds \"5\", Which Reads as 5, Outside 10 to 999.\nUse 5 as Key 2?",
                     "Confirm|Key 3 Holds \"\", Which Is Not a Number and Reads as 10.\nUse 10 as Key 3?",
                 }));
        QCOMPARE(ReadAll(out), Locked(bytes, 4464, 5, 10));
        VerifyStartingState();
    }

    void informationWindowsComeBackToTheSameStage() {
        const QString path = PathOf("info.bin");
        WriteAll(path, "abc");
        ChooseFile(path);
        QCOMPARE(Stage(), QLatin1Char('B'));
        QPointer<QWidget> firstAbout;
        ModalAnswers answers;
        answers.Then([](QWidget* modal) {
            QCOMPARE(modal, static_cast<QWidget*>(HelpForm));
            QTest::keyClick(modal, Qt::Key_Return);
        });
        answers.Then([&firstAbout](QWidget* modal) {
            QCOMPARE(modal->windowTitle(), QStringLiteral("About Tumblet"));
            firstAbout = modal;
            QTest::keyClick(modal, Qt::Key_Return);
        });
        answers.Then([](QWidget* modal) {
            QCOMPARE(modal, static_cast<QWidget*>(LicenseForm));
            QTest::keyClick(modal, Qt::Key_Return);
        });
        QCOMPARE(answers.Run([] {
            Form1->Instructions1->trigger();
            Form1->About1->trigger();
            Form1->License1->trigger();
        }),
                 0);
        QVERIFY(firstAbout.isNull()); // each About makes and destroys its own box
        QCOMPARE(Stage(), QLatin1Char('B'));
        QVERIFY(!HelpForm->isVisible());
        QVERIFY(!LicenseForm->isVisible());
    }
};

int main(int argc, char** argv) {
    return RunWithTheProgramsWindows<MainWindowTest>(argc, argv);
}

#include "forms_mainwindow_test.moc"
