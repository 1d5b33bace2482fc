// Loading large logs: the in-memory index built in an arena (order, growth out of it,
// release), and a log whose items span several reads with empty chunks between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "LogTestUtil.h"
#include "HDDManager/RecordInfoManager/RecordInfoManager.h"

namespace logtest {
namespace {

using Index = CSpanIndex<RecordLogRec>;

// key -> records in the order the index must hold them: by start, equal starts in
// arrival order.
using Model = std::map<uint64_t, std::vector<RecordLogRec>>;

void ExpectIndexEquals(const Index& idx, const Model& model) {
    ASSERT_EQ(idx.Lists().size(), model.size());
    for (const auto& kv : model) {
        SCOPED_TRACE(kv.first);
        const Index::List* l = idx.Find(kv.first);
        ASSERT_NE(l, nullptr);
        ASSERT_EQ(l->size(), kv.second.size());
        for (size_t i = 0; i < l->size(); ++i) {
            ASSERT_EQ((*l)[i].dwStartTime, kv.second[i].dwStartTime) << i;
            ASSERT_EQ((*l)[i].dwSlot, kv.second[i].dwSlot) << i;
        }
    }
}

TEST(SpanIndexLoadTest, LargeLoadIsBuiltInAnArenaThatListsLeaveAsTheyGrowOrShrink) {
    Index idx;
    Model model;
    const uint32_t n = 20000;
    idx.BeginLoad(n);
    for (uint32_t s = 0; s < n; ++s) {
        const uint64_t key = s % 5;
        // Key 3 arrives out of order in bursts, with repeated starts; the others rise.
        const uint32_t start = key == 3 ? 1000000 - (s / 50) * 10 + (s % 7 == 0 ? 0 : s % 3) : 1000 + s;
        const RecordLogRec r{start, s, start + 5, 0};
        idx.LoadAppend(key, r);
        model[key].push_back(r);
    }
    idx.FinishLoad();
    for (auto& kv : model) {
        std::stable_sort(kv.second.begin(), kv.second.end(),
                         [](const RecordLogRec& a, const RecordLogRec& b) { return a.dwStartTime < b.dwStartTime; });
    }
    ExpectIndexEquals(idx, model);
    for (const auto& kv : idx.Lists()) EXPECT_TRUE(kv.second.InArena());
    EXPECT_EQ(idx.Arena().PieceCount(), 5u);
    // The arena is counted once, and spare room it never touched is not.
    EXPECT_GE(idx.MemoryBytes(), n * sizeof(RecordLogRec));
    EXPECT_LE(idx.Arena().MemoryBytes(), n * sizeof(RecordLogRec) * 2 + plat::kLargeBlockPage);

    // Growing past its piece moves a list to the heap, its items intact.
    Index::List* l0 = idx.Find(0);
    const size_t before = l0->size();
    for (uint32_t i = 0; i < 3000; ++i) {
        const RecordLogRec r{5000000 + i, n + i, 0, 0};
        idx.Insert(0, r);
        model[0].push_back(r);
    }
    EXPECT_GT(l0->size(), before);
    EXPECT_FALSE(l0->InArena());
    EXPECT_EQ(idx.Arena().PieceCount(), 4u);
    ExpectIndexEquals(idx, model);

    // Dropping most of a list shrinks it onto the heap as well; emptied keys go.
    for (uint64_t key : {1, 2, 4}) {
        Index::List* l = idx.Find(key);
        l->EraseRange(0, l->size() - 3);
        model[key].erase(model[key].begin(), model[key].end() - 3);
        EXPECT_FALSE(l->InArena());
    }
    Index::List* l3 = idx.Find(3);
    l3->EraseRange(0, l3->size());
    idx.RemoveIfEmpty(3);
    model.erase(3);
    ExpectIndexEquals(idx, model);
    // No list lies in the arena any more: it has been returned.
    EXPECT_EQ(idx.Arena().PieceCount(), 0u);
    EXPECT_EQ(idx.Arena().MemoryBytes(), 0u);

    // A small load needs no arena.
    idx.Clear();
    idx.BeginLoad(100);
    for (uint32_t s = 0; s < 100; ++s) idx.LoadAppend(1, RecordLogRec{s, s, s + 1, 0});
    idx.FinishLoad();
    EXPECT_FALSE(idx.Find(1)->InArena());
    EXPECT_EQ(idx.Find(1)->size(), 100u);
}

// A main log written directly to the disk: dense items in chunks 0 to 2 (one read of
// two chunks, one of a single chunk), chunks 3 and 4 empty, a few items in chunk 5 and
// the last usable slot.
class LargeLogLoadTest : public ::testing::Test {
protected:
    static constexpr uint32_t kChunkSlots = kLogChunkLen / kLogItemSize;
    static constexpr uint32_t kDense = 2 * kChunkSlots + 4000;
    static constexpr uint16_t kChannels = 7;

    void SetUp() override {
        plat::test::SetFakeNow(At(23, 0));
        const LogHead h = disk_.ExpectedLogHead();
        lastSlot_ = h.dwFlagWordNum * 64 - 1;
        std::vector<uint64_t> flags(h.dwFlagWordNum, 0);
        std::vector<uint8_t> slots(size_t(kDense) * kLogItemSize, 0);
        auto put = [&](uint32_t slot, const _record_log_item_& it, uint8_t* at) {
            std::memcpy(at, &it, sizeof(it));
            flags[slot / 64] |= 1ull << (slot % 64);
            if (it.dwIndex < disk_.Head().dwFileSectionNum) expected_[it.usChlNo].push_back({it.dwStartTime, slot});
        };
        for (uint32_t s = 0; s < kDense; ++s) {
            const uint16_t chl = s % kChannels;
            const uint32_t start = At(0, 0) + (s / kChannels) * 10;
            // Every 1000th record names a section the disk does not have: dropped.
            const uint32_t index = s % 1000 == 999 ? 0xFFFFu : s % 4;
            put(s, Rec(chl, index, start, s + kChannels >= kDense ? 0 : start + 10), &slots[size_t(s) * kLogItemSize]);
        }
        disk_.WriteLogHead(1, h);
        disk_.Write(disk_.SlotPos(1, 0), slots.data(), slots.size());
        uint8_t one[kLogItemSize];
        for (uint32_t slot : {5 * kChunkSlots + 3, 5 * kChunkSlots + 64, lastSlot_}) {
            std::memset(one, 0, sizeof(one));
            put(slot, Rec(20, 1, At(22, 0) + slot % 100, At(22, 30) + slot % 100), one);
            disk_.Write(disk_.SlotPos(1, slot), one, sizeof(one));
        }
        disk_.Write(disk_.AreaBase(1) + h.dwFlagOffset, flags.data(), flags.size() * 8);
        for (auto& kv : expected_) {
            std::stable_sort(kv.second.begin(), kv.second.end());
        }
    }
    void TearDown() override {
        plat::test::ClearFaults();
        plat::test::UseRealClock();
    }
    // Compares the loaded log with what was written (start and slot of every record).
    void ExpectLoaded(CRecordLogInfo& log) {
        std::map<uint16_t, std::vector<std::pair<uint32_t, uint32_t>>> got;
        for (const auto& it : log.Snapshot()) {
            got[it.usChlNo].push_back({it.dwStartTime, static_cast<uint32_t>(log.FindSlot(it))});
        }
        ASSERT_EQ(got.size(), expected_.size());
        for (const auto& kv : expected_) {
            SCOPED_TRACE(kv.first);
            ASSERT_EQ(got[kv.first].size(), kv.second.size());
            // FindSlot gives the first record with a start: starts are unique here.
            EXPECT_TRUE(got[kv.first] == kv.second);
        }
    }

    DiskImage disk_;
    uint32_t lastSlot_ = 0;
    std::map<uint16_t, std::vector<std::pair<uint32_t, uint32_t>>> expected_;
};

TEST_F(LargeLogLoadTest, ItemsAcrossSeveralReadsLoadAndTheLogStaysUsable) {
    PrintCapture prints;
    plat::test::ResetIoStats();
    CRecordInfoManager mgr;
    ASSERT_TRUE(mgr.InitialHDDInfo(disk_.Path(), kStartPos, 512));
    CRecordLogInfo& log = mgr.GetMainLog();
    ExpectLoaded(log);
    EXPECT_TRUE(log.IsSlotUsed(lastSlot_));
    EXPECT_TRUE(prints.HasFunction("CRecordLogInfo::ReadAllLogInfo"));  // the dropped records
    // The empty chunks between were not read: far less than the whole area.
    EXPECT_LT(plat::test::GetIoStats().bytesRead, 6ull * kLogChunkLen + 3 * 300000u);

    // The loaded log takes new records in the lowest free slot and closes open ones.
    ASSERT_TRUE(log.AddLog(Rec(30, 2, At(22, 50), 0)));
    // Dropped records keep their slots: the first free one follows the dense items.
    EXPECT_EQ(log.FindSlot(Rec(30, 2, At(22, 50), 0)), int64_t(kDense));
    const uint32_t lastStart = At(0, 0) + ((kDense - 1) / kChannels) * 10;
    const uint16_t lastChl = (kDense - 1) % kChannels;
    ASSERT_TRUE(log.ModifyLogInfo(Rec(lastChl, (kDense - 1) % 4, lastStart, lastStart + 60)));
    std::vector<_record_log_item_> out;
    log.QueryRecordLog(lastChl, lastStart + 30, lastStart + 40, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].dwEndTime, lastStart + 60);

    // The disk agrees after a reload.
    const auto before = log.Snapshot();
    mgr.Close();
    ASSERT_TRUE(mgr.InitialHDDInfo(disk_.Path(), kStartPos, 512));
    const auto after = mgr.GetMainLog().Snapshot();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(std::memcmp(after.data(), before.data(), after.size() * sizeof(after[0])), 0);
}

TEST_F(LargeLogLoadTest, ReadErrorInAnyReadRefusesTheDisk) {
    for (uint32_t slot : {0u, 2 * kChunkSlots + 10, 5 * kChunkSlots + 64}) {
        SCOPED_TRACE(slot);
        plat::test::Fault f;
        f.op = plat::test::Op::Read;
        f.pathPart = disk_.Path();
        f.offsetLo = disk_.SlotPos(1, slot);
        f.offsetHi = f.offsetLo + 1;
        const int id = plat::test::InjectFault(f);
        CRecordInfoManager mgr;
        EXPECT_FALSE(mgr.InitialHDDInfo(disk_.Path(), kStartPos, 512));
        plat::test::RemoveFault(id);
    }
}

}  // namespace
}  // namespace logtest
