// Repair of record files left being written and clearing after the clock was set back,
// on files made by the real writer. Everything checked is read raw from the image.
#include <gtest/gtest.h>

#include <algorithm>

#include "FileRW/RecordSectionType.h"
#include "DiskMgrTestUtil.h"
#include "HDDManager/HDDManager.h"

using namespace dmtest;
using namespace kelvar;

namespace {

constexpr uint16_t kDisk = 3;

class RepairTest : public ::testing::Test {
protected:
    void SetUp() override { plat::test::SetFakeNow(Day(11, 0)); }
    void TearDown() override {
        mgr.Quit();
        plat::test::UseRealClock();
        plat::test::ClearFaults();
    }
    static uint32_t At(int k) { return Day(10, 0) + uint32_t(k); }

    // Blocks 0..39 alternate channels 1 and 2 with a key frame each; block 40 holds
    // channel 1's last key frame at offset 1000, block 41 channel 2's at 2000; blocks
    // 42 and 43 follow without key frames.
    static std::vector<BlockSpec> TwoChannels() {
        std::vector<BlockSpec> b;
        for (int k = 0; k < 40; ++k) b.push_back({uint16_t(1 + k % 2), At(k), At(k), {{At(k), 100}}});
        b.push_back({1, At(40), At(40), {{At(40), 1000}}});
        b.push_back({2, At(41), At(41), {{At(41), 2000}}});
        b.push_back({1, At(42), At(42), {}});
        b.push_back({2, At(43), At(43), {}});
        return b;
    }
    std::vector<_record_log_item_> MainLog() {
        auto v = img.LogItems(1);
        std::sort(v.begin(), v.end(), [](auto& a, auto& b) { return a.usChlNo < b.usChlNo; });
        return v;
    }

    TestImage img{kDisk, CapacityFor(2)};
    CHDDManager mgr{CRecordSectionType::Types()};
};

TEST_F(RepairTest, TwoChannelsEndBeforeTheirLastKeyFrames) {
    ASSERT_TRUE(WriteRecordFile(kDisk, 0, 1, TwoChannels(), false));
    img.SetEntry(0, 1, 1, 2, At(0), 0);
    ASSERT_TRUE(AddRecordLogs(kDisk, 1, {{1, 0, 0, At(0), 0}, {2, 0, 0, At(0), 0}, {7, 0, 1, At(0), 0}}));
    const uint8_t before = img.Read(img.DataBlockPos(0, 40) + 999, 1)[0];

    ASSERT_EQ(mgr.AddHDD(kDisk), 1u);

    const _record_file_head_ h = img.RecordHead(0);
    EXPECT_EQ(h.usStatus, 2);
    EXPECT_EQ(h.usUseCount, 1);
    EXPECT_EQ(h.dwEndTime, At(43));
    const FileSectionEntry e = img.ReadEntry(0);
    EXPECT_EQ(e.usStatus, 2);
    EXPECT_EQ(e.usFileType, 1);
    EXPECT_EQ(e.usPreRecordFlag, 2);
    EXPECT_EQ(e.usUseCount, 1);
    EXPECT_EQ(e.dwStartTime, At(0));
    EXPECT_EQ(e.dwEndTime, At(43));

    EXPECT_EQ(img.Trailer(0, 40).dwValidDataLen, 1000u);
    EXPECT_EQ(img.Trailer(0, 41).dwValidDataLen, 2000u);
    EXPECT_EQ(img.Trailer(0, 39).dwValidDataLen, kBlockDataCapacity);
    EXPECT_EQ(img.Read(img.DataBlockPos(0, 40) + 999, 1)[0], before);  // data before the cut kept
    const std::vector<uint16_t> owners = {1, 2, 0xFFFF, 0xFFFF};
    for (uint32_t k = 0; k < owners.size(); ++k) EXPECT_EQ(img.BlockIndex(0, 40 + k).usChlNo, owners[k]) << k;
    EXPECT_EQ(img.BlockIndex(0, 39).usChlNo, 2);
    EXPECT_EQ(img.KeyFrame(0, 40).usChlNo, 0xFFFF);
    EXPECT_EQ(img.KeyFrame(0, 40).dwTimeSec, 0u);
    EXPECT_EQ(img.KeyFrame(0, 41).usChlNo, 0xFFFF);
    EXPECT_EQ(img.KeyFrame(0, 39).usChlNo, 2);

    const auto log = MainLog();
    ASSERT_EQ(log.size(), 2u);  // channel 7 had nothing kept: its open record is gone
    EXPECT_EQ(log[0].usChlNo, 1);
    EXPECT_EQ(log[0].dwEndTime, At(40));
    EXPECT_EQ(log[1].usChlNo, 2);
    EXPECT_EQ(log[1].dwEndTime, At(41));

    // The repaired section is part of the disk as a closed one.
    FileSectionInfo main{}, sub{};
    ASSERT_TRUE(mgr.GetGroup().GetEarliestFileSection(main, sub));
    EXPECT_EQ(main.dwIndex, 0u);
    EXPECT_EQ(main.dwEndTime, At(43));
}

TEST_F(RepairTest, ForeignGuidInLastKeyFrameBlockDropsTheChannel) {
    ASSERT_TRUE(WriteRecordFile(kDisk, 0, 1, TwoChannels(), false));
    img.SetEntry(0, 1, 1, 2, At(0), 0);
    ASSERT_TRUE(AddRecordLogs(kDisk, 1, {{1, 0, 0, At(0), 0}, {2, 0, 0, At(0), 0}}));
    _block_trailer_ t = img.Trailer(0, 41);
    t.abyFileGuid[3] ^= 0x5A;  // left over from an older file
    img.WriteAs(img.DataBlockPos(0, 41) + kBlockDataCapacity, t);

    ASSERT_EQ(mgr.AddHDD(kDisk), 1u);

    EXPECT_EQ(img.RecordHead(0).usStatus, 2);
    EXPECT_EQ(img.Trailer(0, 41).dwValidDataLen, kBlockDataCapacity);  // not touched
    for (uint32_t k = 0; k < 44; ++k) {
        const uint16_t c = img.BlockIndex(0, k).usChlNo;
        if (k % 2 == 1) {
            EXPECT_EQ(c, 0xFFFF) << k;  // every block of channel 2
        }
    }
    EXPECT_EQ(img.BlockIndex(0, 40).usChlNo, 1);
    EXPECT_EQ(img.KeyFrame(0, 41).usChlNo, 0xFFFF);
    const auto log = MainLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].usChlNo, 1);
    EXPECT_EQ(log[0].dwEndTime, At(40));
}

// A last key frame entry that points past its block's valid data (the entry reached the
// disk, the block's last write did not) never makes the bytes after the valid data valid.
TEST_F(RepairTest, KeyFrameBeyondTheValidDataDoesNotExtendTheBlock) {
    ASSERT_TRUE(WriteRecordFile(kDisk, 0, 1, TwoChannels(), false));
    img.SetEntry(0, 1, 1, 2, At(0), 0);
    ASSERT_TRUE(AddRecordLogs(kDisk, 1, {{1, 0, 0, At(0), 0}, {2, 0, 0, At(0), 0}}));
    _block_trailer_ t = img.Trailer(0, 41);
    t.dwValidDataLen = 1500;  // channel 2's last key frame is at 2000
    img.WriteAs(img.DataBlockPos(0, 41) + kBlockDataCapacity, t);

    ASSERT_EQ(mgr.AddHDD(kDisk), 1u);

    EXPECT_EQ(img.RecordHead(0).usStatus, 2);
    EXPECT_EQ(img.Trailer(0, 41).dwValidDataLen, 1500u);
    EXPECT_EQ(img.Trailer(0, 40).dwValidDataLen, 1000u);
    EXPECT_EQ(img.KeyFrame(0, 41).usChlNo, 0xFFFF);
}

TEST_F(RepairTest, SectionsThatCannotBeRepairedAreReleased) {
    // Section 0: held only pre-record data. Section 1: never flushed a block.
    ASSERT_TRUE(WriteRecordFile(kDisk, 0, 1, TwoChannels(), false));
    img.SetEntry(0, 1, 1, 1, At(0), 0);
    ASSERT_TRUE(WriteRecordFile(kDisk, 1, 2, {}, false));
    img.SetEntry(1, 2, 1, 2, At(0), 0);
    const _record_file_head_ head0 = img.RecordHead(0);

    ASSERT_EQ(mgr.AddHDD(kDisk), 1u);

    for (uint32_t s = 0; s < 2; ++s) {
        const FileSectionEntry e = img.ReadEntry(s);
        EXPECT_EQ(e.usFileType, 0) << s;
        EXPECT_EQ(e.usStatus, 0) << s;
        EXPECT_EQ(e.dwStartTime, 0u) << s;
        EXPECT_EQ(e.dwEndTime, 0u) << s;
        EXPECT_EQ(e.dwIndex, s);
    }
    // The pre-record file was not opened for repair: its head is as the crash left it.
    const _record_file_head_ after0 = img.RecordHead(0);
    EXPECT_EQ(0, std::memcmp(&head0, &after0, sizeof(head0)));
    EXPECT_EQ(img.RecordHead(1).usStatus, 1);
    FileSectionInfo f{};
    EXPECT_EQ(mgr.GetWriteFileSection(f), 1);
    EXPECT_EQ(f.dwIndex, 0u);
}

TEST_F(RepairTest, ChannelInTwoSectionsIsCutAtTheEarlierEnd) {
    ASSERT_TRUE(WriteRecordFile(kDisk, 0, 1,
                                {{3, Day(10, 0), Day(10, 4), {{Day(10, 0), 0}}},
                                 {3, Day(10, 5), Day(10, 5), {{Day(10, 5), 64}}},
                                 {3, Day(10, 6), Day(10, 6), {}}},
                                false));
    img.SetEntry(0, 1, 1, 2, Day(10, 0), 0);
    ASSERT_TRUE(WriteRecordFile(kDisk, 1, 1,
                                {{3, Day(10, 6), Day(10, 6), {{Day(10, 6), 0}}},
                                 {3, Day(10, 7), Day(10, 8), {{Day(10, 7), 64}}}},
                                false));
    img.SetEntry(1, 1, 1, 2, Day(10, 6), 0);
    ASSERT_TRUE(AddRecordLogs(kDisk, 1, {{3, 0, 0, Day(10, 0), 0}}));

    ASSERT_EQ(mgr.AddHDD(kDisk), 1u);

    EXPECT_EQ(img.ReadEntry(0).usStatus, 2);
    EXPECT_EQ(img.ReadEntry(1).usStatus, 2);
    const auto log = MainLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].dwEndTime, Day(10, 5));
}

// A channel's main and sub streams end where each of their own files ends: the sub
// file ending early does not cut the main stream, nor the reverse.
TEST_F(RepairTest, EachStreamOfAChannelKeepsItsOwnEnd) {
    ASSERT_TRUE(WriteRecordFile(kDisk, 0, 1,
                                {{3, Day(10, 0), Day(10, 4), {{Day(10, 0), 0}}},
                                 {3, Day(10, 5), Day(10, 8), {{Day(10, 5), 64}, {Day(10, 8), 128}}},
                                 {3, Day(10, 9), Day(10, 9), {}}},
                                false));
    img.SetEntry(0, 1, 1, 2, Day(10, 0), 0);
    ASSERT_TRUE(WriteRecordFile(kDisk, 1, 2,
                                {{3, Day(10, 0), Day(10, 2), {{Day(10, 0), 0}, {Day(10, 2), 64}}},
                                 {3, Day(10, 3), Day(10, 3), {}}},
                                false));
    img.SetEntry(1, 2, 1, 2, Day(10, 0), 0);
    ASSERT_TRUE(AddRecordLogs(kDisk, 1, {{3, 0, 0, Day(10, 0), 0}}));
    ASSERT_TRUE(AddRecordLogs(kDisk, 2, {{3, 0, 1, Day(10, 0), 0}}));

    ASSERT_EQ(mgr.AddHDD(kDisk), 1u);

    const auto mainLog = img.LogItems(1);
    ASSERT_EQ(mainLog.size(), 1u);
    EXPECT_EQ(mainLog[0].dwEndTime, Day(10, 8));
    const auto subLog = img.LogItems(2);
    ASSERT_EQ(subLog.size(), 1u);
    EXPECT_EQ(subLog[0].dwEndTime, Day(10, 2));
}

// A record log whose head was damaged is rebuilt from the closed record files when the
// disk is added for writing, instead of being wiped; an intact log is left as it is.
TEST_F(RepairTest, DamagedRecordLogIsRebuiltFromTheRecordFiles) {
    // Channels 1 and 2 alternate over eight blocks, a key frame in each.
    std::vector<BlockSpec> blocks;
    for (int k = 0; k < 8; ++k) blocks.push_back({uint16_t(1 + k % 2), At(k), At(k), {{At(k), 100}}});
    FileSectionInfo closed{};
    ASSERT_TRUE(WriteRecordFile(kDisk, 0, 1, blocks, true, &closed));
    img.SetEntry(0, 1, 2, 2, At(0), At(7));
    ASSERT_TRUE(AddRecordLogs(kDisk, 1, {{1, 0, 0, At(0), At(7)}, {2, 0, 0, At(1), At(7)}}));
    ASSERT_TRUE(AddRecordLogs(kDisk, 2, {{5, 0, 1, At(3), At(4)}}));  // intact: kept as it is
    const uint64_t mainHead = kStartPos + img.Head().ullMainLogOffset;
    std::vector<uint8_t> b = img.Read(mainHead + 2, 1);
    b[0] ^= 0x40;
    img.Write(mainHead + 2, b.data(), 1);
    ASSERT_TRUE(img.LogItems(1).empty());  // the head no longer passes

    PrintCapture prints;
    ASSERT_EQ(mgr.AddHDD(kDisk), 1u);

    auto log = MainLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].usChlNo, 1);
    EXPECT_EQ(log[0].dwIndex, 0u);
    EXPECT_EQ(log[0].dwStartTime, At(0));
    EXPECT_EQ(log[0].dwEndTime, At(7));
    EXPECT_EQ(log[1].usChlNo, 2);
    EXPECT_EQ(log[1].dwStartTime, At(1));
    EXPECT_EQ(log[1].dwEndTime, At(7));
    const auto sub = img.LogItems(2);
    ASSERT_EQ(sub.size(), 1u);
    EXPECT_EQ(sub[0].usChlNo, 5);
    EXPECT_TRUE(prints.Has("rebuilt")) << prints.Dump();
    // The recordings are found again through the disk manager.
    std::vector<_record_log_item_> found;
    ASSERT_TRUE(mgr.QueryMainRecordLog(1, At(0), At(10), found));
    EXPECT_EQ(found.size(), 1u);
}

class ClearAheadTest : public RepairTest {
protected:
    // Section 0 recorded 09:30-10:00, section 1 08:30-09:30, a key frame a minute.
    void Record() {
        auto minutes = [](int h0, int m0, int n) {
            std::vector<BlockSpec> b;
            for (int i = 0; i < n; ++i) {
                const uint32_t t = Day(h0, m0) + uint32_t(i) * 60;
                b.push_back({1, t, t + 59, {{t, 0}}});
            }
            return b;
        };
        FileSectionInfo c0{}, c1{};
        ASSERT_TRUE(WriteRecordFile(kDisk, 0, 1, minutes(9, 30, 30), true, &c0));
        ASSERT_TRUE(WriteRecordFile(kDisk, 1, 1, minutes(8, 30, 60), true, &c1));
        img.SetEntry(0, 1, 2, 2, c0.dwStartTime, c0.dwEndTime);
        img.SetEntry(1, 1, 2, 2, c1.dwStartTime, c1.dwEndTime);
        ASSERT_EQ(c1.dwEndTime, Day(9, 29, 59));
        ASSERT_TRUE(AddRecordLogs(kDisk, 1, {{1, 0, 1, Day(8, 30), Day(9, 30)}, {1, 0, 0, Day(9, 30), Day(10, 0)}}));
    }
};

TEST_F(ClearAheadTest, ClockSetBackClearsEverythingAfterIt) {
    Record();
    ASSERT_EQ(mgr.AddHDD(kDisk), 1u);
    plat::test::SetFakeNow(Day(9, 0));
    mgr.ClearAhead();

    const FileSectionEntry e0 = img.ReadEntry(0);
    EXPECT_EQ(e0.usFileType, 0);
    EXPECT_EQ(e0.usStatus, 0);
    EXPECT_EQ(e0.dwEndTime, 0u);
    const _record_file_head_ h0 = img.RecordHead(0);
    EXPECT_EQ(h0.usStatus, 0);
    EXPECT_EQ(h0.usUsedDataBlockNum, 0);
    EXPECT_EQ(h0.dwValidKeyFrameIndexNum, 0u);

    EXPECT_EQ(img.ReadEntry(1).dwEndTime, Day(9, 0));
    EXPECT_EQ(img.ReadEntry(1).usStatus, 2);
    const _record_file_head_ h1 = img.RecordHead(1);
    EXPECT_EQ(h1.dwEndTime, Day(9, 0));
    EXPECT_EQ(h1.dwValidKeyFrameIndexNum, 60u);
    for (uint32_t i = 0; i < 60; ++i) {
        const _key_frame_index_item_ k = img.KeyFrame(1, i);
        if (i <= 30) {
            EXPECT_EQ(k.usChlNo, 1) << i;  // 08:30 .. 09:00
        } else {
            EXPECT_EQ(k.usChlNo, 0xFFFF) << i;
        }
    }
    const auto log = MainLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].dwStartTime, Day(8, 30));
    EXPECT_EQ(log[0].dwEndTime, Day(9, 0));
}

TEST_F(ClearAheadTest, TheCurrentSecondIsKeptWhenTheDiskIsAdded) {
    // Section 0's recording began at 09:30:00; the disk is added within that second.
    Record();
    plat::test::SetFakeNow(Day(9, 30));
    ASSERT_EQ(mgr.AddHDD(kDisk), 1u);

    const FileSectionEntry e0 = img.ReadEntry(0);
    EXPECT_EQ(e0.usFileType, 1) << "a file begun in the current second is not freed";
    EXPECT_EQ(e0.dwEndTime, Day(9, 30));
    EXPECT_EQ(img.RecordHead(0).dwEndTime, Day(9, 30));
    EXPECT_EQ(img.KeyFrame(0, 0).usChlNo, 1) << "the key frame of 09:30:00 stays";
    EXPECT_EQ(img.KeyFrame(0, 1).usChlNo, 0xFFFF);
    EXPECT_EQ(img.ReadEntry(1).dwEndTime, Day(9, 29, 59)) << "the earlier file is untouched";
    const auto log = MainLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].dwEndTime, Day(9, 30));
    EXPECT_EQ(log[1].dwStartTime, Day(9, 30)) << "the span begun in the current second stays";
    EXPECT_EQ(log[1].dwEndTime, Day(9, 30, 1)) << "with that second: an item never ends when it starts";
}

TEST_F(ClearAheadTest, AClearThatFailsKeepsTheSectionAndIsTriedAgain) {
    PrintCapture prints;
    Record();
    ASSERT_EQ(mgr.AddHDD(kDisk), 1u);
    plat::test::SetFakeNow(Day(9, 0));
    // Section 1's head cannot be written once: its clear fails and nothing changes.
    plat::test::Fault f;
    f.op = plat::test::Op::Write;
    f.pathPart = img.Path();
    f.offsetLo = img.SectionBase(1);
    f.offsetHi = f.offsetLo + 1;
    f.count = 1;
    plat::test::InjectFault(f);
    mgr.ClearAhead();
    EXPECT_TRUE(prints.Has("dwIndex=1: clearing after", "CHDDRecord::ClearAhead"));
    EXPECT_EQ(img.ReadEntry(1).dwEndTime, Day(9, 29, 59)) << "the entry stays as it was";
    EXPECT_EQ(img.RecordHead(1).dwEndTime, Day(9, 29, 59));
    EXPECT_EQ(img.ReadEntry(0).usFileType, 0) << "the other section is cleared all the same";

    // The next time a section is chosen for writing, the clear is done.
    FileSectionInfo next{};
    EXPECT_NE(mgr.GetWriteFileSection(next), 0);
    EXPECT_EQ(img.ReadEntry(1).dwEndTime, Day(9, 0));
    EXPECT_EQ(img.RecordHead(1).dwEndTime, Day(9, 0));
    EXPECT_EQ(img.KeyFrame(1, 31).usChlNo, 0xFFFF);
}

TEST_F(ClearAheadTest, UnsetClockClearsNothing) {
    Record();
    plat::test::SetFakeNow(T(1999, 12, 31, 23, 0));
    PrintCapture prints;
    ASSERT_EQ(mgr.AddHDD(kDisk), 1u);  // adding does not clear ahead either
    mgr.SetExpirationTime(3600);
    mgr.DeleteOldRecord();
    mgr.ClearAhead();
    EXPECT_TRUE(prints.Has("the clock is not set", "CHDDManager::ClearAhead")) << prints.Dump();
    EXPECT_TRUE(prints.Has("the clock is not set", "CHDDRecord::Initial"));
    EXPECT_EQ(img.ReadEntry(0).usFileType, 1);
    EXPECT_EQ(img.ReadEntry(0).dwEndTime, Day(9, 59, 59));
    EXPECT_EQ(img.LogItems(1).size(), 2u);
    EXPECT_EQ(img.RecordHead(0).usStatus, 2);
}

}  // namespace

namespace {

TEST_F(RepairTest, PictureAndFaceSectionsAreLeftAloneWithAWarning) {
    img.SetEntry(0, 3, 1, 2, Day(10, 0), 0);              // picture file left open
    img.SetEntry(1, 4, 2, 2, Day(10, 0), Day(12, 0));     // face file running past now
    const FileSectionEntry e0 = img.ReadEntry(0), e1 = img.ReadEntry(1);
    PrintCapture prints;
    ASSERT_EQ(mgr.AddHDD(kDisk), 1u);
    EXPECT_TRUE(prints.Has("usType=3,usHDDIndex=3,dwIndex=0: left open", "CHDDRecord::RepairRecord")) << prints.Dump();
    EXPECT_TRUE(prints.Has("usType=4,usHDDIndex=3,dwIndex=1: left as it is", "CHDDRecord::ClearAhead"));
    const FileSectionEntry a0 = img.ReadEntry(0), a1 = img.ReadEntry(1);
    EXPECT_EQ(0, std::memcmp(&e0, &a0, sizeof(e0)));
    EXPECT_EQ(0, std::memcmp(&e1, &a1, sizeof(e1)));
    // Neither is offered for recording.
    std::vector<uint32_t> freeIdx;
    ASSERT_TRUE(mgr.GetFreeFileSectionIndex(kDisk, freeIdx));
    EXPECT_TRUE(freeIdx.empty());
}

}  // namespace
