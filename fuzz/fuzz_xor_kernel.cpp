// The XOR kernel on each of its paths, and the cipher's block transform against its byte one.

#include "FuzzCheck.h"
#include "KeystreamCipher.h"
#include "XorKernel.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kGuard = 64;        // bytes on each side of a destination that must stay as they are
constexpr std::uint8_t kGuardByte = 0xa5; // what they hold
constexpr std::size_t kLongestCount = 4096;

// A buffer at a 64-byte boundary, so that an offset into it is that far from one.
struct AlignedBuffer {
    explicit AlignedBuffer(std::size_t size)
        : bytes(static_cast<std::uint8_t*>(std::aligned_alloc(64, (size + 63) / 64 * 64))) {
        FUZZ_CHECK(bytes != nullptr);
    }
    ~AlignedBuffer() { std::free(bytes); }
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;
    std::uint8_t* bytes;
};

// Bytes made from the input's own, so that the fuzzer steers them too.
std::vector<std::uint8_t> Pattern(const std::string& seed, std::size_t count, std::size_t stride) {
    std::vector<std::uint8_t> bytes(count);
    const std::size_t size = seed.empty() ? 1 : seed.size();
    for (std::size_t i = 0, at = 0; i < count; ++i) {
        bytes[i] = static_cast<std::uint8_t>((seed.empty() ? 0 : seed[at]) ^ (i * stride * 37));
        for (at += stride; at >= size;)
            at -= size;
    }
    return bytes;
}

// One call of the kernel on the active path: the bytes in [out, out + count) become in ^ masks,
// and nothing else changes, neither around them nor in what is read.
void CheckXor(const std::vector<std::uint8_t>& data, const std::vector<std::uint8_t>& masks, std::size_t misalignment,
              bool inPlace, bool streaming) {
    const std::size_t count = data.size();
    AlignedBuffer target(kGuard + misalignment + count + kGuard);
    std::uint8_t* const out = target.bytes + kGuard + misalignment;
    std::fill(target.bytes, out + count + kGuard, kGuardByte);
    // What is read lies in blocks of exactly its size, so that reading past them is a report.
    const std::unique_ptr<std::uint8_t[]> source(new std::uint8_t[count]);
    const std::unique_ptr<std::uint8_t[]> maskCopy(new std::uint8_t[count]);
    std::copy(masks.begin(), masks.end(), maskCopy.get());
    std::copy(data.begin(), data.end(), inPlace ? out : source.get());

    XorKernel::Xor(inPlace ? out : source.get(), out, maskCopy.get(), count, streaming);

    for (std::size_t i = 0; i < count; ++i)
        FUZZ_CHECK(out[i] == (data[i] ^ masks[i]));
    for (std::uint8_t* p = target.bytes; p < out; ++p)
        FUZZ_CHECK(*p == kGuardByte);
    for (std::uint8_t* p = out + count; p < out + count + kGuard; ++p)
        FUZZ_CHECK(*p == kGuardByte);
    FUZZ_CHECK(std::equal(masks.begin(), masks.end(), maskCopy.get()));
    if (!inPlace)
        FUZZ_CHECK(std::equal(data.begin(), data.end(), source.get()));
}

void CheckPaths(const std::vector<std::uint8_t>& data, const std::vector<std::uint8_t>& masks,
                std::size_t misalignment) {
    const XorKernel::Path before = XorKernel::Active();
    for (const XorKernel::Path path : {XorKernel::Path::Portable, XorKernel::Path::Sse2, XorKernel::Path::Avx2}) {
        if (!XorKernel::Supported(path))
            continue;
        XorKernel::Select(path);
        FUZZ_CHECK(XorKernel::Active() == path);
        for (const bool inPlace : {false, true})
            for (const bool streaming : {false, true})
                CheckXor(data, masks, misalignment, inPlace, streaming);
    }
    XorKernel::Select(before);
}

// The cipher over bytes cut into blocks at the input's points, each block by TransformBlock or byte
// by byte, in place or not, at the input's distance from a 64-byte boundary: always the bytes
// that TransformByte gives one after the other.
void CheckCipher(FuzzedDataProvider& input) {
    const KeyTriple key{input.ConsumeIntegral<std::uint16_t>(), input.ConsumeIntegral<std::uint16_t>(),
                        input.ConsumeIntegral<std::uint16_t>()};
    const std::size_t misalignment = input.ConsumeIntegralInRange<std::size_t>(0, 63);
    const bool inPlace = input.ConsumeBool();
    std::vector<std::size_t> blocks;
    std::vector<bool> byteByByte;
    std::size_t total = 0;
    for (int i = input.ConsumeIntegralInRange(0, 8); i > 0; --i) {
        // Mostly up to three times the longest stretch of masks that one kernel call covers; now and
        // then one past 3 * 65536 bytes, where the count of the state's rounds wraps.
        const bool large = input.ConsumeIntegralInRange(0, 31) == 0;
        const std::size_t block = input.ConsumeIntegralInRange<std::size_t>(0, large ? 262144 : 16384);
        blocks.push_back(block);
        byteByByte.push_back(input.ConsumeIntegralInRange(0, 3) == 0);
        total += block;
    }
    const std::vector<std::uint8_t> data = Pattern(input.ConsumeRemainingBytesAsString(), total, 1);

    const auto reference = std::make_unique<KeystreamCipher>(key);
    std::vector<std::uint8_t> expected(total);
    for (std::size_t i = 0; i < total; ++i)
        expected[i] = reference->TransformByte(data[i]);

    const auto cipher = std::make_unique<KeystreamCipher>(key);
    AlignedBuffer target(misalignment + total + kGuard);
    std::uint8_t* const out = target.bytes + misalignment;
    std::fill(out + total, out + total + kGuard, kGuardByte);
    if (inPlace)
        std::copy(data.begin(), data.end(), out);
    const std::uint8_t* in = inPlace ? out : data.data();
    std::size_t at = 0;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        if (byteByByte[b])
            for (std::size_t i = at; i < at + blocks[b]; ++i)
                out[i] = cipher->TransformByte(in[i]);
        else
            cipher->TransformBlock(in + at, out + at, blocks[b]);
        at += blocks[b];
    }
    FUZZ_CHECK(std::equal(expected.begin(), expected.end(), out));
    for (std::uint8_t* p = out + total; p < out + total + kGuard; ++p)
        FUZZ_CHECK(*p == kGuardByte);
    // Both went the same way: the next byte agrees too.
    FUZZ_CHECK(cipher->TransformByte(0) == reference->TransformByte(0));
}

} // namespace

// The input, its numbers taken from its end: which of the two is tried; for the kernel, the
// destination's distance from a 64-byte boundary and the count, and the bytes before them that the
// data and the masks are made from; for the cipher, what CheckCipher takes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    if (input.ConsumeBool()) {
        CheckCipher(input);
        return 0;
    }
    const std::size_t misalignment = input.ConsumeIntegralInRange<std::size_t>(0, 63);
    const std::size_t count = input.ConsumeIntegralInRange<std::size_t>(0, kLongestCount);
    const std::string seed = input.ConsumeRemainingBytesAsString();
    CheckPaths(Pattern(seed, count, 1), Pattern(seed, count, 7), misalignment);
    return 0;
}
