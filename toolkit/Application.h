#pragma once

#include <QApplication>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <exception>
#include <vector>

// The silent error: raised to abandon a handler without any message.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return ""; }
};

// The application object: title, the windows it owns, the message loop, and the standard
// exception display for every error that escapes a handler.
class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    ~Application() override; // destroys the owned windows, last created first

    void Initialize();
    // The text of the application's own window: taskbar entry (the main window's icon name) and
    // caption of the exception display.
    void SetTitle(const QString& title);
    QString Title() const { return title_; }

    // Creates a window of class T owned by the application and stores it in ref. If construction
    // throws, ref is left empty and the error passes on. The first window created is the main window.
    template <class T> void CreateForm(T*& ref) {
        ref = nullptr;
        T* form = new T();
        Adopt(form);
        ref = form;
    }
    QWidget* MainForm() const { return mainForm_; }

    // Shows the main window and handles messages until Terminate; returns 0.
    int Run();
    // Ends the message loop. Closing the main window calls it.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // The standard exception display: a modal box captioned with the title, stop icon, one OK button.
    void ShowException(const std::exception& error);
    // The text that the display shows for a message: "." appended when the last character's code is above '.'.
    static QString ExceptionText(const QString& message);
    // For the caller of Run: shows an error of the start-up with the standard display (on stderr
    // when there is no application object).
    static void ShowStartupError(const std::exception& error);

    // Destroys the owned windows, last created first (the destructor does it too).
    void DestroyForms();

    // An error that ended a handler (Guard.h): Abort is dropped, any other error is shown by
    // ShowException, an error of no known type as "unknown error".
    static void ShowError(std::exception_ptr error) noexcept;

    // The program's own windows' font: the built-in Liberation Sans, 11 pixels high, which is about
    // as wide as the classic 8-point window font, so captions fit their designed sizes on every
    // desktop. The file dialogs and message boxes keep the desktop's font.
    static QFont StandardFont();

signals:
    // Terminate was called: modal displays end with Cancel.
    void TerminateRequested();

private:
    void ShowExceptionMessage(const QString& message);
    void Adopt(QWidget* form);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QTemporaryDir settingsFolder_;
    QString title_;
    QWidget* mainForm_ = nullptr;
    std::vector<QPointer<QWidget>> forms_; // in order of creation; a window deleted elsewhere drops out
    bool terminated_ = false;
};

// The one application object of the process (null before it exists).
extern Application* TheApplication;
