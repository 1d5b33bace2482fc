// Sustained recording through the stream intake and the writer, against raw unbuffered
// writes measured in the same run on the same file system:
//   BM_Record/C/M      C channels of M Mbit/s each (main streams, real 1080p H.264
//                      frames) for a fixed time, then a stop that writes everything;
//                      M = 0 feeds as fast as the store accepts (the limit)
//   BM_RawDirect/MiB   sequential 512 KiB O_DIRECT writes of that many MiB, synced
// Counters: MBps (accepted bytes over the whole run, stop included), disk_MBps (bytes
// the store wrote while it was fed, after a warm-up in which every channel fills its
// first block; comparable with BM_RawDirect), backlog_MB (accepted but not yet
// written when feeding ends: at least the channels' partly filled blocks), refused frames,
// CPU of the store's own threads per GB and in cores (process CPU time less the
// feeding thread's), the feeding thread's CPU in cores (it runs KELVAR_InputStream's
// copy and the pacing loop), peak RSS in MiB.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <time.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "FileRW/RecordSectionType.h"
#include "StoreManager/ChlRecordInfo.h"
#include "StoreManager/ChlRecordStatusManager.h"
#include "FrameSource.h"
#include "HDDManager/HDDManager.h"
#include "StoreManager/LogWriteManager.h"
#include "Platform/Platform.h"
#include "StoreManager/ReadWriteManager.h"
#include "RecordTestUtil.h"
#include "StoreManager/StatusNotifyManager.h"
#include "StoreManager/StoreDiskAccess.h"

namespace {

constexpr auto kRunTime = std::chrono::seconds(8);
// A channel's first block fills after about a second at 4 Mbit/s; nothing reaches the
// disk before, so the write rate is taken after this.
constexpr auto kWarmUp = std::chrono::seconds(2);

rectest::TestDisk& Disk() {
    static rectest::TestDisk disk;
    return disk;
}

double CpuSeconds(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double PeakRssMiB() {
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Real frames: one pass of the 1080p sample, each a stream frame record.
const std::vector<std::vector<uint8_t>>& Frames() {
    static std::vector<std::vector<uint8_t>> frames = [] {
        std::vector<std::vector<uint8_t>> v;
        kts::FrameSource src;
        kts::FrameSource::Options o;
        std::string err;
        if (!src.Open(kts::SamplePath("bench_1080p_h264.h264"), o, &err)) return v;
        std::vector<uint8_t> rec;
        while (src.Next(&rec)) v.push_back(rec);
        return v;
    }();
    return frames;
}

struct Store {
    CHDDManager hdd{CRecordSectionType::Types()};
    CHDDManagerDiskAccess disks{&hdd};
    CChlRecordInfo info;
    CStatusNotifyManager notify;
    CLogWriteManager log{&disks, &info};
    CReadWriteManager rw{&log, &disks, &notify, &info};
    CChlRecordStatusManager status{&notify, &info, &rw};
    explicit Store(uint32_t channels) {
        rw.SetRecordingQuery([this] { return status.GetRecordingChlCount() != 0; });
        _chl_record_info_ ci{nullptr, 0, 0, 0, 0};
        for (uint32_t c = 0; c < channels; ++c) info.AddChl(uint16_t(c), ci);
    }
    ~Store() {
        rw.Stop();
        rw.Quit();
        hdd.Quit();
    }
};

void BM_Record(benchmark::State& state) {
    const uint32_t channels = uint32_t(state.range(0));
    const double mbps = double(state.range(1));
    const auto& frames = Frames();
    if (!Disk().Ok() || frames.empty()) {
        state.SkipWithError("no image or no sample frames");
        return;
    }
    for (auto _ : state) {
        Store s(channels);
        if (!s.rw.AddHDD(rectest::TestDisk::kHDDIndex)) {
            state.SkipWithError("disk not taken");
            break;
        }
        for (uint32_t c = 0; c < channels; ++c) s.rw.OpenStream(uint16_t(c), 0, 1);
        s.rw.Start();
        std::vector<std::vector<uint8_t>> local = frames;  // times are patched in place
        std::vector<size_t> next(channels, 0);
        uint64_t accepted = 0, refused = 0, fed = 0;
        const double bytesPerSec = channels * mbps * 1e6 / 8;
        const uint64_t written0 = plat::test::GetIoStats().bytesWritten;
        uint64_t writtenWarm = 0;
        bool warm = false;
        double feedSecs = 0;
        uint64_t writtenFeed = 0, writtenAll = 0;
        const double proc0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double feed0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const auto t0 = std::chrono::steady_clock::now();
        uint32_t c = 0;
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            if (!warm && now - t0 >= kWarmUp) {
                warm = true;
                writtenWarm = plat::test::GetIoStats().bytesWritten;
            }
            if (now - t0 >= kRunTime) {
                feedSecs = std::chrono::duration<double>(now - t0 - kWarmUp).count();
                writtenAll = plat::test::GetIoStats().bytesWritten;
                writtenFeed = writtenAll - writtenWarm;
                break;
            }
            if (mbps > 0) {
                const double due = std::chrono::duration<double>(now - t0).count() * bytesPerSec;
                if (double(fed) >= due) {
                    std::this_thread::sleep_for(std::chrono::microseconds(500));
                    continue;
                }
            }
            auto& f = local[next[c]];
            const uint32_t t = plat::Now();
            std::memcpy(f.data() + 4, &t, 4);
            fed += f.size();
            if (s.rw.InputStream(uint16_t(c), 0, f.data(), int32_t(f.size())) == 0) {
                accepted += f.size();
                next[c] = (next[c] + 1) % local.size();
            } else {
                ++refused;
                next[c] = 0;  // start again with the stream head
            }
            c = (c + 1) % channels;
        }
        // A normal stop: every accepted frame is written before the streams go.
        for (uint32_t k = 0; k < channels; ++k) s.rw.CloseStream(uint16_t(k), 0);
        s.rw.Stop();
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const double feedCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - feed0;
        const double cpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - proc0 - feedCpu;
        state.SetIterationTime(secs);
        state.counters["MBps"] = double(accepted) / secs / 1e6;
        state.counters["disk_MBps"] = double(writtenFeed) / feedSecs / 1e6;  // while feeding, after the warm-up
        state.counters["backlog_MB"] = (double(accepted) - double(writtenAll - written0)) / 1e6;
        state.counters["refused"] = double(refused);
        state.counters["cpu_s_per_GB"] = accepted ? cpu / (double(accepted) / 1e9) : 0;
        state.counters["cpu_cores"] = cpu / secs;
        state.counters["feeder_cores"] = feedCpu / secs;
        state.counters["peak_rss_MiB"] = PeakRssMiB();
    }
}

void BM_RawDirect(benchmark::State& state) {
    const uint64_t mib = uint64_t(state.range(0));
    const std::string path = (std::filesystem::path(Disk().Path()).parent_path() / "raw.img").string();
    const uint32_t block = 512 * 1024;
    const uint64_t n = mib * 2;
    if (!Disk().Ok() || !plat::CreateSparseFile(path, n * block)) {
        state.SkipWithError("no scratch file");
        return;
    }
    plat::PageBuffer buf(block);
    std::memset(buf.Data(), 0x5A, block);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto f = plat::File::Open(path, plat::kModeRead | plat::kModeWrite | plat::kModeOpenExisting |
                                            plat::kModeUnbuffered);
        if (!f) {
            state.SkipWithError("open failed");
            break;
        }
        for (uint64_t i = 0; i < n; ++i)
            if (!f->WriteAt(i * block, buf.Data(), block)) state.SkipWithError("write failed");
        f->Flush();
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(secs);
        state.counters["MBps"] = double(n * block) / secs / 1e6;
    }
    plat::RemoveFile(path);
}

}  // namespace

// Rounds of raw writes interleaved with the store's runs: the file system is shared,
// so each store run is compared with the baselines next to it (take medians over the
// rounds). A raw run first warms the file system up.
int main(int argc, char** argv) {
    const int rounds = std::getenv("PIPELINE_BENCH_ROUNDS") ? std::atoi(std::getenv("PIPELINE_BENCH_ROUNDS")) : 3;
    auto raw = [] {
        benchmark::RegisterBenchmark("BM_RawDirect", BM_RawDirect)
            ->Arg(1024)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
    };
    auto rec = [](int64_t c, int64_t m) {
        benchmark::RegisterBenchmark("BM_Record", BM_Record)
            ->Args({c, m})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
    };
    raw();
    for (int r = 0; r < rounds; ++r) {
        rec(512, 4);
        raw();
        rec(64, 0);
        raw();
        rec(512, 0);
        raw();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
