#include "RunInterface.h"

#include "SystemError.h"

DialogButton RunInterface::ShowFailure(RunFailure failure, const std::string& message, DialogButtons buttons,
                                       int error) {
    return ShowErrorDialog(failure, message, buttons, ReasonText(error));
}
