#pragma once

#include "KeyTriple.h"
#include "KeystreamCipher.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

inline void WriteBytes(const std::string& name, const Bytes& bytes) {
    // UTF-8 names, as the engine takes them, on every system.
    std::ofstream out(std::filesystem::u8path(name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadBytes(const std::string& name) {
    std::ifstream in(std::filesystem::u8path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Bytes RandomBytes(std::size_t count, unsigned seed = 1) {
    std::mt19937 engine(seed);
    Bytes bytes(count);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(engine());
    return bytes;
}

// The bytes that a run must write, worked out one TransformByte at a time from the first byte.
inline Bytes Locked(const Bytes& bytes, const KeyTriple& key) {
    KeystreamCipher cipher(key);
    Bytes out;
    out.reserve(bytes.size());
    for (std::uint8_t b : bytes)
        out.push_back(cipher.TransformByte(b));
    return out;
}
