#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Reads the text of a key number field as a whole: leading blanks (code 32) skipped; an optional
// sign with decimal digits; or a '$', 'x', 'X', "0x" or "0X" prefix with hexadecimal digits whose
// 32-bit pattern is taken as signed; or plain decimal digits (leading zeros stay decimal). Anything
// else, trailing blanks included, and any number outside 32 bits, gives nothing. The number is
// never brought into a range: that is the caller's business.
std::optional<std::int32_t> ParseKeyNumber(std::string_view text);
