#include "SystemError.h"

#include <cstring>

std::string ReasonText(int error) {
    if (error == kNotRegularFile)
        return "Not a regular file";
    if (error <= 0)
        return {};
    return std::strerror(error);
}
