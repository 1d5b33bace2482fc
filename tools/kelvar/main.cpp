// kelvar: format a store disk or image file, show what it holds and export recordings.
//
//   kelvar format DISK [--sector-len N] [--capacity BYTES]
//   kelvar info DISK [--sector-len N] [--json]
//   kelvar list DISK [--channel N] [--from T --to T] [--days] [--sub] [--json]
//   kelvar check DISK [--sector-len N]
//   kelvar export DISK --channel N --from T --to T [--sub] -o FILE.{avi,mp4,mkv}
//   kelvar record DISK --channel N=INPUT [--sub N=INPUT] [--input-option KEY=VALUE] [--loop]
//                 [--duration S] [--pre S] [--post S] [--schedule always|HH:MM[:SS]-HH:MM[:SS]] [--event-at S]
//
// Looking at a disk (info, list, export) attaches it read-only: nothing on it is written.
// Times are "YYYY-MM-DD HH:MM:SS" in local time or seconds since the epoch.
// Exit codes: 0 success, 1 failure, 2 usage or a disk that cannot be read.
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Grindel.h"
#include "Kelvar.h"
#include "Check.h"
#include "Muxer.h"
#include "Source.h"
#include "Platform/Platform.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFail = 1;
constexpr int kExitUsage = 2;

bool g_verbose = false;
std::atomic<bool> g_interrupted{false};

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

const char* const kFileTypeNames[5] = {"unused", "main record", "sub record", "picture", "face"};
const char* const kStatusNames[3] = {"free", "being written", "closed"};

int Info(const std::string& disk, uint32_t sectorLen, bool json) {
    uint64_t size = 0;
    if (plat::IsDirectory(disk) || !DiskSize(disk, &size)) {
        std::fprintf(stderr, "kelvar: cannot open %s\n", disk.c_str());
        return kExitUsage;
    }
    const bool formatted = KELVAR_IsHDDFormat(disk.c_str(), sectorLen, size) == 0;
    uint64_t total = 0, freeBytes = 0;
    bool haveCapacity = false;
    kcli::DiskSummary sum;
    std::string err;
    bool haveSummary = false;
    if (formatted) {
        // Looking never writes: the disk is attached read-only.
        KELVAR_Initial();
        if (KELVAR_AddHDDReadOnly(0, disk.c_str(), sectorLen, size) == 0)
            haveCapacity = KELVAR_GetHDDCapacity(0, &total, &freeBytes) == 0;
        KELVAR_Quit();
        haveSummary = kcli::ReadDiskSummary(disk, sectorLen, &sum, &err);
        if (!haveSummary) std::fprintf(stderr, "kelvar: %s\n", err.c_str());
    }
    auto spanList = [&](const std::vector<std::pair<uint16_t, kcli::DiskSummary::Span>>& v, bool asJson) {
        std::string out;
        for (size_t i = 0; i < v.size(); ++i) {
            const auto& sp = v[i].second;
            char buf[256];
            if (asJson)
                std::snprintf(buf, sizeof(buf), "%s{\"channel\": %u, \"spans\": %u, \"first\": %s, \"last\": %s, \"open\": %s}",
                              i ? ", " : "", v[i].first, sp.spans, JsonString(plat::FormatTime(sp.first)).c_str(),
                              JsonString(plat::FormatTime(sp.last)).c_str(), sp.open ? "true" : "false");
            else
                std::snprintf(buf, sizeof(buf), "  channel %-5u %u span(s), %s to %s%s\n", v[i].first, sp.spans,
                              plat::FormatTime(sp.first).c_str(), plat::FormatTime(sp.last).c_str(),
                              sp.open ? " (still open)" : "");
            out += buf;
        }
        return out;
    };
    if (json) {
        std::printf("{\"path\": %s, \"size_bytes\": %llu, \"sector_len\": %u, \"formatted\": %s", JsonString(disk).c_str(),
                    static_cast<unsigned long long>(size), sectorLen, formatted ? "true" : "false");
        if (haveCapacity)
            std::printf(", \"total_bytes\": %llu, \"free_bytes\": %llu", static_cast<unsigned long long>(total),
                        static_cast<unsigned long long>(freeBytes));
        if (haveSummary) {
            std::printf(", \"head\": {\"version\": %u, \"guid\": \"%s\", \"capacity\": %llu, \"sections\": %u, "
                        "\"section_len\": %llu, \"last_section_len\": %llu}",
                        sum.version, sum.guid.c_str(), static_cast<unsigned long long>(sum.capacity), sum.sections,
                        static_cast<unsigned long long>(sum.sectionLen), static_cast<unsigned long long>(sum.lastSectionLen));
            std::printf(", \"sections\": [");
            bool first = true;
            for (int t = 0; t < 5; ++t)
                for (int st = 0; st < 3; ++st)
                    if (sum.byType[t][st]) {
                        std::printf("%s{\"type\": \"%s\", \"state\": \"%s\", \"count\": %u}", first ? "" : ", ",
                                    kFileTypeNames[t], kStatusNames[st], sum.byType[t][st]);
                        first = false;
                    }
            std::printf("], \"logs\": {");
            for (int l = 0; l < 3; ++l)
                std::printf("%s\"%s\": {\"valid\": %s, \"used\": %llu, \"slots\": %llu}", l ? ", " : "", sum.logs[l].name,
                            sum.logs[l].valid ? "true" : "false", static_cast<unsigned long long>(sum.logs[l].used),
                            static_cast<unsigned long long>(sum.logs[l].slots));
            std::printf("}, \"channels\": {\"main\": [%s], \"sub\": [%s]}", spanList(sum.mainSpans, true).c_str(),
                        spanList(sum.subSpans, true).c_str());
        }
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
        if (haveSummary) {
            std::printf("head:       version %u, guid %s, %u file sections of %.2f GiB (last %.2f GiB)\n", sum.version,
                        sum.guid.c_str(), sum.sections, sum.sectionLen / 1073741824.0, sum.lastSectionLen / 1073741824.0);
            std::printf("sections:\n");
            for (int t = 0; t < 5; ++t)
                for (int st = 0; st < 3; ++st)
                    if (sum.byType[t][st])
                        std::printf("  %-12s %-14s %u\n", kFileTypeNames[t], kStatusNames[st], sum.byType[t][st]);
            std::printf("logs:\n");
            for (const auto& l : sum.logs) {
                if (l.valid)
                    std::printf("  %-7s %llu of %llu slots used (%.3f%%)\n", l.name, static_cast<unsigned long long>(l.used),
                                static_cast<unsigned long long>(l.slots), l.slots ? 100.0 * l.used / l.slots : 0.0);
                else
                    std::printf("  %-7s damaged head\n", l.name);
            }
            std::printf("main streams:\n%s", sum.mainSpans.empty() ? "  none\n" : spanList(sum.mainSpans, false).c_str());
            std::printf("sub streams:\n%s", sum.subSpans.empty() ? "  none\n" : spanList(sum.subSpans, false).c_str());
        }
    }
    return formatted && (!haveCapacity || !haveSummary) ? kExitFail : kExitOk;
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

// AAC sound as `record` stores it: encode type 3, or a payload that is one ADTS frame.
bool IsAacSound(const uint8_t* rec, size_t len) {
    if (len <= 36 || rec[0] == 0) return false;
    if (rec[20] == 3) return true;
    const uint8_t* p = rec + 36;
    const size_t n = len - 36;
    if (n < 7 || p[0] != 0xFF || (p[1] & 0xF6) != 0xF0) return false;
    const size_t frameLen = (size_t(p[3] & 0x03) << 11) | (size_t(p[4]) << 3) | (p[5] >> 5);
    return frameLen == n;
}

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
    uint64_t frames = 0, aacLeftOut = 0;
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
        ++frames;
        const uint8_t* rec = static_cast<const uint8_t*>(p);
        // AVI files carry G.711 sound only; AAC there would be written as G.711 noise.
        if (!mux.TakesAac() && IsAacSound(rec, size_t(n))) {
            ++aacLeftOut;
            continue;
        }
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
    if (aacLeftOut)
        std::fprintf(stderr, "kelvar: %llu AAC sound frames left out: AVI files carry G.711 sound only\n",
                     static_cast<unsigned long long>(aacLeftOut));
    if (ok && frames == 0) closeErr = "the store found recording in the window but delivered no frame of it";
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

// ---- record -------------------------------------------------------------------------

struct Input {
    uint16_t chl = 0;
    uint16_t stream = 0;  // 0 main, 1 sub
    std::string url;
    std::unique_ptr<kcli::Source> source;
    std::atomic<uint64_t> accepted{0}, refused{0}, waiting{0}, audio{0};
    std::string error;
};

std::mutex g_optMutex;
std::map<std::pair<uint16_t, uint16_t>, bool> g_streamOpen;
std::map<uint16_t, bool> g_audioOpen;

void OnStreamOpt(uint32_t opt, uint16_t chl, uint16_t stream) {
    std::lock_guard<std::mutex> g(g_optMutex);
    if (opt & 0x1) g_streamOpen[{chl, stream}] = true;
    if (opt & 0x2) g_streamOpen[{chl, stream}] = false;
    if (opt & 0x4) g_audioOpen[chl] = true;
    if (opt & 0x8) g_audioOpen[chl] = false;
}

bool StreamWanted(uint16_t chl, uint16_t stream, bool audio) {
    std::lock_guard<std::mutex> g(g_optMutex);
    return g_streamOpen[{chl, stream}] && (!audio || (stream == 0 && g_audioOpen[chl]));
}

bool ParseInputSpec(const std::string& spec, uint16_t stream, Input* in) {
    const size_t eq = spec.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 >= spec.size()) return false;
    const std::string n = spec.substr(0, eq);
    if (n.find_first_not_of("0123456789") != std::string::npos || n.size() > 5) return false;
    const unsigned long v = std::stoul(n);
    if (v > 0xFFFF) return false;
    in->chl = uint16_t(v);
    in->stream = stream;
    in->url = spec.substr(eq + 1);
    return true;
}

// A time of day "HH:MM" or "HH:MM:SS" (24:00 ends a day) into seconds.
bool ParseDayTime(const std::string& text, uint32_t* out) {
    int h = -1, m = -1, sec = 0, used = 0;
    if (std::sscanf(text.c_str(), "%2d:%2d%n", &h, &m, &used) != 2) return false;
    if (size_t(used) != text.size()) {
        int more = 0;
        if (std::sscanf(text.c_str() + used, ":%2d%n", &sec, &more) != 1 || size_t(used + more) != text.size())
            return false;
    }
    if (h < 0 || h > 24 || m < 0 || m > 59 || sec < 0 || sec > 59) return false;
    *out = uint32_t(h * 3600 + m * 60 + sec);
    return *out <= 86400;
}

// "always" or "HH:MM[:SS]-HH:MM[:SS]" (every day; a range past midnight wraps) into day periods.
bool ParseSchedule(const std::string& text, std::vector<_schedule_period_>* week) {
    week->clear();
    std::vector<std::pair<uint32_t, uint32_t>> day;
    if (text == "always") {
        day.push_back({0, 86399});
    } else {
        const size_t dash = text.find('-');
        uint32_t a = 0, b = 0;
        if (dash == std::string::npos || !ParseDayTime(text.substr(0, dash), &a) ||
            !ParseDayTime(text.substr(dash + 1), &b) || a == b || a == 86400)
            return false;
        if (a < b) {
            day.push_back({a, b - 1});
        } else {
            day.push_back({a, 86399});
            if (b > 0) day.push_back({0, b - 1});
        }
    }
    for (uint8_t d = 0; d < 7; ++d)
        for (const auto& p : day) week->push_back({p.first, p.second, d, {}});
    return true;
}

std::string StatusText(uint16_t chl) {
    uint32_t status = 0, types = 0;
    if (KELVAR_GetChlRecordStatus(chl, &status, &types) != 0) return "unknown";
    std::string s;
    if (status & 0x40000000) s += "no disk, ";
    if (status & 0x20000000) s += "disk full, ";
    if (status & 0x80000000) s += "no stream delivering, ";
    char buf[64];
    if (types) {
        std::snprintf(buf, sizeof(buf), "recording (types 0x%x)", types);
        s += buf;
    } else {
        s += "not recording";
    }
    return s;
}

int Record(const std::string& disk, uint32_t sectorLen, const std::vector<std::string>& mainSpecs,
           const std::vector<std::string>& subSpecs, bool loop, double duration, uint16_t pre, uint32_t post,
           const std::string& schedule, double eventAt, const std::vector<std::string>& optionSpecs) {
    std::vector<std::unique_ptr<Input>> inputs;
    for (int kind = 0; kind < 2; ++kind) {
        for (const std::string& spec : kind == 0 ? mainSpecs : subSpecs) {
            auto in = std::make_unique<Input>();
            if (!ParseInputSpec(spec, uint16_t(kind), in.get())) {
                std::fprintf(stderr, "kelvar: bad input '%s' (use CHANNEL=INPUT)\n", spec.c_str());
                return kExitUsage;
            }
            for (const auto& other : inputs)
                if (other->chl == in->chl && other->stream == in->stream) {
                    std::fprintf(stderr, "kelvar: channel %u has two %s inputs\n", in->chl, kind ? "sub" : "main");
                    return kExitUsage;
                }
            inputs.push_back(std::move(in));
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "kelvar: give at least one --channel N=INPUT or --sub N=INPUT\n");
        return kExitUsage;
    }
    std::vector<_schedule_period_> week;
    if (!ParseSchedule(schedule, &week)) {
        std::fprintf(stderr, "kelvar: bad schedule '%s' (use always or HH:MM[:SS]-HH:MM[:SS])\n", schedule.c_str());
        return kExitUsage;
    }
    kcli::Source::Options options;
    for (const std::string& o : optionSpecs) {
        const size_t eq = o.find('=');
        if (eq == std::string::npos || eq == 0) {
            std::fprintf(stderr, "kelvar: bad input option '%s' (use KEY=VALUE)\n", o.c_str());
            return kExitUsage;
        }
        options.emplace_back(o.substr(0, eq), o.substr(eq + 1));
    }
    // Inputs are opened before the disk is touched: a bad input changes nothing.
    std::map<std::string, size_t> unusedBy;  // option -> inputs that did not take it
    for (auto& in : inputs) {
        in->source = std::make_unique<kcli::Source>();
        in->source->SetStop([] { return g_interrupted.load(); });
        std::string err;
        std::vector<std::string> unused;
        if (!in->source->Open(in->url, loop, options, &unused, &err)) {
            std::fprintf(stderr, "kelvar: %s\n", err.c_str());
            return kExitFail;
        }
        for (const std::string& u : unused) ++unusedBy[u];
        std::printf("channel %u %s: %s (%s)\n", in->chl, in->stream ? "sub" : "main", in->url.c_str(),
                    in->source->Describe().c_str());
    }
    for (const auto& u : unusedBy)
        if (u.second == inputs.size()) {
            std::fprintf(stderr, "kelvar: no input takes the option '%s'\n", u.first.c_str());
            return kExitUsage;
        }
    uint64_t size = 0;
    if (plat::IsDirectory(disk) || !DiskSize(disk, &size)) {
        std::fprintf(stderr, "kelvar: cannot open %s\n", disk.c_str());
        return kExitUsage;
    }
    if (KELVAR_IsHDDFormat(disk.c_str(), sectorLen, size) != 0) {
        std::fprintf(stderr, "kelvar: %s is not a formatted store disk (sector length %u); run kelvar format first\n",
                     disk.c_str(), sectorLen);
        return kExitUsage;
    }
    KELVAR_Initial();
    KELVAR_SetChlStreamOptCallBackFunc(&OnStreamOpt);
    if (KELVAR_Start() != 0 || KELVAR_AddHDD(0, disk.c_str(), sectorLen, size) != 0) {
        std::fprintf(stderr, "kelvar: the store refused %s\n", disk.c_str());
        KELVAR_Stop();
        KELVAR_Quit();
        return kExitUsage;
    }
    const bool withEvent = eventAt >= 0;
    std::map<uint16_t, bool> channels;  // channel -> has sound
    for (const auto& in : inputs) channels[in->chl] |= in->stream == 0 && in->source->HasAudio();
    for (const auto& c : channels) {
        _record_schedule_ scheds[2] = {{withEvent ? 0x2u : 0x1u, week.data(), uint32_t(week.size())}};
        _chl_record_info_ info{scheds, 1, uint16_t(c.second ? 1 : 0), pre, post};
        if (KELVAR_AddChl(c.first, &info) != 0) {
            std::fprintf(stderr, "kelvar: the store refused channel %u\n", c.first);
            KELVAR_Stop();
            KELVAR_Quit();
            return kExitFail;
        }
    }

    // Frame times: the store's wall clock, with microseconds from a steady clock started
    // on a whole second.
    const uint32_t first = plat::Now();
    uint32_t base = first;
    for (int i = 0; i < 250 && (base = plat::Now()) == first; ++i) plat::SleepMs(4);
    const auto t0 = std::chrono::steady_clock::now();
    auto clock = [&](uint32_t* sec, uint32_t* usec) {
        const int64_t us =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
        *sec = base + uint32_t(us / 1000000);
        *usec = uint32_t(us % 1000000);
    };
    std::atomic<bool> stop{false};
    auto stopped = [&] { return stop.load() || g_interrupted.load(); };
    for (auto& in : inputs) in->source->SetStop(stopped);
    std::vector<std::thread> threads;
    for (auto& inp : inputs) {
        Input* in = inp.get();
        threads.emplace_back([in, &clock, &stopped] {
            std::vector<uint8_t> rec;
            std::string err;
            while (in->source->Next(&rec, clock, stopped, &err)) {
                const bool audio = rec[0] != 0;
                if (!StreamWanted(in->chl, in->stream, audio)) {
                    ++in->waiting;
                    continue;
                }
                if (KELVAR_InputStream(in->chl, in->stream, rec.data(), int32_t(rec.size())) == 0)
                    ++(audio ? in->audio : in->accepted);
                else
                    ++in->refused;
            }
            in->error = err;
        });
    }
    std::signal(SIGTERM, [](int) { g_interrupted = true; });
    std::fprintf(stderr, "kelvar: recording%s; Ctrl-C stops\n",
                 duration > 0 ? (" for " + std::to_string(int(duration)) + " s").c_str() : "");
    bool eventStarted = false, eventStopped = false;
    int tick = 0;
    for (;;) {
        plat::SleepMs(100);
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (g_interrupted || (duration > 0 && elapsed >= duration)) break;
        bool running = false;
        for (const auto& in : inputs) running |= in->error.empty();
        if (withEvent && !eventStarted && elapsed >= eventAt) {
            eventStarted = true;
            for (const auto& c : channels)
                std::fprintf(stderr, "kelvar: event on channel %u %s\n", c.first,
                             KELVAR_StartEvent(c.first, 0x2) == 0 ? "started" : "refused by the store");
        } else if (eventStarted && !eventStopped && elapsed >= eventAt + 1) {
            eventStopped = true;
            for (const auto& c : channels) KELVAR_StopEvent(c.first, 0x2);
        }
        if (++tick % 50 == 0) {
            for (const auto& c : channels) std::fprintf(stderr, "kelvar: channel %u: %s\n", c.first, StatusText(c.first).c_str());
        }
        (void)running;
    }
    stop = true;
    for (auto& t : threads) t.join();
    for (auto& in : inputs) in->source->SetStop([] { return g_interrupted.load(); });  // `stop` ends before them
    std::map<uint16_t, std::string> status;
    for (const auto& c : channels) status[c.first] = StatusText(c.first);
    for (const auto& in : inputs) KELVAR_CloseStream(in->chl, in->stream);
    KELVAR_Stop();
    KELVAR_Quit();
    int rc = kExitOk;
    for (const auto& in : inputs) {
        std::printf("channel %u %s: %llu video frames accepted, %llu audio frames accepted, %llu refused, %llu before the "
                    "stream was open; store status: %s\n",
                    in->chl, in->stream ? "sub" : "main", static_cast<unsigned long long>(in->accepted.load()),
                    static_cast<unsigned long long>(in->audio.load()), static_cast<unsigned long long>(in->refused.load()),
                    static_cast<unsigned long long>(in->waiting.load()), status[in->chl].c_str());
        if (!in->error.empty()) {
            std::fprintf(stderr, "kelvar: %s\n", in->error.c_str());
            rc = kExitFail;
        }
    }
    if (g_interrupted) std::fprintf(stderr, "kelvar: stopped; everything accepted was written\n");
    return rc;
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

    CLI::App* info = app.add_subcommand("info", "Show the disk head, sections, log fill and recorded channels of DISK");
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

    std::vector<std::string> mainSpecs, subSpecs;
    bool loop = false;
    double duration = 0, eventAt = -1;
    uint16_t pre = 0;
    uint32_t post = 0;
    std::string schedule = "always";
    std::vector<std::string> inputOptions;
    CLI::App* rec = app.add_subcommand("record", "Record inputs (files or live sources) into channels in real time");
    rec->add_option("DISK", disk, "Block device or image file (formatted)")->required();
    rec->add_option("--channel", mainSpecs, "N=INPUT: main stream of channel N from INPUT (file or URL)");
    rec->add_option("--sub", subSpecs, "N=INPUT: sub stream of channel N from INPUT");
    rec->add_flag("--loop", loop, "Read files again from the start when they end");
    rec->add_option("--duration", duration, "Stop after this many seconds (default: at Ctrl-C)")->check(CLI::Range(0.0, 1e7));
    rec->add_option("--pre", pre, "Pre-record seconds");
    rec->add_option("--post", post, "Post-record seconds");
    rec->add_option("--schedule", schedule, "always, or HH:MM[:SS]-HH:MM[:SS] every day");
    rec->add_option("--input-option", inputOptions,
                    "KEY=VALUE: an FFmpeg demuxer or protocol option for the inputs (e.g. rtsp_transport=udp)");
    rec->add_option("--event-at", eventAt, "Start an event this many seconds in (records by event instead of schedule)")
        ->check(CLI::Range(0.0, 1e7));
    rec->add_option("--sector-len", sectorLen, "Bytes per sector")->check(sectorCheck);

    CLI::App* check = app.add_subcommand("check", "Verify every structure on DISK (read-only); exit 1 when damaged");
    check->add_option("DISK", disk, "Block device or image file")->required();
    check->add_option("--sector-len", sectorLen, "Bytes per sector")->check(sectorCheck);

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int rc = app.exit(e);
        return rc == 0 ? kExitOk : kExitUsage;
    }
    GRINDEL_SetPrintSink(&PrintSink, nullptr);
    if (format->parsed()) return Format(disk, sectorLen, capacity);
    if (info->parsed()) return Info(disk, sectorLen, json);
    if (check->parsed()) {
        std::vector<std::string> problems;
        std::string err;
        const int rc = kcli::CheckDisk(disk, sectorLen, &problems, &err);
        if (rc == 2) {
            std::fprintf(stderr, "kelvar: %s\n", err.c_str());
            return kExitUsage;
        }
        for (const std::string& p : problems) std::printf("%s\n", p.c_str());
        if (problems.empty()) std::printf("%s: clean\n", disk.c_str());
        else std::fprintf(stderr, "kelvar: %zu problem(s) found on %s\n", problems.size(), disk.c_str());
        return problems.empty() ? kExitOk : kExitFail;
    }
    if (rec->parsed()) {
        std::signal(SIGINT, [](int) { g_interrupted = true; });
        return Record(disk, sectorLen, mainSpecs, subSpecs, loop, duration, pre, post, schedule, eventAt, inputOptions);
    }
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
