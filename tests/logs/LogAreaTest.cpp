// Log areas on disk: initialisation, loading, free slots, write ordering and faults, and
// refusal of damaged or unreadable structures.
#include <gtest/gtest.h>

#include "LogTestUtil.h"
#include "HDDManager/RecordInfoManager/RecordInfoManager.h"

namespace logtest {
namespace {

class LogAreaTest : public ::testing::Test {
protected:
    // Faults and the clock are set outside the fixture's own state, and a failed ASSERT skips the
    // rest of a test body, so they are reset here.
    void TearDown() override {
        plat::test::ClearFaults();
        plat::test::UseRealClock();
    }
};

bool SameHead(const LogHead& a, const LogHead& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

TEST_F(LogAreaTest, FreshAreasAreInitialisedForEachSectorLength) {
    struct Case {
        uint32_t sectorLen, flagOffset, itemOffset, flagWordNum, flagLen;
    };
    // A 64 MiB area holds one sector of head, 1 MiB for flags, then 32 byte slots with one flag
    // bit each in 64-bit words. For 512: (67108864 - 1049088) / 32 = 2064368 slots, which fill
    // 32255 whole words; their 258040 bytes round up to 258048, a multiple of 512. For 4096 the
    // division is exact at 32254, and 258032 rounds up to the same 258048.
    const Case cases[] = {
        {512, 512, 512 + (1u << 20), 32255, 258048},
        {4096, 4096, 4096 + (1u << 20), 32254, 258048},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sectorLen);
        DiskImage disk(c.sectorLen);
        // Stale bytes in a flag region of an unformatted area must not survive.
        disk.WriteFlagWord(2, 7, ~0ull);
        CRecordInfoManager mgr;
        ASSERT_TRUE(mgr.InitialHDDInfo(disk.Path(), kStartPos, c.sectorLen));
        // In the DiskImage calls log 1 is the main log, 2 the sub log and 3 the detail log.
        for (int log = 1; log <= 3; ++log) {
            const LogHead h = disk.ReadLogHead(log);
            EXPECT_EQ(h.dwLogMagic, 0x12345678u);
            EXPECT_EQ(h.dwLogVersion, 1u);
            EXPECT_EQ(h.dwLogHeadSize, 40u);
            EXPECT_EQ(h.dwItemSize, 32u);
            EXPECT_EQ(h.dwFlagOffset, c.flagOffset);
            EXPECT_EQ(h.dwItemOffset, c.itemOffset);
            EXPECT_EQ(h.dwFlagWordNum, c.flagWordNum);
            EXPECT_EQ(h.dwFlagLen, c.flagLen);
        }
        EXPECT_EQ(disk.ReadFlagWord(2, 7), 0u);
        EXPECT_EQ(mgr.GetMainLog().GetSlotCount(), c.flagWordNum * 64);
        EXPECT_EQ(mgr.GetMainLog().ItemCount() + mgr.GetSubLog().ItemCount() + mgr.GetDetailLog().ItemCount(), 0u);

        // Items survive a reopen in every log.
        ASSERT_TRUE(mgr.GetMainLog().AddLog(Rec(1, 2, 1000, 0)));
        ASSERT_TRUE(mgr.GetSubLog().AddLog(Rec(1, 3, 1000, 2000)));
        ASSERT_TRUE(mgr.GetDetailLog().AddLog(Det(1, 0x40, 1000, 0)));
        mgr.Close();
        ASSERT_TRUE(mgr.InitialHDDInfo(disk.Path(), kStartPos, c.sectorLen));
        ASSERT_EQ(mgr.GetMainLog().Snapshot().size(), 1u);
        EXPECT_EQ(mgr.GetMainLog().Snapshot()[0].dwIndex, 2u);
        ASSERT_EQ(mgr.GetSubLog().Snapshot().size(), 1u);
        EXPECT_EQ(mgr.GetSubLog().Snapshot()[0].dwEndTime, 2000u);
        ASSERT_EQ(mgr.GetDetailLog().Snapshot().size(), 1u);
        EXPECT_EQ(mgr.GetDetailLog().Snapshot()[0].dwEventType, 0x40u);
    }
}

TEST_F(LogAreaTest, LowestFreeSlotIsTakenAndFreedSlotsAreReused) {
    DiskImage disk;
    CRecordInfoManager mgr;
    ASSERT_TRUE(mgr.InitialHDDInfo(disk.Path(), kStartPos, 512));
    CRecordLogInfo& log = mgr.GetMainLog();
    ASSERT_TRUE(log.AddLog(Rec(1, 0, 100, 0)));
    ASSERT_TRUE(log.AddLog(Rec(1, 0, 200, 0)));
    ASSERT_TRUE(log.AddLog(Rec(1, 0, 300, 0)));
    // Closing the second with no duration frees slot 1.
    ASSERT_TRUE(log.ModifyLogInfo(Rec(1, 0, 200, 200)));
    EXPECT_FALSE(log.IsSlotUsed(1));
    // Slots 0 and 2 remain, and slot n is bit n of word 0, so the word reads binary 101.
    EXPECT_EQ(disk.ReadFlagWord(1, 0), 0x5u);
    ASSERT_TRUE(log.AddLog(Rec(2, 0, 400, 0)));
    EXPECT_EQ(log.FindSlot(Rec(2, 0, 400, 0)), 1);
    EXPECT_EQ(disk.ReadFlagWord(1, 0), 0x7u);
    const auto onDisk = disk.ReadSlot<_record_log_item_>(1, 1);
    EXPECT_EQ(onDisk.usChlNo, 2);
    EXPECT_EQ(onDisk.dwStartTime, 400u);
}

TEST_F(LogAreaTest, ItemsOnlyInTheThirdChunkLoadWithoutReadingTheEmptyChunks) {
    DiskImage disk;
    // A chunk is 32768 slots of 32 bytes, 1 MiB. These are slots 65541 and 98303; the second is
    // the very last slot of its chunk, where an error at the chunk's end would show.
    const uint32_t slotA = 2 * 32768 + 5, slotB = 2 * 32768 + 32767;
    disk.PlaceItem(3, slotA, Det(4, 0x2, 500, 600));
    disk.PlaceItem(3, slotB, Det(4, 0x2, 700, 0));
    // Counting starts once the image is prepared. The limit below is 1,948,576 bytes: one chunk of
    // 1,048,576, three flag regions of 258,048 and 125,856 to spare for heads. Reading a second
    // chunk would exceed it.
    plat::test::ResetIoStats();
    CRecordInfoManager mgr;
    ASSERT_TRUE(mgr.InitialHDDInfo(disk.Path(), kStartPos, 512));
    const auto items = mgr.GetDetailLog().Snapshot();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].dwStartTime, 500u);
    EXPECT_EQ(items[1].dwStartTime, 700u);
    EXPECT_EQ(mgr.GetDetailLog().FindSlot(Det(4, 0x2, 700, 0)), int64_t(slotB));
    // Heads, flags and one chunk of slots; none of the empty chunks.
    EXPECT_LT(plat::test::GetIoStats().bytesRead, (1u << 20) + 3 * 300000u);
}

// A set flag means the slot holds a record. Stopping between the two writes therefore leaves just
// an item that nothing refers to, while the reverse order could make stale bytes load as a record.
TEST_F(LogAreaTest, ItemIsWrittenBeforeItsFlagAndAFailedFlagWriteLeavesTheSlotFree) {
    DiskImage disk;
    CRecordInfoManager mgr;
    ASSERT_TRUE(mgr.InitialHDDInfo(disk.Path(), kStartPos, 512));
    CRecordLogInfo& log = mgr.GetMainLog();
    const LogHead h = disk.ExpectedLogHead();
    const uint64_t flagPos = disk.AreaBase(1) + h.dwFlagOffset;

    plat::test::Fault flagFault;
    flagFault.op = plat::test::Op::Write;
    flagFault.pathPart = disk.Path();
    // Covers just flag word 0, which serves slots 0 to 63, so the item write passes and the flag
    // write fails.
    flagFault.offsetLo = flagPos;
    flagFault.offsetHi = flagPos + 8;
    plat::test::InjectFault(flagFault);
    EXPECT_FALSE(log.AddLog(Rec(1, 0, 100, 0)));
    // The item reached its slot; the flag did not, on disk nor in memory.
    EXPECT_EQ(disk.ReadSlot<_record_log_item_>(1, 0).dwStartTime, 100u);
    EXPECT_EQ(disk.ReadFlagWord(1, 0), 0u);
    EXPECT_FALSE(log.IsSlotUsed(0));
    EXPECT_EQ(log.ItemCount(), 0u);

    // A failed slot write never sets the flag.
    plat::test::Fault slotFault = flagFault;
    slotFault.offsetLo = disk.SlotPos(1, 0);
    slotFault.offsetHi = slotFault.offsetLo + 32;
    plat::test::InjectFault(slotFault);
    EXPECT_FALSE(log.AddLog(Rec(1, 0, 150, 0)));
    EXPECT_EQ(disk.ReadFlagWord(1, 0), 0u);
    EXPECT_EQ(log.ItemCount(), 0u);

    // Slot 0 is still the lowest free one. Nothing clears the faults first, so this relies on each
    // one tripping once, and the flag fault is injected anew for the clear below.
    ASSERT_TRUE(log.AddLog(Rec(1, 0, 200, 0)));
    EXPECT_EQ(log.FindSlot(Rec(1, 0, 200, 0)), 0);
    EXPECT_EQ(disk.ReadFlagWord(1, 0), 1u);

    // A failed flag clear keeps the record, in memory and on disk.
    plat::test::InjectFault(flagFault);
    // An end equal to the start closes the record with no duration, which frees the slot and so
    // needs a flag write.
    EXPECT_FALSE(log.ModifyLogInfo(Rec(1, 0, 200, 200)));
    EXPECT_EQ(log.ItemCount(), 1u);
    EXPECT_TRUE(log.IsSlotUsed(0));
    EXPECT_EQ(disk.ReadFlagWord(1, 0), 1u);
}

TEST_F(LogAreaTest, FullLogOverwritesTheOldestFirstItem) {
    DiskImage disk;
    const LogHead h = disk.ExpectedLogHead();
    // 32255 words of 64 bits make 2064320 slots. The area has room for 48 more, but no flag word
    // covers them.
    const uint32_t slots = h.dwFlagWordNum * 64;
    // Every usable slot in use: channel s % 3; channel 0 started later than 1 and 2, so the
    // oldest first item is channel 1's in slot 1.
    {
        std::vector<uint8_t> items(size_t(slots) * kLogItemSize);
        for (uint32_t s = 0; s < slots; ++s) {
            const uint16_t chl = s % 3;
            // Slot 0 starts at 2000000, slot 1 at 1000001, slot 2 at 1000002 and slot 4 at
            // 1000004. Within a channel the times grow with the slot, so its first item is in its
            // lowest slot.
            const auto it = Rec(chl, 0, (chl == 0 ? 2000000 : 1000000) + s, (chl == 0 ? 2000000 : 1000000) + s + 1);
            std::memcpy(&items[size_t(s) * kLogItemSize], &it, sizeof(it));
        }
        // The head has to be valid, or loading would initialise the area and drop the items.
        disk.WriteLogHead(1, h);
        disk.Write(disk.SlotPos(1, 0), items.data(), items.size());
        std::vector<uint64_t> flags(h.dwFlagWordNum, ~0ull);
        disk.Write(disk.AreaBase(1) + h.dwFlagOffset, flags.data(), flags.size() * 8);
    }
    CRecordInfoManager mgr;
    ASSERT_TRUE(mgr.InitialHDDInfo(disk.Path(), kStartPos, 512));
    CRecordLogInfo& log = mgr.GetMainLog();
    ASSERT_EQ(log.ItemCount(), slots);
    PrintCapture prints;
    ASSERT_TRUE(log.AddLog(Rec(7, 1, 3000000, 0)));
    EXPECT_TRUE(prints.Has("CItemLogInfo::GetEmptyFlag", "ASSERT"));
    EXPECT_EQ(log.FindSlot(Rec(7, 1, 3000000, 0)), 1);
    EXPECT_EQ(log.FindSlot(Rec(1, 0, 1000001, 0)), -1);
    EXPECT_EQ(log.ItemCount(), slots);
    const auto onDisk = disk.ReadSlot<_record_log_item_>(1, 1);
    EXPECT_EQ(onDisk.usChlNo, 7);
    EXPECT_EQ(onDisk.dwStartTime, 3000000u);
    // The next one gives up channel 2's first item (slot 2), then channel 1's next (slot 4).
    ASSERT_TRUE(log.AddLog(Rec(7, 1, 3000001, 0)));
    // Channel 1 now begins at 1000004 in slot 4, so channel 2's 1000002 in slot 2 is older. After
    // that channel 2 begins at 1000005, and slot 4 goes next.
    EXPECT_EQ(log.FindSlot(Rec(7, 1, 3000001, 0)), 2);
    ASSERT_TRUE(log.AddLog(Rec(7, 1, 3000002, 0)));
    EXPECT_EQ(log.FindSlot(Rec(7, 1, 3000002, 0)), 4);
    // The slots past the last flag word are never touched.
    EXPECT_EQ(disk.ReadSlot<_record_log_item_>(1, slots).dwStartTime, 0u);
}

// Damaged heads are replaced by a fresh one; the items they covered are gone.
TEST_F(LogAreaTest, InvalidLogHeadIsInitialised) {
    struct Case {
        const char* name;
        void (*damage)(LogHead&);
    };
    // Each case spoils one field. A single extra flag word is already too much: 32256 words cover
    // 2064384 slots, which would end 512 bytes beyond the 64 MiB area. A flag offset of 1024 is
    // aligned and inside the area, yet still refused.
    const Case cases[] = {
        {"magic", [](LogHead& h) { h.dwLogMagic = 0x12345679; }},
        {"version", [](LogHead& h) { h.dwLogVersion = 2; }},
        {"item size", [](LogHead& h) { h.dwItemSize = 16; }},
        {"flag word count", [](LogHead& h) { h.dwFlagWordNum += 1; }},
        {"flag length short", [](LogHead& h) { h.dwFlagLen = 512; }},
        {"flag offset", [](LogHead& h) { h.dwFlagOffset = 1024; }},
        {"item offset", [](LogHead& h) { h.dwItemOffset = 0x7FFFFE00; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DiskImage disk;
        disk.PlaceItem(1, 3, Rec(1, 0, 100, 200));
        LogHead bad = disk.ExpectedLogHead();
        c.damage(bad);
        disk.WriteLogHead(1, bad);
        CRecordInfoManager mgr;
        ASSERT_TRUE(mgr.InitialHDDInfo(disk.Path(), kStartPos, 512));
        EXPECT_EQ(mgr.GetMainLog().ItemCount(), 0u);
        EXPECT_TRUE(SameHead(disk.ReadLogHead(1), disk.ExpectedLogHead()));
        // The placed item had its bit set here; unless the flags are cleared with the new head,
        // its slot would come back as used.
        EXPECT_EQ(disk.ReadFlagWord(1, 0), 0u);
    }
}

// A read error while loading refuses the disk and writes nothing: one transient error
// must not wipe an index.
TEST_F(LogAreaTest, ReadErrorWhileLoadingRefusesTheDiskWithoutWriting) {
    DiskImage disk;
    // One record in the first slot of each of the first four chunks, so the load has to read all
    // four; the starts run 100, 300, 500, 700.
    for (uint32_t c = 0; c < 4; ++c) disk.PlaceItem(1, c * 32768, Rec(1, 0, 100 + c * 200, 200 + c * 200));
    const LogHead h = disk.ExpectedLogHead();
    struct Case {
        const char* name;
        uint64_t lo;
    };
    // Log 1 holds records, while this test puts nothing in log 2; an unreadable head there must
    // not be taken for a blank one.
    const Case cases[] = {
        {"log head", disk.AreaBase(1)},
        {"flags", disk.AreaBase(1) + h.dwFlagOffset},
        {"first chunk of slots", disk.SlotPos(1, 0)},
        {"a later chunk of slots", disk.SlotPos(1, 2 * 32768)},
        {"fresh log head", disk.AreaBase(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::test::Fault f;
        f.op = plat::test::Op::Read;
        f.pathPart = disk.Path();
        f.offsetLo = c.lo;
        f.offsetHi = c.lo + 1;
        const int id = plat::test::InjectFault(f);
        plat::test::ResetIoStats();
        CRecordInfoManager mgr;
        EXPECT_FALSE(mgr.InitialHDDInfo(disk.Path(), kStartPos, 512));
        EXPECT_EQ(plat::test::GetIoStats().bytesWritten, 0u);
        EXPECT_FALSE(mgr.IsOpen());
        plat::test::RemoveFault(id);
    }
    CRecordInfoManager mgr;
    ASSERT_TRUE(mgr.InitialHDDInfo(disk.Path(), kStartPos, 512));
    EXPECT_EQ(mgr.GetMainLog().ItemCount(), 4u);
}

TEST_F(LogAreaTest, UnrecognisedOrInconsistentDiskHeadIsRefused) {
    {
        DiskImage disk;
        CRecordInfoManager mgr;
        EXPECT_FALSE(mgr.InitialHDDInfo(disk.Path(), kStartPos, 4096));  // formatted with 512
    }
    {
        DiskImage disk;
        DiskHead h = disk.Head();
        // Moving by one whole sector keeps the offset aligned, so an alignment check alone would
        // let this head pass.
        h.ullMainLogOffset += 512;  // areas would overlap
        disk.Write(kStartPos, &h, sizeof(h));
        plat::test::ResetIoStats();
        CRecordInfoManager mgr;
        EXPECT_FALSE(mgr.InitialHDDInfo(disk.Path(), kStartPos, 512));
        EXPECT_EQ(plat::test::GetIoStats().bytesWritten, 0u);
    }
}

TEST_F(LogAreaTest, RecordNamingASectionOutsideTheTableIsDropped) {
    DiskImage disk;
    // Sections are numbered 0 to num - 1, so num itself is the first value out of range.
    const uint32_t num = disk.Head().dwFileSectionNum;
    disk.PlaceItem(1, 0, Rec(1, num - 1, 100, 200));
    disk.PlaceItem(1, 1, Rec(1, num, 300, 400));
    disk.PlaceItem(1, 2, Rec(1, 0xFFFFFFFF, 500, 600));
    PrintCapture prints;
    CRecordInfoManager mgr;
    ASSERT_TRUE(mgr.InitialHDDInfo(disk.Path(), kStartPos, 512));
    const auto items = mgr.GetMainLog().Snapshot();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].dwIndex, num - 1);
    EXPECT_TRUE(prints.HasFunction("CRecordLogInfo::ReadAllLogInfo"));
    // Left as found on disk, and never handed out as free.
    EXPECT_EQ(disk.ReadFlagWord(1, 0), 0x7u);
    // Slots 0 to 2 keep their flags though two of their records were dropped, so slot 3 is the
    // lowest free one.
    ASSERT_TRUE(mgr.GetMainLog().AddLog(Rec(2, 0, 700, 0)));
    EXPECT_EQ(mgr.GetMainLog().FindSlot(Rec(2, 0, 700, 0)), 3);
    // Nor is such a record accepted from a caller.
    EXPECT_FALSE(mgr.GetMainLog().AddLog(Rec(2, num, 800, 0)));
    // Counts the records from slots 0 and 3; the dropped ones hold a flag bit but are not items,
    // so this can be less than the number of set bits.
    EXPECT_EQ(mgr.GetMainLog().ItemCount(), 2u);
}

TEST_F(LogAreaTest, SectionTableIsListedAndWrittenBackByIndex) {
    DiskImage disk;
    const uint32_t num = disk.Head().dwFileSectionNum;
    ASSERT_GE(num, 3u);
    FileSectionEntry open{};
    open.usFileType = 1;
    open.usStatus = 1;
    open.dwIndex = 1;
    open.dwStartTime = 1000;
    disk.WriteEntry(open, 1);
    FileSectionEntry damaged{};
    damaged.usStatus = 1;
    damaged.dwIndex = 7;  // entry 2 claims to be 7
    disk.WriteEntry(damaged, 2);

    CRecordInfoManager mgr;
    ASSERT_TRUE(mgr.InitialHDDInfo(disk.Path(), kStartPos, 512));
    std::vector<FileSectionInfo> all, left;
    ASSERT_TRUE(mgr.QueryFileSessionList(all, 5));
    // The entry whose dwIndex disagrees with its place is left out; entries that were never used
    // still count.
    ASSERT_EQ(all.size(), num - 1);
    for (const FileSectionInfo& f : all) {
        EXPECT_EQ(f.usHDDIndex, 5);
        EXPECT_NE(f.dwIndex, 2u);
    }
    // Argument order selects the overload: with the disk index first, just entry 1 comes back, the
    // intact one with status 1.
    ASSERT_TRUE(mgr.QueryFileSessionList(5, left));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].dwIndex, 1u);
    EXPECT_EQ(left[0].dwStartTime, 1000u);

    FileSectionInfo closed = left[0];
    closed.usStatus = SectionStatus::Closed;
    closed.usUseCount = 3;
    closed.usPreRecordFlag = PreRecordFlag::Kept;
    closed.dwEndTime = 2000;
    ASSERT_TRUE(mgr.WriteFileSectionInfo(closed));
    const FileSectionEntry e = disk.ReadEntry(1);
    EXPECT_EQ(e.usStatus, 2);
    EXPECT_EQ(e.usUseCount, 3);
    EXPECT_EQ(e.usPreRecordFlag, 2);
    EXPECT_EQ(e.dwEndTime, 2000u);
    EXPECT_EQ(disk.ReadEntry(0).dwIndex, 0u);  // neighbours untouched

    // Damaged and out-of-table entries are never written.
    FileSectionInfo bad{};
    bad.dwIndex = 2;
    // Entry 2 holds type 0, so a nonzero type here would show if the refused write went through.
    bad.usFileType = FileType::Main;
    EXPECT_FALSE(mgr.WriteFileSectionInfo(bad));
    EXPECT_EQ(disk.ReadEntry(2).dwIndex, 7u);
    EXPECT_EQ(disk.ReadEntry(2).usFileType, 0);
    bad.dwIndex = num;
    EXPECT_FALSE(mgr.WriteFileSectionInfo(bad));
}

}  // namespace
}  // namespace logtest
