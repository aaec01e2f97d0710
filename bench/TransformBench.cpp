// The bulk transform in memory, for each XOR kernel: out of place on 256 MiB against memcpy, and
// in place on a 256 KiB buffer that stays in the cache, as the file loop uses it; and the overwrite's
// fingerprint of such a block, with the processor's CRC-32C instruction and with the table.
// Run by hand: tumblet_bench [benchmark options]. Whole runs on files: compare_runs.sh.
#include "Fingerprint.h"
#include "InputFile.h"
#include "KeystreamCipher.h"
#include "XorKernel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr std::size_t kLargeSize = std::size_t{256} << 20;
constexpr std::size_t kBlockSize = InputFile::kBufferSize;
const KeyTriple kKey{123, 456, 789};

struct AlignedFree {
    void operator()(std::uint8_t* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<std::uint8_t, AlignedFree>;

Buffer MakeBuffer(std::size_t size, int fill) {
    Buffer buffer(static_cast<std::uint8_t*>(std::aligned_alloc(4096, size)));
    std::memset(buffer.get(), fill, size);
    return buffer;
}

void Memcpy(benchmark::State& state) {
    const Buffer in = MakeBuffer(kLargeSize, 0x5A);
    const Buffer out = MakeBuffer(kLargeSize, 0);
    for (auto _ : state) {
        std::memcpy(out.get(), in.get(), kLargeSize);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLargeSize));
}

// Runs body with kernel path selected; skipped where the processor lacks it.
template <typename Body> void WithPath(benchmark::State& state, Body body) {
    const auto path = static_cast<XorKernel::Path>(state.range(0));
    if (!XorKernel::Supported(path)) {
        state.SkipWithError("kernel not available on this processor");
        return;
    }
    const XorKernel::Path previous = XorKernel::Select(path);
    body();
    XorKernel::Select(previous);
}

void TransformOutOfPlace(benchmark::State& state) {
    const Buffer in = MakeBuffer(kLargeSize, 0x5A);
    const Buffer out = MakeBuffer(kLargeSize, 0);
    KeystreamCipher cipher(kKey);
    WithPath(state, [&] {
        for (auto _ : state) {
            cipher.TransformBlock(in.get(), out.get(), kLargeSize);
            benchmark::ClobberMemory();
        }
    });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kLargeSize));
}

void TransformInPlaceCached(benchmark::State& state) {
    const Buffer block = MakeBuffer(kBlockSize, 0x5A);
    KeystreamCipher cipher(kKey);
    WithPath(state, [&] {
        for (auto _ : state) {
            cipher.TransformBlock(block.get(), block.get(), kBlockSize);
            benchmark::ClobberMemory();
        }
    });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBlockSize));
}

// instruction: 1 the processor's CRC-32C instruction, 0 the table.
void FingerprintCached(benchmark::State& state) {
    const Buffer block = MakeBuffer(kBlockSize, 0x5A);
    const bool instruction = state.range(0) != 0;
    if (instruction && !Fingerprint::HasInstruction()) {
        state.SkipWithError("no CRC-32C instruction on this processor");
        return;
    }
    const bool previous = Fingerprint::UseInstruction(instruction);
    Fingerprint fingerprint;
    for (auto _ : state) {
        fingerprint.Add(block.get(), kBlockSize);
        benchmark::DoNotOptimize(fingerprint);
    }
    Fingerprint::UseInstruction(previous);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBlockSize));
}

void Paths(benchmark::internal::Benchmark* b) {
    b->ArgName("path");
    for (const XorKernel::Path path : {XorKernel::Path::Portable, XorKernel::Path::Sse2, XorKernel::Path::Avx2})
        b->Arg(static_cast<int>(path));
}

} // namespace

BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(TransformOutOfPlace)->Apply(Paths)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(TransformInPlaceCached)->Apply(Paths)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

BENCHMARK(FingerprintCached)->ArgName("instruction")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

BENCHMARK_MAIN();
