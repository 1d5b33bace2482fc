// kelvar format DISK [--sector-len N] [--capacity BYTES]: formats a device or an image
// file (created sparse when it does not exist and a capacity is given).
#include <atomic>
#include <memory>
#include <cstdio>
#include <thread>

#include "Cli.h"
#include "Kelvar.h"
#include "Platform.h"

namespace kcli {
namespace {

// Takes the target through four steps: find its size or create the image, settle the capacity, run
// KELVAR_FormatHDD on a worker thread while this thread draws progress, then report the result. A
// directory is turned away before DiskSize or CreateSparseFile sees it.
int Format(const std::string& disk, uint32_t sectorLen, uint64_t capacity) {
    uint64_t size = 0;
    if (plat::IsDirectory(disk)) {
        std::fprintf(stderr, "kelvar: %s is a directory\n", disk.c_str());
        return kExitFail;
    }
    if (!DiskSize(disk, &size)) {
        if (capacity == 0) {
            std::fprintf(stderr, "kelvar: %s does not exist; give --capacity to create an image file\n", disk.c_str());
            return kExitUsage;
        }
        if (!plat::CreateSparseFile(disk, capacity)) {
            std::fprintf(stderr, "kelvar: cannot create %s (errno %d)\n", disk.c_str(), plat::GetLastError().sysErrno);
            return kExitFail;
        }
        std::fprintf(stderr, "kelvar: created sparse image %s of %llu bytes\n", disk.c_str(),
                     static_cast<unsigned long long>(capacity));
        size = capacity;
    }
    // An existing disk without --capacity is formatted at its full size; a new image arrives here
    // with its capacity already set.
    if (capacity == 0) capacity = size;

    uint32_t progress = 0;
    std::atomic<bool> done{false};
    // Shared without a lock: the worker writes it before done, and it is read only after join.
    int32_t result = -1;
    std::thread worker([&] {
        result = KELVAR_FormatHDD(0, disk.c_str(), sectorLen, capacity, &progress, 0, 1);
        done = true;
    });
    // Differs from the starting progress of 0, so the first poll draws even a 0.
    uint32_t shown = UINT32_MAX;
    while (!done.load()) {
        const uint32_t now = __atomic_load_n(&progress, __ATOMIC_RELAXED);
        if (now != shown) DrawProgress(shown = now);
        plat::SleepMs(50);
    }
    worker.join();
    // The loop can end before the last change was drawn, as it polls every 50 ms, so the final
    // value is drawn here.
    DrawProgress(progress);
    std::fprintf(stderr, "\n");
    KELVAR_Quit();
    if (result != 0) {
        std::fprintf(stderr, "kelvar: formatting %s failed\n", disk.c_str());
        return kExitFail;
    }
    std::printf("formatted %s: sector length %u, capacity %llu bytes\n", disk.c_str(), sectorLen,
                static_cast<unsigned long long>(capacity));
    return kExitOk;
}
}  // namespace

Command AddFormatCommand(CLI::App& app) {
    struct Args {
        std::string disk;
        uint32_t sectorLen = 512;
        uint64_t capacity = 0;
    };
    auto a = std::make_shared<Args>();
    CLI::App* sub = app.add_subcommand("format", "Format DISK (an image file is created when it does not exist)");
    AddDiskArgument(sub, &a->disk);
    AddSectorLenOption(sub, &a->sectorLen);
    // The range starts at 2147483648 bytes, so 0 cannot be given and is left to mean that the
    // option is absent.
    sub->add_option("--capacity", a->capacity, "Capacity in bytes (default: the size of DISK)")
        ->check(CLI::Range(uint64_t(0x80000000ull), UINT64_MAX));
    return {sub, [a] { return Format(a->disk, a->sectorLen, a->capacity); }};
}

}  // namespace kcli
