// The main window as a desktop sees it: the mouse buttons that its key fields answer, files dropped
// on it, what assistive technology reads from it, and the font it is laid out in.

#include "Application.h"
#include "ModalAnswers.h"
#include "SpinButton.h"
#include "TumbletAbout.h"
#include "TumbletHelp.h"
#include "TumbletLicense.h"
#include "Tumbletcode.h"
#include "forms_fixture.h"

#include <QAccessible>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

class MainWindowDesktopTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    QString PathOf(const QString& name) const { return dir_.filePath(name); }

    struct Dropped {
        bool enterAccepted = false;
        bool dropAccepted = false;
    };

    // Drags data onto target, moves it there and drops it, as a file manager does.
    static Dropped DropOn(QWidget* target, const QMimeData* data) {
        const QPoint at = target->rect().center();
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        Dropped result;
        QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        result.enterAccepted = enter.isAccepted();
        QDragMoveEvent move(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        result.dropAccepted = drop.isAccepted();
        return result;
    }

    // What a file manager offers: the addresses, and the same as plain text.
    static std::unique_ptr<QMimeData> Files(const QList<QUrl>& urls) {
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        QStringList text;
        for (const QUrl& url : urls)
            text << url.toString();
        data->setText(text.join(u'\n'));
        return data;
    }

    static TCSpinEdit* KeyField(int number) {
        return number == 1 ? Form1->Key1 : number == 2 ? Form1->Key2 : Form1->Key3;
    }

    // Every object below iface in the accessible tree, depth first.
    static void Collect(QAccessibleInterface* iface, QList<QObject*>* reached) {
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* child = iface->child(i);
            QVERIFY(child != nullptr);
            QCOMPARE(iface->indexOfChild(child), i);
            reached->append(child->object());
            Collect(child, reached);
        }
    }

    // Stage C with the focus in Key2: a file chosen, a digit typed into Key1, then Tab.
    void StageCWithFocusInKey2() {
        const QString path = PathOf("keys.bin");
        WriteAll(path, "abc");
        ChooseFile(path);
        QTest::keyClick(Form1->Key1->Editor(), Qt::Key_5);
        QTest::keyClick(Focus(), Qt::Key_Tab);
        QCOMPARE(Focus(), static_cast<QWidget*>(Form1->Key2->Editor()));
        QCOMPARE(Stage(), QLatin1Char('C'));
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        ShowMainWindow();
    }

    void init() { StartAfresh(dir_.path()); }

    void onlyTheLeftButtonOperatesTheStepButtons_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("up");
        QTest::newRow("right on up") << int(Qt::RightButton) << true;
        QTest::newRow("right on down") << int(Qt::RightButton) << false;
        QTest::newRow("middle on up") << int(Qt::MiddleButton) << true;
        QTest::newRow("middle on down") << int(Qt::MiddleButton) << false;
    }
    void onlyTheLeftButtonOperatesTheStepButtons() {
        QFETCH(int, button);
        QFETCH(bool, up);
        StageCWithFocusInKey2();
        SpinButton* step = up ? Form1->Key1->UpButton() : Form1->Key1->DownButton();
        const QString before = Form1->Key1->Text();
        QTest::mouseClick(step, Qt::MouseButton(button), {}, QPoint(7, 4));
        // Key2 was not left (which would open Key3), and Key1 neither took the focus nor stepped.
        QCOMPARE(Stage(), QLatin1Char('C'));
        QCOMPARE(Focus(), static_cast<QWidget*>(Form1->Key2->Editor()));
        QCOMPARE(Form1->Key1->Text(), before);
    }

    void theLeftButtonStepsAndLeavesTheOtherField() {
        StageCWithFocusInKey2();
        QTest::mouseClick(Form1->Key1->DownButton(), Qt::LeftButton, {}, QPoint(7, 4));
        QCOMPARE(Focus(), static_cast<QWidget*>(Form1->Key1->Editor()));
        QCOMPARE(Stage(), QLatin1Char('D'));                  // Key2Exit ran
        QCOMPARE(Form1->Key1->Text(), QStringLiteral("999")); // 100 and a typed digit, stepped down
    }

    void secondSelectFileDialogShowsTheFirstChoiceAsAFullPath() {
        const QString path = PathOf("a.txt");
        WriteAll(path, "abc");
        ChooseFile(path);
        QTest::mouseClick(Form1->CancelButton, Qt::LeftButton);
        QCOMPARE(Stage(), QLatin1Char('A'));
        QString nameShown;
        QString folderShown;
        ModalAnswers answers;
        answers.Then([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY(dialog != nullptr);
            nameShown = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            folderShown = QDir(dialog->directory()).absolutePath();
            dialog->reject();
        });
        QCOMPARE(answers.Run([] { QTest::mouseClick(Form1->SelectFileButton, Qt::LeftButton); }), 0);
        QCOMPARE(nameShown, path);
        QCOMPARE(folderShown, dir_.path());
        QCOMPARE(Stage(), QLatin1Char('A'));
    }

    void keyFieldsAreNamedSpinBoxesWithTheirNumber_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("name");
        QTest::newRow("Key1") << 1 << "Key 1";
        QTest::newRow("Key2") << 2 << "Key 2";
        QTest::newRow("Key3") << 3 << "Key 3";
    }
    void keyFieldsAreNamedSpinBoxesWithTheirNumber() {
        QFETCH(int, field);
        QFETCH(QString, name);
        TCSpinEdit* key = KeyField(field);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(key);
        QVERIFY(iface != nullptr);
        QCOMPARE(iface->role(), QAccessible::SpinBox);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("100"));
        QAccessibleValueInterface* value = iface->valueInterface();
        QVERIFY(value != nullptr);
        QCOMPARE(value->currentValue().toInt(), 100);
        QCOMPARE(value->minimumValue().toInt(), 10);
        QCOMPARE(value->maximumValue().toInt(), 999);
        QCOMPARE(value->minimumStepSize().toInt(), 1);
        // The text box, which takes the focus, is the field's one child, under the same name; the
        // step buttons are parts of the field. This holds for the disabled fields too.
        QVERIFY(!key->isEnabled());
        QCOMPARE(iface->childCount(), 1);
        QAccessibleInterface* text = iface->child(0);
        QVERIFY(text != nullptr);
        QCOMPARE(text->object(), static_cast<QObject*>(key->Editor()));
        QCOMPARE(iface->indexOfChild(text), 0);
        QCOMPARE(text->parent(), iface);
        QCOMPARE(text->role(), QAccessible::EditableText);
        QCOMPARE(text->text(QAccessible::Name), name);
        QCOMPARE(text->text(QAccessible::Value), QStringLiteral("100"));
        QVERIFY(text->state().disabled);
        QCOMPARE(iface->indexOfChild(QAccessible::queryAccessibleInterface(key->UpButton())), -1);
    }

    void keyFieldReportsTheTypedNumberAndNeverRepairsOnReading() {
        const QString path = PathOf("value.bin");
        WriteAll(path, "abc");
        ChooseFile(path);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(Form1->Key1);
        TypeKey(Form1->Key1, QStringLiteral("4242"));
        QCOMPARE(iface->valueInterface()->currentValue().toInt(), 4242); // typed numbers are not limited
        TypeKey(Form1->Key1, QStringLiteral("$"));
        QVERIFY(!iface->valueInterface()->currentValue().isValid());
        QCOMPARE(Form1->Key1->Text(), QStringLiteral("$")); // still as typed: only the program's read repairs it
        QCOMPARE(iface->text(QAccessible::Value), QStringLiteral("$"));
        // The focused text box carries the field's name too.
        QAccessibleInterface* focused = QAccessible::queryAccessibleInterface(Form1->Key1->Editor());
        QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("Key 1"));
        QVERIFY(focused->state().focused);
        QVERIFY(iface->state().focused);
    }

    void modeButtonsAreRadioButtonsWithTheirCheckedState() {
        const QString path = PathOf("mode.bin");
        WriteAll(path, "abc");
        ChooseFile(path);
        for (TCSpinEdit* key : {Form1->Key1, Form1->Key2, Form1->Key3})
            TypeKey(key, QStringLiteral("11"));
        QCOMPARE(Stage(), QLatin1Char('E'));
        QAccessibleInterface* copy = QAccessible::queryAccessibleInterface(Form1->CopyButton);
        QAccessibleInterface* overwrite = QAccessible::queryAccessibleInterface(Form1->OverwriteButton);
        QCOMPARE(copy->role(), QAccessible::RadioButton);
        QCOMPARE(overwrite->role(), QAccessible::RadioButton);
        QCOMPARE(copy->text(QAccessible::Name), QStringLiteral("Copy to New File"));
        QCOMPARE(overwrite->text(QAccessible::Name), QStringLiteral("Overwrite File"));
        QVERIFY(copy->state().checkable && copy->state().checked);
        QVERIFY(overwrite->state().checkable && !overwrite->state().checked);
        QTest::mouseClick(Form1->OverwriteButton, Qt::LeftButton);
        QVERIFY(!copy->state().checked);
        QVERIFY(overwrite->state().checked);
        // Assistive technology can choose the mode itself.
        copy->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        QVERIFY(Form1->CopyButton->isChecked());
        QVERIFY(!Form1->OverwriteButton->isChecked());
    }

    // Stage E with the focus on the checked mode button.
    void StageEWithFocusOnTheCheckedModeButton() {
        const QString path = PathOf("arrows.bin");
        WriteAll(path, "abc");
        ChooseFile(path);
        for (TCSpinEdit* key : {Form1->Key1, Form1->Key2, Form1->Key3})
            TypeKey(key, QStringLiteral("21"));
        QCOMPARE(Stage(), QLatin1Char('E'));
        QTest::keyClick(Focus(), Qt::Key_Tab);
        QVERIFY(Focus() == Form1->CopyButton || Focus() == Form1->OverwriteButton);
        QVERIFY(static_cast<QRadioButton*>(Focus())->isChecked());
    }

    void arrowKeysMoveToTheOtherModeButtonAndCheckIt_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("fromCopy");
        for (const auto& [key, name] : {std::pair{Qt::Key_Down, "Down"}, std::pair{Qt::Key_Up, "Up"},
                                        std::pair{Qt::Key_Left, "Left"}, std::pair{Qt::Key_Right, "Right"}}) {
            QTest::addRow("%s from Copy to New File", name) << int(key) << true;
            QTest::addRow("%s from Overwrite File", name) << int(key) << false;
        }
    }
    void arrowKeysMoveToTheOtherModeButtonAndCheckIt() {
        QFETCH(int, key);
        QFETCH(bool, fromCopy);
        StageEWithFocusOnTheCheckedModeButton();
        if (!fromCopy) {
            QTest::mouseClick(Form1->OverwriteButton, Qt::LeftButton);
            QCOMPARE(Focus(), static_cast<QWidget*>(Form1->OverwriteButton));
        }
        RadioButton* from = fromCopy ? Form1->CopyButton : Form1->OverwriteButton;
        RadioButton* to = fromCopy ? Form1->OverwriteButton : Form1->CopyButton;
        QSignalSpy clicked(to, &QAbstractButton::clicked);
        QSignalSpy fromClicked(from, &QAbstractButton::clicked);
        QTest::keyClick(from, Qt::Key(key));
        QCOMPARE(Focus(), static_cast<QWidget*>(to));
        QVERIFY(to->isChecked());
        QVERIFY(!from->isChecked());
        QCOMPARE(clicked.count(), 1); // as a click
        QCOMPARE(fromClicked.count(), 0);
        QCOMPARE(Stage(), QLatin1Char('E'));
        // Tab still enters the group at the checked button only.
        QTest::keyClick(to, Qt::Key_Tab);
        QCOMPARE(Focus(), static_cast<QWidget*>(Form1->OKButton));
        QTest::keyClick(Form1->OKButton, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(Focus(), static_cast<QWidget*>(to));
    }

    void overwriteIsReachedByArrowKeyAfterAReset() {
        StageEWithFocusOnTheCheckedModeButton();
        QTest::mouseClick(Form1->OverwriteButton, Qt::LeftButton);
        QTest::mouseClick(Form1->CancelButton, Qt::LeftButton);
        QCOMPARE(Stage(), QLatin1Char('A'));
        QVERIFY(Form1->CopyButton->isChecked());
        StageEWithFocusOnTheCheckedModeButton();
        QCOMPARE(Focus(), static_cast<QWidget*>(Form1->CopyButton));
        QTest::keyClick(Form1->CopyButton, Qt::Key_Tab);
        QCOMPARE(Focus(), static_cast<QWidget*>(Form1->OKButton)); // the unchecked button is no tab stop
        QTest::keyClick(Form1->OKButton, Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClick(Focus(), Qt::Key_Down);
        QCOMPARE(Focus(), static_cast<QWidget*>(Form1->OverwriteButton));
        QVERIFY(Form1->OverwriteButton->isChecked());
    }

    void keyFieldRefusesDroppedText_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("letters") << "xyz";
        QTest::newRow("digits") << "5";
        QTest::newRow("a number") << "123";
    }
    void keyFieldRefusesDroppedText() {
        QFETCH(QString, text);
        StageCWithFocusInKey2();
        QMimeData data;
        data.setText(text);
        const QString before = Form1->Key2->Text();
        const Dropped result = DropOn(Form1->Key2->Editor(), &data);
        QVERIFY(!result.enterAccepted);
        QVERIFY(!result.dropAccepted);
        QCOMPARE(Form1->Key2->Text(), before);
        QCOMPARE(Stage(), QLatin1Char('C')); // Key2Change did not run
    }

    void windowsAreFramesAndDialogsAndTheApplicationIsNamed() {
        QCOMPARE(QAccessible::queryAccessibleInterface(qApp)->text(QAccessible::Name), QStringLiteral("Tumblet"));
        QAccessibleInterface* main = QAccessible::queryAccessibleInterface(Form1);
        QCOMPARE(main->role(), QAccessible::Window);
        QCOMPARE(main->text(QAccessible::Name), QStringLiteral("Tumblet - Quick and Easy File Encrypter/Decrypter"));
        TAboutBox about(Form1);
        TProgressWindow progress(Form1, QStringLiteral("letter.txt"));
        for (QWidget* window : {static_cast<QWidget*>(HelpForm), static_cast<QWidget*>(LicenseForm),
                                static_cast<QWidget*>(&about), static_cast<QWidget*>(&progress)}) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
            QCOMPARE(iface->role(), QAccessible::Dialog);
            QCOMPARE(iface->text(QAccessible::Name), window->windowTitle());
        }
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(progress.ProgressBar);
        QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Progress"));
        QVERIFY(bar->valueInterface() != nullptr);
    }

    void doneNoticeAndErrorsAreAlertsWithTheirText_data() {
        QTest::addColumn<bool>("error");
        QTest::newRow("done notice") << false;
        QTest::newRow("error") << true;
    }
    void doneNoticeAndErrorsAreAlertsWithTheirText() {
        QFETCH(bool, error);
        QAccessible::Role role = QAccessible::NoRole;
        QString name;
        QStringList texts;
        ModalAnswers answers;
        answers.Then([&](QWidget* modal) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(modal);
            role = iface->role();
            name = iface->text(QAccessible::Name);
            QList<QObject*> reached;
            Collect(iface, &reached);
            for (QObject* object : reached) {
                QAccessibleInterface* child = QAccessible::queryAccessibleInterface(object);
                if (child->role() == QAccessible::StaticText)
                    texts << child->text(QAccessible::Name);
            }
            QTest::keyClick(modal, Qt::Key_Return);
        });
        QCOMPARE(answers.Run([error] {
            if (error)
                Form1->ShowErrorDialog(RunFailure::CannotOpen, "Cannot Open File: /gone", ButtonSet(DialogButton::OK),
                                       "");
            else
                Form1->ShowDoneNotice();
        }),
                 0);
        QCOMPARE(role, QAccessible::AlertMessage);
        QCOMPARE(name, error ? QStringLiteral("Error") : QStringLiteral("Tumblet"));
        QCOMPARE(texts,
                 QStringList{error ? QStringLiteral("Cannot Open File: /gone") : QStringLiteral("     Done     ")});
    }

    void decorativePicturesHaveNoAccessiblePresence() {
        QList<QObject*> reached;
        Collect(QAccessible::queryAccessibleInterface(Form1), &reached);
        for (QWidget* picture : {static_cast<QWidget*>(Form1->Arrow1), static_cast<QWidget*>(Form1->Arrow2),
                                 static_cast<QWidget*>(Form1->KeyImage1), static_cast<QWidget*>(Form1->KeyImage2),
                                 static_cast<QWidget*>(Form1->KeyImage3)})
            QVERIFY(!reached.contains(picture));
        // The walk reaches every control that the user works with.
        for (QWidget* control : {static_cast<QWidget*>(Form1->SelectFileButton), static_cast<QWidget*>(Form1->Key1),
                                 static_cast<QWidget*>(Form1->Key3), static_cast<QWidget*>(Form1->OverwriteButton),
                                 static_cast<QWidget*>(Form1->CloseButton), static_cast<QWidget*>(Form1->ORLabel)})
            QVERIFY(reached.contains(control));
    }

    void everyControlThatTheUserOperatesHasAName() {
        QList<QObject*> reached;
        Collect(QAccessible::queryAccessibleInterface(Form1), &reached);
        for (QObject* object : reached) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
            const QAccessible::Role role = iface->role();
            if (role == QAccessible::PushButton || role == QAccessible::RadioButton || role == QAccessible::SpinBox ||
                role == QAccessible::CheckBox || role == QAccessible::EditableText)
                QVERIFY2(!iface->text(QAccessible::Name).isEmpty(), object->metaObject()->className());
            QVERIFY2(role != QAccessible::CheckBox, "no check boxes in the main window");
        }
    }

    void fileDroppedInTheFirstStageIsTakenAsTheOpenDialogsAnswer() {
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("dropped")));
        const QString folder = PathOf("dropped");
        const QString path = folder + QStringLiteral("/letter.txt");
        WriteAll(path, "abc");
        // Dropped anywhere on the window: on a button, which passes it on to the window.
        const Dropped result = DropOn(Form1->SelectFileButton, Files({QUrl::fromLocalFile(path)}).get());
        QVERIFY(result.enterAccepted);
        QVERIFY(result.dropAccepted);
        QCOMPARE(Stage(), QLatin1Char('B'));
        QCOMPARE(QString::fromStdString(SourceFileName), path);
        QCOMPARE(Form1->OpenDialog1.FileName, path);
        QCOMPARE(QDir::currentPath(), folder);
        QTRY_COMPARE(Focus(), static_cast<QWidget*>(Form1->Key1->Editor()));
    }

    void otherDropsAreRefused_data() {
        QTest::addColumn<QString>("stage"); // where the window is when the drop comes
        QTest::addColumn<QString>("what");
        QTest::newRow("file in stage B") << "B"
                                         << "file";
        QTest::newRow("file in stage E") << "E"
                                         << "file";
        QTest::newRow("two files") << "A"
                                   << "two files";
        QTest::newRow("folder") << "A"
                                << "folder";
        QTest::newRow("web address") << "A"
                                     << "web address";
        QTest::newRow("missing file") << "A"
                                      << "missing file";
        QTest::newRow("text") << "A"
                              << "text";
    }
    void otherDropsAreRefused() {
        QFETCH(QString, stage);
        QFETCH(QString, what);
        const QString chosen = PathOf("chosen.bin");
        const QString other = PathOf("other.bin");
        WriteAll(chosen, "abc");
        WriteAll(other, "def");
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("folder")));
        if (stage != QLatin1String("A")) {
            ChooseFile(chosen);
            if (stage == QLatin1String("E")) {
                for (TCSpinEdit* key : {Form1->Key1, Form1->Key2, Form1->Key3})
                    TypeKey(key, QStringLiteral("12"));
            }
        }
        QCOMPARE(Stage(), stage.at(0));
        std::unique_ptr<QMimeData> data;
        if (what == QLatin1String("file"))
            data = Files({QUrl::fromLocalFile(other)});
        else if (what == QLatin1String("two files"))
            data = Files({QUrl::fromLocalFile(chosen), QUrl::fromLocalFile(other)});
        else if (what == QLatin1String("folder"))
            data = Files({QUrl::fromLocalFile(PathOf("folder"))});
        else if (what == QLatin1String("web address"))
            data = Files({QUrl(QStringLiteral("https://example.org/other.bin"))});
        else if (what == QLatin1String("missing file"))
            data = Files({QUrl::fromLocalFile(PathOf("missing.bin"))});
        else {
            data = std::make_unique<QMimeData>();
            data->setText(other);
        }
        const std::string sourceBefore = SourceFileName;
        const QString dialogBefore = Form1->OpenDialog1.FileName;
        const QString folderBefore = QDir::currentPath();
        const QString keyBefore = Form1->Key1->Text();
        // On the window itself, and on the first key field, which takes no file as text either.
        for (QWidget* target : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form1->Key1->Editor())}) {
            const Dropped result = DropOn(target, data.get());
            QVERIFY(!result.enterAccepted);
            QVERIFY(!result.dropAccepted);
        }
        QCOMPARE(Stage(), stage.at(0));
        QCOMPARE(SourceFileName, sourceBefore);
        QCOMPARE(Form1->OpenDialog1.FileName, dialogBefore);
        QCOMPARE(QDir::currentPath(), folderBefore);
        QCOMPARE(Form1->Key1->Text(), keyBefore);
    }

    void dropWhileAModalWindowIsOpenIsRefused() {
        const QString path = PathOf("modal.bin");
        WriteAll(path, "abc");
        Dropped result;
        ModalAnswers answers;
        answers.Then([&](QWidget* modal) {
            QCOMPARE(modal, static_cast<QWidget*>(HelpForm));
            result = DropOn(Form1->SelectFileButton, Files({QUrl::fromLocalFile(path)}).get());
            QTest::keyClick(modal, Qt::Key_Return);
        });
        QCOMPARE(answers.Run([] { Form1->HelpButtonClick(Form1->HelpButton); }), 0);
        QVERIFY(!result.enterAccepted);
        QVERIFY(!result.dropAccepted);
        QCOMPARE(Stage(), QLatin1Char('A'));
    }
};

int main(int argc, char** argv) {
    return RunWithTheProgramsWindows<MainWindowDesktopTest>(argc, argv);
}

#include "forms_mainwindow_desktop_test.moc"
