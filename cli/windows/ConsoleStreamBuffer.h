#pragma once

#include <functional>
#include <streambuf>
#include <string>

// The text of a standard stream that is a console, taken as UTF-8 and handed on in UTF-16, which
// the console shows right whatever its code page (as bytes, the console would read them in that
// code page). A character whose bytes come in separate writes is held until its last byte is
// there. Nothing is kept back otherwise: each write is passed on at once, so that the text keeps
// its place among what the C runtime writes to the same console.
class ConsoleStreamBuffer : public std::streambuf {
public:
    // Shows text on the console; false where the console took it not.
    using Writer = std::function<bool(const std::wstring& text)>;
    explicit ConsoleStreamBuffer(Writer writer);

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

private:
    bool Write(const char* text, std::size_t count);

    Writer writer_;
    std::string pending_; // the first bytes of a character whose last ones are still to come
};
