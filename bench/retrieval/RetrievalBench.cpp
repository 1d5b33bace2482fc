// Playback and search speed, each against a baseline measured in the same run.
//
//   BM_PlaybackVsRaw/<tasks>/<reader>  every iteration runs two passes over the same
//       recording, in alternating order: the raw pass reads its data blocks one after
//       another through the same unbuffered (O_DIRECT) record file access the store
//       uses, once per task; the store pass plays it through that many playback tasks
//       polled in turn without pause, to the end (frames rebuilt, handed out and
//       freed; search, file open and index reads included). reader 0: the polling
//       thread reads the blocks itself (a disk without a writer, as in the viewer);
//       reader 1: a separate thread reads them as the writer's reader thread does (one
//       block per merger and pass, an 8 ms idle wait ended by the mergers' wake-ups).
//       One untimed warm-up pass of each comes first. A third pass per iteration reads
//       raw again but in turn into as many buffers as the tasks' share of the read
//       block pool (raw_pool_MBps): on some machines (virtual ones in particular) an
//       unbuffered read costs more when its buffer was not used just before, and the
//       store cannot read every block into the same buffer (pool_ratio: store speed /
//       that speed, per iteration). The raw passes read into memory mapped as the
//       pool maps its blocks (one mapping of 2 MiB or more, huge pages where there
//       are). Reported as medians over the iterations: raw_MBps and store_MBps (frame
//       bytes of the recording per second),
//       ratio (store speed / raw speed, per iteration), and process CPU milliseconds
//       per pass (raw_cpu_ms, store_cpu_ms), and what the store reads beyond the data
//       blocks per task and pass (store_extra_read_KB: heads and indexes). The
//       benchmark's own time is the store pass.
//   BM_QueryLogsRaw        the disk manager's record and detail queries for one channel
//                          and one day on a disk whose three logs are full
//   BM_RecLogSearch        the record log search over the same disk, channel and day
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "StoreManager/StoreRetrievalSource.h"
#include "FileRW/RecordSectionType.h"
#include "Format/DiskLayout.h"
#include "HDDManager/HDDManager.h"
#include "HDDManager/HDDSpace.h"
#include "HDDManager/RecordInfoManager/RecordInfoManager.h"
#include "RetrievalTestUtil.h"
#include "Tamsel.h"
#include "TaskManager/ReadStreamTask.h"
#include "TaskManager/SearchRecLogTask.h"

using namespace kelvar;
using rectest::Kind;

namespace {

constexpr uint32_t T0 = 1700006400;
constexpr uint32_t kSeconds = 60;  // 25 frames of 40 KiB per second: about 60 MiB

struct Recording {
    rectest::TestDisk disk;
    rtest::FakeSource src;
    uint64_t frameBytes = 0;
    uint32_t frames = 0;
    uint32_t blocks = 0;
    bool ok = false;
    Recording() {
        if (!disk.Ok()) return;
        rtest::RecordFileBuilder b(0);
        if (!b.Ok()) return;
        for (uint32_t s = 0; s < kSeconds; ++s)
            for (uint32_t i = 0; i < 25; ++i) {
                const auto f = rtest::Frame(i == 0 ? Kind::H264Head : Kind::Video, 40960 + i * 13, T0 + s, i * 40000);
                if (!b.Add(1, f)) return;
                frameBytes += f.size();
                ++frames;
            }
        b.Close();
        blocks = disk.ReadRecordHead(0).usUsedDataBlockNum;
        src.files.push_back({1, 1, 0, T0, T0 + kSeconds});
        src.AddRecord(1, T0, T0 + kSeconds);
        src.AddDetail(1, 1, T0, T0 + kSeconds);
        ok = true;
    }
};

Recording& Rec() {
    static Recording r;
    return r;
}

struct Pass {
    double wall = 0;  // seconds
    double cpu = 0;   // process CPU seconds, all threads
    bool ok = false;
};

double WallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
double CpuNow() { return double(std::clock()) / CLOCKS_PER_SEC; }

// The recording's data blocks read raw, once per task, in the order the tasks need
// them, into one buffer (nBuffers 1) or in turn into as many buffers as the tasks'
// share of the read block pool (3 each). The buffers lie in one mapping of at least
// 2 MiB, in huge pages where the system has them, as the pool's blocks do.
Pass RawPass(Recording& r, size_t nTasks, size_t nBuffers = 1) {
    Pass p;
    const size_t regionLen = std::max<size_t>(nBuffers, 4) * kRecordBlockLen;
    std::unique_ptr<uint8_t, std::function<void(uint8_t*)>> region(
        static_cast<uint8_t*>(plat::AllocLargeBlock(regionLen)),
        [regionLen](uint8_t* b) { plat::FreeLargeBlock(b, regionLen); });
    if (!region) return p;
    const double w0 = WallNow(), c0 = CpuNow();
    CRecordReadWrite file;
    if (!file.Open(OpenRegisteredSection(rtest::kDisk, 0, false)) || !file.ReadHead(region.get(), kRecordBlockLen))
        return p;
    p.ok = true;
    size_t k = 0;
    for (uint32_t b = 0; b < r.blocks; ++b)
        for (size_t t = 0; t < nTasks; ++t) {
            uint8_t* buf = region.get() + (k++ % nBuffers) * kRecordBlockLen;
            if (!file.ReadDataBlock(b, buf, kRecordBlockLen)) p.ok = false;
            benchmark::DoNotOptimize(buf[kRecordBlockLen - 1]);
        }
    file.Close();
    p.wall = WallNow() - w0;
    p.cpu = CpuNow() - c0;
    return p;
}

// The recording played through nTasks playback tasks polled in turn until all end.
Pass StorePass(Recording& r, CReadBlockPool& pool, size_t nTasks) {
    Pass p;
    const double w0 = WallNow(), c0 = CpuNow();
    std::vector<std::unique_ptr<CReadStreamTask>> tasks;
    for (size_t i = 0; i < nTasks; ++i) {
        tasks.emplace_back(new CReadStreamTask(&r.src, &pool, 1, 1, 0xFFFFFFFF, T0, T0 + kSeconds));
        if (!tasks.back()->Start()) return p;
    }
    uint64_t frames = 0, bytes = 0;
    std::vector<bool> done(tasks.size(), false);
    size_t left = tasks.size();
    while (left > 0) {
        for (size_t i = 0; i < tasks.size(); ++i) {
            if (done[i]) continue;
            void* d = nullptr;
            const int32_t n = tasks[i]->GetNextData(&d);
            if (n < 0) {
                done[i] = true;
                --left;
            } else if (n > 0) {
                ++frames;
                bytes += uint32_t(n);
            }
        }
    }
    for (auto& t : tasks) t->Stop();
    p.wall = WallNow() - w0;
    p.cpu = CpuNow() - c0;
    p.ok = frames == nTasks * r.frames && bytes == nTasks * r.frameBytes;
    return p;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void BM_PlaybackVsRaw(benchmark::State& state) {
    Recording& r = Rec();
    if (!r.ok) return state.SkipWithError("no recording");
    const size_t nTasks = size_t(state.range(0));
    const bool bReaderThread = state.range(1) != 0;
    CReadBlockPool pool;
    r.src.hasWriter = bReaderThread;  // without one the polling thread reads the blocks itself
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (bReaderThread && !stop.load())
            if (r.src.WriterReadPass() == 0) r.src.wake.Wait(8);
    });
    std::vector<double> rawMBps, storeMBps, ratio, rawCpu, storeCpu, rawPoolMBps, poolRatio;
    const size_t nPoolBuffers = nTasks * READ_STREAM_BLOCK_NUM;
    const double mb = double(r.frameBytes) * double(nTasks) / 1e6;
    bool ok = RawPass(r, nTasks).ok && StorePass(r, pool, nTasks).ok;  // warm-up
    plat::test::ResetIoStats();
    bool rawFirst = true;
    for (auto _ : state) {
        Pass raw, store;
        if (rawFirst) {
            raw = RawPass(r, nTasks);
            store = StorePass(r, pool, nTasks);
        } else {
            store = StorePass(r, pool, nTasks);
            raw = RawPass(r, nTasks);
        }
        rawFirst = !rawFirst;
        const Pass rawPool = RawPass(r, nTasks, nPoolBuffers);
        ok = ok && raw.ok && store.ok && rawPool.ok;
        rawPoolMBps.push_back(mb / rawPool.wall);
        poolRatio.push_back(rawPool.wall / store.wall);
        state.SetIterationTime(store.wall);
        rawMBps.push_back(mb / raw.wall);
        storeMBps.push_back(mb / store.wall);
        ratio.push_back(raw.wall / store.wall);
        rawCpu.push_back(raw.cpu * 1e3);
        storeCpu.push_back(store.cpu * 1e3);
    }
    stop.store(true);
    r.src.wake.Set();
    reader.join();
    if (!ok) return state.SkipWithError("a pass failed or frames are missing");
    const plat::test::IoStats io = plat::test::GetIoStats();
    state.counters["raw_MBps"] = Median(rawMBps);
    state.counters["store_MBps"] = Median(storeMBps);
    state.counters["ratio"] = Median(ratio);
    state.counters["raw_pool_MBps"] = Median(rawPoolMBps);
    state.counters["pool_ratio"] = Median(poolRatio);
    state.counters["raw_cpu_ms"] = Median(rawCpu);
    state.counters["store_cpu_ms"] = Median(storeCpu);
    // What the store reads beyond the data blocks (heads and indexes), per task and pass.
    const double rawBytes = (1.0 + double(r.blocks) * double(nTasks)) * kRecordBlockLen;
    const double storeBytes = double(io.bytesRead) / double(state.iterations()) - 2 * rawBytes;  // two raw passes
    state.counters["store_extra_read_KB"] =
        (storeBytes / double(nTasks) - double(r.blocks) * kRecordBlockLen) / 1024.0;
    state.SetBytesProcessed(int64_t(double(state.iterations()) * mb * 1e6));
}
BENCHMARK(BM_PlaybackVsRaw)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();
BENCHMARK(BM_PlaybackVsRaw)
    ->Args({16, 0})
    ->Args({16, 1})
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// ---------------------------------------------------------------- a disk with full logs
constexpr uint64_t kLogDiskCapacity = 16ull << 30;
constexpr uint16_t kLogDisk = 21;
constexpr uint16_t kChannels = 16;

uint64_t AreaBase(const DiskHead& h, int log) {
    return kStartPos + (log == 0 ? h.ullMainLogOffset : log == 1 ? h.ullSubLogOffset : h.ullDetailLogOffset);
}

// Every slot of the three logs used, as a recorder fills them: channels in turn, times
// rising, 60-second spans (main and sub spans, detail spans of four record types).
struct FullLogDisk {
    std::string dir, path;
    CHDDManager hdd{CRecordSectionType::Types()};
    uint32_t items = 0;
    bool ok = false;
    FullLogDisk() {
        dir = (std::filesystem::temp_directory_path() / ("retrieval-bench-" + std::to_string(plat::CurrentThreadId()))).string();
        std::filesystem::create_directories(dir);
        path = dir + "/full.img";
        plat::CreateSparseFile(path, kLogDiskCapacity);
        auto f = plat::File::Open(path, plat::kModeRead | plat::kModeWrite | plat::kModeOpenExisting);
        if (!f) return;
        const DiskHead h = ComputeDiskHead(512, kLogDiskCapacity);
        f->WriteAt(kStartPos, &h, sizeof(h));
        for (uint32_t i = 0; i < h.dwFileSectionNum; ++i) {
            FileSectionEntry e{};
            e.dwIndex = i;
            f->WriteAt(kStartPos + h.ullFileSectionTableOffset + i * 32ull, &e, sizeof(e));
        }
        LogHead lh{};
        ComputeLogHead(kLogItemSize, h.dwMainLogLen, 512, &lh);
        items = lh.dwFlagWordNum * 64;
        std::vector<uint8_t> chunk(kLogChunkLen);
        for (int log = 0; log < 3; ++log) {
            const uint64_t base = AreaBase(h, log);
            f->WriteAt(base, &lh, sizeof(lh));
            std::vector<uint64_t> flags(lh.dwFlagWordNum, ~0ull);
            f->WriteAt(base + lh.dwFlagOffset, flags.data(), flags.size() * 8);
            const uint32_t perChunk = kLogChunkLen / kLogItemSize;
            for (uint32_t first = 0; first < items; first += perChunk) {
                std::memset(chunk.data(), 0, chunk.size());
                const uint32_t n = std::min(perChunk, items - first);
                for (uint32_t k = 0; k < n; ++k) {
                    const uint32_t s = first + k;
                    const uint32_t start = T0 + (s / kChannels) * 60;
                    _record_log_item_ it{uint16_t(s % kChannels), 0,
                                         log == 2 ? (1u << (s / kChannels % 4)) : s % h.dwFileSectionNum, start,
                                         start + 60};
                    std::memcpy(&chunk[size_t(k) * kLogItemSize], &it, sizeof(it));
                }
                f->WriteAt(base + lh.dwItemOffset + uint64_t(first) * kLogItemSize, chunk.data(),
                           size_t(n) * kLogItemSize);
            }
        }
        f->Flush();
        f.reset();
        plat::FileIdentity id;
        plat::IdentifyPath(path, &id);
        CHDDSpace::GetInstance().AddHDD(kLogDisk, path.c_str(), 512, kStartPos, kLogDiskCapacity, id);
        ok = hdd.AddHDD(kLogDisk, true) != 0;
    }
    ~FullLogDisk() {
        hdd.Quit();
        CHDDSpace::GetInstance().RemoveHDD(kLogDisk);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

FullLogDisk& Logs() {
    static FullLogDisk d;
    return d;
}

// One day of channel 5, in the middle of what the logs hold.
constexpr uint32_t kDayStart = T0 + 30 * 86400;

void BM_QueryLogsRaw(benchmark::State& state) {
    FullLogDisk& d = Logs();
    if (!d.ok) return state.SkipWithError("no disk");
    size_t n = 0;
    for (auto _ : state) {
        std::vector<_record_log_item_> rec;
        std::vector<_detail_log_item_> det;
        d.hdd.QueryMainRecordLog(5, kDayStart, kDayStart + 86399, rec);
        d.hdd.QueryDetailLog(5, kDayStart, kDayStart + 86399, 0xFFFFFFFF, det);
        n = rec.size() + det.size();
        benchmark::DoNotOptimize(n);
    }
    state.counters["log_items"] = double(n);
    state.counters["full_log_slots"] = double(d.items);
}
BENCHMARK(BM_QueryLogsRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RecLogSearch(benchmark::State& state) {
    FullLogDisk& d = Logs();
    if (!d.ok) return state.SkipWithError("no disk");
    CStoreRetrievalSource src(&d.hdd, nullptr);
    size_t n = 0;
    for (auto _ : state) {
        const uint16_t chl = 5;
        CSearchRecLogTask t(&src, &chl, 1, 1, 0xFFFFFFFF, kDayStart, kDayStart + 86399, 0, -1);
        if (!t.Start()) return state.SkipWithError("nothing found");
        n = t.GetItems().size();
        void* p = nullptr;
        while (t.GetNextData(&p) > 0) {
        }
        t.Stop();
    }
    state.counters["result_items"] = double(n);
}
BENCHMARK(BM_RecLogSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
