#include "ShownName.h"

#include <cstddef>
#include <cstdint>

namespace {

// The length of the UTF-8 character at text[at], or 0 where the bytes there are no valid UTF-8
// (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF, cut short).
std::size_t CharacterLength(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3fu);
    }
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xd800 && code <= 0xdfff;
    if (overlong || surrogate || code > 0x10ffff)
        return 0;
    // C1 control characters (U+0080 to U+009F) act on terminals as ESC sequences do.
    if (code >= 0x80 && code <= 0x9f)
        return 0;
    return length;
}

bool Printable(const std::string& text, std::size_t at, std::size_t& length) {
    length = CharacterLength(text, at);
    if (length == 0) {
        length = 1;
        return false;
    }
    const std::uint8_t lead = static_cast<std::uint8_t>(text[at]);
    return length > 1 || (lead >= 0x20 && lead != 0x7f);
}

std::string Escape(std::uint8_t byte) {
    switch (byte) {
    case '\a':
        return "\\a";
    case '\b':
        return "\\b";
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\v':
        return "\\v";
    case '\f':
        return "\\f";
    case '\r':
        return "\\r";
    case 0x1b:
        return "\\e";
    default:
        break;
    }
    static const char kDigits[] = "0123456789abcdef";
    return std::string("\\x") + kDigits[byte >> 4] + kDigits[byte & 0xf];
}

} // namespace

std::string ShownName(const std::string& name) {
    bool plain = true;
    for (std::size_t at = 0, length = 0; at < name.size() && plain; at += length)
        plain = Printable(name, at, length);
    if (plain)
        return name;
    std::string shown;
    bool quoted = false;  // inside '...'
    bool escaped = false; // inside $'...'
    for (std::size_t at = 0, length = 0; at < name.size(); at += length) {
        if (Printable(name, at, length)) {
            if (escaped) {
                shown += '\'';
                escaped = false;
            }
            if (!quoted) {
                shown += '\'';
                quoted = true;
            }
            if (name[at] == '\'')
                shown += "'\\''";
            else
                shown.append(name, at, length);
        } else {
            if (quoted) {
                shown += '\'';
                quoted = false;
            }
            if (!escaped) {
                shown += "$'";
                escaped = true;
            }
            // An invalid sequence goes byte by byte: each one is escaped on its own.
            shown += Escape(static_cast<std::uint8_t>(name[at]));
        }
    }
    if (quoted || escaped)
        shown += '\'';
    return shown;
}
