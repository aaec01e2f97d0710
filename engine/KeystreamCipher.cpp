#include "KeystreamCipher.h"

#include "XorKernel.h"

#include <cstring>

namespace {

std::uint16_t InitialState(const KeyTriple& key) {
    // The product is taken modulo 2^32 and read as a signed number; the remainder by 32767
    // truncates toward zero, so it carries the product's sign.
    const std::uint32_t product = std::uint32_t{key.key1} * std::uint32_t{key.key2} * std::uint32_t{key.key3};
    const std::int32_t signedProduct = static_cast<std::int32_t>(product);
    const std::int32_t remainder = signedProduct % 32767;
    return static_cast<std::uint16_t>(remainder);
}

} // namespace

KeystreamCipher::KeystreamCipher(const KeyTriple& key)
    : keys_{key.key1, key.key2, key.key3}, state_(InitialState(key)) {
    KeystreamCipher reference = *this;
    for (std::size_t i = 0; i < kPeriod; ++i)
        masks_[i] = reference.TransformByte(0);
    for (std::size_t copy = 1; copy < kCopies; ++copy)
        std::memcpy(masks_ + copy * kPeriod, masks_, kPeriod);
}

bool KeystreamCipher::ChangesNothing(const KeyTriple& key) {
    const KeystreamCipher cipher(key);
    for (std::size_t i = 0; i < kPeriod; ++i)
        if (cipher.masks_[i] != 0)
            return false;
    return true;
}

void KeystreamCipher::TransformBlock(const std::uint8_t* in, std::uint8_t* out, std::size_t count) {
    Advance(count);
    constexpr std::size_t kLongest = (kCopies - 1) * kPeriod;
    [[maybe_unused]] const bool streaming = in != out && count >= XorKernel::kStreamingThreshold;
    while (count > 0) {
        const std::size_t chunk = count < kLongest ? count : kLongest;
#ifndef TUMBLET_WITHOUT_XOR // the benchmark's run that only moves the data
        XorKernel::Xor(in, out, masks_ + phase_, chunk, streaming);
#endif
        phase_ = (phase_ + chunk) % kPeriod;
        in += chunk;
        out += chunk;
        count -= chunk;
    }
}

// Moves state and position on by count bytes, as count calls of TransformByte would, so that
// both transforms can be mixed on one cipher.
void KeystreamCipher::Advance(std::size_t count) {
    // Every three bytes use each key once, whatever the starting position.
    const std::uint32_t rounds = static_cast<std::uint32_t>((count / 3) % 65536);
    const std::uint32_t keySum = std::uint32_t{keys_[0]} + keys_[1] + keys_[2];
    state_ = static_cast<std::uint16_t>(state_ + rounds * keySum);
    for (std::size_t i = 0; i < count % 3; ++i) {
        position_ = static_cast<std::uint16_t>((position_ + 1) % 3);
        state_ = static_cast<std::uint16_t>(state_ + keys_[position_]);
    }
}
