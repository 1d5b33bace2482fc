// Loading a disk whose three logs are full, against reading the same bytes raw, with the
// heap the loaded index takes per item; and one channel's query at two log sizes.
//
//   logs_bench [--benchmark_filter=...]   (images are made in the temporary directory)
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DiskLayout.h"
#include "RecordInfoManager.h"

using namespace kelvar;

namespace {

constexpr uint64_t kCapacity = 16ull << 30;
constexpr uint16_t kChannels = 16;

std::filesystem::path BenchDir() {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kelvar-logs-bench-" + std::to_string(plat::CurrentThreadId()));
    std::filesystem::create_directories(dir);
    return dir;
}

size_t HeapInUse() {
    const struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;  // small chunks and mmapped blocks
}

uint64_t AreaBase(const DiskHead& h, int log) {
    return kStartPos + (log == 0 ? h.ullMainLogOffset : log == 1 ? h.ullSubLogOffset : h.ullDetailLogOffset);
}

// An image whose logs hold `items` items each (in the first slots), written as a
// recorder fills them: channels in turn, times rising, 60-second spans.
std::string MakeImage(uint32_t items, int logs) {
    const std::string path = (BenchDir() / ("disk-" + std::to_string(items) + "-" + std::to_string(logs) + ".img")).string();
    if (std::filesystem::exists(path)) return path;
    plat::CreateSparseFile(path, kCapacity);
    auto f = plat::File::Open(path, plat::kModeRead | plat::kModeWrite | plat::kModeOpenExisting);
    const DiskHead h = ComputeDiskHead(512, kCapacity);
    f->WriteAt(kStartPos, &h, sizeof(h));
    for (uint32_t i = 0; i < h.dwFileSectionNum; ++i) {
        FileSectionEntry e{};
        e.dwIndex = i;
        f->WriteAt(kStartPos + h.ullFileSectionTableOffset + i * 32ull, &e, sizeof(e));
    }
    LogHead lh{};
    ComputeLogHead(kLogItemSize, h.dwMainLogLen, 512, &lh);
    std::vector<uint8_t> chunk(kLogChunkLen);
    for (int log = 0; log < logs; ++log) {
        const uint64_t base = AreaBase(h, log);
        f->WriteAt(base, &lh, sizeof(lh));
        std::vector<uint64_t> flags(lh.dwFlagWordNum, 0);
        for (uint32_t s = 0; s < items; ++s) flags[s / 64] |= 1ull << (s % 64);
        f->WriteAt(base + lh.dwFlagOffset, flags.data(), flags.size() * 8);
        const uint32_t perChunk = kLogChunkLen / kLogItemSize;
        for (uint32_t first = 0; first < items; first += perChunk) {
            std::memset(chunk.data(), 0, chunk.size());
            const uint32_t n = std::min(perChunk, items - first);
            for (uint32_t k = 0; k < n; ++k) {
                const uint32_t s = first + k;
                const uint32_t start = 1700000000u + (s / kChannels) * 60;
                _record_log_item_ it{static_cast<uint16_t>(s % kChannels), 0, log == 2 ? (1u << (s / kChannels % 4)) : s % h.dwFileSectionNum,
                                     start, start + 60};
                std::memcpy(&chunk[size_t(k) * kLogItemSize], &it, sizeof(it));
            }
            f->WriteAt(base + lh.dwItemOffset + uint64_t(first) * kLogItemSize, chunk.data(), size_t(n) * kLogItemSize);
        }
    }
    f->Flush();
    return path;
}

uint32_t FullCount() {
    LogHead lh{};
    ComputeLogHead(kLogItemSize, ComputeDiskHead(512, kCapacity).dwMainLogLen, 512, &lh);
    return lh.dwFlagWordNum * 64;  // 2,064,320
}

// Baseline: the bytes a load reads (log heads, flag bitmaps, every slot chunk), read raw
// in the same 1 MiB steps through the same unbuffered file.
void BM_ReadFullLogsRaw(benchmark::State& state) {
    const std::string path = MakeImage(FullCount(), 3);
    const DiskHead h = ComputeDiskHead(512, kCapacity);
    LogHead lh{};
    ComputeLogHead(kLogItemSize, h.dwMainLogLen, 512, &lh);
    plat::PageBuffer buf(kLogChunkLen);
    uint64_t bytes = 0;
    for (auto _ : state) {
        auto f = plat::File::Open(path, plat::kModeRead | plat::kModeWrite | plat::kModeShareRead |
                                            plat::kModeShareWrite | plat::kModeOpenExisting | plat::kModeUnbuffered);
        f->ReadAt(kStartPos, buf.Data(), 4096);
        for (int log = 0; log < 3; ++log) {
            const uint64_t base = AreaBase(h, log);
            f->ReadAt(base, buf.Data(), 512);
            f->ReadAt(base + lh.dwFlagOffset, buf.Data(), lh.dwFlagLen);
            const uint64_t slotBytes = uint64_t(lh.dwFlagWordNum) * 64 * kLogItemSize;
            for (uint64_t off = 0; off < slotBytes; off += kLogChunkLen) {
                const size_t len = static_cast<size_t>(std::min<uint64_t>(kLogChunkLen, slotBytes - off));
                f->ReadAt(base + lh.dwItemOffset + off, buf.Data(), len);
                benchmark::DoNotOptimize(buf.Data()[len - 1]);
                bytes += len;
            }
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_ReadFullLogsRaw)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(2.0);

// The disk's addition: open, validate and load the three full logs into their indexes.
void BM_LoadFullLogs(benchmark::State& state) {
    const std::string path = MakeImage(FullCount(), 3);
    size_t heapPerItem = 0, indexBytes = 0, items = 0;
    for (auto _ : state) {
        const size_t before = HeapInUse();
        CRecordInfoManager mgr;
        if (!mgr.InitialHDDInfo(path, kStartPos, 512)) {
            state.SkipWithError("load failed");
            break;
        }
        const size_t after = HeapInUse();
        items = mgr.GetMainLog().ItemCount() + mgr.GetSubLog().ItemCount() + mgr.GetDetailLog().ItemCount();
        indexBytes = mgr.GetMainLog().MemoryBytes() + mgr.GetSubLog().MemoryBytes() + mgr.GetDetailLog().MemoryBytes();
        heapPerItem = (after - before) / items;
        state.PauseTiming();
        mgr.Close();
        state.ResumeTiming();
    }
    state.counters["items"] = static_cast<double>(items);
    state.counters["heap_B_per_item"] = static_cast<double>(heapPerItem);
    state.counters["index_B_per_item"] = items ? static_cast<double>(indexBytes) / items : 0;
}
BENCHMARK(BM_LoadFullLogs)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->MinTime(2.0);

// One channel's query returning `returned` records from a log of `logItems` items
// (16 channels): the cost follows log n plus what is returned.
void BM_QueryChannel(benchmark::State& state) {
    const uint32_t logItems = static_cast<uint32_t>(state.range(0));
    const uint32_t returned = static_cast<uint32_t>(state.range(1));
    static std::map<uint32_t, std::unique_ptr<CRecordInfoManager>> loaded;
    auto& mgr = loaded[logItems];
    if (!mgr) {
        mgr = std::make_unique<CRecordInfoManager>();
        if (!mgr->InitialHDDInfo(MakeImage(logItems, 1), kStartPos, 512)) {
            state.SkipWithError("load failed");
            return;
        }
    }
    const uint32_t perChannel = logItems / kChannels;
    const uint32_t begin = 1700000000u + (perChannel / 2) * 60 + 30;
    const uint32_t end = begin + (returned - 1) * 60;
    std::vector<_record_log_item_> out;
    out.reserve(returned + 2);
    for (auto _ : state) {
        out.clear();
        mgr->GetMainLog().QueryRecordLog(5, begin, end, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["returned"] = static_cast<double>(out.size());
}
BENCHMARK(BM_QueryChannel)
    ->Args({64 * 1024, 1})
    ->Args({2064320, 1})
    ->Args({64 * 1024, 1000})
    ->Args({2064320, 1000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(BenchDir(), ec);
    return 0;
}
