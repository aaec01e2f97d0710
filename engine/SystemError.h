#pragma once

#include <string>

// The operating system's word for a failure, as the command line shows it beside a run's message.
// Besides errno values it knows kNotRegularFile, for a name that reaches a FIFO, device or socket.
constexpr int kNotRegularFile = -1;
// For a file that another program changed, moved or replaced while the run worked on it.
constexpr int kChangedMeanwhile = -2;
// For a symbolic link that another user left in a shared folder, which the run does not follow.
constexpr int kLinkOfAnotherUser = -3;
// For a file or FIFO of another user in a shared folder, which the run does not write.
constexpr int kFileOfAnotherUser = -4;
// For a temporary file none of whose names is free.
constexpr int kNoFreeName = -5;

std::string ReasonText(int error);
// The system's own words for an errno value above 0; on Windows, where the value came from a
// system call, those for the Windows code behind it.
std::string SystemReasonText(int error);

#ifdef _WIN32
// Sets errno to the POSIX value nearest to a Windows error code, which the runs test, and keeps
// the code, so that ReasonText of that errno value gives the system's own words for it.
void SetErrnoFromWindows(unsigned long code);
// Forgets the code kept by SetErrnoFromWindows: called as each system call begins, so that an
// errno value that the program sets itself later is not taken for the system's.
void ForgetWindowsError();
// The system's text for a Windows error code, without the closing full stop.
std::string WindowsReasonText(unsigned long code);
#endif
