/*
 * Runs the main window, from choosing a file to locking or unlocking it and back to the start. A
 * file comes from the open dialog or a drop, and both ways meet in TakeChosenFile; the handlers of
 * the key fields then enable the later controls one after another. OKButtonClick checks the keys
 * and calls TransformFile with this window as the run's interface, so progress, file name
 * questions and messages come back as calls into this class while the click is still being
 * handled. During that time runProgress_ is set, and it makes closeEvent and nativeEvent postpone
 * a close. ResetSession ends the session after a run or a cancel.
 */
#include "Tumbletcode.h"

#include "FileSystemNames.h"
#include "KeystreamCipher.h"

#include "Accessibility.h"
#include "Application.h"
#include "DesktopWindow.h"
#include "Glyph.h"
#include "Guard.h"
#include "KeyQuestion.h"
#include "MessageDialog.h"
#include "Pictures.h"
#include "RadioButton.h"
#include "TCSpinEditAccessible.h"
#include "TumbletAbout.h"
#include "TumbletHelp.h"
#include "TumbletLicense.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRadioButton>

#include <memory>

TForm1* Form1 = nullptr;

namespace {

// The parent owns the new button and deletes it, so callers keep only a plain pointer. The bounds
// are relative to the parent, given as left, top, width and height.
BitButton* NewPictureButton(QWidget* parent, const QString& caption, const QPixmap& picture, QRect bounds) {
    auto* button = new BitButton(parent);
    button->setText(caption);
    button->SetGlyph(picture);
    button->setGeometry(bounds);
    return button;
}

QLabel* NewPictureBox(QWidget* parent, const char* const* xpm, QRect bounds) {
    auto* box = new QLabel(parent);
    box->setPixmap(PictureFromXpm(xpm));
    // A QLabel centres its picture vertically unless told otherwise; this pins it to the top left
    // corner of its bounds, so the positions in CreateControls hold for the picture itself.
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box->setGeometry(bounds);
    Accessibility::SetDecorative(box); // the hands and keys say nothing that the controls do not
    return box;
}

RadioButton* NewRadioButton(QWidget* parent, const QString& caption, QRect bounds) {
    auto* button = new RadioButton(caption, parent);
    button->setGeometry(bounds);
    return button;
}

} // namespace

TForm1::TForm1(QWidget* owner) : Form(owner) {
    SetCaption(QStringLiteral("Tumblet - Quick and Easy File Encrypter/Decrypter"));
    SetBorderStyle(BorderStyle::Single);
    CreateMenu();
    SetClientSize(366, 152);
    SetDesignedPosition(191, 106);
    setWindowIcon(PadlockIcon());
    // Without this Qt sends the window no drag or drop events, and the three handlers for them
    // would not run.
    setAcceptDrops(true);
    CreateControls();
    SetUpDialogs();
}

void TForm1::CreateControls() {
    QWidget* client = ClientArea();

    // The panel comes first so that the three buttons on its area are drawn above it.
    Panel1 = new Panel(client);
    // The panel ends exactly at the edges of the client area, 101 + 51 = 152 high and 366 wide, so
    // a change of the size in the constructor has to be carried over here.
    Panel1->setGeometry(0, 101, 366, 51);
    Panel1->SetBevels(BevelCut::Raised, BevelCut::None);
    Panel1->SetCaption(QStringLiteral(" "));

    Bevel1 = new Bevel(client);
    Bevel1->setGeometry(0, 0, 369, 9);

    SelectFileButton =
        NewPictureButton(client, QStringLiteral("Select File"), GlyphFromXpm(SheetWithRaysXpm()), {16, 16, 97, 25});

    // Before the fields exist, so that no field is ever read with Qt's generic interface.
    TCSpinEditAccessible::Register();
    Key1 = new TCSpinEdit(client);
    Key2 = new TCSpinEdit(client);
    Key3 = new TCSpinEdit(client);
    Key1->setGeometry(176, 18, 41, 22);
    Key2->setGeometry(240, 18, 41, 22);
    Key3->setGeometry(304, 18, 41, 22);

    CopyButton = NewRadioButton(client, QStringLiteral("Copy to New File"), {16, 56, 105, 17});
    OverwriteButton = NewRadioButton(client, QStringLiteral("Overwrite File"), {16, 80, 113, 17});
    // ResetSession goes back to this same choice. OKButtonClick looks at CopyButton alone and
    // takes unchecked to mean overwriting.
    CopyButton->setChecked(true);

    OKButton = NewPictureButton(client, QStringLiteral("OK"), GlyphFromXpm(OkGlyphXpm()), {168, 64, 75, 25});
    CancelButton =
        NewPictureButton(client, QStringLiteral("Cancel"), GlyphFromXpm(CancelGlyphXpm()), {272, 64, 75, 25});
    SetCancelButton(CancelButton);

    HelpButton =
        NewPictureButton(client, QStringLiteral("Instructions"), GlyphFromXpm(HelpGlyphXpm()), {32, 115, 97, 25});
    AboutButton =
        NewPictureButton(client, QStringLiteral("About"), GlyphFromXpm(QuestionDiscXpm()), {160, 115, 75, 25});
    // Unlike the other buttons, this one gets no caption, picture or click handler here, only its
    // kind.
    CloseButton = new BitButton(client);
    CloseButton->SetKind(BitButtonKind::Close);
    CloseButton->setGeometry(264, 115, 75, 25);

    Arrow1 = NewPictureBox(client, PointingHandXpm(), {128, 20, 17, 17});
    // Each key picture ends where its field begins: 159 + 17 = 176, 223 + 17 = 240 and 287 + 17 =
    // 304. Moving a field means moving its picture by the same amount.
    KeyImage1 = NewPictureBox(client, KeyXpm(), {159, 20, 17, 17});
    KeyImage2 = NewPictureBox(client, KeyXpm(), {223, 20, 17, 17});
    KeyImage3 = NewPictureBox(client, KeyXpm(), {287, 20, 17, 17});
    Arrow2 = NewPictureBox(client, PointingHandXpm(), {136, 68, 17, 17});

    ORLabel = new QLabel(QStringLiteral("OR"), client);
    ORLabel->setGeometry(248, 70, 16, 13);

    // Tab skips disabled controls, so at the start it goes from Select File straight to
    // Instructions, About and Close; the others join in as they become enabled.
    QWidget* const tabOrder[] = {SelectFileButton, Key1,         Key2,       Key3,        CopyButton, OverwriteButton,
                                 OKButton,         CancelButton, HelpButton, AboutButton, CloseButton};
    // The key fields keep their own policy: only a left press on a step button may move the focus
    // into one, which the field handles itself.
    for (QWidget* control : tabOrder) {
        if (qobject_cast<TCSpinEdit*>(control) == nullptr)
            control->setFocusPolicy(Qt::StrongFocus);
    }
    // Each call places one control right after the one before it, so the pairs have to be linked
    // from front to back. The loop starts at 1 because the first control has no predecessor.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);

    Key1->SetName(QStringLiteral("Key 1"));
    Key2->SetName(QStringLiteral("Key 2"));
    Key3->SetName(QStringLiteral("Key 3"));
    SetUpKeyField(
        Key1, [this](QObject* s) { Key1Change(s); }, [this](QObject* s) { Key1Exit(s); });
    SetUpKeyField(
        Key2, [this](QObject* s) { Key2Change(s); }, [this](QObject* s) { Key2Exit(s); });
    SetUpKeyField(
        Key3, [this](QObject* s) { Key3Change(s); }, [this](QObject* s) { Key3Exit(s); });

    // This is the starting stage, the same one that ResetSession restores: a control added to the
    // later stages belongs in both places. The casts give the list one element type, which the
    // different control classes would not yield by themselves.
    for (QWidget* control : {static_cast<QWidget*>(Key1), static_cast<QWidget*>(Key2), static_cast<QWidget*>(Key3),
                             static_cast<QWidget*>(CopyButton), static_cast<QWidget*>(OverwriteButton),
                             static_cast<QWidget*>(OKButton), static_cast<QWidget*>(CancelButton)})
        control->setEnabled(false);

    // The handlers take the sender as an argument, which a clicked signal does not carry, so each
    // lambda supplies its own button. With this window as the context object, the connections end
    // when the window is destroyed.
    connect(SelectFileButton, &QPushButton::clicked, this,
            Guarded([this] { SelectFileButtonClick(SelectFileButton); }));
    connect(OKButton, &QPushButton::clicked, this, Guarded([this] { OKButtonClick(OKButton); }));
    connect(CancelButton, &QPushButton::clicked, this, Guarded([this] { CancelButtonClick(CancelButton); }));
    connect(HelpButton, &QPushButton::clicked, this, Guarded([this] { HelpButtonClick(HelpButton); }));
    connect(AboutButton, &QPushButton::clicked, this, Guarded([this] { AboutButtonClick(AboutButton); }));
}

void TForm1::SetUpKeyField(TCSpinEdit* field, TCSpinEdit::Event onChange, TCSpinEdit::Event onExit) {
    // The handlers are attached last, so that setting the start value raises no change event.
    field->SetMaxValue(999);
    field->SetMinValue(10);
    // ResetSession sets the same 100, so a new start value has to be changed there too. It must
    // lie within the limits of 10 and 999 set above.
    field->SetValue(100);
    field->SetIncrement(1);
    field->SetEditorEnabled(true);
    // The handler is moved into the stored lambda because the field goes on calling it long after
    // this function has returned and its parameters are gone.
    field->OnChange = [handler = std::move(onChange)](QObject* sender) { RunGuarded([&] { handler(sender); }); };
    field->OnExit = [handler = std::move(onExit)](QObject* sender) { RunGuarded([&] { handler(sender); }); };
}

void TForm1::CreateMenu() {
    MainMenu1 = new QMenuBar(this);

    File1 = MainMenu1->addMenu(QStringLiteral("&File"));
    SelectFile1 = File1->addAction(QStringLiteral("&Select File"));
    N1 = File1->addSeparator();
    Exit1 = File1->addAction(QStringLiteral("E&xit"));

    Help1 = MainMenu1->addMenu(QStringLiteral("&Help"));
    Instructions1 = Help1->addAction(QStringLiteral("&Instructions"));
    N2 = Help1->addSeparator();
    About1 = Help1->addAction(QStringLiteral("&About"));
    N3 = Help1->addSeparator();
    License1 = Help1->addAction(QStringLiteral("&License"));

    // Select File, Instructions and About end up in the handlers of the buttons of the same name,
    // so button and menu cannot drift apart.
    connect(SelectFile1, &QAction::triggered, this, Guarded([this] { SelectFile1Click(SelectFile1); }));
    connect(Exit1, &QAction::triggered, this, Guarded([this] { Exit1Click(Exit1); }));
    connect(Instructions1, &QAction::triggered, this, Guarded([this] { Instructions1Click(Instructions1); }));
    connect(About1, &QAction::triggered, this, Guarded([this] { About1Click(About1); }));
    connect(License1, &QAction::triggered, this, Guarded([this] { License1Click(License1); }));

    SetMenu(MainMenu1);
}

// Both dialogs are members and keep their last file name between uses. A run can ask for the open
// dialog's name again through OpenDialogFileName.
void TForm1::SetUpDialogs() {
    OpenDialog1.Title = QStringLiteral("Select File");
    OpenDialog1.Filter = QStringLiteral("Any File (*.*)");
    OpenDialog1.FileMustExist = true;
    OpenDialog1.PathMustExist = true;

    SaveDialog1.Title = QStringLiteral("Save to New File");
    SaveDialog1.Filter = QStringLiteral("Any Files (*.*)");
    SaveDialog1.OverwritePrompt = true;
}

// Dismissing the dialog changes nothing: the stage and the file chosen earlier stay as they were.
void TForm1::SelectFileButtonClick(QObject*) {
    if (!OpenDialog1.Execute(this))
        return;
    TakeChosenFile();
}

// The dialog's FileName must be set before this is called, by Execute or, for a drop, by Take.
void TForm1::TakeChosenFile() {
    SourceFileName = ToFileSystem(OpenDialog1.FileName);
    Key1->setEnabled(true);
    CancelButton->setEnabled(true);
    // Disabling Select File also shuts out drops, since DroppableFile tests this button. Key 1 was
    // enabled first because a disabled control cannot take the focus given to it next.
    SelectFileButton->setEnabled(false);
    FocusControl(Key1);
    RepaintWindow();
}

QString TForm1::DroppableFile(const QMimeData* mime) const {
    // Only in the first stage, and never while a modal window is open.
    if (!SelectFileButton->isEnabled() || QApplication::activeModalWidget() != nullptr || mime == nullptr)
        return QString();
    // Two files dragged together give a size of 2 and are refused as a whole, and so is a web
    // address, which is not a local file.
    const QList<QUrl> urls = mime->urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return QString();
    const QString path = urls.constFirst().toLocalFile();
    // QFileInfo follows symbolic links: a link to a folder counts as a folder, and a link whose
    // target is gone counts as missing.
    if (!QFileInfo::exists(path) || QFileInfo(path).isDir())
        return QString();
    return path;
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    // Refusing comes first, so every way out of the block below that does not reach the acceptance
    // leaves the drag refused.
    event->ignore(); // the pointer shows the refusal
    RunGuarded([&] {
        if (!DroppableFile(event->mimeData()).isEmpty())
            event->acceptProposedAction();
    });
}

// The question is asked again at each move, because a modal window may open or the stage may
// change while the drag is over the window.
void TForm1::dragMoveEvent(QDragMoveEvent* event) {
    event->ignore();
    RunGuarded([&] {
        if (!DroppableFile(event->mimeData()).isEmpty())
            event->acceptProposedAction();
    });
}

void TForm1::dropEvent(QDropEvent* event) {
    event->ignore();
    RunGuarded([&] {
        const QString path = DroppableFile(event->mimeData());
        // Take is called only for a usable path, and its own refusal leaves the drop ignored and
        // the stage unchanged.
        if (path.isEmpty() || !OpenDialog1.Take(path))
            return;
        event->acceptProposedAction();
        TakeChosenFile();
    });
}

// This can also run from within ResetSession, when the value is set back; both controls touched
// here are set again later in that method.
void TForm1::Key1Change(QObject*) {
    SelectFileButton->setEnabled(false);
    Key2->setEnabled(true);
}

void TForm1::Key2Change(QObject*) {
    Key3->setEnabled(true);
}

void TForm1::Key3Change(QObject*) {
    CopyButton->setEnabled(true);
    OverwriteButton->setEnabled(true);
    OKButton->setEnabled(true);
}

// A user who keeps the start value of 100 causes no change event, so leaving the field has to open
// the next stage as well. The same holds for the two exit handlers below.
void TForm1::Key1Exit(QObject*) {
    Key2->setEnabled(true);
}

void TForm1::Key2Exit(QObject*) {
    Key3->setEnabled(true);
}

void TForm1::Key3Exit(QObject*) {
    CopyButton->setEnabled(true);
    OverwriteButton->setEnabled(true);
    OKButton->setEnabled(true);
}

void TForm1::OKButtonClick(QObject*) {
    // A field whose number the user may not have seen in full is asked about before anything is
    // read or written. No goes back to that field with its whole text selected, so that typing
    // replaces it.
    for (TCSpinEdit* field : {Key1, Key2, Key3}) {
        if (!ConfirmKeyField(*field)) {
            FocusControl(field);
            field->Editor()->selectAll();
            return;
        }
    }
    // Each read may repair its field's text and so run that field's change handler.
    const std::int32_t value1 = Key1->GetValue();
    // The values are read into variables one by one because C++ leaves the order open in which the
    // arguments of a call are evaluated, and these reads can run handlers.
    const std::int32_t value2 = Key2->GetValue();
    const std::int32_t value3 = Key3->GetValue();
    const KeyTriple key = KeyTriple::FromFieldValues(value1, value2, value3);
    // A key whose every mask is 0 would leave the file exactly as it is while saying "Done": the
    // user stays at the key fields to change a number.
    if (KeystreamCipher::ChangesNothing(key)) {
        ShowMessageDialog(QStringLiteral("Error"), QStringLiteral("This Key Leaves the File Unchanged"),
                          MessageIcon::Error, static_cast<unsigned>(MessageButton::OK));
        FocusControl(Key1);
        return;
    }
    const TransformMode mode = CopyButton->isChecked() ? TransformMode::CopyToNewFile : TransformMode::OverwriteFile;
    {
        // Made for every run, shown only for a long one.
        TProgressWindow progress(this, QFileInfo(FromFileSystem(SourceFileName)).fileName());
        // From here on the callbacks of the run and the close handlers can find the progress
        // window; a null pointer tells them that no run is under way.
        runProgress_ = &progress;
        // Being declared after the progress window, this object is destroyed before it, so the
        // pointer is cleared while the window still exists. That also holds when TransformFile
        // leaves by an exception.
        struct RunOver {
            TProgressWindow*& current;
            ~RunOver() { current = nullptr; }
        } over{runProgress_};
        TransformFile(SourceFileName, key, mode, *this);
    }
    // The block above has ended and runProgress_ is null again. The close that may follow
    // therefore gets through closeEvent instead of being postponed once more.
    ResetSession();
    CloseIfAskedDuringRun();
}

// This cancels the session before a run, forgetting the keys entered. A run under way is cancelled
// from its own progress window.
void TForm1::CancelButtonClick(QObject*) {
    ResetSession();
}

void TForm1::HelpButtonClick(QObject*) {
    HelpForm->ShowModal();
    RepaintWindow();
}

void TForm1::AboutButtonClick(QObject*) {
    // The box is destroyed when this function ends, well before its owner, and Qt then takes it
    // off the owner's list of children, so it is not deleted twice.
    auto aboutBox = std::make_unique<TAboutBox>(this);
    aboutBox->ShowModal();
}

// The menu command does not test the stage. Chosen later in a session, it replaces the source file
// and keeps the keys already entered.
void TForm1::SelectFile1Click(QObject* Sender) {
    SelectFileButtonClick(Sender);
}

void TForm1::Exit1Click(QObject*) {
    // This takes the same path as closing the window by its frame, through closeEvent.
    close();
}

void TForm1::Instructions1Click(QObject* Sender) {
    HelpButtonClick(Sender);
}

void TForm1::About1Click(QObject* Sender) {
    AboutButtonClick(Sender);
}

void TForm1::License1Click(QObject*) {
    LicenseForm->ShowModal();
    RepaintWindow();
}

void TForm1::ResetSession() {
    // The order matters: each value is set while its field is still enabled, its change handler
    // may enable later controls, and every control it touches is set again further down.
    Key1->SetValue(100);
    // With Key 1 at 250, setting it to 100 can run Key1Change, which disables Select File and
    // enables Key 2; Key 2 is disabled just below and Select File is enabled near the end.
    Key1->setEnabled(false);
    Key2->SetValue(100);
    Key2->setEnabled(false);
    Key3->SetValue(100);
    Key3->setEnabled(false);
    CopyButton->setChecked(true);
    CopyButton->setEnabled(false);
    OverwriteButton->setEnabled(false);
    // This and the two mode buttons have to come after Key 3, whose handlers enable all three.
    OKButton->setEnabled(false);
    CancelButton->setEnabled(false);
    SelectFileButton->setEnabled(true);
    FocusControl(SelectFileButton);
    RepaintWindow();
}

bool TForm1::ReportProgress(const RunProgress& progress) {
    // With no progress window the answer is true, which lets the run go on. Report handles waiting
    // window messages, so closeEvent and nativeEvent can be entered during this call.
    return runProgress_ == nullptr || runProgress_->Report(progress);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (runProgress_ != nullptr) {
        // The window must outlive the run, since TransformFile works with a reference to it; the
        // request is only noted and carried out by CloseIfAskedDuringRun.
        event->ignore();
        RunGuarded([this] { CloseAfterRun(); });
        return;
    }
    Form::closeEvent(event);
}

bool TForm1::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    // Only the progress window may stand between the request and the run; any other modal window
    // (the save dialog, a message) keeps the main window from closing, as Qt has it.
    if (runProgress_ != nullptr && QApplication::activeModalWidget() == runProgress_ &&
        DesktopWindow::IsCloseRequest(eventType, message)) {
        RunGuarded([this] { CloseAfterRun(); });
        // True tells Qt that the message has been dealt with, so it does not handle the same
        // request again.
        return true;
    }
    return Form::nativeEvent(eventType, message, result);
}

// Both callers have checked that runProgress_ is not null, which the call below depends on.
void TForm1::CloseAfterRun() {
    closeAfterRun_ = true;
    runProgress_->CloseWhenDone();
}

void TForm1::CloseIfAskedDuringRun() {
    if (!closeAfterRun_)
        return;
    // Cleared before closing, so that a window which stays open does not close by itself after the
    // next run.
    closeAfterRun_ = false;
    close();
}

std::optional<std::string> TForm1::AskNewFileName() {
    // The run's dialogs and messages come only once the progress window is gone.
    if (runProgress_ != nullptr)
        runProgress_->Finish();
    // A dismissed dialog gives the run an empty optional rather than an empty name.
    if (!SaveDialog1.Execute(this))
        return std::nullopt;
    return ToFileSystem(SaveDialog1.FileName);
}

// The kind of failure and the system's reason are left unnamed because only the message and the
// buttons are used here.
DialogButton TForm1::ShowErrorDialog(RunFailure, const std::string& message, DialogButtons buttons,
                                     const std::string&) {
    if (runProgress_ != nullptr)
        runProgress_->Finish();
    // Each button is tested separately, so a request for Retry and Cancel puts both into the set.
    MessageButtons set = 0;
    if (Contains(buttons, DialogButton::OK))
        set |= static_cast<unsigned>(MessageButton::OK);
    if (Contains(buttons, DialogButton::Cancel))
        set |= static_cast<unsigned>(MessageButton::Cancel);
    if (Contains(buttons, DialogButton::Retry))
        set |= static_cast<unsigned>(MessageButton::Retry);
    switch (ShowMessageDialog(QStringLiteral("Error"), FromFileSystem(message), MessageIcon::Error, set)) {
    case MessageButton::OK:
        return DialogButton::OK;
    case MessageButton::Retry:
        return DialogButton::Retry;
    // Any answer other than OK or Retry counts as Cancel, even when Cancel was not among the
    // buttons asked for.
    default:
        return DialogButton::Cancel;
    }
}

void TForm1::ShowDoneNotice() {
    // The run still counts as under way while the notice is open, because runProgress_ is cleared
    // only after TransformFile has ended.
    if (runProgress_ != nullptr)
        runProgress_->Finish();
    ShowMessageDialog(QStringLiteral("Tumblet"), QStringLiteral("     Done     "), MessageIcon::None,
                      static_cast<unsigned>(MessageButton::OK));
}

std::string TForm1::OpenDialogFileName() const {
    // SourceFileName was made by the same conversion from the same dialog, so the two names agree
    // until the dialog gets another file.
    return ToFileSystem(OpenDialog1.FileName);
}

void TForm1::FocusControl(QWidget* control) {
    // Keyboard input goes to the active window, so focus alone would not bring the keys to the
    // control, for instance after a file was dropped from another program. Callers enable the
    // control first.
    DesktopWindow::Activate(this);
    control->setFocus(Qt::OtherFocusReason);
}

void TForm1::RepaintWindow() {
    // An update() would only queue the painting until the event loop runs again.
    repaint();
}
