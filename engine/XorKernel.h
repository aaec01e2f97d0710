#pragma once

#include <cstddef>
#include <cstdint>

// out = in ^ masks over count bytes, the inner loop of every run. The fastest path that the
// processor has is chosen once; tests force each path in turn, since all must give the same bytes.
namespace XorKernel {

enum class Path { Portable, Sse2, Avx2 };

// Out-of-place blocks from this size on are written around the cache: a block that large would
// only push out what is still needed, and nothing reads it back soon. The file loop never uses it:
// it transforms in place, and the write reads the buffer right after.
constexpr std::size_t kStreamingThreshold = std::size_t{1} << 20;

bool Supported(Path path);
Path Active();
// Makes path the one used from now on, if the processor has it; returns the previous one.
Path Select(Path path);

// streaming: write around the cache (see kStreamingThreshold); only for separate buffers.
void Xor(const std::uint8_t* in, std::uint8_t* out, const std::uint8_t* masks, std::size_t count, bool streaming);

} // namespace XorKernel
