// Playback and search speed, each against a baseline measured in the same run:
//   BM_RawBlockRead        the data blocks of one recording read raw, one after another,
//                          through the same unbuffered file access
//   BM_Playback            one playback task polled without pause over that recording
//                          (frames rebuilt, handed out and freed), the polling thread
//                          reading the blocks itself; frames/s and MB/s
//   BM_PlaybackReaderThread the same with a separate thread reading the blocks, as the
//                          writer's reader thread does
//   BM_Playback16          16 playback tasks of the same recording polled in turn
//   BM_QueryLogsRaw        the disk manager's record and detail queries for one channel
//                          and one day on a disk whose three logs are full
//   BM_RecLogSearch        the record log search over the same disk, channel and day
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <atomic>
#include <thread>

#include "DiskLayout.h"
#include "HDDManager/HDDManager.h"
#include "HDDManager/HDDSpace.h"
#include "RecordInfoManager.h"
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

void BM_RawBlockRead(benchmark::State& state) {
    Recording& r = Rec();
    if (!r.ok) return state.SkipWithError("no recording");
    CRecordReadWrite file;
    if (!file.Open(rtest::kDisk, 0, kRecordReadMode)) return state.SkipWithError("open failed");
    plat::PageBuffer buf(kRecordBlockLen);
    file.ReadHead(buf.Data(), kRecordBlockLen);
    uint64_t bytes = 0;
    state.counters["blocks"] = r.blocks;
    for (auto _ : state) {
        for (uint32_t b = 0; b < r.blocks; ++b) {
            if (!file.ReadDataBlock(b, buf.Data(), kRecordBlockLen)) state.SkipWithError("read failed");
            benchmark::DoNotOptimize(buf.Data()[kRecordBlockLen - 1]);
            bytes += kBlockDataCapacity;
        }
    }
    file.Close();
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_RawBlockRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// Polls tasks in turn until all have ended; returns frames and bytes handed out.
void PlayAll(std::vector<std::unique_ptr<CReadStreamTask>>& tasks, uint64_t* frames, uint64_t* bytes) {
    std::vector<bool> done(tasks.size(), false);
    size_t left = tasks.size();
    while (left > 0) {
        for (size_t i = 0; i < tasks.size(); ++i) {
            if (done[i]) continue;
            void* p = nullptr;
            const int32_t n = tasks[i]->GetNextData(&p);
            if (n < 0) {
                done[i] = true;
                --left;
            } else if (n > 0) {
                ++*frames;
                *bytes += uint32_t(n);
            }
        }
    }
}

void Playback(benchmark::State& state, size_t nTasks, bool bReaderThread) {
    Recording& r = Rec();
    if (!r.ok) return state.SkipWithError("no recording");
    CReadBlockPool pool;
    uint64_t frames = 0, bytes = 0;
    // The writer's reader thread: reads blocks for the registered mergers while the
    // client polls.
    std::atomic<bool> stop{false};
    r.src.hasWriter = bReaderThread;  // without one the polling thread reads the blocks itself
    std::thread reader([&] {
        while (bReaderThread && !stop.load())
            if (r.src.ReadPass() == 0) std::this_thread::yield();
    });
    plat::test::ResetIoStats();
    for (auto _ : state) {
        std::vector<std::unique_ptr<CReadStreamTask>> tasks;
        for (size_t i = 0; i < nTasks; ++i) {
            tasks.emplace_back(new CReadStreamTask(&r.src, &pool, 1, 1, 0xFFFFFFFF, T0, T0 + kSeconds));
            if (!tasks.back()->Start()) return state.SkipWithError("start failed");
        }
        PlayAll(tasks, &frames, &bytes);
        for (auto& t : tasks) t->Stop();
    }
    stop.store(true);
    reader.join();
    if (frames != uint64_t(state.iterations()) * nTasks * r.frames) state.SkipWithError("frames missing");
    state.SetBytesProcessed(int64_t(bytes));
    const plat::test::IoStats io = plat::test::GetIoStats();
    state.counters["disk_reads_per_task"] = double(io.reads) / double(state.iterations() * nTasks);
    state.counters["frames_per_s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

void BM_Playback(benchmark::State& state) { Playback(state, 1, false); }
BENCHMARK(BM_Playback)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlaybackReaderThread(benchmark::State& state) { Playback(state, 1, true); }
BENCHMARK(BM_PlaybackReaderThread)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Playback16(benchmark::State& state) { Playback(state, 16, false); }
BENCHMARK(BM_Playback16)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    CHDDManager hdd;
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
