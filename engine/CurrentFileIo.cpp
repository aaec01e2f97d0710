// Which FileIo the runs use, the same on every platform; the calls themselves are in FileIo.cpp,
// and in windows/FileIo.cpp for Windows.
#include "FileIo.h"

namespace {

FileIo systemCalls;
FileIo* current = &systemCalls;

} // namespace

FileIo& FileIo::Current() {
    return *current;
}

FileIo* FileIo::Install(FileIo* io) {
    FileIo* previous = current;
    current = io != nullptr ? io : &systemCalls;
    return previous;
}
