// kelvar check DISK [--sector-len N] [--deep]: verifies every structure of DISK and the
// references between them (check/DiskCheck.h), read-only. Each problem is printed on one
// line with its place. Exit codes: 0 clean, 1 problems found, 2 not readable as a store disk.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "Cli.h"
#include "check/DiskCheck.h"

namespace kcli {
namespace {

int Check(const std::string& disk, uint32_t sectorLen, bool deep) {
    kcheck::CheckOptions options;
    options.deep = deep;
    // A progress bar for checks that take a while, when someone watches.
    const bool terminal = isatty(STDERR_FILENO) == 1;
    const auto t0 = std::chrono::steady_clock::now();
    bool drawn = false;
    uint32_t shown = UINT32_MAX;
    if (terminal) {
        options.progress = [&](uint64_t done, uint64_t total) {
            if (total == 0 || std::chrono::steady_clock::now() - t0 < std::chrono::seconds(1)) return;
            const uint32_t pct = uint32_t(done * 100 / total);
            if (pct != shown) DrawProgress(shown = pct);
            drawn = true;
        };
    }
    std::vector<std::string> problems;
    std::string err;
    const kcheck::CheckResult rc = kcheck::CheckDisk(disk, sectorLen, options, &problems, &err);
    if (drawn) std::fprintf(stderr, "\n");
    if (rc == kcheck::kUnreadable) {
        std::fprintf(stderr, "kelvar: %s\n", err.c_str());
        return kExitUsage;
    }
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    if (problems.empty()) {
        std::printf("%s: clean%s\n", disk.c_str(), deep ? " (every frame walked)" : "");
        return kExitOk;
    }
    std::fprintf(stderr, "kelvar: %zu problem(s) found on %s\n", problems.size(), disk.c_str());
    return kExitFail;
}

}  // namespace

Command AddCheckCommand(CLI::App& app) {
    struct Args {
        std::string disk;
        uint32_t sectorLen = 512;
        bool deep = false;
    };
    auto a = std::make_shared<Args>();
    CLI::App* sub = app.add_subcommand("check", "Verify every structure on DISK (read-only); exit 1 when damaged");
    AddDiskArgument(sub, &a->disk);
    AddSectorLenOption(sub, &a->sectorLen);
    sub->add_flag("--deep", a->deep, "Also walk every frame of every record file (reads all recorded data)");
    return {sub, [a] { return Check(a->disk, a->sectorLen, a->deep); }};
}

}  // namespace kcli
