#include "Fingerprint.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TUMBLET_X86 1
#endif

namespace {

constexpr std::uint32_t kPolynomial = 0x82f63b78u; // CRC-32C (Castagnoli), reflected

std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1u) != 0 ? kPolynomial : 0u);
        table[i] = crc;
    }
    return table;
}

const std::array<std::uint32_t, 256> kTable = MakeTable();

std::uint32_t WordByTable(std::uint32_t crc, const std::uint8_t* word) {
    for (int i = 0; i < 8; ++i)
        crc = (crc >> 8) ^ kTable[(crc ^ word[i]) & 0xffu];
    return crc;
}

// groups of three words, one to each lane
void GroupsByTable(std::uint32_t* lanes, const std::uint8_t* data, std::size_t groups) {
    for (std::size_t g = 0; g < groups; ++g, data += 24)
        for (int lane = 0; lane < 3; ++lane)
            lanes[lane] = WordByTable(lanes[lane], data + 8 * lane);
}

#ifdef TUMBLET_X86

__attribute__((target("sse4.2"))) std::uint32_t WordByInstruction(std::uint32_t crc, const std::uint8_t* word) {
#ifdef __x86_64__
    std::uint64_t value;
    std::memcpy(&value, word, 8);
    return static_cast<std::uint32_t>(_mm_crc32_u64(crc, value));
#else
    std::uint32_t low;
    std::uint32_t high;
    std::memcpy(&low, word, 4);
    std::memcpy(&high, word + 4, 4);
    return _mm_crc32_u32(_mm_crc32_u32(crc, low), high);
#endif
}

// The three lanes are independent, so the instruction's latency is hidden behind the other two.
__attribute__((target("sse4.2"))) void GroupsByInstruction(std::uint32_t* lanes, const std::uint8_t* data,
                                                           std::size_t groups) {
    std::uint32_t a = lanes[0];
    std::uint32_t b = lanes[1];
    std::uint32_t c = lanes[2];
    for (std::size_t g = 0; g < groups; ++g, data += 24) {
        a = WordByInstruction(a, data);
        b = WordByInstruction(b, data + 8);
        c = WordByInstruction(c, data + 16);
    }
    lanes[0] = a;
    lanes[1] = b;
    lanes[2] = c;
}

bool InstructionPresent() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("sse4.2");
}

#else

bool InstructionPresent() {
    return false;
}

#endif

bool useInstruction = InstructionPresent();

std::uint32_t Word(std::uint32_t crc, const std::uint8_t* word) {
#ifdef TUMBLET_X86
    if (useInstruction)
        return WordByInstruction(crc, word);
#endif
    return WordByTable(crc, word);
}

void Groups(std::uint32_t* lanes, const std::uint8_t* data, std::size_t groups) {
#ifdef TUMBLET_X86
    if (useInstruction)
        return GroupsByInstruction(lanes, data, groups);
#endif
    GroupsByTable(lanes, data, groups);
}

} // namespace

bool Fingerprint::HasInstruction() {
    return InstructionPresent();
}

bool Fingerprint::UseInstruction(bool use) {
    const bool previous = useInstruction;
    useInstruction = use && InstructionPresent();
    return previous;
}

void Fingerprint::AddWord(const std::uint8_t* word) {
    lanes_[lane_] = Word(lanes_[lane_], word);
    lane_ = (lane_ + 1) % kLanes;
}

void Fingerprint::Add(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return; // data may be null: an empty block
    length_ += size;
    if (pendingSize_ > 0) {
        const std::size_t take = size < 8 - pendingSize_ ? size : 8 - pendingSize_;
        std::memcpy(pending_ + pendingSize_, data, take);
        pendingSize_ += take;
        data += take;
        size -= take;
        if (pendingSize_ < 8)
            return;
        AddWord(pending_);
        pendingSize_ = 0;
    }
    while (lane_ != 0 && size >= 8) {
        AddWord(data);
        data += 8;
        size -= 8;
    }
    if (lane_ == 0) {
        const std::size_t groups = size / 24;
        Groups(lanes_, data, groups);
        data += 24 * groups;
        size -= 24 * groups;
    }
    while (size >= 8) {
        AddWord(data);
        data += 8;
        size -= 8;
    }
    std::memcpy(pending_, data, size);
    pendingSize_ = size;
}

namespace {

// CRC-32C over bytes is linear: the CRC of A then B is the CRC of A moved on over as many zero
// bytes as B has, added to the CRC of B from zero. Moving a CRC on over zero bits multiplies it by
// a 32 x 32 matrix over GF(2); a matrix is a column per bit.
std::uint32_t Times(const std::uint32_t* matrix, std::uint32_t vector) {
    std::uint32_t sum = 0;
    for (int i = 0; vector != 0; ++i, vector >>= 1)
        if ((vector & 1u) != 0)
            sum ^= matrix[i];
    return sum;
}

void Square(std::uint32_t* square, const std::uint32_t* matrix) {
    for (int i = 0; i < 32; ++i)
        square[i] = Times(matrix, matrix[i]);
}

// The CRC moved on over bytes zero bytes, in steps that double.
std::uint32_t OverZeros(std::uint32_t crc, std::uint64_t bytes) {
    std::uint32_t odd[32];
    std::uint32_t even[32];
    odd[0] = kPolynomial; // one zero bit
    for (int i = 1; i < 32; ++i)
        odd[i] = 1u << (i - 1);
    Square(even, odd); // two
    Square(odd, even); // four
    while (bytes != 0) {
        Square(even, odd); // eight, thirty-two, ...
        if ((bytes & 1u) != 0)
            crc = Times(even, crc);
        bytes >>= 1;
        if (bytes == 0)
            break;
        Square(odd, even);
        if ((bytes & 1u) != 0)
            crc = Times(odd, crc);
        bytes >>= 1;
    }
    return crc;
}

} // namespace

Fingerprint Fingerprint::OfLaterPart() {
    Fingerprint part;
    for (std::uint32_t& lane : part.lanes_)
        lane = 0;
    return part;
}

void Fingerprint::Join(const Fingerprint& later) {
    // This part ends on a lane boundary, so the later part's words go to the lanes from lane 0,
    // as they would have in one stream.
    const std::uint64_t words = later.length_ / 8;
    for (int lane = 0; lane < kLanes; ++lane) {
        const std::uint64_t laneWords = words > std::uint64_t(lane) ? (words - lane + kLanes - 1) / kLanes : 0;
        lanes_[lane] = OverZeros(lanes_[lane], 8 * laneWords) ^ later.lanes_[lane];
    }
    length_ += later.length_;
    lane_ = later.lane_;
    std::memcpy(pending_, later.pending_, sizeof pending_);
    pendingSize_ = later.pendingSize_;
}

bool Fingerprint::operator==(const Fingerprint& other) const {
    return length_ == other.length_ && lane_ == other.lane_ && pendingSize_ == other.pendingSize_ &&
           std::memcmp(lanes_, other.lanes_, sizeof lanes_) == 0 &&
           std::memcmp(pending_, other.pending_, pendingSize_) == 0;
}
