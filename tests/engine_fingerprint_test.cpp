// The fingerprint that tells an overwrite whether the file holds what it wrote: the same for the
// same bytes however they arrive, and different for a change anywhere.
#include "Fingerprint.h"

#include "engine_file_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

Fingerprint Of(const Bytes& bytes, const std::vector<std::size_t>& cuts = {}) {
    Fingerprint fingerprint;
    std::size_t at = 0;
    for (const std::size_t cut : cuts) {
        fingerprint.Add(bytes.data() + at, cut - at);
        at = cut;
    }
    fingerprint.Add(bytes.data() + at, bytes.size() - at);
    return fingerprint;
}

// Blocks of every length, cut at word and lane boundaries and off them, in both ways of counting.
TEST(Fingerprint, IsTheSameHoweverTheBytesAreCutAndWhicheverWayItIsCounted) {
    const Bytes data = RandomBytes(1000003, 5);
    const std::vector<std::vector<std::size_t>> cuts = {
        {}, {1}, {7}, {8}, {9}, {23}, {24}, {25}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {17, 41, 100, 262144, 262151, 999999},
    };
    const bool had = Fingerprint::UseInstruction(true);
    const Fingerprint whole = Of(data);
    for (const bool instruction : {true, false}) {
        Fingerprint::UseInstruction(instruction);
        for (const auto& cut : cuts)
            EXPECT_TRUE(Of(data, cut) == whole) << "instruction " << instruction << ", cut at " << cut.size();
    }
    // One byte at a time, with empty blocks between, one of them without any buffer at all.
    Fingerprint::UseInstruction(false);
    Fingerprint bytewise;
    bytewise.Add(nullptr, 0);
    for (const std::uint8_t byte : data) {
        bytewise.Add(&byte, 1);
        bytewise.Add(&byte, 0);
    }
    EXPECT_TRUE(bytewise == whole);
    EXPECT_EQ(whole.Length(), data.size());
    Fingerprint::UseInstruction(had);
}

// Parts taken apart and joined give the fingerprint of the whole: every number of words in the
// later part, each lane's share of them, the tail of a last word, a part of nothing, and parts in a
// row; both ways of counting.
TEST(Fingerprint, PartsJoinedAreTheWhole) {
    const Bytes data = RandomBytes(786432 * 2 + 1000, 7);
    const bool had = Fingerprint::UseInstruction(true);
    for (const bool instruction : {true, false}) {
        Fingerprint::UseInstruction(instruction);
        for (const std::size_t first : {std::size_t{0}, std::size_t{24}, std::size_t{786432}})
            for (const std::size_t later : {0, 1, 7, 8, 9, 16, 24, 31, 40, 48, 100000, 786432 + 999}) {
                const Bytes whole(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(first + later));
                Fingerprint joined;
                joined.Add(data.data(), first);
                Fingerprint part = Fingerprint::OfLaterPart();
                part.Add(data.data() + first, later);
                joined.Join(part);
                EXPECT_TRUE(joined == Of(whole)) << instruction << " " << first << " + " << later;
                EXPECT_EQ(joined.Length(), whole.size());
            }
        // Three parts, the second joined to the first before the third.
        Fingerprint three;
        three.Add(data.data(), 786432);
        for (const std::size_t at : {std::size_t{786432}, std::size_t{786432 * 2}}) {
            Fingerprint part = Fingerprint::OfLaterPart();
            part.Add(data.data() + at, at == 786432 ? 786432 : 1000);
            three.Join(part);
        }
        EXPECT_TRUE(three == Of(data)) << instruction;
        // A change in a later part shows in the joined fingerprint.
        Bytes changed = data;
        changed[786432 * 2 + 5] ^= 1;
        Fingerprint other;
        other.Add(changed.data(), 786432 * 2);
        Fingerprint tail = Fingerprint::OfLaterPart();
        tail.Add(changed.data() + 786432 * 2, 1000);
        other.Join(tail);
        EXPECT_TRUE(other != Of(data)) << instruction;
    }
    Fingerprint::UseInstruction(had);
}

TEST(Fingerprint, ChangesWithAnyChangeOfTheBytes) {
    const Bytes data = RandomBytes(262144 + 13, 9);
    const Fingerprint original = Of(data);
    // A single bit in each lane, in the tail, at both ends.
    for (const std::size_t at :
         {std::size_t{0}, std::size_t{8}, std::size_t{16}, std::size_t{131077}, data.size() - 14, data.size() - 1}) {
        Bytes changed = data;
        changed[at] ^= 0x10;
        EXPECT_TRUE(Of(changed) != original) << "bit flipped at " << at;
    }
    // Two words of different lanes swapped, and two words of the same lane swapped.
    for (const std::size_t other : {std::size_t{8}, std::size_t{24}}) {
        Bytes swapped = data;
        std::swap_ranges(swapped.begin(), swapped.begin() + 8, swapped.begin() + static_cast<std::ptrdiff_t>(other));
        EXPECT_TRUE(Of(swapped) != original) << "word 0 swapped with the word at " << other;
    }
    // Cut short, and longer by a zero byte.
    EXPECT_TRUE(Of(Bytes(data.begin(), data.end() - 1)) != original);
    Bytes longer = data;
    longer.push_back(0);
    EXPECT_TRUE(Of(longer) != original);
    // All zeros of two lengths, the file that a cut-and-grow leaves.
    EXPECT_TRUE(Of(Bytes(4096, 0)) != Of(Bytes(4097, 0)));
}

} // namespace
