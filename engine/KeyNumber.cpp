/*
 * Turns the text of a key number into a signed 32-bit value. ParseKeyNumber skips the blanks,
 * picks a branch by the first characters and hands the rest to Digits with the base and the
 * largest magnitude that branch allows. Digits asks DigitValue about each character, so one bad
 * character anywhere rejects the whole text.
 */
#include "KeyNumber.h"

namespace {

int DigitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    // This also refuses digits too large for the base: 'a' is 10, which base 10 turns down.
    return v < base ? v : -1;
}

// One or more digits of the base up to the end of the text, accumulated without overflow up to limit.
std::optional<std::uint64_t> Digits(std::string_view text, int base, std::uint64_t limit) {
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        const int d = DigitValue(c, base);
        if (d < 0)
            return std::nullopt;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        // Checked after each digit, so value is at most 0xFFFFFFFF before the next step, which
        // cannot overflow 64 bits.
        if (value > limit)
            return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::int32_t> ParseKeyNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    text.remove_prefix(i);
    if (text.empty())
        return std::nullopt;

    constexpr std::uint64_t kMaxPositive = 2147483647u;
    if (text[0] == '+' || text[0] == '-') {
        const bool negative = text[0] == '-';
        // The negative side reaches one further: "-2147483648" passes, "+2147483648" does not.
        const auto magnitude = Digits(text.substr(1), 10, negative ? kMaxPositive + 1 : kMaxPositive);
        if (!magnitude)
            return std::nullopt;
        const std::int64_t v =
            negative ? -static_cast<std::int64_t>(*magnitude) : static_cast<std::int64_t>(*magnitude);
        return static_cast<std::int32_t>(v);
    }

    std::size_t hexPrefix = 0;
    if (text[0] == '$' || text[0] == 'x' || text[0] == 'X')
        hexPrefix = 1;
    else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        hexPrefix = 2;
    if (hexPrefix != 0) {
        const auto pattern = Digits(text.substr(hexPrefix), 16, 0xFFFFFFFFu);
        if (!pattern)
            return std::nullopt;
        // "$FFFFFFFF" gives 4294967295, which becomes -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(*pattern));
    }

    const auto value = Digits(text, 10, kMaxPositive);
    if (!value)
        return std::nullopt;
    return static_cast<std::int32_t>(*value);
}
