#include "KeystreamCipher.h"
#include "XorKernel.h"

#include "engine_file_bytes.h"

#include <gtest/gtest.h>

#include <array>

namespace {

Bytes Transform(const KeyTriple& key, Bytes bytes) {
    KeystreamCipher cipher(key);
    for (auto& b : bytes)
        b = cipher.TransformByte(b);
    return bytes;
}

// The first masks, worked out by hand from the definition: initial state = low 16 bits of the
// signed 32-bit product's remainder by 32767; each byte adds Key2, Key3, Key1, ... and takes the
// low byte, or the step's key's low byte when that is 0.
struct KnownAnswer {
    const char* name;
    KeyTriple key;
    std::array<std::uint8_t, 6> masks;
};

void PrintTo(const KnownAnswer& c, std::ostream* os) {
    *os << c.name;
}

class CipherKnownAnswers : public ::testing::TestWithParam<KnownAnswer> {};

TEST_P(CipherKnownAnswers, ZeroBytesComeOutAsTheMasks) {
    const KnownAnswer& c = GetParam();
    EXPECT_EQ(Transform(c.key, Bytes(6, 0)), Bytes(c.masks.begin(), c.masks.end()));
}

INSTANTIATE_TEST_SUITE_P(
    HandWorked, CipherKnownAnswers,
    ::testing::Values(
        // 1000000 % 32767 = 16990 = 0x425E; +100 each step.
        KnownAnswer{"EqualKeys", {100, 100, 100}, {0xC2, 0x26, 0x8A, 0xEE, 0x52, 0xB6}},
        // 6000 = 0x1770; Key2 (+0x14) acts first, then Key3 (+0x1E), then Key1 (+0x0A).
        KnownAnswer{"KeyOrder", {10, 20, 30}, {0x84, 0xA2, 0xAC, 0xC0, 0xDE, 0xE8}},
        // 255 = 0xFF; 0x100 and 0x200 give mask 0 -> low byte of that step's key (1, 1), 0x300 -> Key3's 0xFF.
        KnownAnswer{"ZeroMaskTakesTheStepsKey", {1, 1, 255}, {0x01, 0xFF, 0x01, 0x01, 0xFF, 0x01}},
        // 3000000000 reads as -1294967296; remainder -15456; state 65536-15456 = 0xC3A0.
        KnownAnswer{"NegativeProduct", {1000, 1000, 3000}, {0x88, 0x40, 0x28, 0x10, 0xC8, 0xB0}},
        // 65535*65535*2 mod 2^32 reads as -262142; remainder -6; state 0xFFFA.
        KnownAnswer{"NegativeProductOfLargestKeys", {65535, 65535, 2}, {0xF9, 0xFB, 0xFA, 0xF9, 0xFB, 0xFA}},
        // 3 * 2^25 = 100663296; remainder 3072 = 0x0C00: every state has low byte 0 and every key too.
        KnownAnswer{"MultiplesOf256", {256, 512, 768}, {0, 0, 0, 0, 0, 0}}));

TEST(KeystreamCipher, MultiplesOf256LeaveEveryByteUnchanged) {
    const Bytes data = RandomBytes(3000);
    EXPECT_EQ(Transform({256, 512, 768}, data), data);
}

TEST(KeystreamCipher, EveryStepWithANonZeroKeyByteChangesItsByte) {
    const KeyTriple key{512, 37, 999};
    const Bytes masks = Transform(key, Bytes(3 * 768, 0));
    for (std::size_t i = 0; i < masks.size(); ++i)
        if (i % 3 != 2) { // the steps of Key2 (37) and Key3 (999); Key1 (512) has low byte 0
            ASSERT_NE(masks[i], 0) << "byte " << i;
        }
}

TEST(KeystreamCipher, TransformingTwiceRestoresTheBytes) {
    const Bytes data = RandomBytes(5000);
    for (const KeyTriple key : {KeyTriple{100, 100, 100}, KeyTriple{10, 999, 523}, KeyTriple{65535, 1, 40000}})
        EXPECT_EQ(Transform(key, Transform(key, data)), data);
}

TEST(KeystreamCipher, TransformsWithDifferentKeysCommute) {
    const Bytes data = RandomBytes(5000);
    const KeyTriple a{123, 456, 789};
    const KeyTriple b{999, 10, 333};
    const Bytes ab = Transform(b, Transform(a, data));
    EXPECT_EQ(ab, Transform(a, Transform(b, data)));
    EXPECT_EQ(Transform(a, Transform(b, ab)), data);
}

TEST(KeystreamCipher, MaskDependsOnlyOnKeyAndOffset) {
    const KeyTriple key{321, 654, 987};
    const Bytes data = RandomBytes(2000);
    const Bytes keystream = Transform(key, Bytes(data.size(), 0));
    Bytes expected(data.size());
    for (std::size_t i = 0; i < data.size(); ++i)
        expected[i] = static_cast<std::uint8_t>(data[i] ^ keystream[i]);
    EXPECT_EQ(Transform(key, data), expected);
}

TEST(KeystreamCipher, EmptyInputGivesEmptyOutput) {
    KeystreamCipher cipher({100, 100, 100});
    cipher.TransformBlock(nullptr, nullptr, 0);
    EXPECT_EQ(Transform({100, 100, 100}, Bytes()), Bytes());
    // An empty block leaves the cipher at the first byte.
    EXPECT_EQ(cipher.TransformByte(0), 0xC2);
}

// The bulk transform must give exactly the bytes of the definition, for every length, starting
// offset within the 768-byte period and alignment of the buffers.
struct BlockCase {
    std::size_t before; // bytes transformed one at a time first
    std::size_t length;
    std::size_t alignment;
};

void PrintTo(const BlockCase& c, std::ostream* os) {
    *os << "before " << c.before << ", length " << c.length << ", alignment " << c.alignment;
}

const char* PathName(XorKernel::Path path) {
    switch (path) {
    case XorKernel::Path::Portable:
        return "Portable";
    case XorKernel::Path::Sse2:
        return "Sse2";
    case XorKernel::Path::Avx2:
        return "Avx2";
    }
    return "?";
}

// Each case runs on every kernel path that this processor has.
class TransformBlockMatchesTransformByte : public ::testing::TestWithParam<std::tuple<BlockCase, XorKernel::Path>> {
protected:
    void SetUp() override {
        if (!XorKernel::Supported(std::get<1>(GetParam())))
            GTEST_SKIP() << PathName(std::get<1>(GetParam())) << " is not available on this processor";
        previous_ = XorKernel::Select(std::get<1>(GetParam()));
        ASSERT_EQ(XorKernel::Active(), std::get<1>(GetParam()));
    }
    void TearDown() override { XorKernel::Select(previous_); }

private:
    XorKernel::Path previous_ = XorKernel::Active();
};

TEST_P(TransformBlockMatchesTransformByte, SeparateBuffers) {
    const BlockCase& c = std::get<0>(GetParam());
    const Bytes data = RandomBytes(c.before + c.length, 7);
    for (const KeyTriple key : {KeyTriple{100, 100, 100}, KeyTriple{1000, 1000, 3000}, KeyTriple{1, 1, 255}}) {
        KeystreamCipher cipher(key);
        Bytes out(c.before + c.length + c.alignment + 1, 0x5A);
        for (std::size_t i = 0; i < c.before; ++i)
            out[c.alignment + i] = cipher.TransformByte(data[i]);
        Bytes in(c.alignment + 1 + data.size());
        std::copy(data.begin(), data.end(), in.begin() + c.alignment + 1);
        cipher.TransformBlock(in.data() + c.alignment + 1 + c.before, out.data() + c.alignment + c.before, c.length);
        const Bytes got(out.begin() + c.alignment, out.begin() + c.alignment + c.before + c.length);
        ASSERT_EQ(got, Locked(data, key));
        // The cipher goes on from where the block left it.
        KeystreamCipher reference(key);
        for (std::size_t i = 0; i < data.size(); ++i)
            reference.TransformByte(0);
        ASSERT_EQ(cipher.TransformByte(0), reference.TransformByte(0));
    }
}

TEST_P(TransformBlockMatchesTransformByte, InPlace) {
    const BlockCase& c = std::get<0>(GetParam());
    const KeyTriple key{523, 17, 998};
    Bytes buffer = RandomBytes(c.alignment + c.before + c.length, 9);
    const Bytes data(buffer.begin() + c.alignment, buffer.end());
    KeystreamCipher cipher(key);
    std::uint8_t* p = buffer.data() + c.alignment;
    for (std::size_t i = 0; i < c.before; ++i)
        p[i] = cipher.TransformByte(p[i]);
    cipher.TransformBlock(p + c.before, p + c.before, c.length);
    EXPECT_EQ(Bytes(buffer.begin() + c.alignment, buffer.end()), Locked(data, key));
}

// Lengths around the vector widths, the period and the kernel's longest call, and past the
// size from which separate buffers are written with streaming stores.
INSTANTIATE_TEST_SUITE_P(
    Lengths, TransformBlockMatchesTransformByte,
    ::testing::Combine(::testing::Values(BlockCase{0, 1, 0}, BlockCase{0, 31, 1}, BlockCase{0, 33, 3},
                                         BlockCase{0, 127, 9}, BlockCase{0, 129, 17}, BlockCase{0, 767, 0},
                                         BlockCase{0, 768, 5}, BlockCase{0, 769, 7}, BlockCase{0, 1537, 2},
                                         BlockCase{3, 5376, 0}, BlockCase{5, 5377, 31}, BlockCase{0, 100003, 1},
                                         BlockCase{1, 768, 0}, BlockCase{2, 767, 3}, BlockCase{767, 2, 1},
                                         BlockCase{500, 1000, 6}, BlockCase{1000, 70000, 4},
                                         BlockCase{7, (1 << 20) + 77, 13},
                                         // Streaming stores, and a last chunk shorter than the bytes
                                         // before the first aligned one.
                                         BlockCase{0, 5376 * 200 + 1, 1}),
                       ::testing::Values(XorKernel::Path::Portable, XorKernel::Path::Sse2, XorKernel::Path::Avx2)));

// The kernel itself, on every path, with and without streaming stores: every length up to a few
// vectors and every misalignment of the destination give the reference bytes, and not one byte
// past the end is written.
class XorKernelPaths : public ::testing::TestWithParam<XorKernel::Path> {};

TEST_P(XorKernelPaths, WritesExactlyCountBytesForEveryLengthAndAlignment) {
    if (!XorKernel::Supported(GetParam()))
        GTEST_SKIP() << PathName(GetParam()) << " is not available on this processor";
    const XorKernel::Path previous = XorKernel::Select(GetParam());
    const Bytes in = RandomBytes(300, 11);
    const Bytes masks = RandomBytes(300, 12);
    for (const bool streaming : {false, true})
        for (std::size_t offset = 0; offset < 64; ++offset)
            for (std::size_t count = 0; count <= 200; ++count) {
                Bytes out(offset + count + 64, 0xA5);
                XorKernel::Xor(in.data(), out.data() + offset, masks.data(), count, streaming);
                for (std::size_t i = 0; i < out.size(); ++i) {
                    const bool inside = i >= offset && i < offset + count;
                    const std::uint8_t expected =
                        inside ? static_cast<std::uint8_t>(in[i - offset] ^ masks[i - offset]) : 0xA5;
                    ASSERT_EQ(out[i], expected) << "byte " << i << ", offset " << offset << ", count " << count
                                                << (streaming ? ", streaming" : "");
                }
            }
    XorKernel::Select(previous);
}

INSTANTIATE_TEST_SUITE_P(Paths, XorKernelPaths,
                         ::testing::Values(XorKernel::Path::Portable, XorKernel::Path::Sse2, XorKernel::Path::Avx2),
                         [](const ::testing::TestParamInfo<XorKernel::Path>& path) { return PathName(path.param); });

TEST(KeystreamCipher, BlocksOfMixedSizesMatchTransformByte) {
    const KeyTriple key{65535, 65535, 2};
    const Bytes data = RandomBytes(200000, 3);
    KeystreamCipher cipher(key);
    Bytes out(data.size());
    std::size_t done = 0;
    for (std::size_t step = 1; done < data.size(); step = step * 7 % 1543 + 1) {
        const std::size_t n = std::min(step, data.size() - done);
        cipher.TransformBlock(data.data() + done, out.data() + done, n);
        done += n;
        if (done < data.size()) {
            out[done] = cipher.TransformByte(data[done]);
            ++done;
        }
    }
    EXPECT_EQ(out, Locked(data, key));
}

} // namespace
