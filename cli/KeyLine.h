#pragma once

#include <cstddef>
#include <string>

// One line of a key source as tumblet-cli reads it, from a descriptor or, on Windows, from the console.
class KeyLine {
public:
    // The longest key line read, its end of line not counted; a longer one is refused unread.
    static constexpr std::size_t kMaxLine = 4096;

    enum class Reading { Line, EndOfInput, TooLong };
    // One line of fd without its line end ("\n" or "\r\n"). Reads a byte at a time, so that nothing
    // past the line, and nothing past kMaxLine, is taken from fd. A last line without a line end
    // counts as a line; EndOfInput only when there was nothing at all.
    static Reading ReadLine(int fd, std::string& line);
};
