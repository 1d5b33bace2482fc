// kelvar: format a store disk or image file, show what it holds and export recordings.
//
//   kelvar format DISK [--sector-len N] [--capacity BYTES]
//   kelvar info DISK [--sector-len N] [--json]
//   kelvar list DISK [--channel N] [--from T --to T] [--days] [--sub] [--json]
//   kelvar export DISK --channel N --from T --to T [--sub] -o FILE.{avi,mp4,mkv}
//
// Looking at a disk (info, list, export) attaches it read-only: nothing on it is written.
// Times are "YYYY-MM-DD HH:MM:SS" in local time or seconds since the epoch.
// Exit codes: 0 success, 1 failure, 2 usage or a disk that cannot be read.
#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Grindel.h"
#include "Kelvar.h"
#include "Muxer.h"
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
        return kExitUsage;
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

// A time given on the command line: "YYYY-MM-DD HH:MM:SS" (local) or epoch seconds.
bool ParseTime(const std::string& text, uint32_t* out) {
    if (text.empty()) return false;
    if (text.find_first_not_of("0123456789") == std::string::npos) {
        if (text.size() > 10) return false;
        const unsigned long long v = std::stoull(text);
        if (v > UINT32_MAX) return false;
        *out = static_cast<uint32_t>(v);
        return true;
    }
    plat::LocalTime lt{};
    char tail = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%c", &lt.year, &lt.month, &lt.day, &lt.hour, &lt.minute,
                    &lt.second, &tail) != 6)
        return false;
    if (lt.year < 1970 || lt.year > 2105 || lt.month < 1 || lt.month > 12 || lt.day < 1 || lt.day > 31 || lt.hour > 23 ||
        lt.minute > 59 || lt.second > 60 || lt.hour < 0 || lt.minute < 0 || lt.second < 0)
        return false;
    const uint32_t t = plat::FromLocal(lt);
    // A date that does not exist (31 February) comes back as another day.
    const plat::LocalTime back = plat::ToLocal(t);
    if (back.day != lt.day || back.month != lt.month) return false;
    *out = t;
    return true;
}

// Parses --from/--to into a window; prints the error. Missing ends are 0 and UINT32_MAX.
bool ParseWindow(const std::string& from, const std::string& to, uint32_t* start, uint32_t* end) {
    *start = 0;
    *end = UINT32_MAX;
    if (!from.empty() && !ParseTime(from, start)) {
        std::fprintf(stderr, "kelvar: bad time '%s' (use \"YYYY-MM-DD HH:MM:SS\" or epoch seconds)\n", from.c_str());
        return false;
    }
    if (!to.empty() && !ParseTime(to, end)) {
        std::fprintf(stderr, "kelvar: bad time '%s' (use \"YYYY-MM-DD HH:MM:SS\" or epoch seconds)\n", to.c_str());
        return false;
    }
    if (*end <= *start) {
        std::fprintf(stderr, "kelvar: the window ends before it starts (%s .. %s)\n", plat::FormatTime(*start).c_str(),
                     plat::FormatTime(*end).c_str());
        return false;
    }
    return true;
}

// Brings the store up with DISK attached read-only. Returns kExitOk or the exit code of
// the failure (already reported). The caller ends with KELVAR_Quit.
int AttachReadOnly(const std::string& disk, uint32_t sectorLen) {
    uint64_t size = 0;
    if (plat::IsDirectory(disk) || !DiskSize(disk, &size)) {
        std::fprintf(stderr, "kelvar: cannot open %s\n", disk.c_str());
        return kExitUsage;
    }
    if (KELVAR_IsHDDFormat(disk.c_str(), sectorLen, size) != 0) {
        std::fprintf(stderr, "kelvar: %s is not a formatted store disk (sector length %u)\n", disk.c_str(), sectorLen);
        return kExitUsage;
    }
    if (KELVAR_Initial() != 0 || KELVAR_AddHDDReadOnly(0, disk.c_str(), sectorLen, size) != 0 || KELVAR_Start() != 0) {
        std::fprintf(stderr, "kelvar: the store refused %s\n", disk.c_str());
        KELVAR_Quit();
        return kExitUsage;
    }
    return kExitOk;
}

struct Period {
    uint16_t chl;
    uint32_t start, end, type;
};

std::string Duration(uint32_t secs) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%u:%02u:%02u", secs / 3600, secs / 60 % 60, secs % 60);
    return buf;
}

int List(const std::string& disk, uint32_t sectorLen, const std::vector<uint16_t>& channels, uint32_t start,
         uint32_t end, bool days, bool sub, bool json) {
    const int rc = AttachReadOnly(disk, sectorLen);
    if (rc != kExitOk) return rc;
    const uint8_t main = sub ? 0 : 1;
    const uint32_t task = days ? KELVAR_CreateRecDateSearch(channels.data(), int32_t(channels.size()), main, 0xFFFFFFFF,
                                                            start, end)
                               : KELVAR_CreateRecLogSearch(channels.data(), int32_t(channels.size()), main, 0xFFFFFFFF,
                                                           start, end, 0, -1);
    std::vector<Period> periods;
    std::vector<uint32_t> dayStarts;
    if (task != 0) {
        void* p = nullptr;
        int32_t n;
        while ((n = KELVAR_GetTaskNextData(task, &p)) > 0) {
            const uint8_t* b = static_cast<const uint8_t*>(p);
            if (days) {
                for (int32_t i = 0; i + 4 <= n; i += 4) {
                    uint32_t v;
                    std::memcpy(&v, b + i, 4);
                    dayStarts.push_back(v);
                }
            } else {
                for (int32_t i = 0; i + 20 <= n; i += 20) {
                    Period per{};
                    std::memcpy(&per.chl, b + i, 2);
                    std::memcpy(&per.start, b + i + 4, 4);
                    std::memcpy(&per.end, b + i + 8, 4);
                    std::memcpy(&per.type, b + i + 12, 4);
                    periods.push_back(per);
                }
            }
        }
        KELVAR_DestoryTask(task);
    }
    KELVAR_Stop();
    KELVAR_Quit();
    if (json) {
        std::printf("[");
        if (days) {
            for (size_t i = 0; i < dayStarts.size(); ++i)
                std::printf("%s{\"day\": %s, \"start\": %u}", i ? ", " : "",
                            JsonString(plat::FormatTime(dayStarts[i]).substr(0, 10)).c_str(), dayStarts[i]);
        } else {
            for (size_t i = 0; i < periods.size(); ++i) {
                const Period& q = periods[i];
                std::printf("%s{\"channel\": %u, \"stream\": %s, \"start\": %u, \"end\": %u, \"start_time\": %s, "
                            "\"end_time\": %s, \"record_type\": %u}",
                            i ? ", " : "", q.chl, sub ? "\"sub\"" : "\"main\"", q.start, q.end,
                            JsonString(plat::FormatTime(q.start)).c_str(), JsonString(plat::FormatTime(q.end)).c_str(),
                            q.type);
            }
        }
        std::printf("]\n");
    } else if (days) {
        for (uint32_t d : dayStarts) std::printf("%s\n", plat::FormatTime(d).substr(0, 10).c_str());
        if (dayStarts.empty()) std::fprintf(stderr, "kelvar: nothing recorded\n");
    } else {
        if (!periods.empty()) std::printf("%-7s %-19s  %-19s  %9s  %s\n", "channel", "start", "end", "length", "type");
        for (const Period& q : periods)
            std::printf("%-7u %-19s  %-19s  %9s  0x%x\n", q.chl, plat::FormatTime(q.start).c_str(),
                        plat::FormatTime(q.end).c_str(), Duration(q.end > q.start ? q.end - q.start : 0).c_str(), q.type);
        if (periods.empty()) std::fprintf(stderr, "kelvar: nothing recorded\n");
    }
    return kExitOk;
}

std::atomic<bool> g_interrupted{false};

int Export(const std::string& disk, uint32_t sectorLen, uint16_t chl, uint32_t start, uint32_t end, bool sub,
           const std::string& out, bool quiet) {
    std::string format;
    if (!kcli::Muxer::FormatFor(out, &format)) {
        std::fprintf(stderr, "kelvar: %s: the output must end in .avi, .mp4 or .mkv\n", out.c_str());
        return kExitUsage;
    }
    const int rc = AttachReadOnly(disk, sectorLen);
    if (rc != kExitOk) return rc;
    struct Quit {
        ~Quit() {
            KELVAR_Stop();
            KELVAR_Quit();
        }
    } quit;
    const uint32_t task = KELVAR_CreatePlayback(chl, sub ? 0 : 1, 0xFFFFFFFF, start, end);
    if (task == 0) {
        std::fprintf(stderr, "kelvar: channel %u has no %s stream recorded between %s and %s\n", chl, sub ? "sub" : "main",
                     plat::FormatTime(start).c_str(), plat::FormatTime(end).c_str());
        return kExitFail;
    }
    kcli::Muxer mux;
    std::string err;
    if (!mux.Open(out, &err)) {
        KELVAR_DestoryTask(task);
        std::fprintf(stderr, "kelvar: %s\n", err.c_str());
        return kExitFail;
    }
    bool ok = true;
    uint32_t shown = UINT32_MAX;
    uint32_t idleMs = 0;
    const uint64_t span = uint64_t(end) - start;
    for (;;) {
        void* p = nullptr;
        const int32_t n = KELVAR_GetTaskNextData(task, &p);
        if (n < 0) break;
        if (n == 0) {
            // The reader thread is still fetching blocks; a disk that stops answering ends the export.
            if ((idleMs += 2) > 30000) {
                err = "the disk stopped delivering frames";
                ok = false;
                break;
            }
            plat::SleepMs(2);
            continue;
        }
        idleMs = 0;
        const uint8_t* rec = static_cast<const uint8_t*>(p);
        if (!mux.Add(rec, size_t(n), &err)) {
            ok = false;
            break;
        }
        if (!quiet && n >= 8) {
            uint32_t t;
            std::memcpy(&t, rec + 4, 4);
            const uint32_t pct = t <= start ? 0 : t >= end ? 100 : uint32_t((uint64_t(t) - start) * 100 / span);
            if (pct != shown) DrawProgress(shown = pct);
        }
        if (g_interrupted) {
            err = "interrupted";
            ok = false;
            break;
        }
    }
    KELVAR_DestoryTask(task);
    std::string closeErr;
    const bool closed = mux.Close(&closeErr);
    if (!quiet) {
        if (ok && closed) DrawProgress(100);
        std::fprintf(stderr, "\n");
    }
    if (!ok || !closed) {
        std::fprintf(stderr, "kelvar: %s\n", (!ok ? err : closeErr).c_str());
        if (closed) plat::RemoveFile(out);
        return kExitFail;
    }
    std::printf("exported channel %u (%s, %s) to %s: %llu video frames, %llu audio frames, %.2f s\n", chl,
                sub ? "sub" : "main", mux.IsHevc() ? "H.265" : "H.264", out.c_str(),
                static_cast<unsigned long long>(mux.VideoFrames()), static_cast<unsigned long long>(mux.AudioFrames()),
                mux.DurationUs() / 1e6);
    return kExitOk;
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

    std::vector<uint16_t> channels;
    std::string from, to, out;
    bool days = false, sub = false, quiet = false;
    uint16_t channel = 0;

    CLI::App* list = app.add_subcommand("list", "List the recorded periods (or days) of DISK");
    list->add_option("DISK", disk, "Block device or image file")->required();
    list->add_option("--channel", channels, "Channel(s) to list (default: 0 to 255)")->expected(1, -1);
    list->add_option("--from", from, "Window start: \"YYYY-MM-DD HH:MM:SS\" (local) or epoch seconds");
    list->add_option("--to", to, "Window end: \"YYYY-MM-DD HH:MM:SS\" (local) or epoch seconds");
    list->add_flag("--days", days, "List the days with recording instead of the periods");
    list->add_flag("--sub", sub, "The sub stream instead of the main stream");
    list->add_option("--sector-len", sectorLen, "Bytes per sector")->check(sectorCheck);
    list->add_flag("--json", json, "Print one JSON array");

    CLI::App* exp = app.add_subcommand("export", "Export a window of one channel into a video file");
    exp->add_option("DISK", disk, "Block device or image file")->required();
    exp->add_option("--channel", channel, "Channel")->required();
    exp->add_option("--from", from, "Window start: \"YYYY-MM-DD HH:MM:SS\" (local) or epoch seconds")->required();
    exp->add_option("--to", to, "Window end: \"YYYY-MM-DD HH:MM:SS\" (local) or epoch seconds")->required();
    exp->add_option("-o,--output", out, "Output file: .avi, .mp4 or .mkv")->required();
    exp->add_flag("--sub", sub, "The sub stream instead of the main stream");
    exp->add_flag("-q,--quiet", quiet, "No progress bar");
    exp->add_option("--sector-len", sectorLen, "Bytes per sector")->check(sectorCheck);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int rc = app.exit(e);
        return rc == 0 ? kExitOk : kExitUsage;
    }
    GRINDEL_SetPrintSink(&PrintSink, nullptr);
    if (format->parsed()) return Format(disk, sectorLen, capacity);
    if (info->parsed()) return Info(disk, sectorLen, json);
    uint32_t start = 0, end = 0;
    if (!ParseWindow(from, to, &start, &end)) return kExitUsage;
    if (list->parsed()) {
        if (channels.empty())
            for (uint16_t c = 0; c < 256; ++c) channels.push_back(c);
        return List(disk, sectorLen, channels, start, end, days, sub, json);
    }
    std::signal(SIGINT, [](int) { g_interrupted = true; });
    return Export(disk, sectorLen, channel, start, end, sub, out, quiet);
}
