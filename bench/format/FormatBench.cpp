// Formatting a 2 GiB image against writing the same regions with plain 1 MiB unbuffered
// writes, measured in the same run. Set KELVAR_BENCH_DIR for the image's directory.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "Format/DiskLayout.h"
#include "Grindel.h"
#include "Kelvar.h"
#include "Platform/Platform.h"

namespace {

// Both benchmarks pass this size to ComputeDiskHead with 512, so they work from the same layout.
constexpr uint64_t kCapacity = 0x80000000ull;

// An unset or empty KELVAR_BENCH_DIR falls back to /tmp; the process id keeps the images of
// concurrent runs apart.
std::string ImagePath(const char* name) {
    const char* dir = getenv("KELVAR_BENCH_DIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name + "." + std::to_string(getpid()) + ".img";
}

void Quiet(void*, int32_t, const char*, const char*, int32_t, const char*, const char*) {}

void BM_FormatHDD(benchmark::State& state) {
    GRINDEL_SetPrintSink(&Quiet, nullptr);
    const std::string img = ImagePath("format");
    plat::CreateSparseFile(img, kCapacity);
    for (auto _ : state) {
        uint32_t progress = 0;
        if (KELVAR_FormatHDD(0, img.c_str(), 512, kCapacity, &progress, 0, 1) != 0) state.SkipWithError("format failed");
    }
    // Counts ullDataOffset bytes per iteration, the same nominal figure as the baseline, so the
    // two bytes/s values compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kelvar::ComputeDiskHead(512, kCapacity).ullDataOffset));
    KELVAR_Quit();
    plat::RemoveFile(img);
    GRINDEL_SetPrintSink(nullptr, nullptr);
}

// The baseline: the same regions written by 1 MiB unbuffered writes and one sync.
void BM_RawWritesSameRegions(benchmark::State& state) {
    const std::string img = ImagePath("raw");
    plat::CreateSparseFile(img, kCapacity);
    const kelvar::DiskHead h = kelvar::ComputeDiskHead(512, kCapacity);
    // Unbuffered I/O needs aligned memory; this one buffer is the source of every write below.
    plat::PageBuffer zero(1 << 20);
    for (auto _ : state) {
        auto f = plat::File::Open(img, plat::kModeRead | plat::kModeWrite | plat::kModeOpenExisting | plat::kModeUnbuffered);
        // A failed open or write makes ok false, and the short-circuits then skip all later
        // writes. The first write covers 64 * 512 = 32768 bytes.
        bool ok = f && f->WriteAt(0, zero.Data(), 64 * 512) && f->WriteAt(kelvar::kStartPos + h.ullFileSectionTableOffset, zero.Data(), 512);
        // Every step writes a full 1 MiB, so the last write can pass ullDataOffset by less than
        // that.
        for (uint64_t off = h.ullMainLogOffset; ok && off < h.ullDataOffset; off += zero.Size())
            ok = f->WriteAt(kelvar::kStartPos + off, zero.Data(), zero.Size());
        // The first flush syncs the regions before the 4096 bytes at kStartPos are written; the
        // second syncs those.
        ok = ok && f->Flush() && f->WriteAt(kelvar::kStartPos, zero.Data(), 4096) && f->Flush();
        if (!ok) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(h.ullDataOffset));
    plat::RemoveFile(img);
}

// Real time is used because waiting for the device hardly shows in CPU time.
BENCHMARK(BM_RawWritesSameRegions)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_FormatHDD)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
