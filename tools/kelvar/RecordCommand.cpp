// kelvar record DISK --channel N=INPUT [--sub N=INPUT] [--input-option KEY=VALUE] [--loop]
//              [--duration S] [--pre S] [--post S] [--schedule always|HH:MM[:SS]-HH:MM[:SS]] [--event-at S]
//              [--snapshot-every S] [--fast]
// Records inputs (files or live sources, through libavformat) into channels in real
// time, by schedule or by an event, until the duration ends or Ctrl-C. With
// --snapshot-every, a JPEG picture of each channel's main stream is stored every S
// seconds (Snapshot.h). With --fast, files are read as fast as the store takes them and
// the store's clock follows the frames' times: an hour of footage is made in seconds.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <algorithm>
#include <climits>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Cli.h"
#include "Kelvar.h"
#include "KelvarFrame.h"
#include "Platform.h"
#include "Snapshot.h"
#include "Tamsel.h"
#include "Source.h"

namespace kcli {
namespace {

struct Input {
    uint16_t chl = 0;
    uint16_t stream = 0;  // 0 main, 1 sub
    std::string url;
    std::unique_ptr<Source> source;
    std::atomic<uint64_t> accepted{0}, refused{0}, waiting{0}, audio{0};
    // --fast: frames handed over as buffer handles, oldest first, that the store may still hold.
    std::deque<std::pair<uint32_t, size_t>> held;
    size_t heldBytes = 0;
    bool stalled = false;  // the store let go of nothing for a while (it cannot write): not waited for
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

// The store's record status bits.
constexpr uint32_t kNoDisk = 0x40000000, kDiskFull = 0x20000000, kDeviceFail = 0x10000000, kReadOnly = 0x08000000;
constexpr uint32_t kWriteFaults = kDiskFull | kDeviceFail | kReadOnly;

std::string StatusText(uint16_t chl) {
    uint32_t status = 0, types = 0;
    if (KELVAR_GetChlRecordStatus(chl, &status, &types) != 0) return "unknown";
    std::string s;
    if (status & kNoDisk) s += "no disk, ";
    if (status & kDiskFull) s += "disk full, ";
    if (status & kDeviceFail) s += "device failed, ";
    if (status & kReadOnly) s += "write-protected, ";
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

// The write faults any recording channel reports now (status bits).
uint32_t WriteFaults(const std::map<uint16_t, bool>& channels) {
    uint32_t faults = 0;
    for (const auto& c : channels) {
        uint32_t status = 0, types = 0;
        if (KELVAR_GetChlRecordStatus(c.first, &status, &types) == 0) faults |= status & kWriteFaults;
    }
    return faults;
}

// One line on what a write fault did: which disk, what happened, what was kept.
std::string FaultLine(const std::string& disk, uint32_t faults, uint32_t since) {
    std::string what;
    if (faults & kReadOnly) what = "the device is write-protected";
    else if (faults & kDeviceFail) what = "the device failed or vanished";
    else what = "the device is full";
    return "kelvar: " + disk + ": recording stopped at " + plat::FormatTime(since) + ": " + what +
           "; everything recorded before was kept, nothing older was overwritten";
}

// --fast hands frames over as buffer handles and keeps a reference to each: one the store
// no longer holds has left its queue. A stream has at most heldMax bytes in the store's
// hands (below what the store queues for one stream, and for all), so the store never
// refuses a frame for being behind and nothing is lost.
void LetGo(Input* in) {
    while (!in->held.empty()) {
        const uint32_t h = in->held.front().first;
        const int32_t n = TAMSEL_AddRef(h);
        TAMSEL_ReleaseRef(h);
        if (n > 2) return;  // the store's reference besides ours and this probe's
        TAMSEL_ReleaseRef(h);
        in->heldBytes -= in->held.front().second;
        in->held.pop_front();
        in->stalled = false;
    }
}

// KELVAR_InputStream of a frame as a buffer handle, once the store holds room for it.
int32_t HandOverHeld(Input* in, const std::vector<uint8_t>& rec, size_t heldMax, const std::function<bool()>& stopped) {
    // A store that cannot write (a full or failed disk, which it reports) takes nothing
    // for a while: the frames go on without waiting, and it refuses what it cannot queue.
    const int64_t waitFrom = Source::SteadyNowUs();
    for (LetGo(in); in->heldBytes > 0 && in->heldBytes + rec.size() > heldMax && !in->stalled && !stopped(); LetGo(in)) {
        if (Source::SteadyNowUs() - waitFrom > 5000000) in->stalled = true;
        plat::SleepMs(1);
    }
    const uint32_t h = TAMSEL_New(rec.data(), int32_t(rec.size()), int32_t(rec.size()));
    if (h == 0) return -1;
    if (KELVAR_InputStream(in->chl, in->stream, reinterpret_cast<void*>(uintptr_t(h)), -1) != 0) {
        TAMSEL_ReleaseRef(h);
        return -1;
    }
    in->held.emplace_back(h, rec.size());
    in->heldBytes += rec.size();
    return 0;
}

// Drops the references kept; the store keeps its own to what it still holds.
void ReleaseHeld(Input* in) {
    for (const auto& f : in->held) TAMSEL_ReleaseRef(f.first);
    in->held.clear();
    in->heldBytes = 0;
}

int Record(const std::string& disk, uint32_t sectorLen, const std::vector<std::string>& mainSpecs,
           const std::vector<std::string>& subSpecs, bool loop, double duration, uint16_t pre, uint32_t post,
           const std::string& schedule, double eventAt, const std::vector<std::string>& optionSpecs, double snapshotEvery,
           bool fast) {
    if (fast && (eventAt >= 0 || snapshotEvery > 0)) {
        std::fprintf(stderr, "kelvar: --fast records by schedule only, without --event-at or --snapshot-every\n");
        return kExitUsage;
    }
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
    Source::Options options;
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
        in->source = std::make_unique<Source>();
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
    if (fast)
        for (const auto& in : inputs)
            if (!in->source->IsRegularFile()) {
                std::fprintf(stderr, "kelvar: --fast reads files only; %s is not a regular file\n", in->url.c_str());
                return kExitUsage;
            }
    for (const auto& u : unusedBy)
        if (u.second == inputs.size()) {
            std::fprintf(stderr, "kelvar: no input takes the option '%s'\n", u.first.c_str());
            return kExitUsage;
        }
    const int attached = AttachForWriting(disk, sectorLen, "; run kelvar format first", &OnStreamOpt);
    if (attached != kExitOk) return attached;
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
    const int64_t t0 = Source::SteadyNowUs();
    auto timeAt = [&](int64_t steadyUs, uint32_t* sec, uint32_t* usec) {
        const int64_t us = std::max<int64_t>(0, steadyUs - t0);
        *sec = base + uint32_t(us / 1000000);
        *usec = uint32_t(us % 1000000);
    };
    auto clock = [&](uint32_t* sec, uint32_t* usec) { timeAt(Source::SteadyNowUs(), sec, usec); };
    // --fast: time is the pacing thread's, moved on to each frame as it is due, and the
    // store's clock (seconds and milliseconds) follows it.
    std::atomic<int64_t> simUs{t0};
    const uint32_t tick0 = plat::TickCount();
    auto setSim = [&](int64_t us) {
        simUs = us;
        const int64_t since = std::max<int64_t>(0, us - t0);
        // The tick first: the first time, setting the wall clock alone would read the tick as 0.
        plat::test::SetFakeTick(tick0 + uint32_t(since / 1000));
        plat::test::SetFakeNow(base + uint32_t(since / 1000000));
    };
    if (fast) {
        setSim(t0);
        for (auto& in : inputs) in->source->SetPaceStart(t0);
    }
    std::atomic<bool> filesDone{false};
    std::atomic<bool> stop{false};
    auto stopped = [&] { return stop.load() || g_interrupted.load(); };
    for (auto& in : inputs) in->source->SetStop(stopped);
    std::unique_ptr<Snapshotter> snapshots;
    if (snapshotEvery > 0) snapshots = std::make_unique<Snapshotter>(snapshotEvery);
    const size_t heldMax = std::min<size_t>(8u << 20, (512u << 20) / inputs.size());  // --fast
    auto deliver = [&snapshots, fast, heldMax, &stopped](Input* in, std::vector<uint8_t>& rec) {
        const bool audio = rec[offsetof(_stream_frame_head_, byMediaType)] != KELVAR_MEDIA_VIDEO;
        if (!StreamWanted(in->chl, in->stream, audio)) {
            ++in->waiting;
            return;
        }
        const int32_t rc = fast ? HandOverHeld(in, rec, heldMax, stopped)
                                : KELVAR_InputStream(in->chl, in->stream, rec.data(), int32_t(rec.size()));
        if (rc == 0) {
            ++(audio ? in->audio : in->accepted);
            if (snapshots && in->stream == 0 && !audio) snapshots->Offer(in->chl, rec);
        } else {
            ++in->refused;
        }
    };
    std::vector<std::thread> threads;
    // A live source (or a pipe or device, whose reads may wait for a writer) is read by a
    // thread of its own.
    std::vector<Input*> files;
    for (auto& inp : inputs) {
        Input* in = inp.get();
        if (in->source->IsRegularFile()) {
            files.push_back(in);
            continue;
        }
        threads.emplace_back([in, &deliver, &clock, &stopped] {
            std::vector<uint8_t> rec;
            std::string err;
            while (in->source->Next(&rec, clock, stopped, &err)) deliver(in, rec);
            in->error = err;
        });
    }
    // Regular files are paced by one thread for all of them: it wakes at most every 50 ms and hands
    // over every frame then due, each timed when it was due (one wake-up per tick for all
    // channels instead of one per frame and channel).
    if (!files.empty()) {
        threads.emplace_back([files, &deliver, &timeAt, &stopped, fast, &simUs, &setSim, &filesDone, duration, t0] {
            constexpr int64_t kTickUs = 50000;
            struct Pending {
                std::vector<uint8_t> rec;
                int64_t due = 0;
                bool have = false, done = false;
            };
            std::vector<Pending> pending(files.size());
            size_t open = files.size();
            int64_t lastWake = Source::SteadyNowUs();
            const int64_t endUs = duration > 0 ? t0 + int64_t(duration * 1e6) : INT64_MAX;
            while (open > 0 && !stopped()) {
                const int64_t now = fast ? simUs.load() : Source::SteadyNowUs();
                int64_t next = INT64_MAX;
                for (size_t i = 0; i < files.size(); ++i) {
                    Pending& p = pending[i];
                    while (!p.done) {
                        if (!p.have) {
                            std::string err;
                            if (!files[i]->source->Pull(&p.rec, &p.due, stopped, &err)) {
                                files[i]->error = err;
                                p.done = true;
                                --open;
                                break;
                            }
                            p.have = true;
                        }
                        if (p.due > now) {
                            next = std::min(next, p.due);
                            break;
                        }
                        uint32_t sec = 0, usec = 0;
                        timeAt(p.due, &sec, &usec);
                        Source::Stamp(&p.rec, sec, usec);
                        deliver(files[i], p.rec);
                        p.have = false;
                    }
                }
                if (open == 0) break;
                if (fast) {
                    if (next >= endUs) break;
                    setSim(next);
                    continue;
                }
                const int64_t wake = std::max(next, lastWake + kTickUs);
                for (int64_t t = Source::SteadyNowUs(); t < wake && !stopped(); t = Source::SteadyNowUs())
                    std::this_thread::sleep_for(std::chrono::microseconds(std::min<int64_t>(wake - t, 100000)));
                lastWake = Source::SteadyNowUs();
            }
            for (Input* in : files) ReleaseHeld(in);
            filesDone = true;
        });
    }
    CatchInterrupt(true);
    std::fprintf(stderr, "kelvar: recording%s; Ctrl-C stops\n",
                 duration > 0 ? (" for " + std::to_string(int(duration)) + " s").c_str() : "");
    bool eventStarted = false, eventStopped = false;
    int tick = 0;
    uint32_t faults = 0, faultSince = 0;  // write faults seen while recording
    for (;;) {
        plat::SleepMs(100);
        const double elapsed = double((fast ? simUs.load() : Source::SteadyNowUs()) - t0) / 1e6;
        if (g_interrupted || (duration > 0 && elapsed >= duration) || (fast && filesDone)) break;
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
        if (const uint32_t f = WriteFaults(channels) & ~faults) {
            if (!faults) faultSince = plat::Now();
            faults |= f;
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
    if (const uint32_t f = WriteFaults(channels) & ~faults) {
        if (!faults) faultSince = plat::Now();
        faults |= f;
    }
    std::map<uint16_t, Snapshotter::Counts> snapCounts;
    if (snapshots) {
        snapshots->Finish();  // the pictures still waiting are stored before the store stops
        snapCounts = snapshots->Results();
    }
    for (const auto& in : inputs) KELVAR_CloseStream(in->chl, in->stream);
    KELVAR_Stop();
    KELVAR_Quit();
    if (fast) plat::test::UseRealClock();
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
    if (snapshots) {
        for (const auto& c : channels) {
            const Snapshotter::Counts& n = snapCounts[c.first];
            std::printf("channel %u: %u snapshot(s) stored\n", c.first, n.stored);
            if (n.failed) {
                std::fprintf(stderr, "kelvar: channel %u: %u snapshot(s) not stored: %s\n", c.first, n.failed,
                             n.lastError.c_str());
                rc = kExitFail;
            }
        }
    }
    if (faults) {
        std::fprintf(stderr, "%s\n", FaultLine(disk, faults, faultSince).c_str());
        return kExitFail;
    }
    if (g_interrupted) std::fprintf(stderr, "kelvar: stopped; everything accepted was written\n");
    return rc;
}


}  // namespace

Command AddRecordCommand(CLI::App& app) {
    struct Args {
        std::string disk, schedule = "always";
        uint32_t sectorLen = 512, post = 0;
        std::vector<std::string> mainSpecs, subSpecs, inputOptions;
        bool loop = false;
        double duration = 0, eventAt = -1, snapshotEvery = 0;
        uint16_t pre = 0;
        bool fast = false;
    };
    auto a = std::make_shared<Args>();
    CLI::App* sub = app.add_subcommand("record", "Record inputs (files or live sources) into channels in real time");
    AddDiskArgument(sub, &a->disk, "Block device or image file (formatted)");
    sub->add_option("--channel", a->mainSpecs, "N=INPUT: main stream of channel N from INPUT (file or URL)");
    sub->add_option("--sub", a->subSpecs, "N=INPUT: sub stream of channel N from INPUT");
    sub->add_flag("--loop", a->loop, "Read files again from the start when they end");
    sub->add_option("--duration", a->duration, "Stop after this many seconds (default: at Ctrl-C)")->check(CLI::Range(0.0, 1e7));
    sub->add_option("--pre", a->pre, "Pre-record seconds");
    sub->add_option("--post", a->post, "Post-record seconds");
    sub->add_option("--schedule", a->schedule, "always, or HH:MM[:SS]-HH:MM[:SS] every day");
    sub->add_option("--input-option", a->inputOptions,
                    "KEY=VALUE: an FFmpeg demuxer or protocol option for the inputs (e.g. rtsp_transport=udp)");
    sub->add_option("--event-at", a->eventAt, "Start an event this many seconds in (records by event instead of schedule)")
        ->check(CLI::Range(0.0, 1e7));
    sub->add_option("--snapshot-every", a->snapshotEvery,
                    "Store a JPEG picture of each channel every S seconds (picture type 0x1, from a key frame)")
        ->check(CLI::Range(0.04, 1e7));
    sub->add_flag("--fast", a->fast,
                  "Read the files as fast as the store takes them, the store's clock following the frames' times "
                  "(makes hours of footage in minutes; files only)");
    AddSectorLenOption(sub, &a->sectorLen);
    return {sub, [a] {
                CatchInterrupt();
                return Record(a->disk, a->sectorLen, a->mainSpecs, a->subSpecs, a->loop, a->duration, a->pre, a->post,
                              a->schedule, a->eventAt, a->inputOptions, a->snapshotEvery, a->fast);
            }};
}

}  // namespace kcli
