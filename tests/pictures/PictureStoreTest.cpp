// The picture store through the exports: pictures added, read back byte for byte,
// searched and removed on real disk images; what the disks hold after a restart.
#include <gtest/gtest.h>

#include <cstring>

#include "Kelvar.h"
#include "PictureTestUtil.h"

using namespace pictest;
using kelvar::_picture_log_item_;

namespace {

constexpr uint64_t kSec = 1000000ULL;
const uint64_t kT0 = uint64_t(dmtest::Day(10, 0)) * kSec;

TEST(PictureLayout, GeometryOfSectionLengths) {
    struct Case {
        uint64_t len;
        uint32_t c, p, start, data;
    } cases[] = {
        {0x100000000ULL, 16, 64, 81, 65455},  // a full 4 GiB section
        {0x20000000ULL, 2, 8, 11, 8181},      // a 512 MiB last section
        {16 * 0x10000ULL, 1, 1, 3, 13},       // 16 blocks
        {3 * 0x10000ULL, 1, 1, 3, 0},         // no room for data
    };
    for (const Case& c : cases) {
        const kelvar::_picture_file_head_ h = kelvar::InitPictureFileHead(c.len);
        EXPECT_EQ(h.byBlockIndexBlockNum, c.c) << c.len;
        EXPECT_EQ(h.byPictureIndexBlockNum, c.p) << c.len;
        EXPECT_EQ(h.byDataStartBlock, c.start) << c.len;
        EXPECT_EQ(h.byPictureIndexStartBlock, c.c + 1) << c.len;
        EXPECT_EQ(h.dwDataBlockNum, c.data) << c.len;
        EXPECT_EQ(std::memcmp(h.abyMagic, "RFFG", 4), 0);
        EXPECT_EQ(kelvar::IsConsistentPictureHead(h, c.len), c.data != 0) << c.len;
    }
    EXPECT_EQ(kelvar::PictureBlockCount(65512), 1u);
    EXPECT_EQ(kelvar::PictureBlockCount(65513), 2u);
}

class Pictures : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        MakeDisks(1, 3);
        StartStore();
        AddDisk(0);
    }
};

TEST_F(Pictures, RoundTripThroughTheExportsAndARestart) {
    struct Pic {
        uint16_t chl;
        uint64_t t;
        size_t len;
        uint32_t type;
    };
    const Pic pics[] = {
        {0, kT0, 1, 1},           {1, kT0, 65512, 2},           {2, kT0 + 1, 65513, 4},
        {0, kT0 + 5 * kSec, 200 * 1024, 0x800}, {3, kT0 + 7 * kSec, 3 * 65512, 1},
    };
    for (size_t i = 0; i < std::size(pics); ++i)
        ASSERT_EQ(Add(pics[i].chl, pics[i].t, Bytes(uint32_t(i), pics[i].len), pics[i].type, 1, uint8_t(i)), 0) << i;

    auto checkAll = [&] {
        for (size_t i = 0; i < std::size(pics); ++i) {
            int32_t r = 0;
            EXPECT_EQ(Get(pics[i].chl, pics[i].t, &r), Bytes(uint32_t(i), pics[i].len)) << i;
            EXPECT_EQ(r, int32_t(pics[i].len)) << i;
        }
    };
    checkAll();

    // The first picture file sits in the first free section with status 1.
    const auto h = PictureHead(*m_disks[0], 0);
    EXPECT_EQ(h.usStatus, 1);
    EXPECT_EQ(h.dwValidIndexNum, std::size(pics));
    EXPECT_EQ(h.dwStartTime, dmtest::Day(10, 0));
    EXPECT_EQ(h.dwEndTime, dmtest::Day(10, 0, 7));
    EXPECT_EQ(m_disks[0]->ReadEntry(0).usFileType, 3);
    EXPECT_EQ(m_disks[0]->ReadEntry(0).usStatus, 1);

    // Exact buffer, one byte short, no buffer.
    int32_t r = 0;
    EXPECT_EQ(Get(1, kT0, &r, 65512).size(), 65512u);
    Get(1, kT0, &r, 65511);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(KELVAR_GetPictureData(1, kT0, nullptr, 100), 0);
    uint8_t guard[4] = {7, 7, 7, 7};
    EXPECT_EQ(KELVAR_GetPictureData(1, kT0, guard, 0), 0);
    EXPECT_EQ(KELVAR_GetPictureData(1, kT0, guard, -5), 0);
    EXPECT_EQ(guard[0], 7);
    EXPECT_EQ(KELVAR_GetPictureData(9, kT0, guard, 4), -1);
    EXPECT_EQ(KELVAR_GetPictureData(9, kT0, nullptr, 0), -1);

    // Search items carry what was stored.
    std::vector<_picture_log_item_> found = Search(0, 0x801, 0, dmtest::Day(10, 0), dmtest::Day(10, 1));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].ullTime, kT0);
    EXPECT_EQ(found[0].dwLen, 1u);
    EXPECT_EQ(found[0].byValid, 1);
    EXPECT_EQ(found[1].ullTime, kT0 + 5 * kSec);
    EXPECT_EQ(found[1].dwPictureType, 0x800u);
    EXPECT_EQ(found[1].byAttribute, 3);
    EXPECT_EQ(found[1].dwLen, 200u * 1024);

    // Stop, quit, start again, add the disk again: everything is still there.
    Restart();
    checkAll();
    EXPECT_EQ(m_disks[0]->ReadEntry(0).usStatus, 3);  // closed at stop

    // Removal, then the picture is gone and the others stay.
    EXPECT_EQ(KELVAR_RemovePicture(3, kT0 + 7 * kSec), 0);
    EXPECT_EQ(KELVAR_RemovePicture(3, kT0 + 7 * kSec), -1);
    Get(3, kT0 + 7 * kSec, &r);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(Get(2, kT0 + 1, &r), Bytes(2, 65513));
}

TEST_F(Pictures, RefusedAdditionsStoreNothing) {
    const std::vector<uint8_t> one = Bytes(1, 10);
    EXPECT_EQ(KELVAR_AddPicture(0, kT0, 1, 0, 0, nullptr, 10), -1);
    EXPECT_EQ(KELVAR_AddPicture(0, kT0, 1, 0, 0, one.data(), 0), -1);
    // More blocks than the 16-bit block count can name (the data is never read).
    EXPECT_EQ(KELVAR_AddPicture(0, kT0, 1, 0, 0, one.data(), 0xFFFFFFFFu), -1);
    ASSERT_EQ(Add(0, kT0, one), 0);
    KELVAR_Stop();
    EXPECT_EQ(Add(0, kT0 + 1, one), -1);
    EXPECT_EQ(KELVAR_RemovePicture(0, kT0), -1);
    EXPECT_EQ(KELVAR_GetPictureData(0, kT0, nullptr, 0), -1);
    EXPECT_EQ(KELVAR_CreatePictureLogSearch(0, 1, 0, 0, 0xFFFFFFFF), 0u);
    StartStore();
    int32_t r = 0;
    EXPECT_EQ(Get(0, kT0, &r), one);
    Get(0, kT0 + 1, &r);
    EXPECT_EQ(r, -1);
}

TEST_F(Pictures, SearchBoundsTypesAndSubTypes) {
    const uint64_t t10 = uint64_t(dmtest::Day(10, 0, 10)) * kSec;
    ASSERT_EQ(Add(1, t10, Bytes(1, 5), 0x800, 0x01), 0);
    ASSERT_EQ(Add(1, t10 + 500000, Bytes(2, 5), 0x800, 0x06), 0);
    ASSERT_EQ(Add(1, t10 + 2 * kSec, Bytes(3, 5), 0x2, 0), 0);
    ASSERT_EQ(Add(2, t10, Bytes(4, 5), 0x800, 0x01), 0);
    const uint32_t s10 = dmtest::Day(10, 0, 10), s11 = s10 + 1, s12 = s10 + 2;
    struct Case {
        uint32_t type, mask, from, to;
        size_t n;
    } cases[] = {
        {0x800, 0xFF, s10, s10, 1},   // exactly 10 s, not 10.5 s
        {0x800, 0xFF, s10, s11, 2},
        {0x800, 0x0, s10, s12, 0},    // no sub-type bit
        {0x800, 0x04, s10, s12, 1},   // sub-type 0x06 only
        {0x800, 0x101, s10, s12, 1},  // only the low 8 bits count
        {0, 0xFF, s10, s12, 0},       // type 0 shares no bit
        {0x2, 0, s10, s12, 1},
        {0x802, 0, s10, s12, 3},      // any shared bit; the sub-type is not looked at
        {0x800, 0xFF, s12, s12, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Search(1, c.type, c.mask, c.from, c.to).size(), c.n)
            << std::hex << c.type << " " << c.mask << std::dec << " " << c.from - s10 << ".." << c.to - s10;
    }
    EXPECT_EQ(KELVAR_CreatePictureLogSearch(1, 0x800, 0xFF, s11, s10), 0u);  // end before start
}

TEST_F(Pictures, SameTimePicturesKeepTheirOrder) {
    ASSERT_EQ(Add(1, kT0, Bytes(1, 100)), 0);
    ASSERT_EQ(Add(1, kT0, Bytes(2, 200)), 0);
    ASSERT_EQ(Add(2, kT0, Bytes(3, 300)), 0);
    const auto found = Search(1, 1, 0, dmtest::Day(10, 0), dmtest::Day(10, 0));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].dwLen, 100u);
    EXPECT_EQ(found[1].dwLen, 200u);
    int32_t r = 0;
    EXPECT_EQ(Get(1, kT0, &r), Bytes(1, 100));  // the first one added
    EXPECT_EQ(KELVAR_RemovePicture(1, kT0), 0);
    EXPECT_EQ(Get(1, kT0, &r), Bytes(2, 200));
    EXPECT_EQ(Get(2, kT0, &r), Bytes(3, 300));
}

}  // namespace
