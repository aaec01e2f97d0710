#include "SystemError.h"

#include <cstring>

std::string SystemReasonText(int error) {
    return std::strerror(error);
}
