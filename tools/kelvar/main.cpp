// kelvar: format a store disk or image file and show what it holds.
//
//   kelvar format DISK [--sector-len N] [--capacity BYTES]
//   kelvar info DISK [--sector-len N] [--json]
//
// Exit codes: 0 success, 1 failure, 2 usage.
#include <CLI/CLI.hpp>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "Grindel.h"
#include "Kelvar.h"
#include "Platform.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFail = 1;
constexpr int kExitUsage = 2;

bool g_verbose = false;

// The store traces every call; the tool shows its errors, or everything with --verbose.
void PrintSink(void*, int32_t level, const char*, const char*, int32_t, const char* fn, const char* msg) {
    if (level == GRINDEL_LEVEL_ERROR || g_verbose)
        std::fprintf(stderr, "kelvar: %s: %s\n", fn ? fn : "", msg ? msg : "");
}

bool DiskSize(const std::string& path, uint64_t* size) {
    auto f = plat::File::Open(path, plat::kModeRead | plat::kModeOpenExisting);
    return f && f->GetSize(size);
}

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof(buf), "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

void DrawProgress(uint32_t pct) {
    const int width = 40;
    const int filled = static_cast<int>(pct > 100 ? 100 : pct) * width / 100;
    std::fprintf(stderr, "\r[%.*s%*s] %3u%%", filled, "########################################", width - filled, "", pct);
    std::fflush(stderr);
}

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
    if (capacity == 0) capacity = size;

    uint32_t progress = 0;
    std::atomic<bool> done{false};
    int32_t result = -1;
    std::thread worker([&] {
        result = KELVAR_FormatHDD(0, disk.c_str(), sectorLen, capacity, &progress, 0, 1);
        done = true;
    });
    uint32_t shown = UINT32_MAX;
    while (!done.load()) {
        const uint32_t now = __atomic_load_n(&progress, __ATOMIC_RELAXED);
        if (now != shown) DrawProgress(shown = now);
        plat::SleepMs(50);
    }
    worker.join();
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

int Info(const std::string& disk, uint32_t sectorLen, bool json) {
    uint64_t size = 0;
    if (plat::IsDirectory(disk) || !DiskSize(disk, &size)) {
        std::fprintf(stderr, "kelvar: cannot open %s\n", disk.c_str());
        return kExitFail;
    }
    const bool formatted = KELVAR_IsHDDFormat(disk.c_str(), sectorLen, size) == 0;
    uint64_t total = 0, freeBytes = 0;
    bool haveCapacity = false;
    if (formatted) {
        KELVAR_Initial();
        if (KELVAR_AddHDD(0, disk.c_str(), sectorLen, size) == 0)
            haveCapacity = KELVAR_GetHDDCapacity(0, &total, &freeBytes) == 0;
        KELVAR_Quit();
    }
    if (json) {
        std::printf("{\"path\": %s, \"size_bytes\": %llu, \"sector_len\": %u, \"formatted\": %s", JsonString(disk).c_str(),
                    static_cast<unsigned long long>(size), sectorLen, formatted ? "true" : "false");
        if (haveCapacity)
            std::printf(", \"total_bytes\": %llu, \"free_bytes\": %llu", static_cast<unsigned long long>(total),
                        static_cast<unsigned long long>(freeBytes));
        std::printf("}\n");
    } else {
        std::printf("disk:       %s\n", disk.c_str());
        std::printf("size:       %llu bytes\n", static_cast<unsigned long long>(size));
        std::printf("sector len: %u\n", sectorLen);
        std::printf("formatted:  %s\n", formatted ? "yes" : "no");
        if (haveCapacity) {
            std::printf("total:      %llu bytes (%.2f GiB)\n", static_cast<unsigned long long>(total), total / 1073741824.0);
            std::printf("free:       %llu bytes (%.2f GiB)\n", static_cast<unsigned long long>(freeBytes),
                        freeBytes / 1073741824.0);
        }
    }
    return formatted && !haveCapacity ? kExitFail : kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Format a recording store disk or image file and show what it holds"};
    app.require_subcommand(1);
    app.add_flag("-v,--verbose", g_verbose, "Show every trace of the store");

    std::string disk;
    uint32_t sectorLen = 512;
    uint64_t capacity = 0;
    bool json = false;
    const auto sectorCheck = CLI::IsMember({512u, 1024u, 2048u, 4096u});

    CLI::App* format = app.add_subcommand("format", "Format DISK (an image file is created when it does not exist)");
    format->add_option("DISK", disk, "Block device or image file")->required();
    format->add_option("--sector-len", sectorLen, "Bytes per sector")->check(sectorCheck);
    format->add_option("--capacity", capacity, "Capacity in bytes (default: the size of DISK)")
        ->check(CLI::Range(uint64_t(0x80000000ull), UINT64_MAX));

    CLI::App* info = app.add_subcommand("info", "Show whether DISK is formatted and its capacity");
    info->add_option("DISK", disk, "Block device or image file")->required();
    info->add_option("--sector-len", sectorLen, "Bytes per sector")->check(sectorCheck);
    info->add_flag("--json", json, "Print one JSON object");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int rc = app.exit(e);
        return rc == 0 ? kExitOk : kExitUsage;
    }
    GRINDEL_SetPrintSink(&PrintSink, nullptr);
    if (format->parsed()) return Format(disk, sectorLen, capacity);
    return Info(disk, sectorLen, json);
}
