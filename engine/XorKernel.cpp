#include "XorKernel.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TUMBLET_X86 1
#endif

namespace XorKernel {
namespace {

// Eight bytes at a time through plain words: the compiler keeps them in registers.
void XorPortable(const std::uint8_t* in, std::uint8_t* out, const std::uint8_t* masks, std::size_t count) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t data;
        std::uint64_t mask;
        // memcpy lets the three buffers start at any address, where a cast to a 64-bit pointer
        // would need alignment. Count 21 gives two words here and five single bytes below.
        std::memcpy(&data, in + i, 8);
        std::memcpy(&mask, masks + i, 8);
        data ^= mask;
        std::memcpy(out + i, &data, 8);
    }
    for (; i < count; ++i)
        out[i] = static_cast<std::uint8_t>(in[i] ^ masks[i]);
}

#ifdef TUMBLET_X86

__attribute__((target("sse2"))) void XorSse2(const std::uint8_t* in, std::uint8_t* out, const std::uint8_t* masks,
                                             std::size_t count, bool streaming) {
    std::size_t i = 0;
    if (streaming) {
        // Streaming stores need an aligned destination: the first bytes go the ordinary way.
        // Never past the end: a short block may end before the first aligned byte.
        const std::size_t head = std::min(count, (16 - reinterpret_cast<std::uintptr_t>(out) % 16) % 16);
        XorPortable(in, out, masks, head);
        for (i = head; i + 64 <= count; i += 64)
            for (std::size_t j = 0; j < 64; j += 16) {
                const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + j));
                const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks + i + j));
                _mm_stream_si128(reinterpret_cast<__m128i*>(out + i + j), _mm_xor_si128(d, m));
            }
        _mm_sfence();
    } else {
        for (; i + 64 <= count; i += 64)
            for (std::size_t j = 0; j < 64; j += 16) {
                const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i + j));
                const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks + i + j));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + j), _mm_xor_si128(d, m));
            }
    }
    for (; i + 16 <= count; i += 16) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(masks + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_xor_si128(d, m));
    }
    XorPortable(in + i, out + i, masks + i, count - i);
}

__attribute__((target("avx2"))) void XorAvx2(const std::uint8_t* in, std::uint8_t* out, const std::uint8_t* masks,
                                             std::size_t count, bool streaming) {
    std::size_t i = 0;
    if (streaming) {
        const std::size_t head = std::min(count, (32 - reinterpret_cast<std::uintptr_t>(out) % 32) % 32);
        XorPortable(in, out, masks, head);
        for (i = head; i + 128 <= count; i += 128)
            for (std::size_t j = 0; j < 128; j += 32) {
                const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + j));
                const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(masks + i + j));
                _mm256_stream_si256(reinterpret_cast<__m256i*>(out + i + j), _mm256_xor_si256(d, m));
            }
        _mm_sfence();
    } else {
        for (; i + 128 <= count; i += 128)
            for (std::size_t j = 0; j < 128; j += 32) {
                const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + j));
                const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(masks + i + j));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i + j), _mm256_xor_si256(d, m));
            }
    }
    for (; i + 32 <= count; i += 32) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(masks + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_xor_si256(d, m));
    }
    XorPortable(in + i, out + i, masks + i, count - i);
}

#endif

Path Best() {
#ifdef TUMBLET_X86
    // Best runs during static initialisation, when the processor data behind
    // __builtin_cpu_supports may not be filled in yet.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return Path::Avx2;
    if (__builtin_cpu_supports("sse2"))
        return Path::Sse2;
#endif
    return Path::Portable;
}

// Zero, thus Path::Portable, until Best has run, so a call from another file's initialiser still
// gets correct bytes.
Path active = Best();

} // namespace

bool Supported(Path path) {
#ifdef TUMBLET_X86
    __builtin_cpu_init();
    if (path == Path::Avx2)
        return __builtin_cpu_supports("avx2");
    if (path == Path::Sse2)
        return __builtin_cpu_supports("sse2");
    return true;
#else
    return path == Path::Portable;
#endif
}

Path Active() {
    return active;
}

Path Select(Path path) {
    // Returned even when path is refused, so only Active() tells whether the change took. Passing
    // the result back to Select restores the old path.
    const Path previous = active;
    if (Supported(path))
        active = path;
    return previous;
}

void Xor(const std::uint8_t* in, std::uint8_t* out, const std::uint8_t* masks, std::size_t count, bool streaming) {
#ifdef TUMBLET_X86
    if (active == Path::Avx2)
        return XorAvx2(in, out, masks, count, streaming);
    if (active == Path::Sse2)
        return XorSse2(in, out, masks, count, streaming);
#else
    (void)streaming;
#endif
    XorPortable(in, out, masks, count);
}

} // namespace XorKernel
