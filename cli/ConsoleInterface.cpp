#include "ConsoleInterface.h"

#include <ostream>
#include <sys/stat.h>
#include <utility>

ConsoleInterface::ConsoleInterface(std::string output, bool force, std::string selectedFile, std::ostream& errors,
                                   std::ostream& notices)
    : output_(std::move(output)), force_(force), selectedFile_(std::move(selectedFile)), errors_(errors),
      notices_(notices) {}

std::optional<std::string> ConsoleInterface::AskNewFileName() {
    // The save dialog's question whether to replace an existing file, answered by --force.
    struct stat info {};
    if (!force_ && ::stat(output_.c_str(), &info) == 0) {
        errors_ << "tumblet-cli: " << output_ << " already exists; use --force to replace it\n";
        return std::nullopt;
    }
    return output_;
}

DialogButton ConsoleInterface::ShowErrorDialog(const std::string& message, DialogButtons buttons,
                                               const std::string&) {
    errors_ << message << '\n';
    return Contains(buttons, DialogButton::Cancel) ? DialogButton::Cancel : DialogButton::OK;
}

void ConsoleInterface::ShowDoneNotice() {
    done_ = true;
    notices_ << "Done\n";
}

std::string ConsoleInterface::OpenDialogFileName() const {
    return selectedFile_;
}
