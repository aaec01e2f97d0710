#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class TransformMode { CopyToNewFile, OverwriteFile };

// Buttons of the run's error dialog. A set is a bitwise OR of them.
enum class DialogButton : unsigned { OK = 1, Cancel = 2, Retry = 4 };
using DialogButtons = unsigned;
constexpr DialogButtons operator|(DialogButton a, DialogButton b) {
    return static_cast<unsigned>(a) | static_cast<unsigned>(b);
}
constexpr DialogButtons ButtonSet(DialogButton b) {
    return static_cast<unsigned>(b);
}
constexpr bool Contains(DialogButtons set, DialogButton b) {
    return (set & static_cast<unsigned>(b)) != 0;
}

// The passes of a run over the data: copy mode has one, Transform; overwrite mode transforms into
// its scratch file and then writes the result back over the selected file.
enum class RunPass { Transform, WriteBack };

struct RunProgress {
    TransformMode mode;
    RunPass pass;
    std::uint64_t done;  // bytes of this pass written so far
    std::uint64_t total; // the bytes this pass moves: the file's size as the pass began, or done at its end
    // Whether the pass can still be stopped. Writing back cannot: the selected file is then cut short.
    bool stoppable;
    // Whether total is known before the pass ends: not for a stream, such as a pipe.
    bool sizeKnown = true;
};

// What went wrong, as the run reports it with its message.
enum class RunFailure {
    CannotOpen,    // the selected file cannot be opened for reading
    InUse,         // another run of Tumblet holds the selected file
    CannotRead,    // reading the selected file failed
    CannotWrite,   // the new file of a copy run cannot be made or written
    DifferentName, // the new file's name reaches the selected file
    TemporaryFile, // the overwrite run's scratch file cannot be made or written
    Aborted,       // the overwrite run stopped after its scratch file held the complete result
};

// The texts of the run's messages, shown as they are. Those that end in ": " are followed by a
// file's full path; kAborted is followed by a line break, kResultKeptIn and the scratch file's path,
// with a line of kMayBePartlyRewritten and the selected file's name between them once the
// selected file has been written to. A copy's failure adds a line of kResultKeptIn or
// kIncompleteLeftAt and the path of a file of the run that could not be removed.
namespace RunText {
inline constexpr char kCannotOpen[] = "Cannot Open File: ";
inline constexpr char kCannotRead[] = "Cannot Read File: ";
inline constexpr char kCannotWrite[] = "Cannot Write to File: ";
inline constexpr char kDifferentName[] = "Specify a Different Name for New File";
inline constexpr char kTemporaryError[] = "Error Writing to Temporary File";
inline constexpr char kAborted[] = "File Error - Process Aborted";
inline constexpr char kResultKeptIn[] = "The complete result is kept in: ";
inline constexpr char kMayBePartlyRewritten[] = "The file may be partly rewritten: ";
inline constexpr char kIncompleteLeftAt[] = "An incomplete file is left at: ";
inline constexpr char kInUse[] = "File Is in Use by Another Run of Tumblet: ";
} // namespace RunText

// What a run asks of the window that started it. Every call is modal: the run waits for the answer.
class RunInterface {
public:
    virtual ~RunInterface() = default;

    // The save dialog: the chosen full path, or nothing when the user cancels. The dialog asks
    // itself whether to replace an existing file.
    virtual std::optional<std::string> AskNewFileName() = 0;
    // An "Error" dialog with the message and the given buttons; returns the button pressed.
    // Closing the dialog any other way is reported as Cancel. systemReason is the operating system's
    // word for the failure ("Permission denied"), empty where there is none; the window does not show it.
    // failure says what went wrong, for a front end that adds to the message or acts on it.
    virtual DialogButton ShowErrorDialog(RunFailure failure, const std::string& message, DialogButtons buttons,
                                         const std::string& systemReason) = 0;
    // The "     Done     " notice.
    virtual void ShowDoneNotice() = 0;
    // The name that the open dialog returned last: the file an overwrite run rewrites.
    virtual std::string OpenDialogFileName() const = 0;
    // Whether the new file of a copy run must not exist yet. The run then creates it itself,
    // exclusively and never through a link, so that nothing that takes the name after the question
    // is emptied or followed; a name that is taken is a write failure. The save dialog asks before
    // replacing a file, so the window answers false.
    virtual bool NewFileMustBeNew() const { return false; }
    // How far the pass under way has come: called as each pass begins (done 0), at most every 50 ms
    // while it runs, and once as it ends (done == total). Returning false asks the run to stop: a
    // stoppable pass then ends at the next block, the run removes the incomplete file that it wrote and
    // ends without a message; while writing back the answer is ignored and the pass completes.
    // Called on the run's own thread, between blocks; it must not wait for anything.
    virtual bool ReportProgress(const RunProgress& progress) {
        (void)progress;
        return true;
    }
    // Whether the run reads the process's standard input instead of opening the selected file (a
    // copy run only), and whether a copy run writes its result to standard output instead of a
    // new file. A stream has nothing to rename or remove; a file behind it is flushed all the same.
    virtual bool ReadsStandardInput() const { return false; }
    virtual bool WritesStandardOutput() const { return false; }
    // Asked before every block of a pass that can be stopped and once more between the passes of
    // an overwrite run, so that a stop is never missed for long: true asks the run to stop as
    // ReportProgress's false does. It must answer at once, without waiting for anything.
    virtual bool StopRequested() { return false; }
    // Called once when a run has ended because it was asked to stop. leftBehind is the full path
    // of an incomplete file that the run wrote and could not remove (it was moved away, or the
    // removal failed); empty when nothing that it wrote is left.
    virtual void RunStopped(const std::string& leftBehind) { (void)leftBehind; }

    // Called once, before the done notice, when an overwrite run's scratch file could not be
    // deleted at its end (the folder refused, or another program had moved it): it stays where it
    // is, with a second copy of the result. systemReason as for ShowErrorDialog. The window says
    // nothing of it, since the run is done all the same.
    virtual void ScratchFileLeft(const std::string& path, const std::string& systemReason) {
        (void)path;
        (void)systemReason;
    }

    // The run's error dialog for a failure whose reason is error (an errno value, kChangedMeanwhile
    // or 0 for none).
    DialogButton ShowFailure(RunFailure failure, const std::string& message, DialogButtons buttons, int error);
};
