// Record and detail logs: closing and merging, queries, deletion by age, cuts after a
// clock change and after a repair. Every change is checked again after a reload from
// the disk, so memory and disk are shown to agree.
#include <gtest/gtest.h>

#include <map>

#include "LogTestUtil.h"
#include "HDDManager/RecordInfoManager/RecordInfoManager.h"

namespace logtest {
namespace {

struct Span {
    uint16_t chl;
    uint32_t aux;  // dwIndex or dwEventType
    uint32_t start, end;
    bool operator==(const Span& o) const { return chl == o.chl && aux == o.aux && start == o.start && end == o.end; }
};
std::ostream& operator<<(std::ostream& os, const Span& s) {
    return os << "{chl " << s.chl << ", " << s.aux << ", " << plat::FormatTime(s.start) << " - "
              << (s.end ? plat::FormatTime(s.end) : std::string("open")) << "}";
}
template <class Item>
std::vector<Span> Spans(const std::vector<Item>& items) {
    std::vector<Span> out;
    for (const Item& it : items) {
        uint32_t aux;
        std::memcpy(&aux, reinterpret_cast<const uint8_t*>(&it) + 4, 4);
        out.push_back({it.usChlNo, aux, it.dwStartTime, it.dwEndTime});
    }
    return out;
}

class RecordLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::test::SetFakeNow(At(12, 0));
        ASSERT_TRUE(mgr_.InitialHDDInfo(disk_.Path(), kStartPos, 512));
    }
    void TearDown() override {
        plat::test::ClearFaults();
        plat::test::UseRealClock();
    }
    // Closes and reopens the disk: what follows is what the disk holds.
    void Reload() {
        mgr_.Close();
        ASSERT_TRUE(mgr_.InitialHDDInfo(disk_.Path(), kStartPos, 512));
    }
    std::vector<Span> Main() { return Spans(mgr_.GetMainLog().Snapshot()); }
    std::vector<Span> Detail() { return Spans(mgr_.GetDetailLog().Snapshot()); }
    CRecordLogInfo& MainLog() { return mgr_.GetMainLog(); }
    CDetailLogInfo& DetailLog() { return mgr_.GetDetailLog(); }

    DiskImage disk_;
    CRecordInfoManager mgr_;
};

TEST_F(RecordLogTest, ClosingMergesTouchingRecordsOfTheSameSection) {
    ASSERT_TRUE(MainLog().AddLog(Rec(1, 2, At(10, 0), At(10, 5))));
    ASSERT_TRUE(MainLog().AddLog(Rec(1, 2, At(10, 5), 0)));
    const int64_t second = MainLog().FindSlot(Rec(1, 2, At(10, 5), 0));
    // Same start but another section: never merged.
    ASSERT_TRUE(MainLog().AddLog(Rec(2, 2, At(10, 0), At(10, 5))));
    ASSERT_TRUE(MainLog().AddLog(Rec(2, 3, At(10, 5), 0)));

    ASSERT_TRUE(MainLog().ModifyLogInfo(Rec(1, 2, At(10, 5), At(10, 10))));
    ASSERT_TRUE(MainLog().ModifyLogInfo(Rec(2, 3, At(10, 5), At(10, 10))));
    const std::vector<Span> want = {
        {1, 2, At(10, 0), At(10, 10)},
        {2, 2, At(10, 0), At(10, 5)},
        {2, 3, At(10, 5), At(10, 10)},
    };
    EXPECT_EQ(Main(), want);
    EXPECT_FALSE(MainLog().IsSlotUsed(static_cast<uint32_t>(second)));
    Reload();
    EXPECT_EQ(Main(), want);
}

TEST_F(RecordLogTest, ClosingAbsorbsClosedRecordsThatStartWithinIt) {
    ASSERT_TRUE(MainLog().AddLog(Rec(1, 0, At(9, 0), 0)));
    ASSERT_TRUE(MainLog().AddLog(Rec(1, 0, At(9, 10), At(9, 20))));
    ASSERT_TRUE(MainLog().AddLog(Rec(1, 0, At(9, 30), At(10, 30))));
    ASSERT_TRUE(MainLog().AddLog(Rec(1, 0, At(11, 0), At(11, 10))));
    ASSERT_TRUE(MainLog().ModifyLogInfo(Rec(1, 0, At(9, 0), At(10, 0))));
    const std::vector<Span> want = {{1, 0, At(9, 0), At(10, 30)}, {1, 0, At(11, 0), At(11, 10)}};
    EXPECT_EQ(Main(), want);
    Reload();
    EXPECT_EQ(Main(), want);
}

TEST_F(RecordLogTest, ModifyRefusals) {
    ASSERT_TRUE(MainLog().AddLog(Rec(1, 2, At(10, 0), 0)));
    ASSERT_TRUE(MainLog().AddLog(Rec(1, 2, At(11, 0), At(11, 5))));
    PrintCapture prints;
    // Another section: refused with the stored index first, record stays open.
    EXPECT_FALSE(MainLog().ModifyLogInfo(Rec(1, 3, At(10, 0), At(10, 30))));
    EXPECT_TRUE(prints.Has("CRecordLogInfo::ModifyLogInfo", "SrcSecIndex=2,DstSecIndex=3,"));
    EXPECT_FALSE(MainLog().ModifyLogInfo(Rec(2, 2, At(10, 0), At(10, 30))));  // unknown channel
    EXPECT_FALSE(MainLog().ModifyLogInfo(Rec(1, 2, At(10, 1), At(10, 30))));  // no such start
    EXPECT_FALSE(MainLog().ModifyLogInfo(Rec(1, 2, At(11, 0), At(11, 30))));  // not open
    const std::vector<Span> want = {{1, 2, At(10, 0), 0}, {1, 2, At(11, 0), At(11, 5)}};
    EXPECT_EQ(Main(), want);
    // Closing at its own start deletes it.
    ASSERT_TRUE(MainLog().ModifyLogInfo(Rec(1, 2, At(10, 0), At(10, 0))));
    EXPECT_EQ(Main(), (std::vector<Span>{{1, 2, At(11, 0), At(11, 5)}}));
    Reload();
    EXPECT_EQ(Main(), (std::vector<Span>{{1, 2, At(11, 0), At(11, 5)}}));
}

TEST_F(RecordLogTest, QueryIncludesThePredecessorOfTheBeginAndOpenRecordsOnlyWhenNowIsLater) {
    ASSERT_TRUE(MainLog().AddLog(Rec(1, 0, At(9, 0), At(9, 30))));
    ASSERT_TRUE(MainLog().AddLog(Rec(1, 0, At(10, 0), At(10, 10))));
    ASSERT_TRUE(MainLog().AddLog(Rec(1, 0, At(10, 20), 0)));
    ASSERT_TRUE(MainLog().AddLog(Rec(2, 0, At(10, 0), At(10, 10))));
    struct Case {
        uint32_t b, e;
        std::vector<Span> want;
    };
    const Case cases[] = {
        {At(10, 2), At(10, 3), {{1, 0, At(10, 0), At(10, 10)}}},
        {At(9, 0), At(10, 20), {{1, 0, At(9, 0), At(9, 30)}, {1, 0, At(10, 0), At(10, 10)}}},
        {At(10, 5), At(11, 0), {{1, 0, At(10, 0), At(10, 10)}, {1, 0, At(10, 20), 0}}},
        {At(10, 10), At(10, 15), {}},  // the predecessor ended at the begin
        {At(8, 0), At(9, 0), {}},
    };
    for (const Case& c : cases) {
        std::vector<_record_log_item_> out;
        MainLog().QueryRecordLog(1, c.b, c.e, out);
        EXPECT_EQ(Spans(out), c.want) << plat::FormatTime(c.b) << " - " << plat::FormatTime(c.e);
    }
    // An open record is not reported for a begin that is not yet past.
    plat::test::SetFakeNow(At(10, 30));
    std::vector<_record_log_item_> out;
    MainLog().QueryRecordLog(1, At(10, 30), At(11, 0), out);
    EXPECT_TRUE(out.empty());
    MainLog().QueryRecordLog(1, At(10, 29), At(11, 0), out);
    EXPECT_EQ(Spans(out), (std::vector<Span>{{1, 0, At(10, 20), 0}}));
}

TEST_F(RecordLogTest, DetailQueryFollowsTheEventMask) {
    ASSERT_TRUE(DetailLog().AddLog(Det(1, 0x20, At(10, 0), At(10, 10))));
    ASSERT_TRUE(DetailLog().AddLog(Det(1, 0x2, At(10, 5), At(10, 8))));
    ASSERT_TRUE(DetailLog().AddLog(Det(1, 0x1, At(10, 0), 0)));
    ASSERT_TRUE(DetailLog().AddLog(Det(2, 0x2, At(10, 0), At(10, 10))));
    struct Case {
        uint32_t mask;
        std::vector<Span> want;
    };
    const Case cases[] = {
        {0, {}},
        {0x22, {{1, 0x2, At(10, 5), At(10, 8)}, {1, 0x20, At(10, 0), At(10, 10)}}},
        {0xFFFFFFFF, {{1, 0x1, At(10, 0), 0}, {1, 0x2, At(10, 5), At(10, 8)}, {1, 0x20, At(10, 0), At(10, 10)}}},
        {0x40, {}},
    };
    for (const Case& c : cases) {
        std::vector<_detail_log_item_> out;
        DetailLog().QueryDetailLog(1, At(9, 0), At(11, 0), c.mask, out);
        EXPECT_EQ(Spans(out), c.want) << std::hex << c.mask;
    }
    // Closing a detail span merges like a record.
    ASSERT_TRUE(DetailLog().AddLog(Det(2, 0x2, At(10, 10), 0)));
    ASSERT_TRUE(mgr_.ModifyLogInfo(Det(2, 0x2, At(10, 10), At(10, 20))));
    std::vector<_detail_log_item_> out;
    DetailLog().QueryDetailLog(2, At(9, 0), At(11, 0), 0x2, out);
    EXPECT_EQ(Spans(out), (std::vector<Span>{{2, 0x2, At(10, 0), At(10, 20)}}));
}

TEST_F(RecordLogTest, DeleteBeforeDropsEndedRecordsAndCutsRunningOnes) {
    ASSERT_TRUE(MainLog().AddLog(Rec(1, 0, At(9, 0), At(10, 0))));
    ASSERT_TRUE(MainLog().AddLog(Rec(1, 0, At(10, 0), At(10, 10))));
    ASSERT_TRUE(MainLog().AddLog(Rec(2, 0, At(9, 0), 0)));
    ASSERT_TRUE(MainLog().AddLog(Rec(2, 0, At(10, 7), At(10, 9))));
    ASSERT_TRUE(MainLog().AddLog(Rec(3, 0, At(8, 0), At(8, 30))));
    ASSERT_TRUE(DetailLog().AddLog(Det(1, 0x2, At(9, 0), At(10, 0))));
    ASSERT_TRUE(DetailLog().AddLog(Det(1, 0x2, At(10, 0), At(10, 10))));
    ASSERT_TRUE(mgr_.DeleteRecordBefore(At(10, 7)));
    // The cut record is keyed at its new start, after the one that already started there.
    const std::vector<Span> want = {
        {1, 0, At(10, 7), At(10, 10)},
        {2, 0, At(9, 0), 0},
        {2, 0, At(10, 7), At(10, 9)},
    };
    const std::vector<Span> wantDetail = {{1, 0x2, At(10, 7), At(10, 10)}};
    EXPECT_EQ(Main(), want);
    EXPECT_EQ(Detail(), wantDetail);
    Reload();
    EXPECT_EQ(Main(), want);
    EXPECT_EQ(Detail(), wantDetail);
}

TEST_F(RecordLogTest, CutAfterEndsTheLastRecordAtTheTimeAndDeletesLaterOnes) {
    ASSERT_TRUE(MainLog().AddLog(Rec(1, 0, At(9, 0), At(9, 30))));
    ASSERT_TRUE(MainLog().AddLog(Rec(1, 0, At(10, 0), 0)));
    ASSERT_TRUE(MainLog().AddLog(Rec(1, 0, At(10, 8), At(10, 9))));
    ASSERT_TRUE(MainLog().AddLog(Rec(2, 0, At(10, 0), At(10, 20))));
    ASSERT_TRUE(MainLog().AddLog(Rec(3, 0, At(10, 7), 0)));
    ASSERT_TRUE(mgr_.CutRecordAfter(At(10, 7)));
    // Channel 3's record began in the second of the cut itself: it is kept with that
    // second (an item that ended when it began would be one that lasted no time).
    const std::vector<Span> want = {
        {1, 0, At(9, 0), At(9, 30)},
        {1, 0, At(10, 0), At(10, 7)},
        {2, 0, At(10, 0), At(10, 7)},
        {3, 0, At(10, 7), At(10, 7) + 1},
    };
    EXPECT_EQ(Main(), want);
    Reload();
    EXPECT_EQ(Main(), want);
}

TEST_F(RecordLogTest, CutAfterRepairUsesEachChannelsTimeAndDropsOpenRecords) {
    ASSERT_TRUE(MainLog().AddLog(Rec(3, 0, At(9, 0), At(9, 30))));
    ASSERT_TRUE(MainLog().AddLog(Rec(3, 0, At(9, 30), At(9, 50))));
    ASSERT_TRUE(MainLog().AddLog(Rec(3, 0, At(9, 50), 0)));
    ASSERT_TRUE(MainLog().AddLog(Rec(3, 0, At(10, 6), 0)));
    ASSERT_TRUE(MainLog().AddLog(Rec(4, 1, At(10, 0), 0)));
    ASSERT_TRUE(mgr_.GetSubLog().AddLog(Rec(3, 1, At(10, 0), At(10, 30))));
    ASSERT_TRUE(DetailLog().AddLog(Det(3, 0x1, At(9, 0), 0)));
    ASSERT_TRUE(DetailLog().AddLog(Det(4, 0x1, At(9, 0), At(9, 10))));
    const std::map<uint16_t, uint32_t> ends = {{3, At(10, 5)}};
    ASSERT_TRUE(mgr_.CutRecordAfterRepair(ends, ends));
    // Channel 3's open record ends at 10:05 and merges with the one before it; the one
    // from 10:06 is gone; channel 4 had no time and its open record is dropped.
    const std::vector<Span> want = {{3, 0, At(9, 0), At(9, 30)}, {3, 0, At(9, 30), At(10, 5)}};
    const std::vector<Span> wantSub = {{3, 1, At(10, 0), At(10, 5)}};
    const std::vector<Span> wantDetail = {{3, 0x1, At(9, 0), At(10, 5)}, {4, 0x1, At(9, 0), At(9, 10)}};
    EXPECT_EQ(Main(), want);
    EXPECT_EQ(Spans(mgr_.GetSubLog().Snapshot()), wantSub);
    EXPECT_EQ(Detail(), wantDetail);
    Reload();
    EXPECT_EQ(Main(), want);
    EXPECT_EQ(Spans(mgr_.GetSubLog().Snapshot()), wantSub);
    EXPECT_EQ(Detail(), wantDetail);
}

// At the addition of a disk: a record that claims more than its closed file holds (left
// open by a log write that failed, or ending later) ends with the second of the file's
// last frame; records of other sections and of the other stream stay.
TEST_F(RecordLogTest, AdditionCutsRecordsToWhatTheirClosedFilesHold) {
    FileSectionEntry e = disk_.ReadEntry(0);
    e.usFileType = 1;
    e.usStatus = 2;
    e.dwStartTime = At(9, 0);
    e.dwEndTime = At(10, 0);
    disk_.WriteEntry(e, 0);
    ASSERT_TRUE(MainLog().AddLog(Rec(3, 0, At(9, 0), 0)));
    ASSERT_TRUE(MainLog().AddLog(Rec(4, 0, At(9, 10), At(11, 0))));
    ASSERT_TRUE(MainLog().AddLog(Rec(5, 0, At(10, 20), 0)));
    ASSERT_TRUE(MainLog().AddLog(Rec(6, 0, At(9, 0), At(9, 59))));
    ASSERT_TRUE(MainLog().AddLog(Rec(7, 2, At(9, 0), 0)));                // section 2 holds no closed file
    ASSERT_TRUE(mgr_.GetSubLog().AddLog(Rec(3, 0, At(9, 0), At(11, 0))));  // section 0 is a main file
    mgr_.CutRecordLogsToSections();
    const std::vector<Span> want = {{3, 0, At(9, 0), At(10, 0, 1)},
                                    {4, 0, At(9, 10), At(10, 0, 1)},
                                    {6, 0, At(9, 0), At(9, 59)},
                                    {7, 2, At(9, 0), 0}};
    const std::vector<Span> wantSub = {{3, 0, At(9, 0), At(11, 0)}};
    EXPECT_EQ(Main(), want);
    EXPECT_EQ(Spans(mgr_.GetSubLog().Snapshot()), wantSub);
    Reload();
    EXPECT_EQ(Main(), want);
    EXPECT_EQ(Spans(mgr_.GetSubLog().Snapshot()), wantSub);
}

// A covered main section takes its own records only; a channel's events stay while its
// sub stream still holds records from before them.
TEST_F(RecordLogTest, CoveredSectionTakesOnlyItsOwnRecordsAndEvents) {
    ASSERT_TRUE(MainLog().AddLog(Rec(3, 0, At(9, 0), At(10, 0))));
    ASSERT_TRUE(MainLog().AddLog(Rec(3, 2, At(10, 0), At(10, 30))));
    ASSERT_TRUE(MainLog().AddLog(Rec(4, 0, At(9, 0), At(9, 40))));
    ASSERT_TRUE(mgr_.GetSubLog().AddLog(Rec(3, 1, At(9, 0), At(10, 0))));
    ASSERT_TRUE(DetailLog().AddLog(Det(3, 0x2, At(9, 10), At(9, 20))));
    ASSERT_TRUE(DetailLog().AddLog(Det(4, 0x2, At(9, 10), At(9, 20))));
    ASSERT_TRUE(mgr_.DeleteCoveredSection(1, 0, At(10, 0)));
    const std::vector<Span> want = {{3, 2, At(10, 0), At(10, 30)}};
    const std::vector<Span> wantSub = {{3, 1, At(9, 0), At(10, 0)}};
    const std::vector<Span> wantDetail = {{3, 0x2, At(9, 10), At(9, 20)}};  // channel 4 has nothing left
    EXPECT_EQ(Main(), want);
    EXPECT_EQ(Spans(mgr_.GetSubLog().Snapshot()), wantSub);
    EXPECT_EQ(Detail(), wantDetail);
    Reload();
    EXPECT_EQ(Main(), want);
    EXPECT_EQ(Spans(mgr_.GetSubLog().Snapshot()), wantSub);
    EXPECT_EQ(Detail(), wantDetail);
}

}  // namespace
}  // namespace logtest
