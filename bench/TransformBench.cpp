// Throughput of the runs against the system's own copy, and of the bulk transform against memcpy.
// Run by hand: tumblet_bench [benchmark options]; the 1 GiB files go in $TUMBLET_BENCH_DIR
// (default: the current directory) and are deleted at the end.
#include "KeystreamCipher.h"
#include "TransformFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kFileSize = std::size_t{1} << 30;
constexpr std::size_t kBufferSize = std::size_t{256} << 20;
const KeyTriple kKey{123, 456, 789};

std::filesystem::path folder;
std::string source;
std::string target;

void MakeSourceFile() {
    std::vector<char> block(1 << 20);
    std::mt19937 engine(1);
    for (auto& c : block)
        c = static_cast<char>(engine());
    const int fd = ::open(source.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    for (std::size_t done = 0; done < kFileSize; done += block.size())
        if (::write(fd, block.data(), block.size()) != static_cast<ssize_t>(block.size()))
            std::abort();
    ::close(fd);
}

class BenchUi : public RunInterface {
public:
    std::optional<std::string> AskNewFileName() override { return target; }
    DialogButton ShowErrorDialog(const std::string& message, DialogButtons, const std::string&) override {
        std::fprintf(stderr, "run failed: %s\n", message.c_str());
        std::abort();
    }
    void ShowDoneNotice() override {}
    std::string OpenDialogFileName() const override { return source; }
};

// Every timed copy starts alike: no old target to free and no dirty pages of the previous
// iteration still being written back, which would otherwise make the timings swing by 50 %.
void StartClean(benchmark::State& state) {
    state.PauseTiming();
    ::unlink(target.c_str());
    ::sync();
    state.ResumeTiming();
}

void SetFileBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void CatCopy(benchmark::State& state) {
    const std::string command = "cat '" + source + "' > '" + target + "'";
    for (auto _ : state) {
        StartClean(state);
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("cat failed");
    }
    SetFileBytes(state);
}

// The yardstick for the overwrite run, which puts its scratch file on the disk before it empties the file.
void CatCopyThenFsync(benchmark::State& state) {
    const std::string command = "cat '" + source + "' > '" + target + "'";
    for (auto _ : state) {
        StartClean(state);
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("cat failed");
        const int fd = ::open(target.c_str(), O_WRONLY);
        ::fsync(fd);
        ::close(fd);
    }
    SetFileBytes(state);
}

void CopyRun(benchmark::State& state) {
    BenchUi ui;
    for (auto _ : state) {
        StartClean(state);
        TransformFile(source, kKey, TransformMode::CopyToNewFile, ui);
    }
    SetFileBytes(state);
}

// Each run locks the file and the next one unlocks it; the work is the same.
void OverwriteRun(benchmark::State& state) {
    BenchUi ui;
    for (auto _ : state) {
        StartClean(state);
        TransformFile(source, kKey, TransformMode::OverwriteFile, ui);
    }
    SetFileBytes(state);
}

struct Buffers {
    std::unique_ptr<std::uint8_t[]> in{new std::uint8_t[kBufferSize]};
    std::unique_ptr<std::uint8_t[]> out{new std::uint8_t[kBufferSize]};
    Buffers() {
        std::memset(in.get(), 0x5A, kBufferSize);
        std::memset(out.get(), 0, kBufferSize);
    }
};

void Memcpy(benchmark::State& state) {
    Buffers b;
    for (auto _ : state) {
        std::memcpy(b.out.get(), b.in.get(), kBufferSize);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}

void TransformBlock(benchmark::State& state) {
    Buffers b;
    KeystreamCipher cipher(kKey);
    for (auto _ : state) {
        cipher.TransformBlock(b.in.get(), b.out.get(), kBufferSize);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kBufferSize));
}

} // namespace

BENCHMARK(CatCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);
BENCHMARK(CopyRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);
BENCHMARK(CatCopyThenFsync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(OverwriteRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);
BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(TransformBlock)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

int main(int argc, char** argv) {
    const char* dir = std::getenv("TUMBLET_BENCH_DIR");
    folder = std::filesystem::absolute(dir != nullptr ? dir : ".") / "tumblet-bench";
    std::filesystem::create_directories(folder);
    source = (folder / "source.bin").string();
    target = (folder / "target.bin").string();
    // The overwrite run's scratch file goes beside the files.
    std::filesystem::current_path(folder);
    MakeSourceFile();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::filesystem::current_path(folder.parent_path());
    std::filesystem::remove_all(folder);
    return 0;
}
