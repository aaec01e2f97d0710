#pragma once

#include <string>

// The operating system's word for a failure, as the command line shows it beside a run's message.
// Besides errno values it knows kNotRegularFile, for a name that reaches a FIFO, device or socket.
constexpr int kNotRegularFile = -1;

std::string ReasonText(int error);
