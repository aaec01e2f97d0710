// Fingerprint over the same bytes cut into blocks in any way, with and without the CRC instruction.

#include "Fingerprint.h"
#include "FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <memory>
#include <vector>

namespace {

Fingerprint OfWhole(const std::vector<std::uint8_t>& bytes) {
    Fingerprint whole;
    whole.Add(bytes.data(), bytes.size());
    return whole;
}

// The bytes block by block, each block in memory of its own size, so that reading past one is a
// report; an empty block is given as (nullptr, 0) or as a pointer into the bytes, as asked.
Fingerprint OfBlocks(const std::vector<std::uint8_t>& bytes, const std::vector<std::size_t>& blocks,
                     const std::vector<bool>& nullWhenEmpty) {
    Fingerprint fingerprint;
    std::size_t at = 0;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        if (blocks[b] == 0 && nullWhenEmpty[b]) {
            fingerprint.Add(nullptr, 0);
            continue;
        }
        const std::unique_ptr<std::uint8_t[]> block(new std::uint8_t[blocks[b]]);
        std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                  bytes.begin() + static_cast<std::ptrdiff_t>(at + blocks[b]), block.get());
        fingerprint.Add(block.get(), blocks[b]);
        at += blocks[b];
    }
    FUZZ_CHECK(at == bytes.size());
    return fingerprint;
}

} // namespace

// The input: from its end, the block sizes, whether an empty block is given as null, and a bit
// to flip; the bytes are the rest.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::vector<std::size_t> blocks;
    std::vector<bool> nullWhenEmpty;
    for (int i = input.ConsumeIntegralInRange(0, 16); i > 0; --i) {
        // Mostly short blocks: the words, lanes and groups of three words meet there.
        blocks.push_back(input.ConsumeBool() ? input.ConsumeIntegralInRange<std::size_t>(0, 30)
                                             : input.ConsumeIntegralInRange<std::size_t>(0, 400));
        nullWhenEmpty.push_back(input.ConsumeBool());
    }
    const std::size_t flip = input.ConsumeIntegral<std::size_t>();
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const std::vector<std::uint8_t> bytes(rest.begin(), rest.end());
    // The blocks cover the bytes: cut short where they run out, the rest in one more block.
    std::size_t covered = 0;
    for (std::size_t& block : blocks) {
        block = std::min(block, bytes.size() - covered);
        covered += block;
    }
    blocks.push_back(bytes.size() - covered);
    nullWhenEmpty.push_back(true);

    const bool before = Fingerprint::UseInstruction(true);
    const Fingerprint whole = OfWhole(bytes);
    FUZZ_CHECK(whole.Length() == bytes.size());
    FUZZ_CHECK(OfBlocks(bytes, blocks, nullWhenEmpty) == whole);
    Fingerprint::UseInstruction(false);
    FUZZ_CHECK(OfWhole(bytes) == whole);
    FUZZ_CHECK(OfBlocks(bytes, blocks, nullWhenEmpty) == whole);
    // A CRC tells apart any two streams that differ in one bit.
    if (!bytes.empty()) {
        std::vector<std::uint8_t> changed = bytes;
        changed[flip / 8 % changed.size()] ^= static_cast<std::uint8_t>(1u << (flip % 8));
        FUZZ_CHECK(OfWhole(changed) != whole);
        Fingerprint::UseInstruction(true);
        FUZZ_CHECK(OfBlocks(changed, blocks, nullWhenEmpty) != whole);
    }
    Fingerprint::UseInstruction(before);
    return 0;
}
