// Searches of picture files that are not the write file read only the index blocks that
// hold the window (the index is bisected on disk), give what a search of the whole index
// gives, and fall back to reading it whole when the blocks read are damaged or out of
// order.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "HDDManager/HDDSpace.h"
#include "Kelvar.h"
#include "PictureStore/PictureFile.h"
#include "PictureTestUtil.h"

using namespace pictest;
using kelvar::_picture_index_item_;
using kelvar::_picture_log_item_;

namespace {

constexpr uint64_t kSec = 1000000ULL;
constexpr uint64_t kT0 = uint64_t(1700000000) * kSec;
constexpr uint32_t kItems = 2600;  // three index blocks: 1024, 1024, 552 entries
constexpr uint32_t kPerBlock = 1024;
constexpr uint64_t kProbes = 10;  // sectors of 8 entries: a bisection of 325 of them

class ClosedFileSearch : public StoreFixture {
public:
    void SetUp() override {
        StoreFixture::SetUp();
        MakeDisks(1, 3);
        // Four pictures a second over two channels; a run of equal times straddles the
        // boundary of the first two index blocks.
        for (uint32_t i = 0; i < kItems; ++i) {
            const uint32_t k = i >= 1020 && i <= 1030 ? 1020 : i;
            items.push_back(MakeItem(uint16_t(1 + i % 2), kT0 + uint64_t(k) * 250000, 10, i % 3 == 0 ? 2 : 1));
        }
        WriteRawPictureFile(Img(), 0, 0, 3, items);
        StartStore();
        AddDisk(0);
    }
    const TestImage& Img() const { return *m_disks[0]; }
    uint64_t IndexPos(uint32_t i) const {
        return Img().SectionBase(0) + uint64_t(PictureHead(Img(), 0).byPictureIndexStartBlock) * kelvar::kPictureBlockLen +
               uint64_t(i) * kelvar::kPictureIndexItemLen;
    }

    // What the file holds for the window, from the items as written (in time order).
    std::vector<uint64_t> Want(uint16_t chl, uint32_t type, uint64_t from, uint64_t to,
                               const std::function<bool(uint32_t)>& keep = nullptr) const {
        std::vector<uint64_t> v;
        for (uint32_t i = 0; i < items.size(); ++i) {
            const _picture_index_item_& e = items[i];
            if ((!keep || keep(i)) && e.usChlNo == chl && (e.dwPictureType & type) && e.ullTime >= from && e.ullTime <= to)
                v.push_back(e.ullTime);
        }
        std::sort(v.begin(), v.end());
        return v;
    }
    // The search of the closed file as the store runs it; *pBytes: index bytes read.
    std::vector<uint64_t> Got(uint16_t chl, uint32_t type, uint64_t from, uint64_t to, uint64_t* pBytes) {
        CPictureBlock blk;
        CPictureFile f;
        EXPECT_TRUE(f.OpenHead(OpenRegisteredSection(1, 0, false), blk));
        std::vector<_picture_log_item_> out;
        EXPECT_TRUE(f.SearchOnDisk(chl, type, 0, from, to, out, blk, pBytes));
        std::vector<uint64_t> v;
        for (const _picture_log_item_& r : out) v.push_back(r.ullTime);
        return v;
    }

    std::vector<_picture_index_item_> items;
};

uint64_t TimeOf(uint32_t i) { return kT0 + uint64_t(i) * 250000; }

TEST_F(ClosedFileSearch, ReadsOnlyTheBlocksOfTheWindow) {
    const struct Case {
        const char* name;
        uint64_t from, to;
        uint32_t maxBlocks;  // besides the sectors the bisection reads
    } cases[] = {
        {"one picture in the middle block", TimeOf(1500), TimeOf(1500), 1},
        {"a second in the first block", TimeOf(100), TimeOf(103), 1},
        {"equal times across the block boundary", TimeOf(1020), TimeOf(1020), 2},
        {"the last entries", TimeOf(2590), TimeOf(2599), 1},
        {"the first entry", TimeOf(0), TimeOf(0), 1},
        {"before every picture", kT0 - 10 * kSec, kT0 - 1, 1},
        {"after every picture", TimeOf(3000), TimeOf(4000), 0},
        {"the whole file", 0, UINT64_MAX, 3},
        {"an empty window", TimeOf(200), TimeOf(100), 0},
    };
    for (const Case& c : cases) {
        for (uint16_t chl : {1, 2}) {
            uint64_t ullBytes = 0;
            EXPECT_EQ(Got(chl, 1, c.from, c.to, &ullBytes), Want(chl, 1, c.from, c.to)) << c.name << ", channel " << chl;
            EXPECT_LE(ullBytes, c.maxBlocks * 0x10000ULL + kProbes * 512) << c.name;
        }
    }
    // Through the exports (seconds, in batches) the answers are the same.
    const auto all = Search(1, 2, 0, uint32_t(kT0 / kSec), uint32_t(TimeOf(kItems) / kSec));
    std::vector<uint64_t> v;
    for (const auto& r : all) v.push_back(r.ullTime);
    EXPECT_EQ(v, Want(1, 2, 0, UINT64_MAX));
}

TEST_F(ClosedFileSearch, DamageOrDisorderMetOnDiskFallsBackToTheWholeIndex) {
    const struct Case {
        const char* name;
        uint64_t from, to;
        std::function<void(ClosedFileSearch&)> damage;
        std::function<bool(uint32_t)> keep;  // entries a whole read keeps
    } cases[] = {
        {"two entries swapped in the window", TimeOf(1400), TimeOf(1700),
         [](ClosedFileSearch& t) {
             t.Img().WriteAs(t.IndexPos(1500), t.items[1600]);
             t.Img().WriteAs(t.IndexPos(1600), t.items[1500]);
         },
         nullptr},
        {"an entry that cannot be a picture", TimeOf(1400), TimeOf(1700),
         [](ClosedFileSearch& t) { t.Img().WriteAs<uint8_t>(t.IndexPos(1536) + offsetof(_picture_index_item_, byValid), 0); },
         [](uint32_t i) { return i != 1536; }},
        {"a block earlier than the one before it", 0, UINT64_MAX,
         [](ClosedFileSearch& t) {
             for (uint32_t i = 0; i < kPerBlock; ++i) t.Img().WriteAs(t.IndexPos(kPerBlock + i), t.items[i]);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRawPictureFile(Img(), 0, 0, 3, items);
        c.damage(*this);
        std::vector<_picture_index_item_> now;
        for (uint32_t i = 0; i < kItems; ++i) now.push_back(Img().ReadAs<_picture_index_item_>(IndexPos(i)));
        std::swap(items, now);
        const auto want = Want(1, 1, c.from, c.to, c.keep);
        std::swap(items, now);
        uint64_t ullBytes = 0;
        EXPECT_EQ(Got(1, 1, c.from, c.to, &ullBytes), want);
        EXPECT_GE(ullBytes, kItems * 64ULL) << "the whole index was read";
    }
}

}  // namespace
