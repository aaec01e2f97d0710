#include "KeystreamCipher.h"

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

// out = in ^ masks for count bytes, eight at a time so that the compiler can use vector registers.
void XorMasks(const std::uint8_t* in, std::uint8_t* out, const std::uint8_t* masks, std::size_t count) {
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        std::uint64_t data[4];
        std::uint64_t mask[4];
        std::memcpy(data, in + i, sizeof data);
        std::memcpy(mask, masks + i, sizeof mask);
        for (int w = 0; w < 4; ++w)
            data[w] ^= mask[w];
        std::memcpy(out + i, data, sizeof data);
    }
    for (; i < count; ++i)
        out[i] = static_cast<std::uint8_t>(in[i] ^ masks[i]);
}

} // namespace

KeystreamCipher::KeystreamCipher(const KeyTriple& key)
    : keys_{key.key1, key.key2, key.key3}, state_(InitialState(key)) {
    KeystreamCipher reference = *this;
    for (std::size_t i = 0; i < kPeriod; ++i)
        masks_[i] = reference.TransformByte(0);
    std::memcpy(masks_ + kPeriod, masks_, kPeriod);
}

void KeystreamCipher::TransformBlock(const std::uint8_t* in, std::uint8_t* out, std::size_t count) {
    Advance(count);
    while (count > 0) {
        const std::size_t chunk = count < kPeriod ? count : kPeriod;
        XorMasks(in, out, masks_ + phase_, chunk);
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
