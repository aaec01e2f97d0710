#include "SystemError.h"

std::string ReasonText(int error) {
    if (error == kNotRegularFile)
        return "Not a regular file";
    if (error == kChangedMeanwhile)
        return "Changed by another program during the run";
    if (error == kLinkOfAnotherUser)
        return "Not followed: a link of another user in a shared folder";
    if (error == kFileOfAnotherUser)
        return "Not replaced: a file of another user in a shared folder";
    if (error == kNoFreeName)
        return "All 99 temporary names beside it are taken";
    if (error <= 0)
        return {};
    return SystemReasonText(error);
}
