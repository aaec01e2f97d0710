#include "KeyLine.h"

#include <cerrno>
#include <unistd.h>

namespace {

// One byte of fd; false at its end or on a failure.
bool ReadByte(int fd, char& c) {
    for (;;) {
        const ssize_t count = ::read(fd, &c, 1);
        if (count < 0 && errno == EINTR)
            continue;
        return count == 1;
    }
}

} // namespace

KeyLine::Reading KeyLine::ReadLine(int fd, std::string& line) {
    line.clear();
    bool any = false;
    char c = 0;
    while (ReadByte(fd, c)) {
        any = true;
        if (c == '\n')
            break;
        if (line.size() == kMaxLine) {
            // Only the line's end may follow a full line: "\r\n", or a "\r" that ends the input.
            char next = 0;
            if (c != '\r' || (ReadByte(fd, next) && next != '\n'))
                return Reading::TooLong;
            return Reading::Line;
        }
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any ? Reading::Line : Reading::EndOfInput;
}
