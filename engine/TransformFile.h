#pragma once

#include "KeyTriple.h"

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

// What a run asks of the window that started it. Every call is modal: the run waits for the answer.
class RunInterface {
public:
    virtual ~RunInterface() = default;

    // The save dialog: the chosen full path, or nothing when the user cancels. The dialog asks
    // itself whether to replace an existing file.
    virtual std::optional<std::string> AskNewFileName() = 0;
    // An "Error" dialog with the message and the given buttons; returns the button pressed.
    // Closing the dialog any other way is reported as Cancel.
    virtual DialogButton ShowErrorDialog(const std::string& message, DialogButtons buttons) = 0;
    // The "     Done     " notice.
    virtual void ShowDoneNotice() = 0;
    // The name that the open dialog returned last: the file an overwrite run rewrites.
    virtual std::string OpenDialogFileName() const = 0;
};

// The full path of the file selected last, and of the file that the latest run writes.
extern std::string SourceFileName;
extern std::string TargetFileName;

// The overwrite run's scratch file, resolved against the current directory at the time of the run.
extern const char* const TemporaryFileName;

// Locks or unlocks sourceFileName with key in the given mode. Reports every outcome through ui and
// returns when the run is over, whatever happened.
void TransformFile(const std::string& sourceFileName, const KeyTriple& key, TransformMode mode, RunInterface& ui);
