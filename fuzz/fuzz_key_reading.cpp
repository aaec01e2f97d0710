// The key's reading: a number, a key line, and one line from a descriptor.

#include "FuzzCheck.h"
#include "KeyInput.h"
#include "KeyLine.h"
#include "KeyNumber.h"

#include <optional>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A number of the key fields' rule read another way: the digits without their leading zeros must
// be few enough, and then fit.
std::optional<std::int32_t> ExpectedNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    bool negative = false;
    bool hex = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    } else if (!text.empty() && (text.front() == '$' || text.front() == 'x' || text.front() == 'X')) {
        hex = true;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hex = true;
        text.remove_prefix(2);
    }
    const std::string_view digits = hex ? "0123456789abcdefABCDEF" : "0123456789";
    if (text.empty() || text.find_first_not_of(digits) != std::string_view::npos)
        return std::nullopt;
    const std::size_t first = text.find_first_not_of('0');
    text.remove_prefix(first == std::string_view::npos ? text.size() : first);
    if (text.size() > (hex ? 8u : 10u))
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text)
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    if (hex)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    if (value > (negative ? 2147483648u : 2147483647u))
        return std::nullopt;
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value));
}

// A key line read another way: words between the blanks that a stream skips, exactly three of them,
// each a number.
std::optional<KeyTriple> ExpectedKey(const std::string& line) {
    constexpr std::string_view kBlanks = " \t\n\v\f\r";
    std::optional<std::int32_t> values[3];
    std::size_t count = 0;
    std::size_t at = line.find_first_not_of(kBlanks);
    while (at != std::string::npos) {
        const std::size_t end = line.find_first_of(kBlanks, at);
        const std::string word = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const std::optional<std::int32_t> value = ExpectedNumber(word);
        if (!value || count == 3)
            return std::nullopt;
        values[count++] = value;
        at = end == std::string::npos ? end : line.find_first_not_of(kBlanks, end);
    }
    if (count != 3)
        return std::nullopt;
    return KeyTriple::FromFieldValues(*values[0], *values[1], *values[2]);
}

void CheckKey(const std::string& line) {
    const std::optional<KeyTriple> key = KeyInput::Parse(line);
    const std::optional<KeyTriple> expected = ExpectedKey(line);
    FUZZ_CHECK(key.has_value() == expected.has_value());
    if (key)
        FUZZ_CHECK(key->key1 == expected->key1 && key->key2 == expected->key2 && key->key3 == expected->key3);
}

// What is left in fd, to its end.
std::string Rest(int fd) {
    std::string rest;
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        FUZZ_CHECK(count >= 0);
        if (count == 0)
            return rest;
        rest.append(buffer, static_cast<std::size_t>(count));
    }
}

// One line of bytes read from a memory file or a pipe, against what the reading rule expects:
// the line before the first "\n", one "\r" at its end dropped, refused past kMaxLine bytes; and
// no byte taken past that "\n", nor past the byte that shows the line too long (or, after a "\r",
// the one after it).
void CheckLine(const std::string& bytes, bool throughPipe) {
    int fds[2] = {-1, -1};
    if (throughPipe) {
        FUZZ_CHECK(::pipe(fds) == 0);
    } else {
        fds[0] = ::memfd_create("key-line", 0);
        FUZZ_CHECK(fds[0] >= 0);
        fds[1] = ::dup(fds[0]);
    }
    FUZZ_CHECK(::write(fds[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    ::close(fds[1]);
    if (!throughPipe)
        FUZZ_CHECK(::lseek(fds[0], 0, SEEK_SET) == 0);

    std::string line = "left over";
    const KeyLine::Reading reading = KeyLine::ReadLine(fds[0], line);
    const std::string rest = Rest(fds[0]);
    ::close(fds[0]);

    const std::size_t end = bytes.find('\n');
    std::string expected = bytes.substr(0, end);
    if (!expected.empty() && expected.back() == '\r')
        expected.pop_back();
    std::size_t taken = end == std::string::npos ? bytes.size() : end + 1;
    KeyLine::Reading expectedReading = KeyLine::Reading::Line;
    if (bytes.empty()) {
        expectedReading = KeyLine::Reading::EndOfInput;
    } else if (expected.size() > KeyLine::kMaxLine) {
        expectedReading = KeyLine::Reading::TooLong;
        taken = KeyLine::kMaxLine + (bytes[KeyLine::kMaxLine] == '\r' ? 2 : 1);
    }

    FUZZ_CHECK(reading == expectedReading);
    FUZZ_CHECK(line.size() <= KeyLine::kMaxLine);
    if (reading == KeyLine::Reading::Line)
        FUZZ_CHECK(line == expected);
    // Nothing past the first line end was read, and the rest is still there, byte for byte.
    FUZZ_CHECK(rest.size() <= bytes.size());
    FUZZ_CHECK(bytes.size() - rest.size() <= (end == std::string::npos ? bytes.size() : end + 1));
    FUZZ_CHECK(rest == bytes.substr(taken));
    // Any line that fits, with either line end, is a line.
    if (end != std::string::npos && expected.size() <= KeyLine::kMaxLine)
        FUZZ_CHECK(reading == KeyLine::Reading::Line);
    if (reading == KeyLine::Reading::Line) {
        CheckKey(line);
        FUZZ_CHECK(ParseKeyNumber(line) == ExpectedNumber(line));
    }
}

} // namespace

// The input: a flag byte (bit 0: through a pipe), then two bytes of a count (low byte first) and
// a byte that is repeated that many times, so that lines around kMaxLine are common; then the
// bytes that follow them. The input as a whole is also read as a number and as a key line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string whole(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(ParseKeyNumber(whole) == ExpectedNumber(whole));
    CheckKey(whole);
    if (size < 4)
        return 0;
    const bool throughPipe = (data[0] & 1) != 0;
    const std::size_t repeat = (data[1] | std::size_t{data[2]} << 8) % (2 * KeyLine::kMaxLine + 16);
    std::string bytes(repeat, static_cast<char>(data[3]));
    bytes.append(whole, 4);
    // A pipe holds 64 KiB before a write waits for its reader.
    CheckLine(bytes, throughPipe && bytes.size() <= 32768);
    return 0;
}
