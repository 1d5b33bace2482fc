/*
 * Drives the picture store through its KELVAR exports and, beside them, reads and writes picture
 * files straight on the disk images. StoreFixture sets a fixed clock and initialises the store; a
 * test then makes images, starts the store and adds the disks, and Add, Get and Search work on
 * what is running. The raw helpers find their way from the section base and the file head, so a
 * test can check what the store wrote or plant a file for it to find.
 */
#include "PictureTestUtil.h"

#include <algorithm>
#include <cstring>

#include "Format/RecordFileFormat.h"

#include "Kelvar.h"
#include "Platform/Platform.h"
#include "PictureStore/PictureTask.h"

namespace pictest {

// The sequence depends on seed alone, so a test can rebuild an expected picture instead of keeping
// it, and a shorter run is a prefix of a longer one. With seed 0, x starts at 1 and steps to
// 1103527590, and the first byte is that shifted right by 23, which is 131.
std::vector<uint8_t> Bytes(uint32_t seed, size_t len) {
    std::vector<uint8_t> v(len);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : v) {
        x = x * 1103515245u + 12345u;
        b = uint8_t(x >> 23);
    }
    return v;
}

std::vector<uint8_t> Get(uint16_t chl, uint64_t t, int32_t* pResult, int32_t nBufLen) {
    // At least one byte is allocated so that data() is a real pointer even when a test passes a
    // zero or negative nBufLen, which goes to the export unchanged.
    std::vector<uint8_t> buf(size_t(nBufLen > 0 ? nBufLen : 1));
    const int32_t r = KELVAR_GetPictureData(chl, t, buf.data(), nBufLen);
    if (pResult) *pResult = r;
    buf.resize(r > 0 ? size_t(r) : 0);
    return buf;
}

int32_t Add(uint16_t chl, uint64_t t, const std::vector<uint8_t>& data, uint32_t type, uint8_t sub, uint8_t attr) {
    return KELVAR_AddPicture(chl, t, type, sub, attr, data.data(), uint32_t(data.size()));
}

std::vector<kelvar::_picture_log_item_> Search(uint16_t chl, uint32_t type, uint32_t mask, uint32_t from, uint32_t to,
                                               int* pBatches) {
    std::vector<kelvar::_picture_log_item_> out;
    if (pBatches) *pBatches = 0;
    const uint32_t id = KELVAR_CreatePictureLogSearch(chl, type, mask, from, to);
    if (id == 0) return out;
    for (;;) {
        void* p = nullptr;
        const int32_t n = KELVAR_GetTaskNextData(id, &p);
        if (n <= 0) break;
        EXPECT_EQ(n % int32_t(sizeof(kelvar::_picture_log_item_)), 0);
        const auto* items = static_cast<const kelvar::_picture_log_item_*>(p);
        out.insert(out.end(), items, items + size_t(n) / sizeof(kelvar::_picture_log_item_));
        if (pBatches) ++*pBatches;
    }
    KELVAR_DestoryTask(id);
    return out;
}

void StoreFixture::SetUp() {
    plat::test::SetFakeNow(dmtest::Day(12, 0));
    CPictureTask::SetMaxFileLen(0);
    ASSERT_EQ(KELVAR_Initial(), 0);
}

void StoreFixture::TearDown() {
    KELVAR_Stop();
    KELVAR_Quit();
    CPictureTask::SetMaxFileLen(0);
    plat::test::ClearFaults();
    // The images go only after the store has stopped and quit, since the disks it was given are
    // these files.
    m_disks.clear();
    plat::test::UseRealClock();
}

void StoreFixture::MakeDisks(int disks, uint32_t sections) {
    // Kept because AddDisk computes the capacity from it again, and that must match the size the
    // image was made with.
    m_dwSections = sections;
    for (int i = 0; i < disks; ++i)
        m_disks.push_back(std::make_unique<TestImage>(uint16_t(i + 1), dmtest::CapacityFor(sections), false));
}

void StoreFixture::AddDisk(int i) {
    ASSERT_EQ(KELVAR_AddHDD(uint16_t(i + 1), m_disks[size_t(i)]->Path().c_str(), 512,
                            dmtest::CapacityFor(m_dwSections)),
              0);
}

void StoreFixture::StartStore() { ASSERT_EQ(KELVAR_Start(), 0); }

void StoreFixture::Restart() {
    KELVAR_Stop();
    KELVAR_Quit();
    ASSERT_EQ(KELVAR_Initial(), 0);
    StartStore();
    for (size_t i = 0; i < m_disks.size(); ++i) AddDisk(int(i));
}

kelvar::_picture_file_head_ PictureHead(const TestImage& img, uint32_t s) {
    return img.ReadAs<kelvar::_picture_file_head_>(img.SectionBase(s));
}

kelvar::_picture_index_item_ PictureIndexItem(const TestImage& img, uint32_t s, uint32_t i) {
    const auto h = PictureHead(img, s);
    return img.ReadAs<kelvar::_picture_index_item_>(img.SectionBase(s) +
                                                    uint64_t(h.byPictureIndexStartBlock) * kelvar::kPictureBlockLen +
                                                    uint64_t(i) * kelvar::kPictureIndexItemLen);
}

uint64_t PictureBlockPos(const TestImage& img, uint32_t s, uint32_t block) {
    return img.SectionBase(s) + uint64_t(block) * kelvar::kPictureBlockLen;
}

}  // namespace pictest

namespace pictest {

kelvar::_picture_index_item_ MakeItem(uint16_t chl, uint64_t t, uint32_t len, uint32_t type, uint8_t sub) {
    kelvar::_picture_index_item_ e{};
    plat::NewGuid(e.abyPictureGuid);
    e.ullTime = t;
    e.usChlNo = chl;
    e.usPictureBlockNum = uint16_t(kelvar::PictureBlockCount(len));
    e.dwPictureType = type;
    e.byValid = 1;
    e.bySubType = sub;
    e.dwLen = len;
    return e;
}

void WriteRawPictureFile(const TestImage& img, uint32_t s, uint64_t ullLen, uint16_t status,
                         const std::vector<kelvar::_picture_index_item_>& items,
                         const std::vector<std::vector<uint8_t>>* pData) {
    using namespace kelvar;
    const uint64_t base = img.SectionBase(s);
    _picture_file_head_ h = InitPictureFileHead(ullLen ? ullLen : SectionLen(img.Head(), s));
    h.usStatus = status;
    h.dwValidIndexNum = uint32_t(items.size());
    // The time range is taken from the first and last item without sorting, so it spans them all
    // only if they come in time order.
    if (!items.empty()) {
        h.dwStartTime = PictureSeconds(items.front().ullTime);
        h.dwEndTime = PictureSeconds(items.back().ullTime);
    }
    std::vector<uint8_t> blockIndex(size_t(h.dwDataBlockNum) * 16, 0);
    uint32_t k = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const _picture_index_item_& e = items[i];
        uint32_t w = 0;
        // k counts data blocks across all items while b restarts for each, which packs the items
        // without gaps: items of 2 and 3 blocks take data blocks 0 to 1 and 2 to 4. Together the
        // items must not need more than dwDataBlockNum blocks, the size of blockIndex.
        for (uint32_t b = 0; b < e.usPictureBlockNum; ++b, ++k) {
            std::memcpy(&blockIndex[size_t(k) * 16], e.abyPictureGuid, 16);
            // The last block of a picture may be short: a dwLen of kPictureBlockDataLen + 100
            // gives one full block and one of 100 bytes. The trailer sits at the same place in
            // both.
            const uint32_t n = std::min(e.dwLen - w, kPictureBlockDataLen);
            const uint64_t pos = base + (uint64_t(h.byDataStartBlock) + k) * kPictureBlockLen;
            if (pData) img.Write(pos, (*pData)[i].data() + w, n);
            _block_trailer_ t{};
            t.dwValidDataLen = n;
            std::memcpy(t.abyFileGuid, e.abyPictureGuid, 16);
            img.WriteAs(pos + kPictureBlockDataLen, t);
            w += n;
        }
    }
    img.Write(base, &h, sizeof(h));
    img.Write(base + uint64_t(h.byBlockIndexStartBlock) * kPictureBlockLen, blockIndex.data(), blockIndex.size());
    if (!items.empty())
        img.Write(base + uint64_t(h.byPictureIndexStartBlock) * kPictureBlockLen, items.data(),
                  items.size() * sizeof(_picture_index_item_));
    img.SetEntry(s, 3, status, 0, h.dwStartTime, h.dwEndTime);
}

}  // namespace pictest
