// kelvar export DISK --channel N --from T --to T [--sub] -o FILE.{avi,mp4,mkv}: plays a
// window of one channel back through the store and writes its frames into a video file.
// The disk is attached read-only.
#include <cstdio>
#include <cstring>
#include <memory>

#include "Cli.h"
#include "Kelvar.h"
#include "KelvarFrame.h"
#include "Muxer.h"
#include "Platform.h"

namespace kcli {
namespace {

// AAC sound as `record` stores it: encode type 3, or a payload that is one ADTS frame.
bool IsAacSound(const uint8_t* rec, size_t len) {
    // A record with nothing after its head counts as not AAC, which also makes the fixed-offset
    // reads below stay inside the record.
    if (len <= KELVAR_FRAME_HEAD_LEN || rec[offsetof(_stream_frame_head_, byMediaType)] == KELVAR_MEDIA_VIDEO) return false;
    if (rec[offsetof(_stream_frame_head_, byEncodeType)] == KELVAR_AUDIO_AAC_ADTS) return true;
    const uint8_t* p = rec + KELVAR_FRAME_HEAD_LEN;
    const size_t n = len - KELVAR_FRAME_HEAD_LEN;
    // Seven bytes is the shortest ADTS header. The mask 0xF6 checks the rest of the sync word and
    // the two layer bits, which must be zero, and ignores the MPEG version and checksum bits.
    if (n < 7 || p[0] != 0xFF || (p[1] & 0xF6) != 0xF0) return false;
    // The 13-bit frame length is spread over three bytes: low bits 0 in p[3], 0x2A in p[4] and
    // 0x60 in p[5] give 42 * 8 + 3 = 339.
    const size_t frameLen = (size_t(p[3] & 0x03) << 11) | (size_t(p[4]) << 3) | (p[5] >> 5);
    // The length must match the payload exactly, so other sound that happens to start with the
    // sync bits is seldom taken for AAC.
    return frameLen == n;
}

// Pulls frames from a playback task and hands them to the muxer until the store reports the end,
// an error occurs or the user interrupts. The output name is checked before the disk is attached.
// A bad name or a refused disk returns kExitUsage, later failures return kExitFail.
int Export(const std::string& disk, uint32_t sectorLen, uint16_t chl, uint32_t start, uint32_t end, bool sub,
           const std::string& out, bool quiet) {
    std::string format;
    if (!Muxer::FormatFor(out, &format)) {
        std::fprintf(stderr, "kelvar: %s: the output must end in .avi, .mp4 or .mkv\n", out.c_str());
        return kExitUsage;
    }
    const int rc = AttachReadOnly(disk, sectorLen);
    if (rc != kExitOk) return rc;
    // Shuts the store down on each return below. It is declared only after a successful attach,
    // because AttachReadOnly cleans up after its own failures, and before mux, so mux is destroyed
    // while the store is still up.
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
    Muxer mux;
    std::string err;
    if (!mux.Open(out, &err)) {
        // The task is released by hand on this early return, before quit's destructor stops the
        // store.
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
        // A negative result ends the loop with ok still true, so it counts as the normal end of
        // the window. Zero means no frame yet.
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
        // The 30-second limit applies to one unbroken wait, not to the sum of all waits.
        idleMs = 0;
        // Counted before the AAC test, so zero means that the store delivered nothing, not that
        // the frames were left out.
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
        // The size test keeps the four-byte read inside the record, and memcpy avoids assuming
        // that the field is aligned.
        if (!quiet && size_t(n) >= offsetof(_stream_frame_head_, dwTimeSec) + 4) {
            uint32_t t;
            std::memcpy(&t, rec + offsetof(_stream_frame_head_, dwTimeSec), 4);
            // The division is reached only when start < t < end, so span cannot be zero there.
            // With a window from 1000 to 1200, a frame at 1050 shows 25.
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
    // Close runs after a broken-off loop as well. Its message goes to a separate string so that it
    // cannot overwrite the earlier error, which is the one printed.
    const bool closed = mux.Close(&closeErr);
    if (!quiet) {
        if (ok && closed) DrawProgress(100);
        std::fprintf(stderr, "\n");
    }
    if (aacLeftOut)
        std::fprintf(stderr, "kelvar: %llu AAC sound frames left out: AVI files carry G.711 sound only\n",
                     static_cast<unsigned long long>(aacLeftOut));
    // Takes the place of Close's own message and is printed only if Close failed too.
    if (ok && frames == 0) closeErr = "the store found recording in the window but delivered no frame of it";
    if (!ok || !closed) {
        std::fprintf(stderr, "kelvar: %s\n", (!ok ? err : closeErr).c_str());
        // An export that was cut short but closed properly is removed, so a partial video is not
        // mistaken for the whole window.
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

Command AddExportCommand(CLI::App& app) {
    struct Args {
        std::string disk, from, to, out;
        uint32_t sectorLen = 512;
        uint16_t channel = 0;
        bool sub = false, quiet = false;
    };
    // Parsing fills these fields after this function has returned. The lambda's copy of the shared
    // pointer keeps them alive until the command runs.
    auto a = std::make_shared<Args>();
    CLI::App* sub = app.add_subcommand("export", "Export a window of one channel into a video file");
    AddDiskArgument(sub, &a->disk);
    sub->add_option("--channel", a->channel, "Channel")->required();
    sub->add_option("--from", a->from, "Window start: \"YYYY-MM-DD HH:MM:SS\" (local) or epoch seconds")->required();
    sub->add_option("--to", a->to, "Window end: \"YYYY-MM-DD HH:MM:SS\" (local) or epoch seconds")->required();
    sub->add_option("-o,--output", a->out, "Output file: .avi, .mp4 or .mkv")->required();
    sub->add_flag("--sub", a->sub, "The sub stream instead of the main stream");
    sub->add_flag("-q,--quiet", a->quiet, "No progress bar");
    AddSectorLenOption(sub, &a->sectorLen);
    return {sub, [a] {
                uint32_t start = 0, end = 0;
                if (!ParseWindow(a->from, a->to, &start, &end)) return kExitUsage;
                // Installed before the disk is attached, so that Ctrl-C during the copy loop leads
                // through the normal cleanup. SIGTERM is left as it was.
                CatchInterrupt();
                return Export(a->disk, a->sectorLen, a->channel, start, end, a->sub, a->out, a->quiet);
            }};
}

}  // namespace kcli
