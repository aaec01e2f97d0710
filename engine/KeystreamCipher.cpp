#include "KeystreamCipher.h"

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
    : keys_{key.key1, key.key2, key.key3}, state_(InitialState(key)) {}

void KeystreamCipher::TransformBlock(const std::uint8_t* in, std::uint8_t* out, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        out[i] = TransformByte(in[i]);
}
