#pragma once

#include "KeyTriple.h"

#include <cstddef>
#include <cstdint>

// The byte transform that both locks and unlocks: every byte is XORed with a mask that depends
// only on the key and the byte's offset from the start of the file. The mask sequence is the
// locked-file format, so every step here is bit-exact and must never change.
class KeystreamCipher {
public:
    explicit KeystreamCipher(const KeyTriple& key);

    // Advances one byte position and returns the byte combined with that position's mask.
    // This is the definition of the keystream; TransformBlock is a faster way to the same bytes.
    std::uint8_t TransformByte(std::uint8_t byte) {
        position_ = static_cast<std::uint16_t>((position_ + 1) % 3);
        const std::uint16_t key = keys_[position_];
        state_ = static_cast<std::uint16_t>(state_ + key);
        std::uint8_t mask = static_cast<std::uint8_t>(state_);
        if (mask == 0)
            mask = static_cast<std::uint8_t>(key);
        phase_ = phase_ + 1 == kPeriod ? 0 : phase_ + 1;
        return static_cast<std::uint8_t>(byte ^ mask);
    }

    // Same result as TransformByte on each of the count bytes in turn; in and out may be the same buffer.
    void TransformBlock(const std::uint8_t* in, std::uint8_t* out, std::size_t count);

    // Whether every mask of the key is 0, so that a run would leave every file as it is: so for
    // keys whose three numbers are all multiples of 256.
    static bool ChangesNothing(const KeyTriple& key);

private:
    // A mask depends only on the low bytes of the state and of the key; after 768 bytes the position
    // is back where it was (768 = 3 * 256) and the low byte of the state has grown by
    // 256 * (k1 + k2 + k3), a multiple of 256. So the masks repeat every 768 bytes.
    static constexpr std::size_t kPeriod = 768;
    // The table holds the period this many times over, so that one call of the vector kernel
    // covers up to (kCopies - 1) periods from any starting phase.
    static constexpr std::size_t kCopies = 8;

    void Advance(std::size_t count);

    std::uint16_t keys_[3];
    std::uint16_t state_;
    std::uint16_t position_ = 0;
    // Offset into the mask table of the next byte, kept in step by both transforms.
    std::size_t phase_ = 0;
    // The masks of bytes 0..767 of the file, written out kCopies times in a row.
    alignas(64) std::uint8_t masks_[kCopies * kPeriod];
};
