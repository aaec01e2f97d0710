#include "Form.h"

#include "Accessibility.h"
#include "Application.h"
#include "DesktopWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>

#include <optional>
#include <stdexcept>

namespace {
// The letter after a single '&' in a caption, upper case; null when there is none.
QChar MnemonicOf(const QString& caption) {
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) == u'&') {
            ++i; // "&&" is a literal ampersand
            continue;
        }
        return caption.at(i + 1).toUpper();
    }
    return QChar();
}
} // namespace

namespace {
// The area below the menu bar that holds a window's controls; a class of its own, so that
// assistive technology can be told which of its children only decorate.
class FormClientArea : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
} // namespace

Form::Form(QWidget* owner) : QWidget(owner, Qt::Window) {
    Accessibility::Register();
    client_ = new FormClientArea(this);
    client_->setObjectName(QStringLiteral("ClientArea"));
    setFont(Application::StandardFont());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
    setAutoFillBackground(true);
    ApplyBorderStyle();
}

void Form::SetCaption(const QString& caption) {
    setWindowTitle(caption);
}

void Form::SetClientSize(int width, int height) {
    client_->setFixedSize(width, height);
    Relayout();
}

void Form::SetDesignedPosition(int left, int top) {
    // On a top-level widget, move() places the frame, so this is the outer corner.
    move(left, top);
}

void Form::SetPosition(FormPosition position) {
    position_ = position;
}

void Form::SetBorderStyle(BorderStyle style) {
    borderStyle_ = style;
    Accessibility::SetDialogFrame(this, style != BorderStyle::Single);
    ApplyBorderStyle();
}

void Form::ApplyBorderStyle() {
    Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    switch (borderStyle_) {
    case BorderStyle::Single:
        flags |= Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
        break;
    case BorderStyle::Dialog:
        flags |= Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        break;
    case BorderStyle::DialogNoButtons:
        flags |= Qt::Dialog;
        break;
    }
    const bool visible = isVisible();
    const QPoint position = pos();
    setWindowFlags(flags);
    move(position); // changing the flags must not lose the designed position
    // A dialog frame carries no icon (an owned window would otherwise show its owner's).
    if (borderStyle_ != BorderStyle::Single)
        setWindowIcon(QIcon());
    if (visible)
        show();
}

TitleBar Form::TitleBarButtons() const {
    switch (borderStyle_) {
    case BorderStyle::Single:
        return {true, true, false, true};
    case BorderStyle::Dialog:
        return {true, false, false, true};
    case BorderStyle::DialogNoButtons:
        break;
    }
    return {};
}

void Form::showEvent(QShowEvent* event) {
    // The window exists natively but is not yet mapped: the window manager reads its hints now.
    DesktopWindow::Describe(this, TitleBarButtons());
    // The focused control shows its focus frame from the start; Qt would wait for the first key.
    setAttribute(Qt::WA_KeyboardFocusChange);
    QWidget::showEvent(event);
}

void Form::SetMenu(QMenuBar* menu) {
    if (menu_ != nullptr)
        menu_->removeEventFilter(this);
    menu_ = menu;
    if (menu_ != nullptr) {
        menu_->setParent(this);
        menu_->setNativeMenuBar(false); // it must take its place above the client area
        menu_->installEventFilter(this);
        menu_->show();
        GiveMenusTheWindowFont();
    }
    Relayout();
}

void Form::GiveMenusTheWindowFont() {
    // The menus drop down as windows of their own, which Qt gives the application's font, the
    // desktop's; they are part of this window and take its font.
    for (QMenu* popup : menu_->findChildren<QMenu*>())
        popup->setFont(font());
}

void Form::Relayout() {
    const int width = client_->width();
    int menuHeight = 0;
    if (menu_ != nullptr) {
        menuHeight = menu_->heightForWidth(width);
        if (menuHeight <= 0)
            menuHeight = menu_->sizeHint().height();
        menu_->setGeometry(0, 0, width, menuHeight);
    }
    client_->move(0, menuHeight);
    setFixedSize(width, menuHeight + client_->height());
}

bool Form::eventFilter(QObject* watched, QEvent* event) {
    if (watched == menu_) {
        if (event->type() == QEvent::ActionAdded)
            GiveMenusTheWindowFont(); // a menu added to the bar
        switch (event->type()) {
        case QEvent::ActionAdded:
        case QEvent::ActionRemoved:
        case QEvent::ActionChanged:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            // The menu's height follows its items and font; the client area stays below it.
            QMetaObject::invokeMethod(this, &Form::Relayout, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form::SetDefaultButton(QAbstractButton* button) {
    if (auto* old = qobject_cast<QPushButton*>(defaultButton_.data()))
        old->setDefault(false);
    defaultButton_ = button;
    if (auto* push = qobject_cast<QPushButton*>(button))
        push->setDefault(true); // the default look
}

void Form::SetCancelButton(QAbstractButton* button) {
    cancelButton_ = button;
}

void Form::PlaceOnScreenCentre() {
    // The frame that the window will get depends on the hints, so they go first.
    DesktopWindow::Describe(this, TitleBarButtons());
    DesktopWindow::PlaceOnScreen(this, 2);
}

QWidget* Form::FirstTabStop() const {
    for (QWidget* w = nextInFocusChain(); w != nullptr && w != this; w = w->nextInFocusChain()) {
        if (w->window() == this && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this))
            return w;
    }
    return nullptr;
}

ModalResult Form::ShowModal() {
    BeginModal();
    QEventLoop loop;
    modalLoop_ = &loop;
    QMetaObject::Connection terminate;
    auto* app = qobject_cast<Application*>(QCoreApplication::instance());
    if (app != nullptr)
        terminate =
            connect(app, &Application::TerminateRequested, this, [this] { SetModalResult(ModalResult::Cancel); });
    if (modalResult_ == ModalResult::None && (app == nullptr || !app->Terminated()))
        loop.exec(QEventLoop::DialogExec);
    disconnect(terminate);
    modalLoop_ = nullptr;
    // A loop ended from outside (a request to end the application) counts as Cancel.
    if (modalResult_ == ModalResult::None)
        modalResult_ = ModalResult::Cancel;
    EndModal();
    return modalResult_;
}

void Form::BeginModal() {
    if (isVisible() || !isEnabled() || modal_)
        throw std::runtime_error("Cannot make a visible window modal");

    previouslyActive_ = QApplication::activeWindow();
    const bool firstShowing = !shownBefore_;
    shownBefore_ = true;
    modalResult_ = ModalResult::None;
    modal_ = true;

    setWindowModality(Qt::ApplicationModal); // the other windows take no input meanwhile
    // A window of the application's own stays above the window it interrupts, and the window
    // manager minimizes and restores the two together.
    if (parentWidget() == nullptr && previouslyActive_ != nullptr && previouslyActive_->window() != this) {
        winId();
        windowHandle()->setTransientParent(previouslyActive_->window()->windowHandle());
    }
    std::optional<QMargins> frameUsed;
    if (firstShowing && position_ == FormPosition::ScreenCenter) {
        PlaceOnScreenCentre();
        frameUsed = DesktopWindow::Frame(this);
    }
    show();
    // Should the frame turn out other than the window manager said, centre again by the real one.
    if (frameUsed && DesktopWindow::Frame(this) != *frameUsed)
        PlaceOnScreenCentre();
    raise();
    activateWindow();
    // A platform that did not take the activation away when the window was hidden last time sees
    // no change now and would not restore the focus: bring Qt's view of the active window in line.
    if (QGuiApplication::focusWindow() == windowHandle() && QApplication::activeWindow() != this)
        QApplication::setActiveWindow(this);

    // The control that last had the focus keeps it; until one has had it, the first tab stop.
    QWidget* target = focusWidget();
    if (target == nullptr || target == this || !target->isEnabled() || !target->isVisibleTo(this))
        target = FirstTabStop();
    if (target != nullptr)
        target->setFocus(Qt::ActiveWindowFocusReason);
}

void Form::EndModal() {
    if (!modal_)
        return;
    modal_ = false;
    hide();
    setWindowModality(Qt::NonModal);
    if (previouslyActive_ != nullptr && previouslyActive_->isVisible())
        DesktopWindow::Activate(previouslyActive_);
    previouslyActive_ = nullptr;
}

void Form::SetModalResult(ModalResult result) {
    modalResult_ = result;
    if (modal_ && result != ModalResult::None && modalLoop_ != nullptr)
        modalLoop_->quit();
}

void Form::closeEvent(QCloseEvent* event) {
    if (modal_) {
        // The system close of a modal window ends its display with Cancel; ShowModal hides it.
        event->ignore();
        SetModalResult(ModalResult::Cancel);
        return;
    }
    QWidget::closeEvent(event);
}

void Form::keyPressEvent(QKeyEvent* event) {
    // Only keys that the focused control did not take arrive here.
    const Qt::KeyboardModifiers commandKeys = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    QWidget* focus = focusWidget();
    auto* focusButton = qobject_cast<QAbstractButton*>(focus);
    const bool plain = (event->modifiers() & commandKeys) == 0;

    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (auto* push = qobject_cast<QPushButton*>(focus)) {
            push->click();
            return;
        }
        if (defaultButton_ != nullptr && defaultButton_->isEnabled() && defaultButton_->isVisible()) {
            defaultButton_->click();
            return;
        }
    } else if (plain && event->key() == Qt::Key_Escape) {
        if (cancelButton_ != nullptr && cancelButton_->isEnabled() && focusButton != nullptr) {
            cancelButton_->click();
            return;
        }
    } else if (plain && focusButton != nullptr && !event->text().isEmpty() && event->text().at(0).isLetterOrNumber()) {
        if (PressMnemonic(event->text().at(0).toUpper()))
            return;
    } else if ((event->modifiers() & commandKeys) == Qt::AltModifier && event->key() >= Qt::Key_0 &&
               event->key() <= Qt::Key_Z) {
        // Alt+letter is normally a shortcut that Qt handles before the key reaches any widget;
        // it arrives here only when the shortcut did not fire (the window was not yet active).
        if (PressMnemonic(QChar(event->key()).toUpper()))
            return;
    }
    QWidget::keyPressEvent(event);
}

bool Form::PressMnemonic(QChar letter) {
    const auto buttons = findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        if (button->window() != this || !button->isEnabled() || !button->isVisible())
            continue;
        if (MnemonicOf(button->text()) != letter)
            continue;
        if (qobject_cast<QPushButton*>(button) == nullptr)
            button->setFocus(Qt::ShortcutFocusReason); // a radio button is also chosen
        button->click();
        return true;
    }
    return false;
}

#include "Form.moc"
