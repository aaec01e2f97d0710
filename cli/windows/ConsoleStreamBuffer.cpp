#include "ConsoleStreamBuffer.h"

#include "WindowsText.h"

#include <utility>

namespace {

// How much of text ends on a whole character: all of it but the last bytes of a character cut
// short. Bytes that are no UTF-8 count as whole: the conversion shows them as U+FFFD.
std::size_t WholeCharacters(const std::string& text) {
    const std::size_t size = text.size();
    for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(text[size - back]);
        if ((byte & 0xc0) == 0x80)
            continue; // a continuation byte: its lead is further back
        const std::size_t length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc0 ? 2 : 1;
        return back < length ? size - back : size;
    }
    return size;
}

} // namespace

ConsoleStreamBuffer::ConsoleStreamBuffer(Writer writer) : writer_(std::move(writer)) {}

ConsoleStreamBuffer::int_type ConsoleStreamBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return Write(&byte, 1) ? c : traits_type::eof();
}

std::streamsize ConsoleStreamBuffer::xsputn(const char* text, std::streamsize count) {
    return Write(text, static_cast<std::size_t>(count)) ? count : 0;
}

bool ConsoleStreamBuffer::Write(const char* text, std::size_t count) {
    pending_.append(text, count);
    const std::size_t whole = WholeCharacters(pending_);
    if (whole == 0)
        return true;
    const std::wstring wide = WideFromUtf8(pending_.substr(0, whole));
    pending_.erase(0, whole);
    return writer_(wide);
}
