// Sustained recording through the stream intake and the writer, against raw unbuffered
// writes and a plain memcpy measured in the same run:
//   BM_Record/C/M/H    C channels of M Mbit/s each (main streams, real 1080p H.264
//                      frames) for a fixed time, then a stop that writes everything;
//                      M = 0 feeds as fast as the store accepts (the limit); H = 0 passes
//                      frames as bytes, H = 1 as buffer handles (each frame written into a
//                      fresh buffer first, as a producer would, and released after the call)
//   BM_RawDirect/MiB   sequential 512 KiB O_DIRECT writes of that many MiB, synced
// The default set is the scale series, paced in real time: 1, 64 and 512 channels at
// 4 Mbit/s and 1024 at 2 Mbit/s, bytes and handles, in rounds. Options (environment):
//   PIPELINE_BENCH_SECONDS  feeding time of a run, warm-up included (default 10)
//   PIPELINE_BENCH_ROUNDS   rounds of the series (default 3; take medians over them)
//   PIPELINE_BENCH_FULL=1   add the full-speed runs (64 and 512 channels) and the raw writes
// Counters: MBps (accepted bytes over the whole run, stop included), disk_MBps (bytes
// the store wrote while it was fed, after a warm-up in which every channel fills its
// first block; comparable with BM_RawDirect), backlog_MB and backlog_frames (accepted but
// not yet written when feeding ends; the bytes include the channels' partly filled
// blocks, the frames are those still queued for the writer), refused frames, CPU of the
// store's own threads per GB and in cores (process CPU time less the feeding thread's),
// the disk writes per GB (stop included), the feeding thread's CPU per GB and in cores
// (KELVAR_InputStream's work on the caller's thread, the pacing loop and, for handles,
// the producer's buffer), memcpy_s_per_GB (one
// memcpy of the same frames into a 64 MiB destination, on this thread right after the
// run) and x_memcpy (store CPU per GB over that floor), peak RSS of the run in MiB (the
// high-water mark is reset before each run; each point of the scale series runs in a
// fresh process, so its peak is its own) and its growth over the RSS at the start.
// A summary per point (median and range over the rounds) follows the tables. With
//   PIPELINE_BENCH_JSON=FILE  the series (every run's figures, the medians and ranges, the
//                             load average after each point) is also written to FILE as JSON
//                             (bench/plots.py draws it)
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <ctime>
#include <time.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <map>
#include <thread>
#include <tuple>
#include <vector>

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
#include "Tamsel.h"

namespace {

double RunSeconds() {
    const char* v = std::getenv("PIPELINE_BENCH_SECONDS");
    const double s = v ? std::atof(v) : 10.0;
    return s >= 4 ? s : 4;
}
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

double StatusMiB(const char* key) {
    std::ifstream f("/proc/self/status");
    std::string line;
    const size_t n = std::strlen(key);
    while (std::getline(f, line))
        if (line.compare(0, n, key) == 0) return std::stod(line.substr(n)) / 1024.0;
    return 0;
}

// Resets the RSS high-water mark to the current RSS, so each run's peak is its own.
void ResetPeakRss() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

// CPU seconds per GB of one memcpy of these frames, cycled until `bytes` are copied, into
// a 64 MiB destination (larger than the caches, touched before) on this thread.
double MemcpySecsPerGB(const std::vector<std::vector<uint8_t>>& frames, uint64_t bytes) {
    static std::vector<uint8_t> dst(64u << 20, 1);
    bytes = std::max<uint64_t>(bytes, 256u << 20);
    uint64_t done = 0;
    size_t at = 0, i = 0;
    const double t0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    while (done < bytes) {
        const auto& f = frames[i];
        i = (i + 1) % frames.size();
        if (at + f.size() > dst.size()) at = 0;
        std::memcpy(dst.data() + at, f.data(), f.size());
        benchmark::DoNotOptimize(dst.data() + at);
        at += f.size();
        done += f.size();
    }
    benchmark::ClobberMemory();
    return (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - t0) / (double(done) / 1e9);
}

// Results per point (channels, Mbit/s, handles) over the rounds, for the summary.
struct Sample {
    double storeCpu, feedCpu, memcpyCpu, diskMBps, refused, peakMiB, growthMiB, backlogMB, backlogFrames;
    double load1 = -1;  // the machine's 1-minute load average when the run ended (-1: not taken)
};
std::map<std::tuple<int, int, int>, std::vector<Sample>>& Samples() {
    static std::map<std::tuple<int, int, int>, std::vector<Sample>> m;
    return m;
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
    const bool handles = state.range(2) != 0;
    const auto runTime = std::chrono::duration<double>(RunSeconds());
    const auto& frames = Frames();
    if (!Disk().Ok() || frames.empty()) {
        state.SkipWithError("no image or no sample frames");
        return;
    }
    for (auto _ : state) {
        ResetPeakRss();
        const double rss0 = StatusMiB("VmRSS:");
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
        const uint64_t writes0 = plat::test::GetIoStats().writes;
        uint64_t writtenWarm = 0;
        bool warm = false;
        double feedSecs = 0;
        uint64_t writtenFeed = 0, writtenAll = 0;
        size_t backlogFrames = 0;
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
            if (now - t0 >= runTime) {
                feedSecs = std::chrono::duration<double>(now - t0 - kWarmUp).count();
                writtenAll = plat::test::GetIoStats().bytesWritten;
                writtenFeed = writtenAll - writtenWarm;
                for (uint32_t k = 0; k < channels; ++k) backlogFrames += s.rw.GetQueuedFrameCount(uint16_t(k), 0);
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
            int32_t rc;
            if (handles) {
                void* p = nullptr;
                const uint32_t h = TAMSEL_NewNoData(&p, int32_t(f.size()));
                if (h == 0) {
                    state.SkipWithError("no buffer");
                    break;
                }
                std::memcpy(p, f.data(), f.size());
                rc = s.rw.InputStream(uint16_t(c), 0, reinterpret_cast<const void*>(uintptr_t(h)), -1);
                TAMSEL_ReleaseRef(h);
            } else {
                rc = s.rw.InputStream(uint16_t(c), 0, f.data(), int32_t(f.size()));
            }
            if (rc == 0) {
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
        const double gb = double(accepted) / 1e9;
        state.counters["writes_per_GB"] = gb > 0 ? double(plat::test::GetIoStats().writes - writes0) / gb : 0;
        const double floor = MemcpySecsPerGB(frames, accepted);
        const double peak = StatusMiB("VmHWM:");
        const Sample x{gb > 0 ? cpu / gb : 0,
                       gb > 0 ? feedCpu / gb : 0,
                       floor,
                       double(writtenFeed) / feedSecs / 1e6,
                       double(refused),
                       peak,
                       peak - rss0,
                       (double(accepted) - double(writtenAll - written0)) / 1e6,
                       double(backlogFrames)};
        state.counters["MBps"] = double(accepted) / secs / 1e6;
        state.counters["disk_MBps"] = x.diskMBps;  // while feeding, after the warm-up
        state.counters["backlog_MB"] = x.backlogMB;
        state.counters["backlog_frames"] = x.backlogFrames;
        state.counters["refused"] = x.refused;
        state.counters["cpu_s_per_GB"] = x.storeCpu;
        state.counters["cpu_cores"] = cpu / secs;
        state.counters["feeder_s_per_GB"] = x.feedCpu;
        state.counters["feeder_cores"] = feedCpu / secs;
        state.counters["memcpy_s_per_GB"] = floor;
        state.counters["x_memcpy"] = floor > 0 ? x.storeCpu / floor : 0;
        state.counters["peak_rss_MiB"] = peak;
        state.counters["rss_growth_MiB"] = x.growthMiB;
        Samples()[{int(channels), int(mbps), handles ? 1 : 0}].push_back(x);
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


struct Spread {
    double med, lo, hi;
};
Spread Of(const std::vector<Sample>& v, double Sample::*m) {
    std::vector<double> x;
    for (const auto& e : v) x.push_back(e.*m);
    std::sort(x.begin(), x.end());
    if (x.empty()) return {0, 0, 0};
    const size_t n = x.size();
    return {n % 2 ? x[n / 2] : (x[n / 2 - 1] + x[n / 2]) / 2, x.front(), x.back()};
}

// Medians (and ranges) per point over the rounds, the ratios to the memcpy floor, and
// how the store's CPU per GB grows from 64 to 1024 channels.
void PrintSummary() {
    const auto& all = Samples();
    if (all.empty()) return;
    std::printf("\nSummary, median [min-max] over %zu round(s); store = the store's threads, feeder = the feeding thread\n",
                all.begin()->second.size());
    std::printf("%-22s %-24s %-8s %-22s %-18s %-10s %-8s %-18s %-12s %s\n", "point", "store CPU s/GB", "x memcpy",
                "feeder CPU s/GB", "memcpy s/GB", "disk MB/s", "refused", "peak RSS MiB (+run)", "backlog MB",
                "backlog frames");
    for (const auto& [key, v] : all) {
        const auto [c, m, h] = key;
        char point[64];
        std::snprintf(point, sizeof point, "%d x %d Mbit/s %s", c, m, h ? "handles" : "bytes");
        const Spread st = Of(v, &Sample::storeCpu), fe = Of(v, &Sample::feedCpu), mc = Of(v, &Sample::memcpyCpu),
                     dk = Of(v, &Sample::diskMBps), rf = Of(v, &Sample::refused), pk = Of(v, &Sample::peakMiB),
                     gr = Of(v, &Sample::growthMiB), bm = Of(v, &Sample::backlogMB),
                     bf = Of(v, &Sample::backlogFrames);
        std::printf("%-22s %.3f [%.3f-%.3f]    %-8.1f %.3f [%.3f-%.3f]  %.3f [%.3f-%.3f] %-10.1f %-8.0f %.0f (+%.0f)%8s %-12.1f %.0f\n",
                    point, st.med, st.lo, st.hi, mc.med > 0 ? st.med / mc.med : 0, fe.med, fe.lo, fe.hi, mc.med,
                    mc.lo, mc.hi, dk.med, rf.hi, pk.med, gr.med, "", bm.med, bf.med);
    }
    // 64 channels carry an eighth of the bytes of 512 or 1024, so fixed costs per second
    // weigh more there; 512 against 1024 compares the same total rate.
    for (int h = 0; h <= 1; ++h) {
        const auto b = all.find({1024, 2, h});
        if (b == all.end()) continue;
        const double y = Of(b->second, &Sample::storeCpu).med;
        for (const int from : {64, 512}) {
            const auto a = all.find({from, 4, h});
            if (a == all.end()) continue;
            const double x = Of(a->second, &Sample::storeCpu).med;
            if (x <= 0) continue;
            std::printf("%s: store CPU per GB at 1024 channels / at %d = %.2f (%+.0f %%), %s the 20 %% limit\n",
                        h ? "handles" : "bytes", from, y / x, (y / x - 1) * 100, y / x > 1.2 ? "OVER" : "within");
        }
    }
}

// A sample's figures by their names in the JSON output.
constexpr std::pair<const char*, double Sample::*> kFields[] = {
    {"store_cpu_s_per_GB", &Sample::storeCpu},   {"feeder_cpu_s_per_GB", &Sample::feedCpu},
    {"memcpy_s_per_GB", &Sample::memcpyCpu},     {"disk_MBps", &Sample::diskMBps},
    {"refused", &Sample::refused},               {"peak_rss_MiB", &Sample::peakMiB},
    {"rss_growth_MiB", &Sample::growthMiB},      {"backlog_MB", &Sample::backlogMB},
    {"backlog_frames", &Sample::backlogFrames},
};

nlohmann::ordered_json Number(double x) {
    return std::isfinite(x) ? nlohmann::ordered_json(x) : nlohmann::ordered_json();
}

std::string UtcNow() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M UTC", &tm);
    return buf;
}

// The series as JSON: per point every run's figures, the medians, minima and maxima (and the
// store's CPU over the memcpy floor), the load average after each run, and the growth of the
// store's CPU per GB from 64 and 512 to 1024 channels, as in the summary.
bool WriteJson(const std::string& path, const std::string& started, double load0, int rounds) {
    using json = nlohmann::ordered_json;
    json points = json::array();
    double loadLo = -1, loadHi = -1;
    for (const auto& [key, v] : Samples()) {
        const auto [c, m, h] = key;
        json runs = json::array(), med, lo, hi;
        for (const Sample& x : v) {
            json r;
            for (const auto& [name, field] : kFields) r[name] = Number(x.*field);
            if (x.load1 >= 0) {
                r["load_average_1min"] = x.load1;
                loadLo = loadLo < 0 ? x.load1 : std::min(loadLo, x.load1);
                loadHi = std::max(loadHi, x.load1);
            }
            runs.push_back(r);
        }
        for (const auto& [name, field] : kFields) {
            const Spread s = Of(v, field);
            med[name] = Number(s.med);
            lo[name] = Number(s.lo);
            hi[name] = Number(s.hi);
        }
        const double mc = Of(v, &Sample::memcpyCpu).med;
        med["x_memcpy"] = Number(mc > 0 ? Of(v, &Sample::storeCpu).med / mc : NAN);
        points.push_back({{"channels", c},
                          {"mbit_per_s", m},  // 0: fed as fast as the store accepts
                          {"frames", h ? "handles" : "bytes"},
                          {"fresh_process", m > 0},
                          {"runs", runs},
                          {"median", med},
                          {"min", lo},
                          {"max", hi}});
    }
    json growth = json::array();
    for (int h = 0; h <= 1; ++h) {
        const auto b = Samples().find({1024, 2, h});
        if (b == Samples().end()) continue;
        for (const int from : {64, 512}) {
            const auto a = Samples().find({from, 4, h});
            if (a == Samples().end()) continue;
            const double x = Of(a->second, &Sample::storeCpu).med;
            if (x <= 0) continue;
            growth.push_back({{"frames", h ? "handles" : "bytes"},
                              {"from_channels", from},
                              {"to_channels", 1024},
                              {"store_cpu_ratio", Of(b->second, &Sample::storeCpu).med / x}});
        }
    }
    const json doc{{"benchmark", "pipeline_bench"},
                   {"started", started},
                   {"finished", UtcNow()},
                   {"seconds_per_run", RunSeconds()},
                   {"warm_up_seconds", std::chrono::duration<double>(kWarmUp).count()},
                   {"rounds", rounds},
                   {"cores", std::thread::hardware_concurrency()},
                   {"load_average_1min",
                    {{"start", Number(load0)}, {"min", Number(loadLo)}, {"max", Number(loadHi)}}},
                   {"points", points},
                   {"store_cpu_growth", growth}};
    std::ofstream f(path);
    f << doc.dump(1) << '\n';
    return bool(f);
}

// One point of the scale series in this process: its samples go to `out` as a line of
// numbers, for the process that runs the series.
int RunPoint(const char* point, const char* out, int argc, char** argv) {
    int c = 0, m = 0, h = 0;
    if (std::sscanf(point, "%d,%d,%d", &c, &m, &h) != 3 || c <= 0 || c > 0xFFFE) {
        std::fprintf(stderr, "bad point %s\n", point);
        return 1;
    }
    benchmark::RegisterBenchmark("BM_Record", BM_Record)
        ->Args({c, m, h})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::ofstream f(out, std::ios::app);
    for (const auto& [key, v] : Samples())
        for (const Sample& x : v)
            f << std::get<0>(key) << ' ' << std::get<1>(key) << ' ' << std::get<2>(key) << ' ' << x.storeCpu << ' '
              << x.feedCpu << ' ' << x.memcpyCpu << ' ' << x.diskMBps << ' ' << x.refused << ' ' << x.peakMiB << ' '
              << x.growthMiB << ' ' << x.backlogMB << ' ' << x.backlogFrames << '\n';
    return f ? 0 : 1;
}

// Runs one point in a fresh process (so its peak RSS is its own) and collects its samples.
double LoadAverage() {
    std::ifstream f("/proc/loadavg");
    double x = -1;
    f >> x;
    return f ? x : -1;
}

bool RunPointProcess(const std::string& exe, int c, int m, int h, const std::string& out, int argc, char** argv) {
    std::string cmd = "PIPELINE_BENCH_POINT=" + std::to_string(c) + "," + std::to_string(m) + "," + std::to_string(h) +
                      " PIPELINE_BENCH_OUT='" + out + "' '" + exe + "'";
    for (int i = 1; i < argc; ++i) cmd += std::string(" '") + argv[i] + "'";
    std::fflush(stdout);
    if (std::system(cmd.c_str()) != 0) return false;
    const double load = LoadAverage();
    std::ifstream f(out);
    Sample x{};
    int kc, km, kh;
    while (f >> kc >> km >> kh >> x.storeCpu >> x.feedCpu >> x.memcpyCpu >> x.diskMBps >> x.refused >> x.peakMiB >>
           x.growthMiB >> x.backlogMB >> x.backlogFrames) {
        x.load1 = load;
        Samples()[{kc, km, kh}].push_back(x);
    }
    std::filesystem::remove(out);
    return true;
}

}  // namespace

// Rounds of the scale series, each point in a fresh process; then, with
// PIPELINE_BENCH_FULL=1, raw writes interleaved with full-speed runs in this process (the
// file system is shared, so each store run is compared with the baselines next to it).
// Take medians over the rounds.
int main(int argc, char** argv) {
    if (TAMSEL_Initial() != 0) {
        std::fprintf(stderr, "buffer pool not initialised\n");
        return 1;
    }
    const char* point = std::getenv("PIPELINE_BENCH_POINT");
    const char* out = std::getenv("PIPELINE_BENCH_OUT");
    if (point && out) {
        const int rc = RunPoint(point, out, argc, argv);
        TAMSEL_Quit();
        return rc;
    }
    const int rounds = std::getenv("PIPELINE_BENCH_ROUNDS") ? std::atoi(std::getenv("PIPELINE_BENCH_ROUNDS")) : 3;
    const bool full = std::getenv("PIPELINE_BENCH_FULL") && std::atoi(std::getenv("PIPELINE_BENCH_FULL")) != 0;
    const std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string started = UtcNow();
    const double load0 = LoadAverage();
    const std::string samples =
        (std::filesystem::temp_directory_path() / ("pipeline_bench." + std::to_string(getpid()) + ".txt")).string();
    for (int r = 0; r < rounds; ++r)
        for (int h = 0; h <= 1; ++h)
            for (const auto& [c, m] : {std::pair{1, 4}, std::pair{64, 4}, std::pair{512, 4}, std::pair{1024, 2}})
                if (!RunPointProcess(exe, c, m, h, samples, argc, argv))
                    std::fprintf(stderr, "point %d x %d Mbit/s %s failed\n", c, m, h ? "handles" : "bytes");
    const auto scale = Samples();
    if (full) {
        Samples().clear();
        auto raw = [] {
            benchmark::RegisterBenchmark("BM_RawDirect", BM_RawDirect)
                ->Arg(1024)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
        };
        auto rec = [](int64_t c) {
            benchmark::RegisterBenchmark("BM_Record", BM_Record)
                ->Args({c, 0, 0})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
        };
        raw();
        for (int r = 0; r < rounds; ++r) {
            rec(64);
            raw();
            rec(512);
            raw();
        }
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        Samples().insert(scale.begin(), scale.end());
    }
    PrintSummary();
    int rc = 0;
    if (const char* json = std::getenv("PIPELINE_BENCH_JSON"); json && *json && !WriteJson(json, started, load0, rounds)) {
        std::fprintf(stderr, "could not write %s\n", json);
        rc = 1;
    }
    TAMSEL_Quit();
    return rc;
}
