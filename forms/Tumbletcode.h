#pragma once

#include "BitButton.h"
#include "FileDialog.h"
#include "Form.h"
#include "Panel.h"
#include "ProgressWindow.h"
#include "RadioButton.h"
#include "TCSpinEdit.h"
#include "TransformFile.h"

class QAction;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QMimeData;

// The main window. It keeps no state variable: where the user is in the work is which of its
// controls are enabled, moved forward by the handlers and back to the start by ResetSession.
class TForm1 : public Form, public RunInterface {
    Q_OBJECT
public:
    explicit TForm1(QWidget* owner = nullptr);

    BitButton* SelectFileButton;
    TCSpinEdit* Key1;
    TCSpinEdit* Key2;
    TCSpinEdit* Key3;
    RadioButton* CopyButton;
    RadioButton* OverwriteButton;
    BitButton* OKButton;
    BitButton* CancelButton;
    Panel* Panel1;
    BitButton* HelpButton;
    BitButton* AboutButton;
    BitButton* CloseButton;
    Bevel* Bevel1;
    QLabel* Arrow1;
    QLabel* KeyImage1;
    QLabel* KeyImage2;
    QLabel* KeyImage3;
    QLabel* Arrow2;
    QLabel* ORLabel;

    QMenuBar* MainMenu1;
    QMenu* File1;
    QAction* SelectFile1;
    QAction* N1;
    QAction* Exit1;
    QMenu* Help1;
    QAction* Instructions1;
    QAction* N2;
    QAction* About1;
    QAction* N3;
    QAction* License1;

    FileDialog OpenDialog1{FileDialog::Kind::Open};
    FileDialog SaveDialog1{FileDialog::Kind::Save};

    void SelectFileButtonClick(QObject* Sender);
    void Key1Change(QObject* Sender);
    void Key2Change(QObject* Sender);
    void Key3Change(QObject* Sender);
    void Key1Exit(QObject* Sender);
    void Key2Exit(QObject* Sender);
    void Key3Exit(QObject* Sender);
    void OKButtonClick(QObject* Sender);
    void CancelButtonClick(QObject* Sender);
    void HelpButtonClick(QObject* Sender);
    void AboutButtonClick(QObject* Sender);
    void SelectFile1Click(QObject* Sender);
    void Exit1Click(QObject* Sender);
    void Instructions1Click(QObject* Sender);
    void About1Click(QObject* Sender);
    void License1Click(QObject* Sender);

    // Back to the starting state: keys 100 and disabled, copy mode, only Select File available.
    void ResetSession();

    // What a run asks of the window.
    std::optional<std::string> AskNewFileName() override;
    DialogButton ShowErrorDialog(RunFailure failure, const std::string& message, DialogButtons buttons,
                                 const std::string& systemReason) override;
    void ShowDoneNotice() override;
    std::string OpenDialogFileName() const override;
    // Handles the window messages between the run's blocks, and shows the progress window when
    // the run has lasted long enough; false when the user cancelled.
    bool ReportProgress(const RunProgress& progress) override;

protected:
    // Closing the window while a run goes on cancels a pass that can be stopped, waits for one that
    // cannot, and closes the window once the run is over.
    void closeEvent(QCloseEvent* event) override;
    // The window manager's close request reaches the window even while the progress window is up.
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;
    // A file dropped on the window while Select File is available is taken as the open dialog's
    // answer; any other drop is refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Steps 2 to 7 of Select File, once the open dialog has a name: to the key fields.
    void TakeChosenFile();
    // The file that a drag carries, if the window may take it now: exactly one local name of
    // something that exists and is not a folder, while Select File is available and no modal
    // window is open. Empty otherwise.
    QString DroppableFile(const QMimeData* mime) const;
    void CreateControls();
    void CreateMenu();
    void SetUpDialogs();
    void SetUpKeyField(TCSpinEdit* field, TCSpinEdit::Event onChange, TCSpinEdit::Event onExit);
    // Gives control the keyboard focus and makes this window the active one.
    void FocusControl(QWidget* control);
    // Paints the whole window at once, before the handler goes on.
    void RepaintWindow();

    // A close of the window during a run: the run is asked to stop, and the window closes after it.
    void CloseAfterRun();
    // Closes the window if that was asked for during the run that has just ended.
    void CloseIfAskedDuringRun();

    // The progress window of the run under way, while OKButtonClick performs one.
    TProgressWindow* runProgress_ = nullptr;
    bool closeAfterRun_ = false;
};

extern TForm1* Form1;
