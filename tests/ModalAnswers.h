#pragma once

// Answers the modal windows that a test's action opens, one after the other, from the event loop
// that the modal window itself runs.

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <functional>
#include <initializer_list>
#include <vector>

class ModalAnswers : public QObject {
public:
    using Answer = std::function<void(QWidget* modal)>;

    // Answers are queued with Then() and given while Run() runs.
    ModalAnswers() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { Poll(); });
    }
    // Gives these answers from now on, for as long as this object lives.
    explicit ModalAnswers(std::initializer_list<Answer> answers) : ModalAnswers() {
        answers_.assign(answers.begin(), answers.end());
        timer_.start();
    }

    // Queues an answer for the next modal window that appears.
    void Then(Answer answer) { answers_.push_back(std::move(answer)); }
    // The progress window of a long run takes the next answer, as every other modal window does.
    void AnswerProgressWindows() { answersProgressWindows_ = true; }

    // Runs action (which opens modal windows) while the queued answers are given; returns how many
    // answers were left unused.
    int Run(const std::function<void()>& action) {
        timer_.start();
        action();
        timer_.stop();
        return Unused();
    }

    int Unused() const { return static_cast<int>(answers_.size()); }

    // Helpers for the usual answers.
    static Answer AcceptFile(const QString& path) {
        return [path](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            QVERIFY2(dialog, "expected a file dialog");
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit);
            // Typing replaces whatever the dialog had selected, as a user's typing does.
            dialog->selectFile(path);
            edit->setText(path);
            QTest::keyClick(edit, Qt::Key_Return);
        };
    }
    static Answer Reject() {
        return [](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Escape); };
    }
    // Presses the button whose caption, without its mnemonic mark, is caption; records the window's
    // title and the texts of its labels first.
    static Answer Press(const QString& caption, QStringList* seen = nullptr) {
        return [caption, seen](QWidget* modal) {
            if (seen)
                seen->append(modal->windowTitle() + QStringLiteral("|") + LabelText(modal));
            for (QAbstractButton* button : modal->findChildren<QAbstractButton*>()) {
                if (button->text().remove(QLatin1Char('&')) == caption && button->isVisible()) {
                    button->click();
                    return;
                }
            }
            QFAIL(qPrintable(QStringLiteral("no button ") + caption + QStringLiteral(" in ") + modal->windowTitle()));
        };
    }
    static QString LabelText(QWidget* modal) {
        QStringList texts;
        for (QLabel* label : modal->findChildren<QLabel*>()) {
            if (!label->text().isEmpty() && label->isVisible())
                texts.append(label->text());
        }
        return texts.join(QLatin1Char('|'));
    }

protected:
    // A window hidden and shown again before the next poll (the same form shown modally twice in a
    // row) is a new question: it is forgotten the moment it hides.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            answered_.erase(std::remove_if(answered_.begin(), answered_.end(),
                                           [watched](const QPointer<QWidget>& w) { return w.data() == watched; }),
                            answered_.end());
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    void Poll() {
        // A window that was answered stays visible while it closes; it is not answered twice.
        answered_.erase(std::remove_if(answered_.begin(), answered_.end(),
                                       [](const QPointer<QWidget>& w) { return w.isNull() || !w->isVisible(); }),
                        answered_.end());
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || answers_.empty())
            return;
        // A run that a busy machine makes last longer than half a second shows its progress window;
        // that is no question to answer, unless the test has queued an answer for it.
        if (!answersProgressWindows_ && modal->inherits("TProgressWindow"))
            return;
        if (std::find(answered_.begin(), answered_.end(), modal) != answered_.end())
            return;
        answered_.emplace_back(modal);
        modal->installEventFilter(this);
        Answer answer = std::move(answers_.front());
        answers_.pop_front();
        // An answer may open a nested modal window (a question of the file dialog); Qt does not fire
        // a timer again while its own timeout runs, so the answer runs from a timer of its own.
        QTimer::singleShot(0, modal, [answer = std::move(answer), modal] { answer(modal); });
    }

    std::deque<Answer> answers_;
    std::vector<QPointer<QWidget>> answered_;
    bool answersProgressWindows_ = false;
    QTimer timer_;
};
