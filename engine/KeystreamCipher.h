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
    std::uint8_t TransformByte(std::uint8_t byte) {
        position_ = static_cast<std::uint16_t>((position_ + 1) % 3);
        const std::uint16_t key = keys_[position_];
        state_ = static_cast<std::uint16_t>(state_ + key);
        std::uint8_t mask = static_cast<std::uint8_t>(state_);
        if (mask == 0)
            mask = static_cast<std::uint8_t>(key);
        return static_cast<std::uint8_t>(byte ^ mask);
    }

    // Same result as TransformByte on each of the count bytes in turn; in and out may be the same buffer.
    void TransformBlock(const std::uint8_t* in, std::uint8_t* out, std::size_t count);

private:
    std::uint16_t keys_[3];
    std::uint16_t state_;
    std::uint16_t position_ = 0;
};
