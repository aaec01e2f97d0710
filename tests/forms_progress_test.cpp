// A long run from the main window: its progress window, Cancel in each pass, and what the user
// sees before and after it. The disk is slowed through the file seam, so a small file takes a
// few seconds; a short run shows no progress window at all.

#include "Application.h"
#include "FileIo.h"
#include "ModalAnswers.h"
#include "ProgressWindow.h"
#include "TumbletHelp.h"
#include "TumbletLicense.h"
#include "Tumbletcode.h"
#include "forms_fixture.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <thread>

namespace {

// The progress window once the write-back has moved its first bytes.
bool WritingBackUnderWay(TProgressWindow* progress) {
    // The exact comparison matters: once the main window has been asked to close, the label
    // carries a longer text, and this no longer holds. A bar above zero rules out the moment
    // between the label's change and the first block.
    return progress->PassLabel->text() == QStringLiteral("Writing back - cannot be stopped") &&
           progress->ProgressBar->value() > 0;
}

// A slow disk: every read and in-system copy takes a while and moves at most one small chunk, so
// a pass over a file of a few hundred KiB lasts about a second. Optionally a write fails.
class SlowFileIo : public FileIo {
public:
    // With 20 ms to a call, 48 chunks take at least 960 ms, so chunk size and pause together set
    // how long a pass lasts. Enlarging the chunk alone also enlarges kLongFileSize and leaves the
    // time as it is.
    static constexpr std::size_t kChunk = 4096;

    // Installs itself for as long as it lives and keeps what was installed before. previous_ is
    // declared last, so the failure settings already hold their initial values when Install
    // receives the pointer.
    SlowFileIo() : previous_(FileIo::Install(this)) {}
    // Puts the earlier seam back, so objects of this kind must end in the reverse order of their
    // creation, as locals in a test do.
    ~SlowFileIo() override { FileIo::Install(previous_); }
    // A copy would put previous_ back a second time when it ended, perhaps while the first object
    // was still in use.
    SlowFileIo(const SlowFileIo&) = delete;
    SlowFileIo& operator=(const SlowFileIo&) = delete;

    // Returns short reads: a request for 65536 bytes yields at most 4096, and the caller has to
    // ask again for the rest. The qualified call goes to the plain FileIo code, not to previous_.
    ssize_t Read(int fd, void* buffer, std::size_t size) override {
        Pause();
        return FileIo::Read(fd, buffer, std::min(size, kChunk));
    }
    // Needs the same limit as Read, or a pass that copies inside the system could move the whole
    // file in one call and be over before its progress could be watched.
    ssize_t CopyRange(int in, int out, std::size_t size) override {
        Pause();
        return FileIo::CopyRange(in, out, std::min(size, kChunk));
    }
    ssize_t Write(int fd, const void* buffer, std::size_t size) override {
        // With a limit of 40, the calls that find writes at 0 to 39 go through; the 41st and each
        // later one fail.
        if (failWriteAfter >= 0 && writes++ >= failWriteAfter) {
            // A result of -1 with errno set is how a failed write is reported by the system, so
            // the caller takes its ordinary path for a disk error.
            errno = EIO;
            return -1;
        }
        return FileIo::Write(fd, buffer, size);
    }

    int failWriteAfter = -1; // the number of writes that succeed; -1: all do
    int writes = 0;

private:
    // Sleeps on the calling thread, so that thread handles no window messages during the pause;
    // they wait until the run next lets them through.
    static void Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }
    FileIo* previous_;
};

// A disk whose flushes return at once, so that a short run stays short however busy the real disk is.
class InstantFlushes : public FileIo {
public:
    InstantFlushes() : previous_(FileIo::Install(this)) {}
    ~InstantFlushes() override { FileIo::Install(previous_); }
    InstantFlushes(const InstantFlushes&) = delete;
    InstantFlushes& operator=(const InstantFlushes&) = delete;
    // Reports success without flushing. Reads, writes and copies are not overridden and still
    // reach the real disk.
    int Sync(int) override { return 0; }

private:
    FileIo* previous_;
};

// This is 196608 bytes, or 192 KiB. The tests need a pass that outlasts the delay before the
// progress window appears and leaves time to act on it, so a smaller count of blocks can make them
// fail.
constexpr int kLongFileSize = 48 * static_cast<int>(SlowFileIo::kChunk); // 48 slow blocks per pass

// The progress window of the run under way, if it is on the screen.
TProgressWindow* ShownProgressWindow() {
    // The list of top-level widgets holds hidden windows too, so visibility has to be checked as
    // well as the type. With no such window on the screen the result is null, which callers use as
    // the sign that it has gone.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* progress = qobject_cast<TProgressWindow*>(window); progress != nullptr && progress->isVisible())
            return progress;
    }
    return nullptr;
}

// Counts every showing of a progress window, however brief, while it lives.
class ProgressShowings : public QObject {
public:
    // A filter on the application object sees the events of the other objects in the main thread,
    // so a window that came and went between two looks of ProgressWatcher would still be counted.
    ProgressShowings() { qApp->installEventFilter(this); }
    ~ProgressShowings() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<TProgressWindow*>(watched) != nullptr)
            ++count;
        // The event is only counted, never held back; returning true would keep the window from
        // handling its own showing.
        return false;
    }
};

// Watches the closes of the main window without letting one end the program: each close event
// goes to the window itself, whose answer is noted, and is then refused.
class CloseWatcher : public QObject {
public:
    // Form1 has to exist already and to outlive the watcher, because both constructor and
    // destructor use it.
    CloseWatcher() { Form1->installEventFilter(this); }
    ~CloseWatcher() override { Form1->removeEventFilter(this); }
    QList<bool> accepted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != Form1 || event->type() != QEvent::Close)
            return false;
        // Calling event() directly skips the event filters, whereas sending the event again would
        // come back here without end. The cast is needed because QWidget makes event() protected
        // while QObject has it public; the call is virtual, so the window's own handling still
        // runs.
        static_cast<QObject*>(Form1)->event(event);
        // The answer must be read before ignore() below overwrites it. A run that puts off a close
        // and carries it out at the end leaves the list as false, true.
        accepted.append(event->isAccepted());
        // An ignored close event leaves the window open, so Form1 remains usable for the tests
        // that follow.
        event->ignore();
        // The window has already handled the event above; returning false would deliver it a
        // second time.
        return true;
    }
};

// What the progress window showed at one moment.
struct Sample {
    QString pass;
    QString bytes;
    // Empty as long as the window has no speed to tell.
    QString speed;
    int bar = 0;
    bool cancelEnabled = false;
};

// Looks at the progress window every few milliseconds while a run goes on (its timer fires between
// the run's blocks, as the window's messages are handled) and runs an action once a condition holds.
class ProgressWatcher : public QObject {
public:
    ProgressWatcher() {
        // Shorter than the 20 ms pause of a slow block, so the timer is normally due again by the
        // time the run handles messages. The looks still depend on the run doing so: a pass that
        // never did would leave no samples.
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
        timer_.start();
    }
    // Runs then once, the first time that condition holds for the shown progress window.
    void When(std::function<bool(TProgressWindow*)> condition, std::function<void(TProgressWindow*)> then) {
        // Only one pair is held: a second call replaces a condition that has not come true yet.
        condition_ = std::move(condition);
        action_ = std::move(then);
    }

    // Grows only while a progress window is visible, in the order of the looks. The tests read the
    // order of the passes and the movement of the bar from it.
    QList<Sample> samples;
    QString caption;
    QString action;
    int looks = 0;
    // Runs on each tick, with or without a progress window, so a test can act before the window is
    // up or deal with some other dialog.
    std::function<void()> onEveryLook;

private:
    void Look() {
        ++looks;
        if (onEveryLook)
            onEveryLook();
        // Looked up after onEveryLook, which may itself have closed windows or asked the run to
        // stop.
        TProgressWindow* progress = ShownProgressWindow();
        if (progress == nullptr)
            return;
        caption = progress->windowTitle();
        action = progress->ActionLabel->text();
        // The values follow the order of Sample's members, so the two have to be changed together.
        // The sample is taken before the action below and shows the window as it was until then.
        samples.append({progress->PassLabel->text(), progress->BytesLabel->text(), progress->SpeedLabel->text(),
                        progress->ProgressBar->value(), progress->CancelButton->isEnabled()});
        if (action_ && condition_(progress)) {
            // The action is taken out and cleared before it runs. A click or a close may let
            // further events be handled, and a timer tick among them would otherwise start the
            // same action again. A moved-from function has no definite state, hence the explicit
            // null.
            auto act = std::move(action_);
            action_ = nullptr;
            act(progress);
        }
    }

    QTimer timer_;
    std::function<bool(TProgressWindow*)> condition_;
    std::function<void(TProgressWindow*)> action_;
};

// The ways of cancelling that the progress window offers.
enum class CancelBy { Button, Escape, CloseBox };

// Each way goes through the window's own event handling and not through a direct request to stop,
// so the tests cover what the window makes of the input. While writing back, the same calls must
// have no effect.
void Cancel(TProgressWindow* progress, CancelBy by) {
    switch (by) {
    case CancelBy::Button:
        QTest::mouseClick(progress->CancelButton, Qt::LeftButton);
        break;
    case CancelBy::Escape:
        QTest::keyClick(progress, Qt::Key_Escape);
        break;
    case CancelBy::CloseBox:
        progress->close();
        break;
    }
}

// The answer that a progress window gets from ModalAnswers: none, it is only let through.
ModalAnswers::Answer LetProgressWindowBe(bool* seen) {
    // The pointer is kept in the returned answer, so the flag must outlive the run. A failing
    // QVERIFY2 leaves only this lambda; the failure is recorded and the test goes on.
    return [seen](QWidget* modal) {
        *seen = qobject_cast<TProgressWindow*>(modal) != nullptr;
        QVERIFY2(*seen, qPrintable(modal->windowTitle()));
    };
}

// Presses OK on the done notice, noting whether a progress window was still shown then.
ModalAnswers::Answer DoneNotice(QStringList* seen, bool* progressStillShown) {
    // The window is looked for before OK is pressed, because pressing it ends the notice and lets
    // the program go on. Press returns an answer itself, which is called at once with the same
    // dialog.
    return [seen, progressStillShown](QWidget* modal) {
        *progressStillShown = ShownProgressWindow() != nullptr;
        ModalAnswers::Press(QStringLiteral("OK"), seen)(modal);
    };
}

} // namespace

// QFETCH and addColumn carry these enums inside a QVariant, which needs them declared as
// metatypes. The macro has to stand at global scope, outside the unnamed namespace that holds
// CancelBy.
Q_DECLARE_METATYPE(TransformMode)
Q_DECLARE_METATYPE(CancelBy)

class ProgressTest : public QObject {
    Q_OBJECT

private:
    // Shared by all tests and removed with its contents when the test object ends; init() empties
    // it between rows.
    QTemporaryDir dir_;

    QString PathOf(const QString& name) const { return dir_.filePath(name); }

    // Brings the main window to the point where OK starts a run: file chosen, three keys typed,
    // stage E reached. Copying needs no further click, overwriting does. A failed QCOMPARE here
    // returns only from this helper, not from the test that called it.
    void ReadyWith(const QString& path, TransformMode mode) {
        ChooseFile(path);
        for (TCSpinEdit* key : {Form1->Key1, Form1->Key2, Form1->Key3})
            TypeKey(key, QStringLiteral("321"));
        QCOMPARE(Stage(), QLatin1Char('E'));
        if (mode == TransformMode::OverwriteFile)
            QTest::mouseClick(Form1->OverwriteButton, Qt::LeftButton);
    }

    // Hidden files are included so that a leftover scratch file with a leading dot would show up.
    // Sorting by name lets lists taken before and after a run be compared directly.
    QStringList FilesInFolder() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    static void Modes() {
        QTest::addColumn<TransformMode>("mode");
        QTest::newRow("copy") << TransformMode::CopyToNewFile;
        QTest::newRow("overwrite") << TransformMode::OverwriteFile;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // The expected texts have a decimal point, such as 0.5 MiB, which the C locale gives
        // whatever the settings of the machine are.
        QLocale::setDefault(QLocale::c());
        ShowMainWindow();
    }

    // QtTest calls this before each data row, not just before each test. Files left by one row
    // would otherwise appear in the folder lists of the next.
    void init() {
        StartAfresh(dir_.path());
        for (const QString& name : FilesInFolder())
            QFile::remove(PathOf(name));
    }

    void shortRunShowsNoProgressWindow_data() { Modes(); }
    void shortRunShowsNoProgressWindow() {
        QFETCH(TransformMode, mode);
        const QString path = PathOf("short.bin");
        WriteAll(path, SampleBytes());
        ReadyWith(path, mode);
        InstantFlushes disk;
        ProgressShowings showings;
        QStringList seen;
        ModalAnswers answers;
        // Only copying asks for a file name. Overwriting opens no file dialog, and an answer
        // prepared for one would go unused or meet the wrong dialog.
        if (mode == TransformMode::CopyToNewFile)
            answers.Then(ModalAnswers::AcceptFile(PathOf("short.out")));
        answers.Then(ModalAnswers::Press(QStringLiteral("OK"), &seen));
        QCOMPARE(answers.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);
        QCOMPARE(seen, QStringList{QStringLiteral("Tumblet|     Done     ")});
        // Being shown for even an instant would count, which a look at the screen after the run
        // could not reveal.
        QCOMPARE(showings.count, 0);
        QVERIFY(Form1->findChildren<TProgressWindow*>().isEmpty()); // nor is one left behind
        QCOMPARE(Stage(), QLatin1Char('A'));
    }

    void longRunShowsTheProgressWindowWhichAdvances_data() { Modes(); }
    void longRunShowsTheProgressWindowWhichAdvances() {
        QFETCH(TransformMode, mode);
        const QString path = PathOf("long.bin");
        const QByteArray bytes = SampleBytes(kLongFileSize);
        WriteAll(path, bytes);
        ReadyWith(path, mode);
        SlowFileIo disk;
        ProgressWatcher watcher;
        QStringList seen;
        // Both flags start at the value that fails the test, so an answer that is never called
        // cannot pass for a good result.
        bool progressSeen = false;
        bool progressAtDone = true;
        ModalAnswers answers;
        if (mode == TransformMode::CopyToNewFile)
            answers.Then(ModalAnswers::AcceptFile(PathOf("long.out")));
        // Makes the progress window one of the dialogs that take an answer in turn. The cancel
        // tests leave this call out and accordingly prepare no answer for it.
        answers.AnswerProgressWindows();
        answers.Then(LetProgressWindowBe(&progressSeen));
        answers.Then(DoneNotice(&seen, &progressAtDone));
        ProgressShowings showings;
        QCOMPARE(answers.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);

        QVERIFY(progressSeen);
        QCOMPARE(showings.count, 1); // once for the whole run, both passes
        QCOMPARE(watcher.caption, QStringLiteral("Tumblet"));
        QCOMPARE(watcher.action, QStringLiteral("Locking or unlocking: long.bin"));
        // The done notice comes once the progress window has gone.
        QCOMPARE(seen, QStringList{QStringLiteral("Tumblet|     Done     ")});
        QVERIFY(!progressAtDone);
        QCOMPARE(Stage(), QLatin1Char('A'));

        // It advances, pass by pass, and tells bytes, speed and time left.
        QVERIFY(watcher.samples.size() >= 3);
        // 196608 bytes are 0.1875 MiB, shown with one decimal as 0.2 MiB, so each sampled text
        // should end in that total.
        const QString total = TProgressWindow::FormatBytes(kLongFileSize);
        QStringList passes;
        int lastBar = -1;
        QSet<int> bars;
        for (const Sample& sample : watcher.samples) {
            // Only the last name is compared, so a pass that came back after another would be
            // listed twice and fail the comparison below. The bar's floor is reset because a new
            // pass may start from zero again.
            if (passes.isEmpty() || passes.last() != sample.pass) {
                passes << sample.pass;
                lastBar = -1;
            }
            QVERIFY2(sample.bar >= lastBar, "the bar never goes back within a pass");
            lastBar = sample.bar;
            bars << sample.bar;
            QVERIFY2(sample.bytes.endsWith(QStringLiteral(" of ") + total), qPrintable(sample.bytes));
            // An empty text is allowed here, since the speed may not be known at first; a later
            // check demands at least one sample that has it.
            QVERIFY2(sample.speed.isEmpty() || (sample.speed.contains(QStringLiteral(" MiB/s, ")) &&
                                                sample.speed.endsWith(QStringLiteral(" left"))),
                     qPrintable(sample.speed));
        }
        // Three different positions show steady movement; two could be just an empty bar and a
        // full one.
        QVERIFY(bars.size() >= 3);
        QVERIFY(std::any_of(watcher.samples.begin(), watcher.samples.end(),
                            [](const Sample& s) { return !s.speed.isEmpty(); }));
        if (mode == TransformMode::CopyToNewFile) {
            QCOMPARE(passes, QStringList{QStringLiteral("Writing the new file: long.out")});
            QVERIFY(std::all_of(watcher.samples.begin(), watcher.samples.end(),
                                [](const Sample& s) { return s.cancelEnabled; }));
            QCOMPARE(ReadAll(PathOf("long.out")).size(), bytes.size());
        } else {
            QCOMPARE(passes, (QStringList{QStringLiteral("Writing the temporary file"),
                                          QStringLiteral("Writing back - cannot be stopped")}));
            // Ties the button to the pass sample by sample: enabled while the temporary file is
            // written and disabled as soon as the selected file is being changed.
            for (const Sample& sample : watcher.samples)
                QCOMPARE(sample.cancelEnabled, sample.pass == QStringLiteral("Writing the temporary file"));
            QVERIFY(ReadAll(path) != bytes);
            QCOMPARE(ReadAll(path).size(), bytes.size());
        }
    }

    void cancelStopsTheRunAndRemovesWhatItWrote_data() {
        QTest::addColumn<TransformMode>("mode");
        QTest::addColumn<CancelBy>("by");
        QTest::newRow("copy, button") << TransformMode::CopyToNewFile << CancelBy::Button;
        QTest::newRow("copy, Escape") << TransformMode::CopyToNewFile << CancelBy::Escape;
        QTest::newRow("copy, close box") << TransformMode::CopyToNewFile << CancelBy::CloseBox;
        QTest::newRow("overwrite first pass, button") << TransformMode::OverwriteFile << CancelBy::Button;
        QTest::newRow("overwrite first pass, Escape") << TransformMode::OverwriteFile << CancelBy::Escape;
        QTest::newRow("overwrite first pass, close box") << TransformMode::OverwriteFile << CancelBy::CloseBox;
    }
    void cancelStopsTheRunAndRemovesWhatItWrote() {
        QFETCH(TransformMode, mode);
        QFETCH(CancelBy, by);
        const QString path = PathOf("cancel.bin");
        const QByteArray bytes = SampleBytes(kLongFileSize);
        WriteAll(path, bytes);
        ReadyWith(path, mode);
        // Taken once the source file exists and before the run starts, so anything the run creates
        // and leaves behind makes the later list differ.
        const QStringList before = FilesInFolder();
        SlowFileIo disk;
        ProgressWatcher watcher;
        bool cancelled = false;
        // Waiting for a bar above zero puts the cancel in the middle of the pass, when there is
        // already output to be removed.
        watcher.When([](TProgressWindow* progress) { return progress->ProgressBar->value() > 0; },
                     [by, &cancelled](TProgressWindow* progress) {
                         QVERIFY(progress->CancelButton->isEnabled());
                         Cancel(progress, by);
                         // Read at once, inside the action, because the progress window may no
                         // longer exist when Run returns. If the check above fails, the lambda
                         // ends early and the flag stays false.
                         cancelled = progress->StopRequested();
                     });
        // No error and no done notice follow; should one come, it is noted and closed.
        QStringList unexpected;
        watcher.onEveryLook = [&unexpected] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // The file dialog is left to the prepared answer; rejecting it here would end a copy
            // before it began. Any other active QDialog counts as unexpected, and a progress
            // window derived from QDialog would be caught as well.
            if (dialog != nullptr && qobject_cast<QFileDialog*>(dialog) == nullptr) {
                unexpected << dialog->windowTitle() + QStringLiteral("|") + ModalAnswers::LabelText(dialog);
                dialog->reject();
            }
        };
        ProgressShowings showings;
        ModalAnswers answers;
        if (mode == TransformMode::CopyToNewFile)
            answers.Then(ModalAnswers::AcceptFile(PathOf("cancel.out")));
        QCOMPARE(answers.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);
        QCOMPARE(unexpected, QStringList());
        QCOMPARE(showings.count, 1);
        QVERIFY(cancelled);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(ShownProgressWindow(), nullptr);
        QCOMPARE(Stage(), QLatin1Char('A')); // reset as after every run
        // The incomplete new file or the scratch file is gone; the selected file is untouched.
        QCOMPARE(FilesInFolder(), before);
        QCOMPARE(ReadAll(path), bytes);
        // It stopped at once: far from every block was read.
        QVERIFY(disk.writes < kLongFileSize / static_cast<int>(SlowFileIo::kChunk));
    }

    void writingBackCannotBeStopped_data() {
        QTest::addColumn<CancelBy>("by");
        QTest::newRow("button") << CancelBy::Button;
        QTest::newRow("Escape") << CancelBy::Escape;
        QTest::newRow("close box") << CancelBy::CloseBox;
    }
    void writingBackCannotBeStopped() {
        QFETCH(CancelBy, by);
        const QString path = PathOf("back.bin");
        const QByteArray bytes = SampleBytes(kLongFileSize);
        WriteAll(path, bytes);
        ReadyWith(path, TransformMode::OverwriteFile);
        SlowFileIo disk;
        ProgressWatcher watcher;
        bool triedInWriteBack = false;
        watcher.When(WritingBackUnderWay, [by, &triedInWriteBack](TProgressWindow* progress) {
            QVERIFY(!progress->CancelButton->isEnabled());
            Cancel(progress, by);
            // True only if the attempt neither registered as a request to stop nor took the window
            // off the screen.
            triedInWriteBack = !progress->StopRequested() && progress->isVisible();
        });
        QStringList seen;
        bool progressSeen = false;
        bool progressAtDone = true;
        ModalAnswers answers;
        answers.AnswerProgressWindows();
        answers.Then(LetProgressWindowBe(&progressSeen));
        answers.Then(DoneNotice(&seen, &progressAtDone));
        QCOMPARE(answers.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);
        QVERIFY(triedInWriteBack);
        // The pass completed: the file holds the whole result, and the scratch file is gone.
        QCOMPARE(seen, QStringList{QStringLiteral("Tumblet|     Done     ")});
        QVERIFY(!progressAtDone);
        QCOMPARE(ReadAll(path).size(), bytes.size());
        QVERIFY(ReadAll(path) != bytes);
        QCOMPARE(FilesInFolder(), QStringList{QStringLiteral("back.bin")});
    }

    void errorMessageComesOnceTheProgressWindowHasGone() {
        const QString path = PathOf("fails.bin");
        WriteAll(path, SampleBytes(kLongFileSize));
        ReadyWith(path, TransformMode::CopyToNewFile);
        SlowFileIo disk;
        // The failure has to come late enough for the progress window to be up, which progressSeen
        // confirms. With one write to a chunk, 40 writes are 163840 of the 196608 bytes.
        disk.failWriteAfter = 40;
        bool progressSeen = false;
        bool progressAtError = true;
        QStringList seen;
        ModalAnswers answers;
        // The answers are used in the order they were added: file dialog, progress window, error
        // message.
        answers.Then(ModalAnswers::AcceptFile(PathOf("fails.out")));
        answers.AnswerProgressWindows();
        answers.Then(LetProgressWindowBe(&progressSeen));
        answers.Then([&](QWidget* modal) {
            progressAtError = ShownProgressWindow() != nullptr;
            ModalAnswers::Press(QStringLiteral("OK"), &seen)(modal);
        });
        QCOMPARE(answers.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);
        QVERIFY(progressSeen);
        QVERIFY(!progressAtError);
        QCOMPARE(seen, QStringList{QStringLiteral("Error|Cannot Write to File: ") + PathOf("fails.out")});
        QVERIFY(!QFile::exists(PathOf("fails.out")));
        QCOMPARE(Stage(), QLatin1Char('A'));
    }

    // Closing the main window while a pass that can be stopped runs: before the progress window is
    // up (the window's own close) and while it is.
    void closingTheMainWindowStopsTheRunAndThenClosesIt_data() {
        QTest::addColumn<TransformMode>("mode");
        QTest::addColumn<bool>("progressUp");
        QTest::newRow("copy, before the progress window") << TransformMode::CopyToNewFile << false;
        QTest::newRow("copy, progress window up") << TransformMode::CopyToNewFile << true;
        QTest::newRow("overwrite first pass, before the progress window") << TransformMode::OverwriteFile << false;
        QTest::newRow("overwrite first pass, progress window up") << TransformMode::OverwriteFile << true;
    }
    void closingTheMainWindowStopsTheRunAndThenClosesIt() {
        QFETCH(TransformMode, mode);
        QFETCH(bool, progressUp);
        const QString path = PathOf("closing.bin");
        const QByteArray bytes = SampleBytes(kLongFileSize);
        WriteAll(path, bytes);
        ReadyWith(path, mode);
        const QStringList before = FilesInFolder();
        SlowFileIo disk;
        ProgressWatcher watcher;
        CloseWatcher closes;
        bool closedDuringRun = false;
        // No error and no done notice follow: the run was stopped. Should one come, it is noted and closed.
        QStringList unexpected;
        // Serves both kinds of row from the same tick: it first clears away unexpected dialogs,
        // then waits for the moment to close Form1 and does so once.
        watcher.onEveryLook = [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog != nullptr && qobject_cast<QFileDialog*>(dialog) == nullptr) {
                unexpected << dialog->windowTitle() + QStringLiteral("|") + ModalAnswers::LabelText(dialog);
                dialog->reject();
                return;
            }
            // The active modal window must be the one the row asks for. Before the progress window
            // is up that means none at all, which passes over the ticks during the file dialog.
            if (closedDuringRun || QApplication::activeModalWidget() != (progressUp ? ShownProgressWindow() : nullptr))
                return;
            // Still needed after the check above: with no modal window and no progress window,
            // both sides there are null and equal. The bar must also have moved, so that the close
            // falls within the pass.
            if (progressUp && (ShownProgressWindow() == nullptr || ShownProgressWindow()->ProgressBar->value() == 0))
                return;
            // Set before the close, since handling that close may let another tick through, which
            // would then close the window again.
            closedDuringRun = true;
            Form1->close();
        };
        ModalAnswers answers;
        if (mode == TransformMode::CopyToNewFile)
            answers.Then(ModalAnswers::AcceptFile(PathOf("closing.out")));
        ProgressShowings showings;
        QCOMPARE(answers.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);
        QVERIFY(closedDuringRun);
        QCOMPARE(unexpected, QStringList());
        // In the rows that close early, the run stops before the progress window is due, so it
        // must not appear even briefly.
        QCOMPARE(showings.count, progressUp ? 1 : 0);
        // The close during the run was put off; the window closed once the run had ended.
        QCOMPARE(closes.accepted, (QList<bool>{false, true}));
        QCOMPARE(FilesInFolder(), before);
        QCOMPARE(ReadAll(path), bytes);
        QVERIFY(disk.writes < kLongFileSize / static_cast<int>(SlowFileIo::kChunk));
        QCOMPARE(Stage(), QLatin1Char('A'));
    }

    void closingTheMainWindowWhileWritingBackWaitsForTheEnd() {
        const QString path = PathOf("closeback.bin");
        const QByteArray bytes = SampleBytes(kLongFileSize);
        WriteAll(path, bytes);
        ReadyWith(path, TransformMode::OverwriteFile);
        SlowFileIo disk;
        ProgressWatcher watcher;
        CloseWatcher closes;
        bool closedInWriteBack = false;
        // The close happens within the tick that first finds the write-back moving. The window
        // must then be still visible with no stop requested, because the selected file is already
        // partly overwritten.
        watcher.When(WritingBackUnderWay, [&](TProgressWindow* progress) {
            Form1->close();
            closedInWriteBack = progress->isVisible() && !progress->StopRequested();
        });
        QStringList seen;
        bool progressSeen = false;
        bool progressAtDone = true;
        ModalAnswers answers;
        answers.AnswerProgressWindows();
        answers.Then(LetProgressWindowBe(&progressSeen));
        answers.Then(DoneNotice(&seen, &progressAtDone));
        QCOMPARE(answers.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);
        QVERIFY(closedInWriteBack);
        // The progress window said that the program closes after the write-back.
        QVERIFY(std::any_of(watcher.samples.begin(), watcher.samples.end(), [](const Sample& sample) {
            return sample.pass == QStringLiteral("Writing back - cannot be stopped; Tumblet closes when it is done");
        }));
        QCOMPARE(seen, QStringList{QStringLiteral("Tumblet|     Done     ")});
        QCOMPARE(ReadAll(path).size(), bytes.size());
        QVERIFY(ReadAll(path) != bytes);
        QCOMPARE(FilesInFolder(), QStringList{QStringLiteral("closeback.bin")});
        QCOMPARE(closes.accepted, (QList<bool>{false, true}));
    }

    void closeButtonTakesNoInputWhileTheProgressWindowIsUp() {
        const QString path = PathOf("busy.bin");
        WriteAll(path, SampleBytes(kLongFileSize));
        ReadyWith(path, TransformMode::OverwriteFile);
        SlowFileIo disk;
        ProgressWatcher watcher;
        CloseWatcher closes;
        int tries = 0;
        watcher.onEveryLook = [&] {
            // Two attempts on separate ticks, each with the progress window shown. A single one
            // could fall on the window's first appearance.
            if (tries >= 2 || ShownProgressWindow() == nullptr)
                return;
            ++tries;
            // Through the window system, as the user's click comes, where modal windows block it.
            const QPoint at = Form1->CloseButton->mapTo(Form1, Form1->CloseButton->rect().center());
            QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, {}, at);
        };
        bool progressSeen = false;
        bool progressAtDone = true;
        QStringList seen;
        ModalAnswers answers;
        answers.AnswerProgressWindows();
        answers.Then(LetProgressWindowBe(&progressSeen));
        answers.Then(DoneNotice(&seen, &progressAtDone));
        QCOMPARE(answers.Run([] { QTest::mouseClick(Form1->OKButton, Qt::LeftButton); }), 0);
        QCOMPARE(tries, 2);
        // No close event of any kind reached the main window, not even one that was refused.
        QCOMPARE(closes.accepted, QList<bool>());
        QVERIFY(Form1->isVisible());
        QVERIFY(!TheApplication->Terminated());
        QCOMPARE(seen, QStringList{QStringLiteral("Tumblet|     Done     ")});
        QCOMPARE(Stage(), QLatin1Char('A'));
    }

    void bytesDoneAndTotalShareTheTotalsUnit_data() {
        QTest::addColumn<qulonglong>("done");
        QTest::addColumn<qulonglong>("total");
        QTest::addColumn<QString>("shown");
        QTest::newRow("small file") << 524288ull << 1048576ull << "0.5 MiB of 1.0 MiB";
        // The total is one byte short of a GiB, so the unit stays MiB although rounding shows
        // 1024.0. The done count is 1056964608 / 1048576 = 1008.
        QTest::newRow("near a GiB") << 1056964608ull << 1073741823ull << "1008.0 MiB of 1024.0 MiB";
        // One MiB is about 0.001 GiB and rounds to 0.00. Taken alone it would be shown in MiB;
        // here the total's unit prevails.
        QTest::newRow("little of a GiB") << 1048576ull << 1073741824ull << "0.00 GiB of 1.00 GiB";
        QTest::newRow("over a GiB") << 1610612736ull << 5905580032ull << "1.50 GiB of 5.50 GiB";
    }
    void bytesDoneAndTotalShareTheTotalsUnit() {
        QFETCH(qulonglong, done);
        QFETCH(qulonglong, total);
        QFETCH(QString, shown);
        QCOMPARE(TProgressWindow::FormatByteCounts(done, total), shown);
        // Nor does a locale with group separators put them in.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        const QString american = TProgressWindow::FormatByteCounts(done, total);
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave the American locale to the tests that follow.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(american, shown);
    }

    void bytesAreShownInBinaryUnits_data() {
        QTest::addColumn<qulonglong>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("nothing") << 0ull << "0.0 MiB";
        QTest::newRow("half a MiB") << 524288ull << "0.5 MiB";
        // The unit is chosen from the byte count and not from the rounded figure; one byte more
        // gives 1.00 GiB, with two decimals.
        QTest::newRow("just below a GiB") << 1073741823ull << "1024.0 MiB";
        QTest::newRow("a GiB") << 1073741824ull << "1.00 GiB";
        QTest::newRow("five GiB and a half") << 5905580032ull << "5.50 GiB";
    }
    void bytesAreShownInBinaryUnits() {
        QFETCH(qulonglong, bytes);
        QFETCH(QString, shown);
        QCOMPARE(TProgressWindow::FormatBytes(bytes), shown);
    }

    void timeLeftIsShownInMinutesAndSeconds_data() {
        QTest::addColumn<qlonglong>("seconds");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << 0ll << "0:00";
        QTest::newRow("seconds") << 9ll << "0:09";
        // 65 seconds are 1 minute and 5 seconds, the seconds padded to two digits and the leading
        // minutes not.
        QTest::newRow("minutes") << 65ll << "1:05";
        // 3723 = 1 * 3600 + 2 * 60 + 3. Once hours lead, the minutes are padded as well.
        QTest::newRow("hours") << 3723ll << "1:02:03";
    }
    void timeLeftIsShownInMinutesAndSeconds() {
        QFETCH(qlonglong, seconds);
        QFETCH(QString, shown);
        QCOMPARE(TProgressWindow::FormatDuration(seconds), shown);
    }
};

int main(int argc, char** argv) {
    return RunWithTheProgramsWindows<ProgressTest>(argc, argv);
}

#include "forms_progress_test.moc"
