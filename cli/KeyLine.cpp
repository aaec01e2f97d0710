#include "KeyLine.h"

#include <cerrno>
#include <unistd.h>

KeyLine::Reading KeyLine::ReadLine(int fd, std::string& line) {
    line.clear();
    bool any = false;
    for (;;) {
        char c = 0;
        const ssize_t count = ::read(fd, &c, 1);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        any = true;
        if (c == '\n')
            break;
        if (line.size() == kMaxLine)
            return Reading::TooLong;
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return any ? Reading::Line : Reading::EndOfInput;
}
