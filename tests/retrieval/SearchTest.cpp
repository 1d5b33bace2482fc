// Record log, backup and date searches over index logs set by the test, and data
// estimates read from record files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "Platform/Platform.h"
#include "PrintCapture.h"
#include "RetrievalTestUtil.h"
#include "TaskManager/SearchBackupRecLogTask.h"
#include "TaskManager/SearchRecDateTask.h"
#include "TaskManager/SearchRecLogTask.h"

using rtest::FakeSource;

namespace {

constexpr uint32_t H = 3600;
constexpr uint32_t kAll = 0xFFFFFFFFu;

struct Item {
    uint16_t chl;
    uint32_t s, e, type;
    bool operator==(const Item& o) const { return chl == o.chl && s == o.s && e == o.e && type == o.type; }
};
std::ostream& operator<<(std::ostream& os, const Item& i) {
    return os << "{" << i.chl << "," << i.s << "," << i.e << "," << i.type << "}";
}

// Every item a task delivers, batch by batch.
std::vector<Item> Drain(CTaskBase& t, std::vector<int32_t>* sizes = nullptr, uint32_t* dataLen = nullptr) {
    // Polls until a negative result. sizes also receives that last -1, and dataLen ends up with
    // the length of the last item, not a sum. An item is 20 bytes, so n / 20 is the count.
    std::vector<Item> out;
    for (;;) {
        void* p = nullptr;
        const int32_t n = t.GetNextData(&p);
        if (sizes) sizes->push_back(n);
        if (n < 0) break;
        const auto* it = static_cast<const _rec_log_search_item_*>(p);
        for (int32_t i = 0; i < n / 20; ++i) {
            out.push_back({it[i].usChlNo, it[i].dwStartTime, it[i].dwEndTime, it[i].dwRecordType});
            if (dataLen) *dataLen = it[i].dwRecDataLen;
        }
    }
    return out;
}

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override { plat::test::SetFakeNow(T + 100 * H); }
    void TearDown() override { plat::test::UseRealClock(); }
    std::vector<Item> RecLog(uint16_t chl, uint32_t s, uint32_t e, int32_t max = -1, uint32_t type = kAll) {
        // A refused start and a search that finds nothing both give an empty list. A max of -1
        // sets no limit.
        CSearchRecLogTask t(&src, &chl, 1, 1, type, s, e, 0, max);
        if (!t.Start()) return {};
        return Drain(t);
    }
    const uint32_t T = 1700006400;  // a full hour
    FakeSource src;
};

TEST_F(SearchTest, PeriodsAreCutIntoHoursAndClippedToRecordedTime) {
    // 10:00 to 12:30 of one record type.
    src.AddRecord(1, T, T + 2 * H + 1800);
    // Items come from the detail periods, which carry the record type, cut to the recorded time.
    // Here 9000 s become two full hours and one item of 1800 s.
    src.AddDetail(1, 1, T, T + 2 * H + 1800);
    EXPECT_EQ(RecLog(1, 0, kAll), (std::vector<Item>{{1, T, T + H, 1}, {1, T + H, T + 2 * H, 1},
                                                       {1, T + 2 * H, T + 2 * H + 1800, 1}}));
    EXPECT_EQ(RecLog(1, 0, kAll, 2).size(), 2u);
    // A limit of 0 means no items, not "no limit".
    EXPECT_EQ(RecLog(1, 0, kAll, 0).size(), 0u);

    // 3601 seconds give an hour and one second; exactly an hour gives one item.
    src.Clear();
    src.AddRecord(2, T, T + H + 1);
    src.AddDetail(2, 1, T, T + H + 1);
    src.AddRecord(2, T + 10 * H, T + 11 * H);
    src.AddDetail(2, 1, T + 10 * H, T + 11 * H);
    EXPECT_EQ(RecLog(2, 0, kAll), (std::vector<Item>{{2, T, T + H, 1}, {2, T + H, T + H + 1, 1}, {2, T + 10 * H, T + 11 * H, 1}}));

    // Recording stopped from 11:00 to 11:10: the event period is split at the gap, and
    // detail time outside recording is gone.
    src.Clear();
    src.AddRecord(3, T, T + H);
    src.AddRecord(3, T + H + 600, T + 2 * H);
    // The detail runs from 500 s before the recording to T + 5400. Clipping leaves T to T + 3600
    // and T + 4200 to T + 5400; the first 500 s and the 600 s gap are dropped.
    src.AddDetail(3, 2, T - 500, T + 90 * 60);
    EXPECT_EQ(RecLog(3, 0, kAll), (std::vector<Item>{{3, T, T + H, 2}, {3, T + H + 600, T + 90 * 60, 2}}));
    // Only the asked record types.
    EXPECT_TRUE(RecLog(3, 0, kAll, -1, 1).empty());
}

TEST_F(SearchTest, OverlappingTypesAndOpenPeriods) {
    src.AddRecord(1, T, 0);  // still recording
    src.AddDetail(1, 1, T, T + 1000);
    // An end of 0 marks a period still running. It overlaps type 1 from T + 500 to T + 1000, and
    // the log search returns both types whole.
    src.AddDetail(1, 2, T + 500, 0);
    // Window in the past: the open period ends at the window end.
    EXPECT_EQ(RecLog(1, T, T + 2000), (std::vector<Item>{{1, T, T + 1000, 1}, {1, T + 500, T + 2000, 2}}));
    // Window reaching into the future: it ends now.
    plat::test::SetFakeNow(T + 3000);
    EXPECT_EQ(RecLog(1, T, kAll), (std::vector<Item>{{1, T, T + 1000, 1}, {1, T + 500, T + 3000, 2}}));

    // The backup search merges the types into one item and keeps an open end open.
    CSearchBackupRecLogTask backup(&src, 1, 1, kAll, T, kAll, 0);
    ASSERT_TRUE(backup.Start());
    // One item covers both types and carries type 1. This window reaches beyond now, so the end
    // stays 0; the next search has a window ending in the past, which closes the item at T + 2000.
    EXPECT_EQ(Drain(backup), (std::vector<Item>{{1, T, 0, 1}}));
    CSearchBackupRecLogTask past(&src, 1, 1, kAll, T, T + 2000, 0);
    ASSERT_TRUE(past.Start());
    EXPECT_EQ(Drain(past), (std::vector<Item>{{1, T, T + 2000, 1}}));

    // A clock stepped back before an open period's start makes it empty, not a
    // wrapped length of a million hours.
    plat::test::SetFakeNow(T - 5000);
    // Type 2 would run from T + 500 to T - 5000, which in unsigned seconds is 4,294,961,796, some
    // 1.19 million hours. The closed type 1 period is still returned although now lies before it.
    EXPECT_EQ(RecLog(1, T, kAll), (std::vector<Item>{{1, T, T + 1000, 1}}));
}

TEST_F(SearchTest, TwentyThousandItemsInTwoBatches) {
    src.AddRecord(4, T, T + 20000 * H);
    src.AddDetail(4, 1, T, T + 20000 * H);
    plat::test::SetFakeNow(T + 30000 * H);
    const uint16_t chl = 4;
    CSearchRecLogTask t(&src, &chl, 1, 1, kAll, 0, kAll, 0, -1);
    ASSERT_TRUE(t.Start());
    void* p = nullptr;
    // At 20 bytes an item, the first batch holds 13,107 items and the second 6,893, together
    // 20,000.
    ASSERT_EQ(t.GetNextData(&p), 262140);
    ASSERT_EQ(t.GetNextData(&p), 137860);
    const uint8_t* b = static_cast<const uint8_t*>(p);
    const auto* last = reinterpret_cast<const _rec_log_search_item_*>(b + 137860 - 20);
    EXPECT_EQ(last->dwEndTime, T + 20000 * H);
    bool zero = true;
    // The buffer behind the shorter second batch must be zero, so that no items of the first batch
    // show there.
    for (size_t i = 137860; i < kSearchBatchBufLen; ++i) zero = zero && b[i] == 0;
    EXPECT_TRUE(zero);
    EXPECT_EQ(t.GetNextData(&p), -1);
    EXPECT_EQ(t.GetNextData(&p), -1);
    t.Stop();
}

TEST_F(SearchTest, RefusedInputAndNothingFound) {
    PrintCapture prints;
    // Bad input shows at Start, which returns false. The prints are not cleared in between, so the
    // second refusal brings the ASSERT count to 2.
    CSearchRecLogTask none(&src, nullptr, 3, 1, kAll, 0, kAll, 0, -1);
    EXPECT_FALSE(none.Start());
    EXPECT_EQ(prints.Count("ASSERT"), 1u);
    EXPECT_EQ(prints.Count("Query Rec Log Empty"), 1u);
    const uint16_t chl = 1;
    CSearchRecDateTask zero(&src, &chl, 0, 1, kAll, 0, kAll);
    EXPECT_FALSE(zero.Start());
    EXPECT_EQ(prints.Count("ASSERT"), 2u);
}

// Runs its tests in a zone with daylight saving by changing TZ for the whole process, and
// afterwards puts back the old value or the unset state.
class DateSearchTest : public SearchTest {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // Copied at once, since setenv may invalidate the pointer that getenv returned.
        m_oldTz = tz ? tz : "";
        m_hadTz = tz != nullptr;
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
        SearchTest::SetUp();
    }
    void TearDown() override {
        if (m_hadTz) setenv("TZ", m_oldTz.c_str(), 1);
        else unsetenv("TZ");
        tzset();
        SearchTest::TearDown();
    }
    static uint32_t Local(int y, int mo, int d, int h, int mi) {
        plat::LocalTime lt{y, mo, d, h, mi, 0, 0};
        return plat::FromLocal(lt);
    }
    std::vector<uint32_t> Days(uint32_t s, uint32_t e) {
        const uint16_t chls[] = {1, 2};
        // Both channels are searched over the whole time range; each result is 4 bytes, a day
        // given by its local midnight.
        CSearchRecDateTask t(&src, chls, 2, 1, kAll, 0, kAll);
        std::vector<uint32_t> out;
        if (!t.Start()) return out;
        void* p = nullptr;
        int32_t n;
        while ((n = t.GetNextData(&p)) > 0)
            for (int32_t i = 0; i < n / 4; ++i) out.push_back(static_cast<const uint32_t*>(p)[i]);
        (void)s;
        (void)e;
        return out;
    }
    std::string m_oldTz;
    bool m_hadTz = false;
};

TEST_F(DateSearchTest, DaysAcrossMidnightAndBothDaylightSavingChanges) {
    struct Case {
        const char* name;
        uint32_t s, e;
        std::vector<uint32_t> days;
    };
    const Case cases[] = {
        {"across midnight", Local(2026, 6, 10, 23, 30), Local(2026, 6, 11, 0, 30),
         {Local(2026, 6, 10, 0, 0), Local(2026, 6, 11, 0, 0)}},
        {"spring change (23-hour day)", Local(2026, 3, 28, 22, 0), Local(2026, 3, 30, 1, 0),
         {Local(2026, 3, 28, 0, 0), Local(2026, 3, 29, 0, 0), Local(2026, 3, 30, 0, 0)}},
        {"autumn change (25-hour day)", Local(2026, 10, 24, 12, 0), Local(2026, 10, 26, 0, 10),
         {Local(2026, 10, 24, 0, 0), Local(2026, 10, 25, 0, 0), Local(2026, 10, 26, 0, 0)}},
    };
    // Proves that the zone rules are in force before the cases rely on them. Steps of 86400 s
    // would miss the midnights: from 29 March 0:00 they lead to 1:00 on the 30th, from 25 October
    // 0:00 to 23:00 the same day.
    EXPECT_EQ(Local(2026, 3, 30, 0, 0) - Local(2026, 3, 29, 0, 0), 23u * H);
    EXPECT_EQ(Local(2026, 10, 26, 0, 0) - Local(2026, 10, 25, 0, 0), 25u * H);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        src.Clear();
        src.AddRecord(2, c.s, c.e);
        src.AddDetail(2, 1, c.s, c.e);
        // Channel 1 records one minute inside channel 2's period, in the first case 23:31 to 23:32
        // on 10 June, so that day is found twice but listed once.
        src.AddRecord(1, c.s + 60, c.s + 120);  // same day again: no duplicate
        src.AddDetail(1, 1, c.s + 60, c.s + 120);
        EXPECT_EQ(Days(c.s, c.e), c.days);
    }
}

}  // namespace
