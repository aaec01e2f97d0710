/*
 * Checks ParseKeyNumber against rows that pair a text with the number it must give, or with no
 * value when the text must be refused. One parameterized test does the comparing, and each suite
 * below feeds it rows for one part of the rule. The rows share no state, so a further case needs
 * just a further row.
 */
#include "KeyNumber.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace {

struct KeyText {
    std::string text;
    // Empty when the text must be refused, which is not the same as 0: "0" and "-0" are valid and
    // give 0.
    std::optional<std::int32_t> value;
};

// GoogleTest finds this overload by the parameter's type; the quotes keep leading and trailing
// blanks visible in its messages.
void PrintTo(const KeyText& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class KeyNumberReading : public ::testing::TestWithParam<KeyText> {};

TEST_P(KeyNumberReading, ReadsTextAsAWholeByTheFieldRule) {
    // Two optionals are equal when both are empty or both hold the same number, so this line
    // covers accepted and refused texts alike.
    EXPECT_EQ(ParseKeyNumber(GetParam().text), GetParam().value);
}

const std::optional<std::int32_t> kInvalid = std::nullopt;

// Leading zeros do not mean octal: "010" gives 10, not 8. 65636 must stay whole, since cut to 16
// bits it would be 100. One past INT32_MAX is refused, not wrapped.
INSTANTIATE_TEST_SUITE_P(Decimal, KeyNumberReading,
                         ::testing::Values(KeyText{"100", 100}, KeyText{"0", 0}, KeyText{"007", 7}, KeyText{"010", 10},
                                           KeyText{"65636", 65636}, KeyText{"5", 5}, KeyText{"2147483647", INT32_MAX},
                                           KeyText{"2147483648", kInvalid}, KeyText{"99999999999999999999", kInvalid}));

// At most one sign, directly before the digits. The range is lopsided: 2147483648 is valid with a
// minus and refused with a plus.
INSTANTIATE_TEST_SUITE_P(Signs, KeyNumberReading,
                         ::testing::Values(KeyText{"-5", -5}, KeyText{"+7", 7}, KeyText{"-0", 0},
                                           KeyText{"-2147483648", INT32_MIN}, KeyText{"-2147483649", kInvalid},
                                           KeyText{"+2147483648", kInvalid}, KeyText{"+", kInvalid},
                                           KeyText{"-", kInvalid}, KeyText{"--5", kInvalid}, KeyText{"- 5", kInvalid},
                                           KeyText{"+-5", kInvalid}));

// The digits are a 32-bit pattern read as signed, so $FFFFFFFF is -1. The value sets the limit,
// not the digit count: $000000001 has nine digits and gives 1, while $100000000 needs 33 bits and
// is refused. A sign is refused on either side of the prefix.
INSTANTIATE_TEST_SUITE_P(Hexadecimal, KeyNumberReading,
                         ::testing::Values(KeyText{"$64", 100}, KeyText{"x64", 100}, KeyText{"X64", 100},
                                           KeyText{"0x64", 100}, KeyText{"0XfF", 255}, KeyText{"$aBc", 0xABC},
                                           KeyText{"$7FFFFFFF", INT32_MAX}, KeyText{"$80000000", INT32_MIN},
                                           KeyText{"$FFFFFFFF", -1}, KeyText{"$000000001", 1},
                                           KeyText{"$100000000", kInvalid}, KeyText{"$", kInvalid},
                                           KeyText{"0x", kInvalid}, KeyText{"x", kInvalid}, KeyText{"-$10", kInvalid},
                                           KeyText{"+0x10", kInvalid}, KeyText{"$g", kInvalid},
                                           KeyText{"0x-5", kInvalid}, KeyText{"00x5", kInvalid},
                                           KeyText{"$ 5", kInvalid}));

// Spaces are skipped in front of the number only; a tab there, or a space inside or behind it,
// makes the text invalid.
INSTANTIATE_TEST_SUITE_P(Blanks, KeyNumberReading,
                         ::testing::Values(KeyText{"  100", 100}, KeyText{" -5", -5}, KeyText{"  $64", 100},
                                           KeyText{"100 ", kInvalid}, KeyText{"", kInvalid}, KeyText{"   ", kInvalid},
                                           KeyText{"\t5", kInvalid}, KeyText{"1 0", kInvalid}));

// The last row passes its length of 2, because a string built from the bare literal would end at
// the NUL and test a plain "1".
INSTANTIATE_TEST_SUITE_P(OtherCharacters, KeyNumberReading,
                         ::testing::Values(KeyText{"12a", kInvalid}, KeyText{"1e3", kInvalid}, KeyText{"1.5", kInvalid},
                                           KeyText{"1,000", kInvalid}, KeyText{"g", kInvalid}, KeyText{"ten", kInvalid},
                                           KeyText{std::string("1\0", 2), kInvalid}));

} // namespace
