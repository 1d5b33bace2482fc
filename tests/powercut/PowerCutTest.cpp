// Power cuts at many points of a recording: the writer records two channels (4 Mbit/s
// and 256 kbit/s, a key frame every two seconds) on a fresh image, from attaching the
// disk to closing the files and removing the disk, while the platform layer's power-cut
// seam journals every write since the last sync. The power goes at a seeded random
// write; of the unsynced sectors none or a random prefix stays. The image is then added
// again (the repair) and must hold, per channel, a byte-identical prefix of the frames
// fed, missing at most the last second before the cut, and pass the tool's check of
// every structure and every frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>

#include "FileRW/RecordSectionType.h"
#include "PipelineTestUtil.h"
#include "RecordTestUtil.h"
#include "StoreManager/ChlRecordInfo.h"
#include "StoreManager/ChlRecordStatusManager.h"
#include "StoreManager/LogWriteManager.h"
#include "StoreManager/ReadWriteControl.h"
#include "StoreManager/ReadWriteManager.h"
#include "StoreManager/StatusNotifyManager.h"
#include "WriterRig.h"
#include "check/DiskCheck.h"

using rectest::Kind;
using rectest::MakeFrame;
using rectest::TestDisk;
using Frames = std::vector<std::vector<uint8_t>>;

namespace {

constexpr uint16_t kHDD = TestDisk::kHDDIndex;
constexpr uint32_t kFps = 25;
constexpr uint32_t kSeconds = 6;
constexpr uint32_t kT0 = 1700000000;

// The store's writer without its threads, driven frame by frame under the fake clock.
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
        for (uint16_t c = 1; c <= 2; ++c) info.AddChl(c, ci);
    }
    bool Attach() {
        if (hdd.AddHDD(kHDD) != 1) return false;
        w = MakeRef<CReadWriteControl>(&disks, &notify, &log, [] { return true; });  // both channels record
        w->GetPool().AddBlocks(20);
        return true;
    }
    ~Store() {
        if (w) w->Stop();
        rw.Stop();
        rw.Quit();
        hdd.Quit();
    }
};

// What one run fed, and how far it got before the power went.
struct Outcome {
    std::map<uint16_t, Frames> fed;
    uint32_t fedBeforeCut = 0;  // frames per channel fed while the power was on
    plat::test::PowerCutReport report;
};

Outcome Record(const std::string& path, const plat::test::PowerCutPlan* plan) {
    Outcome run;
    plat::test::SetFakeNow(kT0);
    plat::test::SetFakeTick(1000);
    if (plan) plat::test::ArmPowerCut(*plan);
    {
        Store s;
        const bool attached = s.Attach();
        for (uint32_t i = 0; attached && i < kSeconds * kFps && !plat::test::PowerCutState().cut; ++i) {
            const Kind kind = i % (2 * kFps) == 0 ? Kind::H264Head : Kind::Video;
            for (uint16_t c = 1; c <= 2; ++c) {
                const uint32_t len = (c == 1 ? 4000000 : 256000) / 8 / kFps;
                auto f = MakeFrame(kind, len, kT0 + i / kFps, uint8_t(i * 3 + c));
                const uint32_t usec = (i % kFps) * (1000000 / kFps);
                std::memcpy(&f[8], &usec, 4);
                RefPtr<CFrameData> d = MakeRef<CFrameData>(f.data(), int32_t(f.size()), true);
                if (!s.w->WriteFrame(c, 1, d.get(), true)) break;
                run.fed[c].push_back(std::move(f));
            }
            plat::test::AdvanceFakeTick(1000 / kFps);
            s.w->WriteProc(0);
            if (!plat::test::PowerCutState().cut) run.fedBeforeCut = i + 1;
        }
        if (attached) s.w->Stop();  // closes the files
        if (attached && !plat::test::PowerCutState().cut) s.hdd.RemoveHDD(kHDD);
    }
    run.report = plan ? plat::test::PowerCut() : plat::test::PowerCutReport{};
    plat::test::DisarmPowerCut();
    (void)path;
    return run;
}

// Every whole frame of a channel in the main record file of section 0, read raw: the
// blocks the block index gives the channel, each up to its trailer's valid length.
Frames FramesOnDisk(const TestDisk& disk, uint16_t chl) {
    Frames out;
    const kelvar::_record_file_head_ h = disk.ReadRecordHead(0);
    if (!kelvar::IsConsistentRecordHead(h, disk.SectionLen(0))) return out;
    const uint64_t base = disk.SectionBase(0);
    const std::vector<uint8_t> index =
        disk.Read(base + kelvar::BlockIndexOffset(h), size_t(h.usUsedDataBlockNum) * kelvar::kBlockIndexItemLen);
    std::vector<uint8_t> bytes;
    for (uint32_t k = 0; k < h.usUsedDataBlockNum; ++k) {
        kelvar::_block_index_item_ item;
        std::memcpy(&item, index.data() + k * kelvar::kBlockIndexItemLen, sizeof(item));
        if (item.usChlNo != chl) continue;
        const std::vector<uint8_t> blk = disk.ReadDataBlock(0, k);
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
    return out;
}

class PowerCutTest : public ::testing::Test {
protected:
    void SetUp() override { pipetest::UseUtc(); }
    void TearDown() override {
        plat::test::DisarmPowerCut();
        plat::test::UseRealClock();
    }
};

// POWERCUT_POINTS sets the number of cut points (default 30), POWERCUT_SEED the seed.
TEST_F(PowerCutTest, EveryCutKeepsSyncedFramesWithinOneSecondAndAConsistentDisk) {
    uint32_t writes = 0;
    {
        // A run without a cut counts the writes there are to cut at.
        TestDisk disk;
        ASSERT_TRUE(disk.Ok());
        plat::test::PowerCutPlan count{disk.Path(), 0, false, 1};
        plat::test::ArmPowerCut(count);
        Record(disk.Path(), nullptr);
        writes = uint32_t(plat::test::PowerCutState().writesBeforeCut);
        plat::test::DisarmPowerCut();
        ASSERT_GT(writes, 40u);
    }
    const char* envPoints = std::getenv("POWERCUT_POINTS");
    const char* envSeed = std::getenv("POWERCUT_SEED");
    const uint32_t points = envPoints ? uint32_t(std::atoi(envPoints)) : 30;
    const uint32_t seed = envSeed ? uint32_t(std::atoi(envSeed)) : 20261215;
    std::mt19937 rng(seed);
    std::printf("power cut campaign: seed %u, %u points among %u writes\n", seed, points, writes);
    for (uint32_t p = 0; p < points; ++p) {
        const plat::test::PowerCutPlan plan{"", std::uniform_int_distribution<uint32_t>(1, writes)(rng), p % 2 == 1,
                                            uint32_t(rng())};
        SCOPED_TRACE("point " + std::to_string(p) + ": cut at write " + std::to_string(plan.cutAtWrite) +
                     (plan.keepPrefix ? ", random prefix kept" : ", nothing unsynced kept"));
        TestDisk disk;
        ASSERT_TRUE(disk.Ok());
        plat::test::PowerCutPlan armed = plan;
        armed.pathPart = disk.Path();
        const Outcome run = Record(disk.Path(), &armed);
        {
            plat::test::SetFakeNow(kT0 + kSeconds + 60);  // the clock went on while the power was off
            CHDDManager hdd{CRecordSectionType::Types()};
            EXPECT_EQ(hdd.AddHDD(kHDD), 1u) << "the disk is added again after the cut";
            hdd.Quit();
        }
        std::string line;
        for (uint16_t c = 1; c <= 2; ++c) {
            const Frames kept = FramesOnDisk(disk, c);
            const auto it = run.fed.find(c);
            const Frames none;
            const Frames& fed = it == run.fed.end() ? none : it->second;
            ASSERT_LE(kept.size(), fed.size()) << "channel " << c;
            for (size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(kept[i], fed[i]) << "channel " << c << " frame " << i;
            // Everything fed a second before the cut was synced: it is all there.
            const uint32_t due = run.fedBeforeCut > kFps + 1 ? run.fedBeforeCut - kFps - 1 : 0;
            EXPECT_GE(kept.size(), std::min<size_t>(due, fed.size())) << "channel " << c;
            line += " ch" + std::to_string(c) + " " + std::to_string(kept.size()) + "/" + std::to_string(fed.size());
        }
        std::vector<std::string> problems;
        std::string err;
        kcheck::CheckOptions deep;
        deep.deep = true;
        EXPECT_EQ(kcheck::CheckDisk(disk.Path(), 512, deep, &problems, &err), kcheck::kClean) << err;
        for (const std::string& pr : problems) ADD_FAILURE() << pr;
        std::printf("point %2u: cut at write %5llu of %u after %llu syncs, %llu of %llu unsynced sectors kept, frames kept%s\n",
                    p, static_cast<unsigned long long>(plan.cutAtWrite), writes,
                    static_cast<unsigned long long>(run.report.syncsBeforeCut),
                    static_cast<unsigned long long>(run.report.keptSectors),
                    static_cast<unsigned long long>(run.report.unsyncedSectors), line.c_str());
    }
}

}  // namespace
