// Cost of the face store, each against a baseline measured in the same run:
//   BM_FaceIngest          face frames of 10 faces from 64 channels through
//                          KELVAR_InputFaceStream into face files on an image, as fast as
//                          the store takes them (refused frames are offered again), until
//                          everything is written; bytes/s, CPU seconds per GB, refusals
//   BM_FaceIngestPaced     the same at the rate of 64 channels x 10 frames/s for 3 s of
//                          real time: refusals (0 expected) and the share of one core used
//   BM_RawDirect128K       the same bytes as 128 KiB unbuffered writes to a plain file on
//                          the same file system
//   BM_FaceSearchSession   a face search over one full session (8192 faces): the task
//                          made, every batch taken, the task destroyed
//   BM_RawReadFeatureIndex that session's feature index (8192 x 2080 bytes) read
//                          unbuffered in 128 KiB blocks from the image
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FaceFrameBuilder.h"
#include "Format/DiskLayout.h"
#include "Format/FaceFileFormat.h"
#include "Grindel.h"
#include "Kelvar.h"
#include "Platform/Platform.h"

namespace {

constexpr uint16_t kHDD = 4;
constexpr uint16_t kChannels = 64;
constexpr uint32_t kFacesPerFrame = 10;
constexpr uint32_t kFeatureLen = 512;
constexpr uint16_t kSearchChl = 200;  // a channel the ingest does not use

double ProcessCpuSeconds() {
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
}

void Quiet(void*, int32_t, const char*, const char*, int32_t, const char* fn, const char* msg) {
    if (getenv("KELVAR_BENCH_PRINTS")) std::fprintf(stderr, "%s: %s\n", fn, msg);
}

// A formatted image in the temporary directory, with the store up on it.
class Store {
public:
    Store() {
        GRINDEL_SetPrintSink(&Quiet, nullptr);
        const char* tmp = getenv("TMPDIR");
        m_dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/faces_bench_" + std::to_string(std::random_device{}());
        std::filesystem::create_directory(m_dir);
        m_path = m_dir + "/disk.img";
        m_capacity = kelvar::kStartPos + 352325632ULL + (9ULL << 30) + 4096;
        uint32_t progress = 0;
        m_ok = plat::CreateSparseFile(m_path, m_capacity) &&
               KELVAR_FormatHDD(kHDD, m_path.c_str(), 512, m_capacity, &progress, 0, 1) == 0;
    }
    ~Store() {
        Down();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    bool Up() {
        if (!m_ok || m_up) return m_ok;
        m_up = KELVAR_Initial() == 0 && KELVAR_Start() == 0 &&
               KELVAR_AddHDD(kHDD, m_path.c_str(), 512, m_capacity) == 0;
        return m_up;
    }
    void Down() {
        if (!m_up) return;
        KELVAR_Stop();
        KELVAR_Quit();
        m_up = false;
    }
    const std::string& Dir() const { return m_dir; }
    const std::string& Path() const { return m_path; }
    uint64_t Capacity() const { return m_capacity; }

private:
    std::string m_dir, m_path;
    uint64_t m_capacity = 0;
    bool m_ok = false, m_up = false;
};

Store& TheStore() {
    static Store s;
    return s;
}

std::vector<std::vector<uint8_t>> Frames() {
    std::vector<std::vector<uint8_t>> frames;
    for (uint32_t i = 0; i < 16; ++i) frames.push_back(facetest::BuildFaceFrame(i + 1, kFacesPerFrame, kFeatureLen, 12000));
    return frames;
}

// One simulated second: 10 frames per channel. Refused frames are offered again.
uint64_t FeedSecond(const std::vector<std::vector<uint8_t>>& frames, uint64_t* pRefused) {
    uint64_t bytes = 0;
    for (uint32_t k = 0; k < 10; ++k) {
        for (uint16_t chl = 0; chl < kChannels; ++chl) {
            const auto& f = frames[(chl + k) % frames.size()];
            while (KELVAR_InputFaceStream(chl, f.data(), int32_t(f.size())) != 1) {
                ++*pRefused;
                plat::SleepMs(1);
            }
            bytes += f.size();
        }
    }
    return bytes;
}

void BM_FaceIngest(benchmark::State& state) {
    Store& s = TheStore();
    const auto frames = Frames();
    uint64_t bytes = 0, refused = 0;
    double cpu = 0;
    for (auto _ : state) {
        state.PauseTiming();  // adding the disk is not part of it
        if (!s.Up()) {
            state.SkipWithError("no store");
            return;
        }
        state.ResumeTiming();
        const double c0 = ProcessCpuSeconds();
        for (int sec = 0; sec < int(state.range(0)); ++sec) bytes += FeedSecond(frames, &refused);
        s.Down();  // everything accepted is written
        cpu += ProcessCpuSeconds() - c0;
    }
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["cpu_s_per_GB"] = bytes ? cpu / (double(bytes) / 1e9) : 0;
    state.counters["offers_refused"] = double(refused);
}

void BM_FaceIngestPaced(benchmark::State& state) {
    Store& s = TheStore();
    const auto frames = Frames();
    uint64_t refused = 0, bytes = 0;
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        if (!s.Up()) {
            state.SkipWithError("no store");
            return;
        }
        const double c0 = ProcessCpuSeconds();
        const uint32_t t0 = plat::TickCount();
        for (uint32_t tick = 0; tick < 30; ++tick) {  // 100 ms ticks: one frame per channel
            for (uint16_t chl = 0; chl < kChannels; ++chl) {
                const auto& f = frames[(chl + tick) % frames.size()];
                if (KELVAR_InputFaceStream(chl, f.data(), int32_t(f.size())) != 1) ++refused;
                bytes += f.size();
            }
            const uint32_t due = t0 + (tick + 1) * 100;
            const uint32_t now = plat::TickCount();
            if (int32_t(due - now) > 0) plat::SleepMs(due - now);
        }
        cpu += ProcessCpuSeconds() - c0;
        wall += (plat::TickCount() - t0) / 1e3;
        s.Down();
    }
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["refused"] = double(refused);
    state.counters["core_share"] = wall > 0 ? cpu / wall : 0;
}

void BM_RawDirect128K(benchmark::State& state) {
    const uint64_t blocks = uint64_t(state.range(0)) * kChannels * 10 * 12000 / kelvar::kFaceBlockLen + 1;
    const std::string path = TheStore().Dir() + "/raw.img";
    if (!plat::CreateSparseFile(path, blocks * kelvar::kFaceBlockLen)) {
        state.SkipWithError("no scratch file");
        return;
    }
    plat::PageBuffer buf(kelvar::kFaceBlockLen);
    std::memset(buf.Data(), 0x5A, kelvar::kFaceBlockLen);
    double cpu = 0;
    for (auto _ : state) {
        const double c0 = ProcessCpuSeconds();
        auto f = plat::File::Open(path, plat::kModeRead | plat::kModeWrite | plat::kModeOpenExisting |
                                            plat::kModeUnbuffered);
        if (!f) {
            state.SkipWithError("open failed");
            break;
        }
        for (uint64_t i = 0; i < blocks; ++i)
            if (!f->WriteAt(i * kelvar::kFaceBlockLen, buf.Data(), kelvar::kFaceBlockLen)) state.SkipWithError("write");
        if (!f->Flush()) state.SkipWithError("flush");
        cpu += ProcessCpuSeconds() - c0;
    }
    const uint64_t bytes = uint64_t(state.iterations()) * blocks * kelvar::kFaceBlockLen;
    state.SetBytesProcessed(int64_t(bytes));
    state.counters["cpu_s_per_GB"] = bytes ? cpu / (double(bytes) / 1e9) : 0;
    plat::RemoveFile(path);
}

// A store whose face file holds one full session of 8192 faces on channel kSearchChl.
bool FullSession(uint32_t* pBegin, uint32_t* pEnd) {
    static bool done = false;
    static uint32_t b = 0, e = 0;
    Store& s = TheStore();
    if (!done) {
        s.Down();
        if (!s.Up()) return false;
        // A second of its own, so that the window holds this session only.
        const uint32_t t0 = plat::Now();
        while (plat::Now() == t0) plat::SleepMs(10);
        b = plat::Now();
        const auto f = facetest::BuildFaceFrame(77, 8, 256);
        for (uint32_t i = 0; i < 8192 / 8; ++i) {
            while (KELVAR_InputFaceStream(kSearchChl, f.data(), int32_t(f.size())) != 1) plat::SleepMs(1);
        }
        s.Down();
        e = plat::Now();
        done = true;
    }
    *pBegin = b;
    *pEnd = e;
    return s.Up();
}

void BM_FaceSearchSession(benchmark::State& state) {
    uint32_t b = 0, e = 0;
    if (!FullSession(&b, &e)) {
        state.SkipWithError("no store");
        return;
    }
    const uint32_t chl = kSearchChl;
    uint64_t items = 0;
    for (auto _ : state) {
        const uint32_t task = KELVAR_CreateFaceInfoSearch(&chl, 1, b, e, 0, nullptr, 0);
        void* p = nullptr;
        int32_t n;
        while ((n = KELVAR_GetTaskNextLogInfo(task, &p)) > 0) items += uint64_t(n) / 24;
        KELVAR_DestoryTask(task);
    }
    state.counters["faces_per_search"] = state.iterations() ? double(items) / double(state.iterations()) : 0;
}

void BM_RawReadFeatureIndex(benchmark::State& state) {
    uint32_t b = 0, e = 0;
    if (!FullSession(&b, &e)) {
        state.SkipWithError("no store");
        return;
    }
    auto f = plat::File::Open(TheStore().Path(), plat::kModeRead | plat::kModeUnbuffered);
    plat::PageBuffer buf(kelvar::kFaceBlockLen);
    const uint32_t blocks = (8192 * kelvar::kFaceFeatureItemLen + kelvar::kFaceBlockLen - 1) / kelvar::kFaceBlockLen;
    // The face file is in the disk's first section: its session 0 feature index.
    const uint64_t base = kelvar::SectionBase(kelvar::ComputeDiskHead(512, TheStore().Capacity()), 0) +
                          kelvar::FaceFeatureIndexOffset(0);
    for (auto _ : state) {
        for (uint32_t i = 0; i < blocks; ++i)
            if (!f || !f->ReadAt(base + uint64_t(i) * kelvar::kFaceBlockLen, buf.Data(), kelvar::kFaceBlockLen))
                state.SkipWithError("read");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * blocks * kelvar::kFaceBlockLen);
}

}  // namespace

BENCHMARK(BM_FaceIngest)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RawDirect128K)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FaceIngestPaced)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_FaceSearchSession)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawReadFeatureIndex)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
