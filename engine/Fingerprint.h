#pragma once

#include <cstddef>
#include <cstdint>

// A fingerprint of a stream of bytes that does not depend on how the stream was cut into blocks:
// its length and three CRC-32C, each over every third 8-byte word of the stream. A run takes one
// of what it writes and one of what it later finds on the disk, so that it never has to read the
// same bytes twice to know that nothing else changed them meanwhile. Streams that differ agree by
// chance with odds of about 2^-96, and never when they differ in a single burst of up to 32 bits
// per word lane; it is a check against other programs' writes, not a seal against tampering.
class Fingerprint {
public:
    void Add(const std::uint8_t* data, std::size_t size);

    // For a stream taken in parts at once: the fingerprint of a part that begins kPartAlignment
    // bytes or a multiple of them into the stream, to be joined to the fingerprint of what comes
    // before it.
    static constexpr std::uint64_t kPartAlignment = 24;
    static Fingerprint OfLaterPart();
    // Appends a later part's fingerprint to this one, which must hold a multiple of
    // kPartAlignment bytes: the result is the fingerprint of both parts as one stream.
    void Join(const Fingerprint& later);
    std::uint64_t Length() const { return length_; }
    bool operator==(const Fingerprint& other) const;
    bool operator!=(const Fingerprint& other) const { return !(*this == other); }

    // The processor's own CRC-32C instruction when it has one, else a table: both give the same
    // fingerprints. Tests switch it off to compare the two; returns the previous setting.
    static bool UseInstruction(bool use);
    static bool HasInstruction();

private:
    static constexpr int kLanes = 3;

    void AddWord(const std::uint8_t* word);

    std::uint32_t lanes_[kLanes] = {0xffffffffu, 0xffffffffu, 0xffffffffu};
    std::uint64_t length_ = 0;
    int lane_ = 0; // the lane of the next whole word
    std::uint8_t pending_[8] = {};
    std::size_t pendingSize_ = 0;
};
