#include "SystemError.h"

std::string ReasonText(int error) {
    if (error == kNotRegularFile)
        return "Not a regular file";
    if (error == kChangedMeanwhile)
        return "Changed by another program during the run";
    if (error <= 0)
        return {};
    return SystemReasonText(error);
}
