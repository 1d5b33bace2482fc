// The disk manager on sparse images: which section the writer gets, play lists over
// several disks, and searches with expiration. Results on the disk are read raw.
#include <gtest/gtest.h>

#include <memory>

#include "FileRW/RecordSectionType.h"
#include "DiskMgrTestUtil.h"
#include "HDDManager/HDDManager.h"

using namespace dmtest;
using namespace kelvar;

namespace {

// Checks which section the disk manager hands to a writer, what covering a section does to the
// record logs, and how play lists and searches deal with two disks and with expiration. A test
// lays out the section tables with MakeDisks, may add log entries to the images, and only then
// loads both disks into a manager with AddDisks. Results are compared with the layout and, where
// the disk itself matters, with raw reads of the image. MakeDisks and AddDisks must be given the
// same list, because each treats the sections missing from it as being written.
struct Sec {
    uint16_t disk;  // 1 or 2
    uint32_t idx;
    uint16_t type, status, pre;
    uint32_t start, end;
};

// The images are members while each manager is local to a test body, so a manager is destroyed
// before its disks even when an ASSERT leaves the test early. The clock is faked in SetUp because
// adding a disk already compares recorded times with it.
class HDDManagerTest : public ::testing::Test {
protected:
    void SetUp() override { plat::test::SetFakeNow(Day(10, 0)); }
    void TearDown() override { plat::test::UseRealClock(); }

    // Two disks of three sections each. Sections not listed are being written (neither
    // free nor coverable).
    void MakeDisks(const std::vector<Sec>& secs) {
        // Each section first gets an entry open since 05:00 with no end (type 1, status 1). The
        // listed ones are overwritten afterwards, so a row replaces the default completely.
        for (uint16_t d = 1; d <= 2; ++d) {
            disks[d - 1] = std::make_unique<TestImage>(d, CapacityFor(3));
            for (uint32_t i = 0; i < 3; ++i) disks[d - 1]->SetEntry(i, 1, 1, 2, Day(5, 0), 0);
        }
        for (const Sec& s : secs) disks[s.disk - 1]->SetEntry(s.idx, s.type, s.status, s.pre, s.start, s.end);
    }
    // Sections being written are repaired when a disk is added; the test's ones are set
    // back afterwards in memory, as a writer holding them would have them.
    void AddDisks(CHDDManager& mgr, const std::vector<Sec>& secs) {
        // The expected returns are not disk indexes: the repair tests add disk 3 to a fresh
        // manager and expect 1.
        ASSERT_EQ(mgr.AddHDD(1), 1u);
        ASSERT_EQ(mgr.AddHDD(2), 2u);
        for (uint16_t d = 1; d <= 2; ++d) {
            for (uint32_t i = 0; i < 3; ++i) {
                bool listed = false;
                for (const Sec& s : secs) listed |= s.disk == d && s.idx == i;
                // These sections hold no record file, so adding the disk releases them. Left free,
                // they would be handed out with code 1 and the cases that expect covering or a
                // full disk could not be reached. Only the manager's table changes here, not the
                // image.
                if (!listed) mgr.GetGroup().GetHDDRecord(d)->FindFileSection(i)->usStatus = SectionStatus::Writing;
            }
        }
    }

    std::unique_ptr<TestImage> disks[2];
};

// One row of the choice table. Code 1 is a free section, 2 an expired one, 3 a reused pre-record
// or covered one, 0 means full with covering off, and 5 that nothing may be covered. The disk and
// idx fields count only for codes 1 to 3. An exp of 0 seconds turns expiration off: a recording
// that ended at 02:00 is then covered with code 3, not taken as expired with code 2.
struct WriteCase {
    const char* name;
    std::vector<Sec> secs;
    uint32_t exp;
    uint8_t cover;
    int code;
    uint16_t disk;
    uint32_t idx;
};

TEST_F(HDDManagerTest, WriteSectionChoiceAndResultCodes) {
    // Must equal the time set in SetUp, since the 300 s and 299 s cases sit exactly on either side
    // of a limit measured from the manager's clock.
    const uint32_t now = Day(10, 0);
    // With exp 3600 the cut-off is 09:00, so an end of 08:00 has expired and one of 09:30 has not.
    // The value 0xFFFFFF00 guards against wrapping: in 32 bits, now minus it is now + 256, a
    // cut-off in the future that would expire everything. In both equal-end cases the section that
    // loses starts earlier (06:00 against 06:30), so choosing by start time would fail them.
    const std::vector<WriteCase> cases = {
        {"free: lowest disk, lowest section", {{2, 0, 0, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0, 0}}, 0, 1, 1, 1, 2},
        {"expired beats free", {{1, 0, 1, 2, 2, Day(7, 0), Day(8, 0)}, {2, 1, 0, 0, 0, 0, 0}}, 3600, 1, 2, 1, 0},
        {"expired sub when the main has not expired",
         {{1, 0, 1, 2, 2, Day(9, 0), Day(9, 30)}, {2, 2, 2, 2, 2, Day(7, 0), Day(8, 0)}}, 3600, 1, 2, 2, 2},
        {"an expiration longer than the clock expires nothing",
         {{1, 0, 1, 2, 2, Day(7, 0), Day(8, 0)}}, 0xFFFFFF00u, 1, 3, 1, 0},
        {"free beats pre-record", {{1, 1, 1, 2, 1, Day(8, 0), Day(9, 0)}, {2, 2, 0, 0, 0, 0, 0}}, 0, 1, 1, 2, 2},
        {"pre-record closed 300 s ago is reused before any recording",
         {{2, 0, 1, 2, 1, now - 400, now - 300}, {1, 1, 1, 2, 2, Day(1, 0), Day(2, 0)}}, 0, 1, 3, 2, 0},
        {"pre-record closed 299 s ago is kept; the oldest recording is covered",
         {{2, 0, 1, 2, 1, now - 400, now - 299}, {1, 1, 1, 2, 2, Day(1, 0), Day(2, 0)}}, 0, 1, 3, 1, 1},
        {"cover: equal ends favour the main stream",
         {{1, 0, 2, 2, 2, Day(6, 0), Day(7, 0)}, {1, 1, 1, 2, 2, Day(6, 30), Day(7, 0)}}, 0, 1, 3, 1, 1},
        {"cover: equal ends favour the lower disk",
         {{2, 0, 1, 2, 2, Day(6, 0), Day(7, 0)}, {1, 2, 1, 2, 2, Day(6, 30), Day(7, 0)}}, 0, 1, 3, 1, 2},
        {"cover off and the disks full", {{1, 0, 1, 2, 2, Day(6, 0), Day(7, 0)}}, 0, 0, 0, 0, 0},
        {"cover on but only sections being written", {}, 0, 1, 5, 0, 0},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeDisks(c.secs);
        CHDDManager mgr{CRecordSectionType::Types()};
        mgr.SetCover(c.cover);
        AddDisks(mgr, c.secs);
        mgr.SetExpirationTime(c.exp);
        FileSectionInfo info{};
        // A failed EXPECT lets the round go on, so the clean-up below still runs before the next
        // case.
        EXPECT_EQ(mgr.GetWriteFileSection(info), c.code);
        if (c.code >= 1 && c.code <= 3) {
            EXPECT_EQ(info.usHDDIndex, c.disk);
            EXPECT_EQ(info.dwIndex, c.idx);
        }
        mgr.Quit();
        // The old image has to go before the next MakeDisks. Assigning from make_unique builds the
        // new image first, so two images would otherwise be registered under one index for a
        // moment.
        disks[0].reset();
        disks[1].reset();
    }
}

// Covering is on by default, so code 4 also shows that having no disk is told apart from code 5,
// having disks with nothing to cover.
TEST_F(HDDManagerTest, NoDiskGivesCode4) {
    CHDDManager mgr{CRecordSectionType::Types()};
    FileSectionInfo info{};
    EXPECT_EQ(mgr.GetWriteFileSection(info), 4);
}

TEST_F(HDDManagerTest, CoveredSectionLosesItsLogEntriesFirst) {
    const std::vector<Sec> secs = {{1, 0, 1, 2, 2, Day(7, 0), Day(8, 0)}, {1, 1, 1, 2, 2, Day(8, 0), Day(9, 30)}};
    MakeDisks(secs);
    ASSERT_TRUE(AddRecordLogs(1, 1,
                              {{1, 0, 0, Day(7, 0), Day(7, 30)},
                               {1, 0, 0, Day(7, 45), Day(8, 0)},
                               {1, 0, 1, Day(8, 0), Day(8, 30)},
                               {2, 0, 1, Day(9, 0), Day(9, 30)}}));
    CHDDManager mgr{CRecordSectionType::Types()};
    AddDisks(mgr, secs);
    FileSectionInfo info{};
    // Neither covering nor expiration is set, so this relies on the defaults, on and off. Section
    // 0 ends at 08:00 and section 1 at 09:30, so section 0 is covered.
    ASSERT_EQ(mgr.GetWriteFileSection(info), 3);
    EXPECT_EQ(info.dwIndex, 0u);
    // Raw: the records of the covered section are gone, those of the next section (of
    // either channel) are untouched.
    std::vector<_record_log_item_> items = disks[0]->LogItems(1);
    // Read while the manager is still running: the deletion must have reached the disk when the
    // section is handed out, not at Quit.
    ASSERT_EQ(items.size(), 2u);
    // Sorted by start so that the checks don't depend on the order of items in the log.
    std::sort(items.begin(), items.end(), [](auto& a, auto& b) { return a.dwStartTime < b.dwStartTime; });
    EXPECT_EQ(items[0].usChlNo, 1);
    EXPECT_EQ(items[0].dwIndex, 1u);
    EXPECT_EQ(items[0].dwStartTime, Day(8, 0));
    EXPECT_EQ(items[0].dwEndTime, Day(8, 30));
    EXPECT_EQ(items[1].usChlNo, 2);
    EXPECT_EQ(items[1].dwEndTime, Day(9, 30));
}

// Covering a main section leaves the sub stream recorded at the same time, intact in its
// own section, listed and playable; and the reverse.
TEST_F(HDDManagerTest, CoverKeepsTheOtherStreamOfTheSameRecording) {
    for (const bool bSubFirst : {false, true}) {
        SCOPED_TRACE(bSubFirst ? "sub section covered" : "main section covered");
        // Equal ends favour the main stream: a sub that ended earlier is covered first.
        const uint32_t mainEnd = Day(8, 0), subEnd = bSubFirst ? Day(7, 50) : Day(8, 0);
        // Both sections start at 07:00, so only the ends and the stream decide. With both ends at
        // 08:00 the main section 0 goes; with the sub ending at 07:50 section 1 goes.
        const std::vector<Sec> secs = {{1, 0, 1, 2, 2, Day(7, 0), mainEnd}, {1, 1, 2, 2, 2, Day(7, 0), subEnd}};
        MakeDisks(secs);
        ASSERT_TRUE(AddRecordLogs(1, 1, {{1, 0, 0, Day(7, 0), mainEnd}}));
        ASSERT_TRUE(AddRecordLogs(1, 2, {{1, 0, 1, Day(7, 0), subEnd}}));
        CHDDManager mgr{CRecordSectionType::Types()};
        AddDisks(mgr, secs);
        FileSectionInfo info{};
        ASSERT_EQ(mgr.GetWriteFileSection(info), 3);
        EXPECT_EQ(info.dwIndex, bSubFirst ? 1u : 0u);

        // Log numbers as LogItems takes them, 1 for main and 2 for sub, which here match the
        // section types.
        const int covered = bSubFirst ? 2 : 1, kept = bSubFirst ? 1 : 2;
        EXPECT_TRUE(disks[0]->LogItems(covered).empty());
        const std::vector<_record_log_item_> items = disks[0]->LogItems(kept);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].dwIndex, bSubFirst ? 0u : 1u);
        EXPECT_EQ(items[0].dwStartTime, Day(7, 0));
        std::vector<_record_log_item_> found;
        ASSERT_TRUE(bSubFirst ? mgr.QueryMainRecordLog(1, Day(0, 0), Day(9, 0), found)
                              : mgr.QuerySubRecordLog(1, Day(0, 0), Day(9, 0), found));
        EXPECT_EQ(found.size(), 1u);
        mgr.Quit();
        disks[0].reset();
        disks[1].reset();
    }
}

TEST_F(HDDManagerTest, PlayListOverTwoDisksInEndOrderAndReuseInvalidates) {
    const std::vector<Sec> secs = {{1, 0, 1, 2, 2, Day(8, 0), Day(9, 0)},
                                   {1, 1, 1, 2, 2, Day(9, 0), Day(9, 30)},
                                   {1, 2, 1, 2, 1, Day(6, 0), Day(6, 30)},  // pre-record only: never played
                                   {2, 0, 1, 2, 2, Day(7, 0), Day(9, 0)},
                                   {2, 1, 1, 2, 2, Day(9, 30), Day(9, 40)},
                                   {2, 2, 2, 2, 2, Day(7, 0), Day(9, 0)}};  // sub stream
    MakeDisks(secs);
    ASSERT_TRUE(AddRecordLogs(1, 1, {{5, 0, 0, Day(8, 0), Day(9, 0)}, {5, 0, 1, Day(9, 0), Day(9, 30)},
                                     {5, 0, 2, Day(6, 0), Day(6, 30)}}));
    ASSERT_TRUE(AddRecordLogs(2, 1, {{5, 0, 0, Day(7, 0), Day(9, 0)}, {5, 0, 1, Day(9, 30), 0}}));
    CHDDManager mgr{CRecordSectionType::Types()};
    AddDisks(mgr, secs);
    // Disk 2's section 1 is being written again (its record is open).
    FileSectionInfo open{2, FileType::Main, SectionStatus::Writing, 2, PreRecordFlag::Kept, 1, Day(9, 30), 0};
    // Done after the disks are added, because adding repairs sections that are open in the table
    // and this one has no record file behind it.
    ASSERT_TRUE(mgr.ModifyFileSection(open));

    std::vector<PlayFileInfo> files;
    ASSERT_TRUE(mgr.GetPlayFile(5, 1, Day(7, 30), Day(10, 0), files));
    struct Want {
        uint16_t disk;
        uint32_t idx, start, end;
    };
    // The request starts at 07:30, so the 07:00 record is cut to that. Two records end at 09:00,
    // and the one that starts earlier comes first. The open record, stored with end 0, gets 10:00,
    // which is both the end of the request and the current time.
    const std::vector<Want> want = {{2, 0, Day(7, 30), Day(9, 0)},
                                    {1, 0, Day(8, 0), Day(9, 0)},
                                    {1, 1, Day(9, 0), Day(9, 30)},
                                    {2, 1, Day(9, 30), Day(10, 0)}};
    ASSERT_EQ(files.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(files[i].usHDDIndex, want[i].disk);
        EXPECT_EQ(files[i].dwIndex, want[i].idx);
        EXPECT_EQ(files[i].dwFileType, 1u);
        EXPECT_EQ(files[i].dwStartTime, want[i].start);
        EXPECT_EQ(files[i].dwEndTime, want[i].end);
    }
    // The section is reused for newer data: the play file no longer holds.
    EXPECT_TRUE(mgr.IsFileSectionValid(files[1]));
    FileSectionInfo reused{1, FileType::Main, SectionStatus::Writing, 3, PreRecordFlag::Kept, 0, Day(9, 55), 0};
    // files[1] is disk 1, section 0, played from 08:00 to 09:00. The section now starts at 09:55,
    // so that data can no longer be read from it.
    ASSERT_TRUE(mgr.ModifyFileSection(reused));
    EXPECT_FALSE(mgr.IsFileSectionValid(files[1]));
    // The change is written through to the section table on the disk, not just kept in memory.
    EXPECT_EQ(disks[0]->ReadEntry(0).dwStartTime, Day(9, 55));
    // Asked as the sub stream, the kind differs.
    PlayFileInfo asSub = files[0];
    // files[0] lies in disk 2, section 0, which was not modified, so the stream type is the only
    // reason for the refusal.
    asSub.dwFileType = 2;
    EXPECT_FALSE(mgr.IsFileSectionValid(asSub));
}

TEST_F(HDDManagerTest, SearchBeginMovesPastExpiration) {
    plat::test::SetFakeNow(Day(10, 30));
    MakeDisks({});
    ASSERT_TRUE(AddRecordLogs(1, 1, {{3, 0, 0, Day(7, 50), Day(8, 20)}, {3, 0, 0, Day(9, 40), Day(10, 0)}}));
    CHDDManager mgr{CRecordSectionType::Types()};
    AddDisks(mgr, {});
    std::vector<_record_log_item_> items;
    // No expiration yet: the 07:50 to 08:20 record is found and its start is cut to the 08:00 of
    // the request.
    ASSERT_TRUE(mgr.QueryMainRecordLog(3, Day(8, 0), Day(9, 0), items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].dwStartTime, Day(8, 0));
    EXPECT_EQ(items[0].dwEndTime, Day(8, 20));

    {
        PrintCapture prints;
        mgr.SetExpirationTime(3600);
        items.clear();
        EXPECT_FALSE(mgr.QueryMainRecordLog(3, Day(8, 0), Day(9, 0), items));
        EXPECT_TRUE(items.empty());
        // At 10:30 with 3600 s the cut-off is 09:30. The begin moves there from 08:00 while the
        // end stays at 09:00, leaving an empty range, so the query fails.
        EXPECT_TRUE(prints.Has("dwStartTime=2026-03-10 09:30:00, dwEndTime=2026-03-10 09:00:00,")) << prints.Dump();
        std::vector<PlayFileInfo> files;
        EXPECT_FALSE(mgr.GetPlayFile(3, 1, Day(8, 0), Day(9, 0), files));
    }
    // The expired record was deleted from the disk; the later one starts at the new begin.
    items.clear();
    ASSERT_TRUE(mgr.QueryMainRecordLog(3, Day(7, 0), Day(11, 0), items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].dwStartTime, Day(9, 40));
    // Read raw, so the expired record is gone from the disk and not merely filtered out of the
    // answer.
    EXPECT_EQ(disks[0]->LogItems(1).size(), 1u);
}

TEST_F(HDDManagerTest, FreeSectionsWithAndWithoutCutOff) {
    const std::vector<Sec> secs = {{1, 0, 0, 0, 0, 0, 0},
                                   {1, 1, 1, 2, 1, Day(8, 0), Day(8, 10)},   // pre-record only
                                   {1, 2, 2, 2, 2, Day(7, 0), Day(8, 0)}};   // expires with 1 h
    MakeDisks(secs);
    CHDDManager mgr{CRecordSectionType::Types()};
    AddDisks(mgr, secs);
    std::vector<uint32_t> idx;
    ASSERT_TRUE(mgr.GetFreeFileSectionIndex(1, idx));
    // Section 1 counts as free although it is closed: it holds only pre-record data and ended at
    // 08:10, well over 300 s before 10:00.
    EXPECT_EQ(idx, (std::vector<uint32_t>{0, 1}));
    mgr.SetExpirationTime(3600);
    idx.clear();
    ASSERT_TRUE(mgr.GetFreeFileSectionIndex(1, idx));
    // The cut-off is now 09:00, so the sub section that ended at 08:00 joins the list.
    EXPECT_EQ(idx, (std::vector<uint32_t>{0, 1, 2}));
    // Disk 9 was never added to this manager, which is reported as a failure, not as an empty
    // list.
    EXPECT_FALSE(mgr.GetFreeFileSectionIndex(9, idx));
}

}  // namespace
