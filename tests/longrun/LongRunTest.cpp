// A week of recording under the fake clock on a small image: every file takes at
// most a few data blocks, so the two sections fill and are covered again and again;
// on the second and fifth days recordings expire after 20 minutes, so sections are
// freed by expiry before they are covered; channel 2 stops for an hour every six hours, and the
// disk is removed and added every twelve. Open files, resident memory and the write
// block pool must stay flat after the first hours; at the end every period the logs
// list (checked at every re-add and at the end) has its channel's frames, byte for
// byte, in the section it names, and the tool's deep check finds the disk clean.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "PipelineTestUtil.h"
#include "RecordRig.h"
#include "check/DiskCheck.h"

using namespace rig;
using rectest::TestDisk;

namespace {

constexpr uint32_t kStep = 60;  // fake seconds between frames
constexpr uint32_t kDays = 7;
constexpr uint32_t kFrameLen = kelvar::kBlockDataCapacity / 8;  // eight whole frames fill a block
constexpr uint32_t kBlocksPerFile = 8;

uint32_t OpenFiles() {
    uint32_t n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d)) ++n;
        ::closedir(d);
    }
    return n;
}

uint64_t ResidentBytes() {
    std::ifstream f("/proc/self/statm");
    uint64_t size = 0, resident = 0;
    f >> size >> resident;
    return resident * 4096;
}

// Frame of a channel at step k: a stream head of kFrameLen bytes.
std::vector<uint8_t> StepFrame(uint16_t chl, uint32_t k) {
    return rectest::MakeFrame(rectest::Kind::H264Head, kFrameLen, kT0 + k * kStep, uint8_t(k * 7 + chl));
}

// Every period the disk's logs list for channels 1 and 2 has frames of its channel,
// byte for byte, in the section it names, within its times. Returns the periods seen.
uint32_t ListedPeriodsHaveTheirFrames(CHDDManager& hdd, const TestDisk& disk) {
    uint32_t periods = 0;
    for (uint16_t c = 1; c <= 2; ++c) {
        std::vector<kelvar::_record_log_item_> items;
        EXPECT_TRUE(hdd.QueryMainRecordLog(c, 0, 0xFFFFFFFE, items));
        for (const auto& it : items) {
            SCOPED_TRACE("channel " + std::to_string(c) + ", section " + std::to_string(it.dwIndex) + ", " +
                         plat::FormatTime(it.dwStartTime) + " .. " + plat::FormatTime(it.dwEndTime));
            ++periods;
            const kelvar::_record_file_head_ h = disk.ReadRecordHead(it.dwIndex);
            EXPECT_TRUE(kelvar::IsConsistentRecordHead(h, disk.SectionLen(it.dwIndex)));
            if (!kelvar::IsConsistentRecordHead(h, disk.SectionLen(it.dwIndex))) continue;
            const uint64_t base = disk.SectionBase(it.dwIndex);
            const std::vector<uint8_t> index = disk.Read(base + kelvar::BlockIndexOffset(h),
                                                         size_t(h.usUsedDataBlockNum) * kelvar::kBlockIndexItemLen);
            uint32_t inPeriod = 0;
            for (uint32_t b = 0; b < h.usUsedDataBlockNum; ++b) {
                kelvar::_block_index_item_ item;
                std::memcpy(&item, index.data() + b * kelvar::kBlockIndexItemLen, sizeof(item));
                if (item.usChlNo != c) continue;
                const std::vector<uint8_t> blk = disk.ReadDataBlock(it.dwIndex, b);
                kelvar::_block_trailer_ tr;
                std::memcpy(&tr, blk.data() + kelvar::kBlockDataCapacity, sizeof(tr));
                EXPECT_LE(tr.dwValidDataLen, kelvar::kBlockDataCapacity);
                if (tr.dwValidDataLen > kelvar::kBlockDataCapacity) continue;
                // Frames that start in this block and lie whole in it.
                for (uint32_t off = 0; off + kFrameLen <= tr.dwValidDataLen; off += kFrameLen) {
                    uint32_t t;
                    std::memcpy(&t, blk.data() + off + 4, 4);
                    if (t < kT0 || (t - kT0) % kStep != 0) continue;  // not at a frame head
                    const std::vector<uint8_t> want = StepFrame(c, (t - kT0) / kStep);
                    if (std::memcmp(blk.data() + off, want.data(), kFrameLen) != 0) continue;
                    if (t >= it.dwStartTime && (it.dwEndTime == 0 || t <= it.dwEndTime)) ++inPeriod;
                }
            }
            EXPECT_GT(inPeriod, 0u) << "a listed period without its frames";
        }
    }
    return periods;
}

class LongRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        pipetest::UseUtc();
        // Syncs cost nothing on a memory file system; the image is sparse either way.
        if (plat::IsDirectory("/dev/shm")) setenv("TMPDIR", "/dev/shm", 1);
    }
    void TearDown() override {
        unsetenv("TMPDIR");
        plat::test::UseRealClock();
    }
};

TEST_F(LongRunTest, DaysOfCoveringAndExpiryStayFlatAndConsistent) {
    TestDisk disk;
    ASSERT_TRUE(disk.Ok());
    plat::test::SetFakeNow(kT0);
    plat::test::SetFakeTick(1000);
    const uint32_t steps = kDays * 86400 / kStep;
    uint32_t baseFiles = 0, maxFiles = 0, minFiles = UINT32_MAX, basePool = 0;
    uint64_t baseRss = 0, maxRss = 0;
    size_t opened = 0;
    uint32_t checked = 0;  // listed periods checked at each re-add
    uint32_t expiryChecks = 0;
    {
        Store s;
        ASSERT_TRUE(s.Attach());
        bool chl2 = true;
        for (uint32_t k = 0; k < steps; ++k) {
            const uint32_t now = kT0 + k * kStep;
            plat::test::SetFakeNow(now);
            const uint32_t hour = k * kStep / 3600;
            // Days 2 and 5: recordings expire after 20 minutes; other days they are covered.
            const uint32_t day = hour / 24;
            s.hdd.SetExpirationTime(day == 1 || day == 4 ? 1200 : 0);
            if (k % (3600 / kStep) == 0) {
                s.hdd.DeleteOldRecord();
                if (s.hdd.GetExpirationTime() != 0) {
                    // Nothing older than the expiration is listed any more.
                    std::vector<kelvar::_record_log_item_> items;
                    s.hdd.QueryMainRecordLog(1, 0, 0xFFFFFFFE, items);
                    for (const auto& it : items) EXPECT_TRUE(it.dwEndTime == 0 || it.dwEndTime + 1200 >= now) << "hour " << hour;
                    ++expiryChecks;
                }
            }
            const bool want2 = hour % 6 != 5;
            if (want2 != chl2) {
                if (want2) {
                    s.log.StartRecordLog(2, 1, now);
                } else {
                    s.log.StopRecordLog(2, 1, now);
                }
                chl2 = want2;
            }
            if (k > 0 && k % (12 * 3600 / kStep) == 0) {
                // The disk is removed and added again.
                s.w->RemoveHDD(kHDD);
                ASSERT_EQ(s.hdd.AddHDD(kHDD), 1u) << "hour " << hour;
                checked += ListedPeriodsHaveTheirFrames(s.hdd, disk);
            }
            for (uint16_t c = 1; c <= (chl2 ? 2 : 1); ++c) {
                const auto f = StepFrame(c, k);
                RefPtr<CFrameData> d = MakeRef<CFrameData>(f.data(), int32_t(f.size()), true);
                s.w->WriteFrame(c, 1, d.get(), true);
            }
            plat::test::AdvanceFakeTick(kStep * 1000);
            s.Pass();
            if (CWriteTask* t = s.w->FindTask(1)) {
                if (t->HasFile()) t->GetFile()->CapDataBlocks(kBlocksPerFile);
            }
            if (k % (3600 / kStep) == 0 && hour >= 6) {
                const uint32_t files = OpenFiles();
                const uint64_t rss = ResidentBytes();
                if (hour == 6) {
                    baseFiles = files;
                    baseRss = rss;
                    basePool = s.w->GetPool().GetTotal();
                }
                maxFiles = std::max(maxFiles, files);
                minFiles = std::min(minFiles, files);
                maxRss = std::max(maxRss, rss);
                EXPECT_EQ(s.w->GetPool().GetTotal(), basePool) << "hour " << hour;
            }
        }
        s.Stop(kT0 + steps * kStep, chl2);
        opened = s.disks.Opened().size();
    }
    std::printf("%u days: %zu sections opened; open files %u..%u (at hour 6: %u); resident %llu MiB at hour 6, at most %llu MiB\n",
                kDays, opened, minFiles, maxFiles, baseFiles, static_cast<unsigned long long>(baseRss >> 20),
                static_cast<unsigned long long>(maxRss >> 20));
    EXPECT_GE(opened, 100u) << "sections are covered and freed again and again";
    EXPECT_EQ(expiryChecks, 48u);
    EXPECT_LE(maxFiles - minFiles, 1u) << "open files stay flat";
    EXPECT_LE(maxRss, baseRss + (16u << 20)) << "resident memory stays flat";

    // Every period the logs list has its channel's frames in the section it names.
    plat::test::SetFakeNow(kT0 + steps * kStep + 60);
    CHDDManager hdd{CRecordSectionType::Types()};
    ASSERT_EQ(hdd.AddHDD(kHDD), 1u);
    const uint32_t periods = checked + ListedPeriodsHaveTheirFrames(hdd, disk);
    hdd.Quit();
    std::printf("%u listed periods checked\n", periods);
    EXPECT_GE(periods, 20u) << "periods are listed all along";
    std::vector<std::string> problems;
    std::string err;
    kcheck::CheckOptions deep;
    deep.deep = true;
    EXPECT_EQ(kcheck::CheckDisk(disk.Path(), 512, deep, &problems, &err), kcheck::kClean) << err;
    for (size_t i = 0; i < problems.size() && i < 10; ++i) ADD_FAILURE() << problems[i];
}

}  // namespace
