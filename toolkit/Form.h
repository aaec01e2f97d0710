#pragma once

#include "DesktopWindow.h"

#include <QAbstractButton>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>

class QMenuBar;

enum class ModalResult { None, OK, Cancel };

enum class BorderStyle {
    Single,          // fixed frame; system menu, minimize and close boxes; no maximize box
    Dialog,          // fixed frame; close box with the system menu only
    DialogNoButtons, // fixed frame; no title-bar buttons and no system menu
};

enum class FormPosition {
    Designed,     // opens at the designed position, later wherever the user left it
    ScreenCenter, // centred on the screen on the first showing of the instance
};

// A top-level window built from a designed layout. Controls are children of ClientArea(), and
// their geometry is relative to it; a menu bar lies above the client area, outside it.
// The window uses the standard font and the button-face colour.
class Form : public QWidget {
    Q_OBJECT
public:
    // owner: the window that owns this one (destroys it with itself), or null for the application.
    explicit Form(QWidget* owner = nullptr);

    void SetCaption(const QString& caption); // shown exactly as given
    void SetClientSize(int width, int height);
    void SetDesignedPosition(int left, int top); // outer top-left corner on the screen
    void SetPosition(FormPosition position);
    void SetBorderStyle(BorderStyle style);
    BorderStyle GetBorderStyle() const { return borderStyle_; }
    // What the border style puts in the title bar, as the window manager is told it.
    TitleBar TitleBarButtons() const;
    void SetMenu(QMenuBar* menu);
    QWidget* ClientArea() const { return client_; }

    // Enter presses this button unless the focus is on another button or a control that keeps Enter.
    void SetDefaultButton(QAbstractButton* button);
    // Esc presses this button while it is enabled and the focus is on a button or a radio button.
    void SetCancelButton(QAbstractButton* button);

    // Modal display: other windows take no input, the window is shown (centred on the first showing
    // for ScreenCenter), the focus goes to the first tab stop on the first showing and to the control
    // that last had it afterwards; a nested loop runs until a modal result is set; the window is
    // hidden and the previously active window activated again. The system close gives Cancel.
    ModalResult ShowModal();
    // The two halves of the modal display, for a window shown while its caller goes on working
    // (and handles the messages itself): BeginModal shows the window as ShowModal does, EndModal
    // hides it and activates the window that was active before. EndModal does nothing when the
    // window is not shown modally.
    void BeginModal();
    void EndModal();
    bool IsModal() const { return modal_; }
    void SetModalResult(ModalResult result);
    ModalResult GetModalResult() const { return modalResult_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Relayout();
    void GiveMenusTheWindowFont();
    void ApplyBorderStyle();
    void PlaceOnScreenCentre();
    QWidget* FirstTabStop() const;
    bool PressMnemonic(QChar letter);

    QWidget* client_;
    QMenuBar* menu_ = nullptr;
    FormPosition position_ = FormPosition::Designed;
    BorderStyle borderStyle_ = BorderStyle::Single;
    bool shownBefore_ = false;
    bool modal_ = false;
    ModalResult modalResult_ = ModalResult::None;
    QPointer<QEventLoop> modalLoop_;
    QPointer<QWidget> previouslyActive_;
    QPointer<QAbstractButton> defaultButton_;
    QPointer<QAbstractButton> cancelButton_;
};
