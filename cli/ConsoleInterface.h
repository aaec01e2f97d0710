#pragma once

#include "TransformFile.h"

#include <iosfwd>
#include <string>

// The run's dialogs on a console: messages go to the error stream, and no question is ever
// answered with Retry, since nobody is there to pick another name.
class ConsoleInterface : public RunInterface {
public:
    // output: the new file's name for a copy run; force: whether an existing one may be replaced.
    ConsoleInterface(std::string output, bool force, std::string selectedFile, std::ostream& errors,
                     std::ostream& notices);

    std::optional<std::string> AskNewFileName() override;
    DialogButton ShowErrorDialog(const std::string& message, DialogButtons buttons,
                                 const std::string& systemReason) override;
    void ShowDoneNotice() override;
    std::string OpenDialogFileName() const override;

    // Whether the run ended in anything but the done notice.
    bool Failed() const { return !done_; }

private:
    std::string output_;
    bool force_;
    std::string selectedFile_;
    std::ostream& errors_;
    std::ostream& notices_;
    bool done_ = false;
};
