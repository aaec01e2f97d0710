#include "Application.h"

#include "Accessibility.h"

#include "Guard.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QMessageBox>
#include <QSettings>

#include <cstdio>

Application* TheApplication = nullptr;

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    TheApplication = this;
    // Before assistive technology first asks for the application object.
    Accessibility::Register();
    // No display name: Qt would append it to every window title.
    setApplicationName(QStringLiteral("tumblet"));
    setDesktopFileName(QStringLiteral("io.github.tumblet.Tumblet"));
    // Only Terminate ends the loop; hiding the last visible window (a modal one, say) must not.
    setQuitOnLastWindowClosed(false);
    // The program keeps no settings, but Qt's file dialog saves its own (recent folders, view) on
    // every close. They go to a folder that lives as long as the process. On Windows no path
    // redirects Qt's native format, the registry: there the program shows the system's dialogs
    // (FileDialog), and Qt's only on other platforms (the tests' offscreen one).
    if (settingsFolder_.isValid()) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder_.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
    }
}

Application::~Application() {
    DestroyForms();
    if (TheApplication == this)
        TheApplication = nullptr;
}

void Application::Initialize() {
    // Nothing to set: the application's font stays the desktop's, which the file dialogs and
    // message boxes use as the system's own do; the program's windows set their own (Form).
}

void Application::SetTitle(const QString& title) {
    title_ = title;
    Accessibility::SetApplicationTitle(this, title_);
    // The main window carries the taskbar entry; where the desktop has an icon name, it is the title.
    if (mainForm_ != nullptr)
        mainForm_->setWindowIconText(title_);
}

int Application::Run() {
    if (mainForm_ != nullptr && !terminated_)
        mainForm_->show();
    if (!terminated_)
        exec();
    return 0;
}

void Application::Terminate() {
    terminated_ = true;
    emit TerminateRequested();
    // exit() ends every running loop, nested ones included; before exec() it does nothing and
    // Run sees the flag instead.
    exit(0);
}

void Application::ShowException(const std::exception& error) {
    ShowExceptionMessage(QString::fromLocal8Bit(error.what()));
}

void Application::ShowExceptionMessage(const QString& message) {
    QMessageBox box(QMessageBox::Critical, title_, ExceptionText(message), QMessageBox::Ok);
    box.exec();
}

void Application::ShowStartupError(const std::exception& error) {
    if (TheApplication != nullptr)
        TheApplication->ShowException(error);
    else
        std::fprintf(stderr, "%s\n", ExceptionText(QString::fromLocal8Bit(error.what())).toLocal8Bit().constData());
}

QString Application::ExceptionText(const QString& message) {
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void Application::DestroyForms() {
    while (!forms_.empty()) {
        QPointer<QWidget> form = forms_.back();
        forms_.pop_back();
        if (form == mainForm_)
            mainForm_ = nullptr;
        delete form.data();
    }
    mainForm_ = nullptr;
}

void Application::ShowError(std::exception_ptr error) noexcept {
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const Abort&) {
        return; // the silent error: the handler is abandoned and nothing is shown
    } catch (const std::exception& caught) {
        text = QString::fromLocal8Bit(caught.what());
    } catch (...) {
        text = QStringLiteral("unknown error");
    }
    try {
        if (TheApplication != nullptr)
            TheApplication->ShowExceptionMessage(text);
        else
            std::fprintf(stderr, "%s\n", ExceptionText(text).toLocal8Bit().constData());
    } catch (...) {
        // Nothing is left to show it with (out of memory, say); the program goes on.
    }
}

void ShowHandlerError(std::exception_ptr error) noexcept {
    Application::ShowError(error);
}

void Application::Adopt(QWidget* form) {
    forms_.emplace_back(form);
    if (mainForm_ == nullptr) {
        mainForm_ = form;
        form->setWindowIconText(title_);
        form->installEventFilter(this);
    }
}

bool Application::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mainForm_ && event->type() == QEvent::Close) {
        // Let the window handle its close first: only a close that it accepts ends the program.
        static_cast<QObject*>(mainForm_)->event(event); // public in QObject, the widget's own handler
        if (event->isAccepted())
            Terminate();
        return true;
    }
    return QApplication::eventFilter(watched, event);
}

QFont Application::StandardFont() {
    static const QFont font = [] {
        // The built-in face, never one that the desktop substitutes.
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Regular.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        QFont face(families.isEmpty() ? QStringLiteral("Sans Serif") : families.constFirst());
        face.setPixelSize(11); // the character height of the classic font at 96 dpi
        // Widths as designed, not rounded glyph by glyph as full hinting would, whatever the
        // desktop's font settings: "OR" must fit its 16 pixels.
        face.setHintingPreference(QFont::PreferVerticalHinting);
        face.setWeight(QFont::Normal);
        face.setStyle(QFont::StyleNormal);
        // Every property as set here: nothing of the desktop's font (its weight, say) mixes in.
        face.setResolveMask(QFont::AllPropertiesResolved);
        return face;
    }();
    return font;
}
