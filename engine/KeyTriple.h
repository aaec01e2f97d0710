#pragma once

#include <cstdint>

// The three numbers of a key, in the order of the window's fields Key1, Key2, Key3.
struct KeyTriple {
    std::uint16_t key1 = 0;
    std::uint16_t key2 = 0;
    std::uint16_t key3 = 0;

    // A key number field yields a signed 32-bit value; the key keeps its low 16 bits.
    static KeyTriple FromFieldValues(std::int32_t v1, std::int32_t v2, std::int32_t v3) {
        return {static_cast<std::uint16_t>(v1), static_cast<std::uint16_t>(v2), static_cast<std::uint16_t>(v3)};
    }
};
