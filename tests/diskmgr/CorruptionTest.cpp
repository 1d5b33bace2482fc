// Damaged disks: each hand-made corruption of a crashed record file, its section entry,
// the disk head or a log is refused or repaired cleanly, and nothing outside the
// section is written. Run under AddressSanitizer by the sanitizer pass.
#include <gtest/gtest.h>

#include <functional>

#include "FileRW/RecordSectionType.h"
#include "DiskMgrTestUtil.h"
#include "HDDManager/HDDManager.h"

using namespace dmtest;
using namespace kelvar;

namespace {

constexpr uint16_t kDisk = 6;

// kReleased means the section entry ends with status and type 0, kRepaired that entry and record
// head both end with status 2, and kLeft that both still hold status 1 as the crash left them.
enum Outcome { kReleased, kRepaired, kLeft };

struct Corruption {
    const char* name;
    std::function<void(TestImage&)> apply;
    Outcome outcome;
};

// Reads the head of section 0, lets f change the copy and writes it back, so a case differs from
// the writer's own head only in the field it names.
template <class F>
void PatchHead(TestImage& img, F f) {
    _record_file_head_ h = img.RecordHead(0);
    f(h);
    img.WriteAs(img.SectionBase(0), h);
}

// Position in the image of key frame index item n of section 0, found from the same layout
// calculation as TestImage::KeyFrame, so reading with one and writing at the other touches the
// same item.
uint64_t KeyPos(TestImage& img, uint32_t n) {
    const RecordFileLayout l = ComputeRecordFileLayout(SectionLen(img.Head(), 0));
    return img.SectionBase(0) + uint64_t(l.byKeyFrameIndexStartBlock) * kRecordBlockLen + n * kKeyFrameIndexItemLen;
}

TEST(CorruptionTest, DamagedStructuresAreRefusedCleanly) {
    const std::vector<Corruption> cases = {
        {"record head magic", [](TestImage& i) { PatchHead(i, [](auto& h) { h.abyMagic[0] = 'X'; }); }, kReleased},
        {"used block count past the section",
         [](TestImage& i) { PatchHead(i, [](auto& h) { h.usUsedDataBlockNum = 0xFFFF; }); }, kReleased},
        {"key frame count past its region",
         [](TestImage& i) { PatchHead(i, [](auto& h) { h.dwValidKeyFrameIndexNum = 0x7FFFFFFF; }); }, kReleased},
        {"bad block count above the used blocks",
         [](TestImage& i) { PatchHead(i, [](auto& h) { h.usBadBlockNum = 50; }); }, kReleased},
        {"data region moved", [](TestImage& i) { PatchHead(i, [](auto& h) { h.byDataStartBlock = 2; }); }, kReleased},
        {"block length", [](TestImage& i) { PatchHead(i, [](auto& h) { h.dwBlockLen = 4096; }); }, kReleased},
        {"no key frames counted", [](TestImage& i) { PatchHead(i, [](auto& h) { h.dwValidKeyFrameIndexNum = 0; }); },
         kReleased},
        {"key frame in a block past the used ones",
         [](TestImage& i) {
             // Item 9 is the last of the ten written, so nine good key frames remain and the
             // section is repaired rather than given up.
             auto k = i.KeyFrame(0, 9);
             k.usBlockNo = 60000;
             i.WriteAs(KeyPos(i, 9), k);
         },
         kRepaired},
        {"key frame offset past the data area",
         [](TestImage& i) {
             auto k = i.KeyFrame(0, 9);
             k.dwFrameOffset = kBlockDataCapacity + 1;
             i.WriteAs(KeyPos(i, 9), k);
         },
         kRepaired},
        {"key frame names another channel's block",
         [](TestImage& i) {
             // Block k holds channel 1 + k % 2, so item 9 belongs to channel 2 while block 8 holds
             // channel 1.
             auto k = i.KeyFrame(0, 9);
             k.usBlockNo = 8;  // a block of channel 1
             i.WriteAs(KeyPos(i, 9), k);
         },
         kRepaired},
        {"all key frames garbage",
         [](TestImage& i) {
             std::vector<uint8_t> junk(10 * kKeyFrameIndexItemLen, 0xEE);
             i.Write(KeyPos(i, 0), junk.data(), junk.size());
         },
         kReleased},
        {"table entry carries another number",
         [](TestImage& i) {
             auto e = i.ReadEntry(0);
             e.dwIndex = 77;
             // Written straight to slot 0, since WriteEntry picks the slot from dwIndex and would
             // put this entry in slot 77.
             i.WriteAs(kStartPos + i.Head().ullFileSectionTableOffset, e);
         },
         kLeft},
        {"section count past the table",
         [](TestImage& i) {
             DiskHead h = i.Head();
             h.dwFileSectionNum = 0x7FFFFFFF;
             i.WriteAs(kStartPos, h);
         },
         kLeft},
        {"main log head with garbage flags and items",
         [](TestImage& i) {
             LogHead lh{};
             // A well-formed log head goes in first, so that the head itself gives no reason to
             // turn the log away. Each 0xA7 flag byte has five of its eight bits set, marking
             // slots as taken whose items are noise.
             ComputeLogHead(kLogItemSize, i.Head().dwMainLogLen, 512, &lh);
             const uint64_t base = kStartPos + i.Head().ullMainLogOffset;
             i.WriteAs(base, lh);
             std::vector<uint8_t> junk(4096, 0xA7);
             i.Write(base + lh.dwFlagOffset, junk.data(), junk.size());
             i.Write(base + lh.dwItemOffset, junk.data(), junk.size());
         },
         kRepaired},
    };
    plat::test::SetFakeNow(Day(11, 0));
    for (const Corruption& c : cases) {
        SCOPED_TRACE(c.name);
        TestImage img(kDisk, CapacityFor(2));
        std::vector<BlockSpec> blocks;
        for (int k = 0; k < 10; ++k) {
            const uint32_t t = Day(10, 0) + uint32_t(k);
            blocks.push_back({uint16_t(1 + k % 2), t, t, {{t, 500}}});
        }
        // Not closing the file, giving the entry status 1 and end time 0, and logging a record
        // without an end together make the state a crash leaves behind.
        ASSERT_TRUE(WriteRecordFile(kDisk, 0, 1, blocks, false));
        img.SetEntry(0, 1, 1, 2, Day(10, 0), 0);
        ASSERT_TRUE(AddRecordLogs(kDisk, 1, {{1, 0, 0, Day(10, 0), 0}}));
        // Guards: the next section and the end of section 0 must stay as they are.
        std::vector<uint8_t> guard(4096, 0x3C);
        img.Write(img.SectionBase(1), guard.data(), guard.size());
        // The last 4096 bytes of section 0, so the two guards lie back to back around the border
        // between sections 0 and 1.
        const uint64_t tail = img.SectionBase(1) - guard.size();
        img.Write(tail, guard.data(), guard.size());
        c.apply(img);
        {
            CHDDManager mgr{CRecordSectionType::Types()};
            EXPECT_EQ(mgr.AddHDD(kDisk), 1u);
            std::vector<_record_log_item_> items;
            // Query results are not checked: these calls read the logs and sections over the
            // damage, so that an out-of-range access shows under the sanitizer.
            mgr.QueryMainRecordLog(1, Day(9, 0), Day(12, 0), items);
            std::vector<PlayFileInfo> files;
            mgr.GetPlayFile(1, 1, Day(9, 0), Day(12, 0), files);
            FileSectionInfo f{};
            mgr.GetWriteFileSection(f);
            mgr.Quit();
        }
        // Read only after Quit and the manager's destruction, so the checks see what was left on
        // disk.
        const FileSectionEntry e = img.ReadEntry(0);
        switch (c.outcome) {
            case kReleased:
                EXPECT_EQ(e.usStatus, 0);
                EXPECT_EQ(e.usFileType, 0);
                break;
            case kRepaired:
                EXPECT_EQ(e.usStatus, 2);
                EXPECT_EQ(img.RecordHead(0).usStatus, 2);
                break;
            case kLeft:
                EXPECT_EQ(e.usStatus, 1);
                EXPECT_EQ(img.RecordHead(0).usStatus, 1);
                break;
        }
        EXPECT_EQ(img.Read(img.SectionBase(1), guard.size()), guard);
        EXPECT_EQ(img.Read(tail, guard.size()), guard);
    }
    plat::test::UseRealClock();
}

}  // namespace
