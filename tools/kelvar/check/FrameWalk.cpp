// kelvar check --deep: every frame of every record file.
#include <algorithm>
#include <cstring>

#include "Checker.h"

namespace kcheck {

// Every frame of every channel, block after block. A channel's frames fill its blocks
// from offset 0 with nothing between them and run on into its next block where a block
// is full; a block that is not full ends with the end of a frame. The first block of a
// channel in a file may begin with the tail of a frame written into the previous file:
// the walk starts at offset 0 when the frames from there chain up to the channel's first
// indexed key frame in that block (or to its end), else at that key frame, else (no key
// frame in the block) at the channel's next block that begins a frame.
// Times: a frame may lie up to kTimeSlack outside the file's span; a channel's video may
// go back by up to 10 s. Where the store cut a file at a clock set back (key frames given
// up, or a trailing run of frames after the file's end) those limits do not apply to what
// the cut left behind.
void Checker::DeepWalk(RecordFile& rf) {
    const RecordHead& h = rf.head;
    struct Walk {
        bool started = false, synced = false;
        uint32_t prevValid = 0;       // data length of the channel's previous block
        uint8_t head[kFrameProbeLen]; // head (and first payload bytes) being collected
        uint32_t have = 0, need = 0;  // collected head bytes; 0 need: between frames
        uint64_t remain = 0;          // payload bytes after the collected head still to come
        uint32_t startBlock = 0, startOffset = 0;
        bool havePrev = false;                // a frame of the channel was walked before this one
        uint32_t prevBlock = 0, prevOffset = 0;
        uint32_t lastVideo = 0;
        bool haveVideo = false;
        std::vector<std::string> late;  // frames after the file's end, reported once a frame inside follows
        bool hadLate = false;
    };
    std::map<uint16_t, Walk> walks;
    std::map<uint16_t, std::set<uint32_t>> keyOffsets;  // per channel, key frame starts per block: (block<<20|offset)
    for (const KeyFrameItem& it : rf.keys)
        if (it.usChlNo != kClearedKeyFrame) keyOffsets[it.usChlNo].insert(uint32_t(it.usBlockNo) << 20 | it.dwFrameOffset);
    std::map<uint16_t, uint64_t> lastKey;  // per channel, its last indexed key frame (block<<20|offset)
    for (const auto& kv : keyOffsets)
        if (!kv.second.empty()) lastKey[kv.first] = *kv.second.rbegin();
    auto firstKeyIn = [&](uint16_t chl, uint32_t b) -> int64_t {
        const auto& s = keyOffsets[chl];
        auto i = s.lower_bound(b << 20);
        return i != s.end() && (*i >> 20) == b ? int64_t(*i & 0xFFFFF) : -1;
    };
    // Frames from `from` chain (heads plausible) exactly up to `to` within this block.
    auto chains = [&](const uint8_t* d, uint32_t valid, uint32_t from, uint32_t to, bool full) {
        uint64_t p = from;
        while (p < to) {
            if (p + KELVAR_FRAME_HEAD_LEN > valid) return full && to == valid;
            FrameHead f;
            f.Decode(d + p);
            static const uint8_t kAny[4] = {0, 0, 0, 1};
            const bool video = f.IsVideo();
            if (video && p + KELVAR_FRAME_HEAD_LEN + 4 > valid) return full && to == valid;
            if (FrameHeadFault(f, video ? d + p + KELVAR_FRAME_HEAD_LEN : kAny)) return false;
            p += f.FrameLen();
        }
        return p == to || (full && to == valid);
    };
    auto report = [&](uint32_t b, uint32_t off, const std::string& what) {
        Problem(rf.BlockPlace(b) + Printf(" offset %u", off), what);
    };
    auto frameDone = [&](Walk& w, uint16_t chl) {
        // The head is complete: check it against the file.
        FrameHead f;
        f.Decode(w.head);
        const bool video = f.IsVideo();
        const std::string outside =
            Printf("frame time %s outside the file's %s to %s", Tm(f.dwTimeSec).c_str(), Tm(h.dwStartTime).c_str(), Tm(h.dwEndTime).c_str());
        if (f.dwTimeSec + kTimeSlack < h.dwStartTime) {
            report(w.startBlock, w.startOffset, outside);
        } else if (f.dwTimeSec > h.dwEndTime + kTimeSlack) {
            // Frames after the end are what a cut at a clock set back leaves at the end of a
            // file; such a frame is damage only where later frames of the channel are inside.
            w.late.push_back(rf.BlockPlace(w.startBlock) + Printf(" offset %u: ", w.startOffset) + outside);
            w.hadLate = true;
        } else {
            for (const std::string& l : w.late) m_problems->push_back(l);
            w.late.clear();
        }
        if (video) {
            // Times may go back a little (a source's stamps), not by more than 10 s, unless the
            // clock was set back (the store then gives up the key frames after the new time).
            if (w.haveVideo && f.dwTimeSec + 10 < w.lastVideo && !rf.hasCleared && !w.hadLate)
                report(w.startBlock, w.startOffset,
                       Printf("frame time %s goes back from %s on channel %u", Tm(f.dwTimeSec).c_str(), Tm(w.lastVideo).c_str(), chl));
            w.lastVideo = f.dwTimeSec;
            w.haveVideo = true;
            const bool key = IsStreamHead(f, w.head[KELVAR_FRAME_FIRST_NAL]) || f.byFrameType == KELVAR_FRAME_KEY;
            // A file being written indexes a key frame at its next flush after the frame's
            // data reached the disk: key frames after the channel's last indexed one are
            // what a crash leaves (the repair cuts there), not damage.
            const bool pending = h.usStatus == 1 && (uint64_t(w.startBlock) << 20 | w.startOffset) > lastKey[chl];
            if (key && !rf.hasCleared && !pending && !rf.keyAt.count({w.startBlock, w.startOffset}))
                report(w.startBlock, w.startOffset,
                       Printf("key frame of channel %u at %s is missing from the key frame index", chl, Tm(f.dwTimeSec).c_str()));
        }
    };
    auto feed = [&](uint32_t b, const uint8_t* d, uint32_t valid) {
        const uint16_t chl = rf.blockChl[b];
        Walk& w = walks[chl];
        const bool full = valid == kBlockDataCapacity;
        uint32_t p = 0;
        if (!w.started || !w.synced) {
            const int64_t key = firstKeyIn(chl, b);
            if (!w.started || w.prevValid == kBlockDataCapacity) {
                // Unknown whether offset 0 begins a frame.
                const uint32_t to = key >= 0 ? uint32_t(key) : valid;
                if (chains(d, valid, 0, to, full)) p = 0;
                else if (key >= 0) p = uint32_t(key);
                else p = valid;  // nothing known in this block
                w.synced = p < valid || (!full && p == valid);
            } else {
                w.synced = true;  // the previous block ended with a frame
            }
            w.started = true;
            w.have = w.need = 0;
            w.remain = 0;
            w.havePrev = false;
        }
        while (w.synced && p < valid) {
            if (w.need == 0) {  // a frame begins here
                w.startBlock = b;
                w.startOffset = p;
                w.need = KELVAR_FRAME_HEAD_LEN;
                w.have = 0;
            }
            if (w.have < w.need) {
                const uint32_t take = std::min(w.need - w.have, valid - p);
                std::memcpy(w.head + w.have, d + p, take);
                w.have += take;
                p += take;
                if (w.have < w.need) break;  // continues in the next block
                if (w.need == KELVAR_FRAME_HEAD_LEN) {
                    FrameHead f;
                    f.Decode(w.head);
                    const uint32_t probe = uint32_t(std::min<uint64_t>(kFrameProbeLen, f.FrameLen()));
                    if (f.IsVideo() && probe > w.need) {
                        w.need = probe;
                        continue;
                    }
                }
                FrameHead f;
                f.Decode(w.head);
                static const uint8_t kNone[4] = {0, 0, 0, 1};
                const char* fault = FrameHeadFault(f, w.have >= KELVAR_FRAME_HEAD_LEN + 4 ? w.head + KELVAR_FRAME_HEAD_LEN : kNone);
                if (fault) {
                    report(w.startBlock, w.startOffset,
                           Printf("frame of channel %u ", chl) + fault +
                               (w.havePrev ? Printf(" (or the frame before it, at block %u offset %u, has a wrong length)",
                                                    w.prevBlock, w.prevOffset)
                                           : std::string()));
                    w.synced = false;
                    break;
                }
                frameDone(w, chl);
                w.remain = f.FrameLen() - w.have;
            }
            const uint64_t take = std::min<uint64_t>(w.remain, valid - p);
            p += uint32_t(take);
            w.remain -= take;
            if (w.remain == 0) {
                w.need = w.have = 0;
                w.havePrev = true;
                w.prevBlock = w.startBlock;
                w.prevOffset = w.startOffset;
            }
        }
        if (w.synced && !full && w.need != 0) {
            report(w.startBlock, w.startOffset,
                   Printf("frame of channel %u is cut short: block %u ends after %u bytes", chl, b, valid));
            w.synced = false;
        }
        w.prevValid = valid;
    };

    std::vector<uint8_t> buf(uint64_t(kDeepRunBlocks) * kBlockLen);
    for (uint32_t b0 = 0; b0 < h.usUsedDataBlockNum; b0 += kDeepRunBlocks) {
        const uint32_t n = std::min<uint32_t>(kDeepRunBlocks, h.usUsedDataBlockNum - b0);
        if (!Read(rf.base + h.DataBlockOffset(b0), buf.data(), uint64_t(n) * kBlockLen)) {
            Problem(rf.BlockPlace(b0), Printf("data blocks %u to %u cannot be read", b0, b0 + n - 1));
            for (auto& kv : walks) kv.second.synced = false, kv.second.prevValid = kBlockDataCapacity;
            continue;
        }
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t b = b0 + i;
            if (rf.blockChl[b] == kBadBlock) continue;
            if (!rf.trailerOk[b]) {  // reported; the channel's chain breaks here
                auto w = walks.find(rf.blockChl[b]);
                if (w != walks.end()) w->second.synced = false, w->second.prevValid = kBlockDataCapacity;
                continue;
            }
            feed(b, buf.data() + uint64_t(i) * kBlockLen, rf.trailers[b].dwValidDataLen);
        }
        m_done += n;
        Progress();
    }
}

}  // namespace kcheck
