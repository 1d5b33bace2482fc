// kelvar list DISK [--channel N...] [--from T --to T] [--days] [--sub] [--json]: the
// recorded periods (or days) of channels, from the store's record log search. The disk
// is attached read-only.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "Cli.h"
#include "Kelvar.h"
#include "Platform.h"

namespace kcli {
namespace {

using nlohmann::ordered_json;

// One recorded period, copied out of a 20-byte search item in List. The field widths match the
// memcpy sizes used there.
struct Period {
    uint16_t chl;
    uint32_t start, end, type;
};

// Hours are not folded into days: 3725 gives 1:02:05 and 90000 gives 25:00:00. The largest
// uint32_t gives 1193046:28:15, 13 characters, which fits the buffer.
std::string Duration(uint32_t secs) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%u:%02u:%02u", secs / 3600, secs / 60 % 60, secs % 60);
    return buf;
}

// Runs one search, copies its results into vectors, shuts the store down and only then prints, so
// the output uses no memory of the store. Finding nothing is no error: JSON gives an empty array,
// text a note on stderr, and both return kExitOk.
int List(const std::string& disk, uint32_t sectorLen, const std::vector<uint16_t>& channels, uint32_t start,
         uint32_t end, bool days, bool sub, bool json) {
    const int rc = AttachReadOnly(disk, sectorLen);
    if (rc != kExitOk) return rc;
    const uint8_t main = sub ? 0 : 1;
    // Both searches hand back a task that is drained by the same loop, but their items differ in
    // layout, so days has to pick the matching branch there too. A task of 0 leaves both vectors
    // empty.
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
                // An incomplete tail is left unread: 10 bytes yield two day starts.
                for (int32_t i = 0; i + 4 <= n; i += 4) {
                    uint32_t v;
                    std::memcpy(&v, b + i, 4);
                    dayStarts.push_back(v);
                }
            } else {
                // Items lie 20 bytes apart, with the channel at 0, start at 4, end at 8 and type
                // at 12; the other bytes are ignored. memcpy reads them without needing alignment.
                // A batch of 50 bytes gives two periods, at 0 and 20.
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
        // The task is released before the store is stopped.
        KELVAR_DestoryTask(task);
    }
    KELVAR_Stop();
    KELVAR_Quit();
    if (json) {
        ordered_json out = ordered_json::array();
        if (days) {
            for (uint32_t d : dayStarts) out.push_back({{"day", plat::FormatTime(d).substr(0, 10)}, {"start", d}});
        } else {
            for (const Period& q : periods)
                out.push_back({{"channel", q.chl},
                               {"stream", sub ? "sub" : "main"},
                               {"start", q.start},
                               {"end", q.end},
                               {"start_time", plat::FormatTime(q.start)},
                               {"end_time", plat::FormatTime(q.end)},
                               {"record_type", q.type}});
        }
        std::printf("%s\n", JsonLine(out).c_str());
    } else if (days) {
        for (uint32_t d : dayStarts) std::printf("%s\n", plat::FormatTime(d).substr(0, 10).c_str());
        if (dayStarts.empty()) std::fprintf(stderr, "kelvar: nothing recorded\n");
    } else {
        if (!periods.empty()) std::printf("%-7s %-19s  %-19s  %9s  %s\n", "channel", "start", "end", "length", "type");
        // An end at or before the start shows as 0:00:00, because the unsigned subtraction would
        // wrap to a huge length. The JSON output passes both values on unchanged.
        for (const Period& q : periods)
            std::printf("%-7u %-19s  %-19s  %9s  0x%x\n", q.chl, plat::FormatTime(q.start).c_str(),
                        plat::FormatTime(q.end).c_str(), Duration(q.end > q.start ? q.end - q.start : 0).c_str(), q.type);
        if (periods.empty()) std::fprintf(stderr, "kelvar: nothing recorded\n");
    }
    return kExitOk;
}

}  // namespace

Command AddListCommand(CLI::App& app) {
    struct Args {
        std::string disk, from, to;
        uint32_t sectorLen = 512;
        std::vector<uint16_t> channels;
        bool days = false, sub = false, json = false;
    };
    auto a = std::make_shared<Args>();
    CLI::App* sub = app.add_subcommand("list", "List the recorded periods (or days) of DISK");
    AddDiskArgument(sub, &a->disk);
    sub->add_option("--channel", a->channels, "Channel(s) to list (default: 0 to 255)")->expected(1, -1);
    sub->add_option("--from", a->from, "Window start: \"YYYY-MM-DD HH:MM:SS\" (local) or epoch seconds");
    sub->add_option("--to", a->to, "Window end: \"YYYY-MM-DD HH:MM:SS\" (local) or epoch seconds");
    sub->add_flag("--days", a->days, "List the days with recording instead of the periods");
    sub->add_flag("--sub", a->sub, "The sub stream instead of the main stream");
    AddSectorLenOption(sub, &a->sectorLen);
    sub->add_flag("--json", a->json, "Print one JSON array");
    // The window is parsed when the command runs, so a bad time ends with kExitUsage before the
    // disk is attached.
    return {sub, [a] {
                uint32_t start = 0, end = 0;
                if (!ParseWindow(a->from, a->to, &start, &end)) return kExitUsage;
                // The 16-bit counter can reach 256 and end the loop; an 8-bit one would wrap to 0.
                if (a->channels.empty())
                    for (uint16_t c = 0; c < 256; ++c) a->channels.push_back(c);
                return List(a->disk, a->sectorLen, a->channels, start, end, a->days, a->sub, a->json);
            }};
}

}  // namespace kcli
