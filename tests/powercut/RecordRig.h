// The store's writer on a formatted image without its threads, driven frame by frame
// under the fake clock: two channels recording (channel 1 at 4 Mbit/s, channel 2 at
// 256 kbit/s, 25 frames a second, a key frame every two seconds), and an independent
// reading of the whole frames a channel has in the image's main record files.
#pragma once

#include <cstring>
#include <map>
#include <vector>

#include "FileRW/RecordSectionType.h"
#include "RecordTestUtil.h"
#include "StoreManager/ChlRecordInfo.h"
#include "StoreManager/ChlRecordStatusManager.h"
#include "StoreManager/LogWriteManager.h"
#include "StoreManager/ReadWriteControl.h"
#include "StoreManager/ReadWriteManager.h"
#include "StoreManager/StatusNotifyManager.h"
#include "WriterRig.h"

namespace rig {

using Frames = std::vector<std::vector<uint8_t>>;
constexpr uint16_t kHDD = rectest::TestDisk::kHDDIndex;
constexpr uint32_t kFps = 25;
constexpr uint32_t kT0 = 1700000000;

struct Store {
    CHDDManager hdd{CRecordSectionType::Types()};
    pipetest::SeamDisks disks{&hdd};
    CChlRecordInfo info;
    CStatusNotifyManager notify;
    CLogWriteManager log{&disks, &info};
    CReadWriteManager rw{&log, &disks, &notify, &info};
    CChlRecordStatusManager status{&notify, &info, &rw};
    RefPtr<CReadWriteControl> w;

    Store() {
        _chl_record_info_ ci{nullptr, 0, 0, 0, 0};
        for (uint16_t c = 1; c <= 2; ++c) {
            info.AddChl(c, ci);
            notify.SetChlStatusInfo(c, 0x1);
        }
        notify.TakeChanges();
    }
    // Adds the disk and makes the writer; false when the disk is refused.
    bool Attach() {
        if (hdd.AddHDD(kHDD) != 1) return false;
        w = MakeRef<CReadWriteControl>(&disks, &notify, &log, [] { return true; });  // both channels record
        w->GetPool().AddBlocks(20);
        for (uint16_t c = 1; c <= 2; ++c) {
            log.StartRecordLog(c, 1, plat::Now());
            log.StartDetailLog(c, kRecordTypeSchedule, 0);
        }
        return true;
    }
    // One pass of the writer's thread: the writes, then the log items they made.
    void Pass() {
        w->WriteProc(0);
        log.Flush();
        w->KeepPreRecordSections();
    }
    // Ends the channels' recordings (channel 2's only when it records) at the fake time
    // and closes the files.
    void Stop(uint32_t dwEnd, bool bChl2 = true) {
        for (uint16_t c = 1; c <= (bChl2 ? 2 : 1); ++c) {
            log.StopRecordLog(c, 1, dwEnd);
            log.StopDetailLog(c, kRecordTypeSchedule);
        }
        w->Stop();
    }
    ~Store() {
        if (w) w->Stop();
        rw.Stop();
        rw.Quit();
        hdd.Quit();
    }
};

// Frame i of a channel: its time is kT0 + i / kFps seconds.
inline std::vector<uint8_t> Frame(uint16_t chl, uint32_t i) {
    const rectest::Kind kind = i % (2 * kFps) == 0 ? rectest::Kind::H264Head : rectest::Kind::Video;
    const uint32_t len = (chl == 1 ? 4000000 : 256000) / 8 / kFps;
    auto f = rectest::MakeFrame(kind, len, kT0 + i / kFps, uint8_t(i * 3 + chl));
    const uint32_t usec = (i % kFps) * (1000000 / kFps);
    std::memcpy(&f[8], &usec, 4);
    return f;
}

// Feeds frames [from, to) of both channels, one writer pass after each, while stop()
// is false. Returns the frames fed so far per channel, appended to fed.
template <class StopFn>
uint32_t Feed(Store& s, uint32_t from, uint32_t to, std::map<uint16_t, Frames>& fed, StopFn stop) {
    uint32_t i = from;
    for (; i < to && !stop(); ++i) {
        for (uint16_t c = 1; c <= 2; ++c) {
            auto f = Frame(c, i);
            RefPtr<CFrameData> d = MakeRef<CFrameData>(f.data(), int32_t(f.size()), true);
            if (s.w->WriteFrame(c, 1, d.get(), true)) fed[c].push_back(std::move(f));
        }
        plat::test::AdvanceFakeTick(1000 / kFps);
        s.Pass();
    }
    return i;
}

// Every whole frame of a channel in the main record files of the image (sections in
// table order), read raw: the blocks the block index gives the channel, each up to its
// trailer's valid length, while the trailer names the file.
inline Frames FramesOnDisk(const rectest::TestDisk& disk, uint16_t chl) {
    Frames out;
    for (uint32_t sec = 0; sec < disk.Head().dwFileSectionNum; ++sec) {
        const kelvar::_record_file_head_ h = disk.ReadRecordHead(sec);
        if (h.usFileType != 1 || !kelvar::IsConsistentRecordHead(h, disk.SectionLen(sec))) continue;
        const uint64_t base = disk.SectionBase(sec);
        const std::vector<uint8_t> index =
            disk.Read(base + kelvar::BlockIndexOffset(h), size_t(h.usUsedDataBlockNum) * kelvar::kBlockIndexItemLen);
        std::vector<uint8_t> bytes;
        for (uint32_t k = 0; k < h.usUsedDataBlockNum && index.size() >= (k + 1) * kelvar::kBlockIndexItemLen; ++k) {
            kelvar::_block_index_item_ item;
            std::memcpy(&item, index.data() + k * kelvar::kBlockIndexItemLen, sizeof(item));
            if (item.usChlNo != chl) continue;
            const std::vector<uint8_t> blk = disk.ReadDataBlock(sec, k);
            if (blk.size() != kelvar::kRecordBlockLen) break;
            kelvar::_block_trailer_ tr;
            std::memcpy(&tr, blk.data() + kelvar::kBlockDataCapacity, sizeof(tr));
            if (std::memcmp(tr.abyFileGuid, h.abyFileGuid, 16) != 0 || tr.dwValidDataLen > kelvar::kBlockDataCapacity) break;
            bytes.insert(bytes.end(), blk.begin(), blk.begin() + tr.dwValidDataLen);
        }
        for (size_t off = 0; off + 36 <= bytes.size();) {
            uint32_t n;
            std::memcpy(&n, bytes.data() + off + 32, 4);
            if (off + 36 + n > bytes.size()) break;
            out.emplace_back(bytes.begin() + off, bytes.begin() + off + 36 + n);
            off += 36 + n;
        }
    }
    return out;
}

}  // namespace rig
