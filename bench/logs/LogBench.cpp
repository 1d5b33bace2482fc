// Loading a disk whose three logs are full, against reading the same bytes raw in the
// same run, with the memory the loaded index takes per item; and one channel's query at
// two log sizes.
//
//   logs_bench [--benchmark_filter=...]   (images are made in the temporary directory)
//
// The two loads run as interleaved repetitions (7 unless --benchmark_repetitions is
// given), each at three device speeds, and the run ends with the ratio of their medians
// per speed, in wall time and CPU time (CPU of every thread of the process).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Format/DiskLayout.h"
#include "HDDManager/RecordInfoManager/RecordInfoManager.h"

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

// Resident memory of the process (heap, arena blocks and everything else).
size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t total = 0, resident = 0;
    statm >> total >> resident;
    return resident * plat::PageSize();
}

// User and system CPU seconds of the whole process so far.
struct CpuTimes {
    double user = 0, sys = 0;
};
CpuTimes ProcessCpu() {
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return {ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6, ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6};
}

// Adds the user and system CPU milliseconds per iteration as counters.
class CpuSplit {
public:
    void Begin() { m_start = ProcessCpu(); }
    void End() {
        const CpuTimes t = ProcessCpu();
        m_user += t.user - m_start.user;
        m_sys += t.sys - m_start.sys;
        ++m_n;
    }
    void Report(benchmark::State& state) const {
        if (m_n == 0) return;
        state.counters["user_ms"] = m_user * 1e3 / m_n;
        state.counters["sys_ms"] = m_sys * 1e3 / m_n;
    }

private:
    CpuTimes m_start;
    double m_user = 0, m_sys = 0;
    int m_n = 0;
};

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

// The device the image stands for, as the benchmark's argument in MB/s: 0 reads the image
// as fast as it comes (from the page cache of whatever holds it, at memory speed); 2000
// and 5000 pace the reads as a disk of 2 or 5 GB/s would deliver them (see
// plat::test::SetReadRate).
void DeviceRates(benchmark::internal::Benchmark* b) {
    b->ArgName("device_MBps")->Arg(0)->Arg(2000)->Arg(5000);
}
class ReadRate {
public:
    explicit ReadRate(const benchmark::State& state) { plat::test::SetReadRate(uint64_t(state.range(0)) * 1000000); }
    ~ReadRate() { plat::test::SetReadRate(0); }
};

// Baseline: the bytes a load reads (the disk head, each log's head and flag bitmap, then
// every run of slot chunks), read the way the load reads them: through the same
// unbuffered file, the three logs at once, each in runs of kLogReadChunks chunks into a
// large-page buffer allocated for the load.
void BM_ReadFullLogsRaw(benchmark::State& state) {
    const std::string path = MakeImage(FullCount(), 3);
    ReadRate rate(state);
    const DiskHead h = ComputeDiskHead(512, kCapacity);
    LogHead lh{};
    ComputeLogHead(kLogItemSize, h.dwMainLogLen, 512, &lh);
    const size_t runLen = size_t(kLogReadChunks) * kLogChunkLen;
    std::vector<uint64_t> bytes(3, 0);
    CpuSplit cpu;
    for (auto _ : state) {
        cpu.Begin();
        auto f = plat::File::Open(path, plat::kModeRead | plat::kModeWrite | plat::kModeShareRead |
                                            plat::kModeShareWrite | plat::kModeOpenExisting | plat::kModeUnbuffered);
        plat::PageBuffer head(4096);
        f->ReadAt(kStartPos, head.Data(), 4096);
        auto readLog = [&](int log) {
            const uint64_t base = AreaBase(h, log);
            plat::PageBuffer lhBuf(512), flags(lh.dwFlagLen);
            f->ReadAt(base, lhBuf.Data(), 512);
            f->ReadAt(base + lh.dwFlagOffset, flags.Data(), lh.dwFlagLen);
            uint8_t* buf = static_cast<uint8_t*>(plat::AllocLargeBlock(runLen));
            const uint64_t slotBytes = uint64_t(lh.dwFlagWordNum) * 64 * kLogItemSize;
            for (uint64_t off = 0; off < slotBytes; off += runLen) {
                const size_t len = static_cast<size_t>(std::min<uint64_t>(runLen, slotBytes - off));
                f->ReadAt(base + lh.dwItemOffset + off, buf, len);
                benchmark::DoNotOptimize(buf[len - 1]);
                bytes[log] += len;
            }
            plat::FreeLargeBlock(buf, runLen);
        };
        std::thread sub(readLog, 1), detail(readLog, 2);
        readLog(0);
        sub.join();
        detail.join();
        cpu.End();
    }
    cpu.Report(state);
    state.SetBytesProcessed(static_cast<int64_t>(bytes[0] + bytes[1] + bytes[2]));
}
BENCHMARK(BM_ReadFullLogsRaw)->Apply(DeviceRates)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(4);

// The disk's addition: open, validate and load the three full logs into their indexes.
void BM_LoadFullLogs(benchmark::State& state) {
    const std::string path = MakeImage(FullCount(), 3);
    ReadRate rate(state);
    size_t residentPerItem = 0, indexBytes = 0, items = 0;
    CpuSplit cpu;
    for (auto _ : state) {
        const size_t before = ResidentBytes();
        CRecordInfoManager mgr;
        cpu.Begin();
        if (!mgr.InitialHDDInfo(path, kStartPos, 512)) {
            state.SkipWithError("load failed");
            break;
        }
        cpu.End();
        const size_t after = ResidentBytes();
        items = mgr.GetMainLog().ItemCount() + mgr.GetSubLog().ItemCount() + mgr.GetDetailLog().ItemCount();
        indexBytes = mgr.GetMainLog().MemoryBytes() + mgr.GetSubLog().MemoryBytes() + mgr.GetDetailLog().MemoryBytes();
        residentPerItem = std::max(residentPerItem, (after > before ? after - before : 0) / items);
        state.PauseTiming();
        mgr.Close();
        state.ResumeTiming();
    }
    cpu.Report(state);
    state.counters["items"] = static_cast<double>(items);
    state.counters["resident_B_per_item"] = static_cast<double>(residentPerItem);
    state.counters["index_B_per_item"] = items ? static_cast<double>(indexBytes) / items : 0;
}
BENCHMARK(BM_LoadFullLogs)->Apply(DeviceRates)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime()->Iterations(4);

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

// The console output, plus the medians of the two loads and their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
            const std::string name = r.run_name.function_name;
            if (name == "BM_ReadFullLogsRaw" || name == "BM_LoadFullLogs") {
                m_medians[{r.run_name.args, name}] = {r.GetAdjustedRealTime(), r.GetAdjustedCPUTime()};
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& kv : m_medians) {
            if (kv.first.second != "BM_LoadFullLogs") continue;
            auto raw = m_medians.find({kv.first.first, "BM_ReadFullLogsRaw"});
            if (raw == m_medians.end()) continue;
            const auto& load = kv.second;
            std::printf("%s: median load %.0f ms (CPU %.0f ms) / raw %.0f ms (CPU %.0f ms): %.2fx wall, %.2fx CPU\n",
                        kv.first.first.c_str(), load.first, load.second, raw->second.first, raw->second.second,
                        load.first / raw->second.first, load.second / raw->second.second);
        }
    }

private:
    // (arguments, benchmark) -> median wall and CPU ms
    std::map<std::pair<std::string, std::string>, std::pair<double, double>> m_medians;
};

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    bool repetitions = false;
    for (int i = 1; i < argc; ++i) repetitions |= std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0;
    std::string reps = "--benchmark_repetitions=7", interleave = "--benchmark_enable_random_interleaving=true";
    if (!repetitions) {
        args.push_back(reps.data());
        args.push_back(interleave.data());
    }
    int n = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(BenchDir(), ec);
    return 0;
}
