// Formatting image files end to end through the exports: the bytes on disk, progress,
// recognition, capacity, and a format that breaks off.
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>

#include "Format/DiskLayout.h"
#include "HDDManager/HDDInitial.h"
#include "HDDManager/HDDSpace.h"
#include "Kelvar.h"
#include "LayoutExpect.h"
#include "Platform/Platform.h"
#include "TestUtil.h"

namespace {

struct ProgressLog {
    std::mutex mutex;
    std::vector<uint32_t> values;
    static void Observe(void* user, uint32_t v) {
        auto* self = static_cast<ProgressLog*>(user);
        std::lock_guard<std::mutex> g(self->mutex);
        self->values.push_back(v);
    }
};

uint64_t RoundUp(uint64_t v, uint64_t unit) { return (v + unit - 1) / unit * unit; }

// Marks bytes the format must clear and bytes it must leave alone, formats, and checks
// every region of the result.
void FormatAndCheck(const TempDir& dir, const LayoutCase& c, int32_t nIndex, int32_t nDiskCnt,
                    std::vector<uint32_t>* progress) {
    SCOPED_TRACE(c.name);
    const std::string img = dir.File(std::string(c.name) + ".img");
    ASSERT_TRUE(plat::CreateSparseFile(img, c.capacity));

    const uint64_t tableWritten = RoundUp(uint64_t(c.sections) * 32, c.sectorLen);
    const uint64_t base = kExpStart;
    const uint64_t cleared[] = {0, 64ull * c.sectorLen - 1,                       // first 64 sectors
                                base + kExpMainOff, base + kExpSubOff - 1,        // main log
                                base + kExpSubOff, base + kExpDetailOff - 1,      // sub log
                                base + kExpDetailOff, base + kExpReserveOff - 1,  // detail log
                                base + kExpReserveOff, base + kExpDataOff - 1,    // reserve log
                                base + kExpTableOff + tableWritten - 1};
    const uint64_t kept[] = {64ull * c.sectorLen,                     // after the cleared sectors
                             base - 1,                                // just before the store's area
                             base + kExpTableOff + tableWritten,      // table beyond its entries
                             base + kExpMainOff - 1,                  // last byte of the table area
                             base + kExpDataOff,                      // first byte of section 0
                             base + kExpDataOff + 0x60000000ull - 1}; // inside the data area
    for (uint64_t off : cleared) FillBytes(img, off, 1, 0xA5);
    for (uint64_t off : kept) FillBytes(img, off, 1, 0x5A);

    ProgressLog log;
    kelvar::test::SetProgressObserver(&ProgressLog::Observe, &log);
    uint32_t pct = 0;
    PrintCapture prints;
    ASSERT_EQ(KELVAR_FormatHDD(7, img.c_str(), c.sectorLen, c.capacity, &pct, nIndex, nDiskCnt), 0) << prints.Dump();
    kelvar::test::SetProgressObserver(nullptr, nullptr);
    EXPECT_EQ(pct, 100u);
    EXPECT_TRUE(prints.Has(GRINDEL_LEVEL_NORMAL, "CKelvarManager::FormatHDD", "format success usHDDIndex=7, bRet=1,"));
    if (progress) *progress = log.values;

    for (uint64_t off : cleared) EXPECT_EQ(ReadBytes(img, off, 1)[0], 0) << "byte " << off << " not cleared";
    for (uint64_t off : kept) EXPECT_EQ(ReadBytes(img, off, 1)[0], 0x5A) << "byte " << off << " overwritten";

    // The head, byte by byte, with the fresh GUID it carries; the rest of its area zero.
    const std::vector<uint8_t> area = ReadBytes(img, base, kExpHeadArea);
    const uint8_t* guid = &area[0x1C];
    EXPECT_EQ(guid[6] >> 4, 4) << "GUID version";
    EXPECT_EQ(std::vector<uint8_t>(area.begin(), area.begin() + 160), ExpectedHead(c, guid));
    EXPECT_TRUE(AllBytes(std::vector<uint8_t>(area.begin() + 160, area.end()), 0));

    // Table entries: dwIndex = i, everything else zero.
    const std::vector<uint8_t> table = ReadBytes(img, base + kExpTableOff, tableWritten);
    for (uint32_t i = 0; i < c.sections; ++i) {
        std::vector<uint8_t> want(32, 0);
        Put32(want, 8, i);
        ASSERT_EQ(std::vector<uint8_t>(table.begin() + i * 32, table.begin() + i * 32 + 32), want) << "entry " << i;
    }
    EXPECT_TRUE(AllBytes(std::vector<uint8_t>(table.begin() + uint64_t(c.sections) * 32, table.end()), 0));
}

TEST(Format, TwoGiBImageWith512ByteSectorsAsSecondOfTwoDisks) {
    TempDir dir;
    const LayoutCase& c = LayoutCases()[0];
    ASSERT_EQ(c.sectorLen, 512u);
    KELVAR_Initial();
    const std::string img = dir.File(std::string(c.name) + ".img");
    ASSERT_TRUE(plat::CreateSparseFile(img, c.capacity));
    ASSERT_EQ(KELVAR_AddHDD(7, img.c_str(), 512, c.capacity), 0);  // a registered disk is taken out first

    std::vector<uint32_t> progress;
    FormatAndCheck(dir, c, 1, 2, &progress);
    EXPECT_EQ(progress, (std::vector<uint32_t>{55, 60, 65, 70, 75, 80, 85, 90, 95, 100}));
    EXPECT_FALSE(CHDDSpace::GetInstance().IsExist(7));

    // Recognition: the sector length must match.
    EXPECT_EQ(KELVAR_IsHDDFormat(img.c_str(), 512, c.capacity), 0);
    EXPECT_EQ(KELVAR_IsHDDFormat(img.c_str(), 4096, c.capacity), -1);

    // Capacity of the added disk: the data area, all of it free on a fresh disk.
    ASSERT_EQ(KELVAR_AddHDD(7, img.c_str(), 512, c.capacity), 0);
    uint64_t total = 1, freeBytes = 1;
    EXPECT_EQ(KELVAR_GetHDDCapacity(7, &total, &freeBytes), 0);
    EXPECT_EQ(total, 0x60000000ull);
    EXPECT_EQ(freeBytes, 0x60000000ull);
    KELVAR_Quit();

    // A format whose reserve log write fails keeps the old head and reports the failure.
    const std::vector<uint8_t> oldHead = ReadBytes(img, kExpStart, kExpHeadArea);
    plat::test::Fault fault;
    fault.op = plat::test::Op::Write;
    fault.pathPart = img;
    fault.offsetLo = kExpStart + kExpReserveOff + (5ull << 20);
    fault.offsetHi = fault.offsetLo + 1;
    fault.sysErrno = EIO;
    plat::test::InjectFault(fault);
    PrintCapture prints;
    uint32_t pct = 0;
    EXPECT_EQ(KELVAR_FormatHDD(7, img.c_str(), 512, c.capacity, &pct, 0, 1), -1);
    plat::test::ClearFaults();
    EXPECT_EQ(pct, 100u);
    EXPECT_TRUE(prints.Has(GRINDEL_LEVEL_ERROR, "CHDDInitial::Initial", "Format Reserve LogInfo fail.")) << prints.Dump();
    EXPECT_TRUE(prints.Has(GRINDEL_LEVEL_ERROR, "CKelvarManager::FormatHDD", "format fail usHDDIndex=7,"));
    EXPECT_EQ(ReadBytes(img, kExpStart, kExpHeadArea), oldHead);
    EXPECT_EQ(KELVAR_IsHDDFormat(img.c_str(), 512, c.capacity), 0);
    KELVAR_Quit();
}

TEST(Format, LargeImageWith4096ByteSectors) {
    TempDir dir;
    const LayoutCase& c = LayoutCases()[7];
    ASSERT_EQ(c.sectorLen, 4096u);
    ASSERT_EQ(c.capacity, kCap500G);
    std::vector<uint32_t> progress;
    FormatAndCheck(dir, c, 0, 1, &progress);
    EXPECT_EQ(progress, (std::vector<uint32_t>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    const std::string img = dir.File(std::string(c.name) + ".img");
    EXPECT_EQ(KELVAR_IsHDDFormat(img.c_str(), 4096, c.capacity), 0);
    EXPECT_EQ(KELVAR_IsHDDFormat(img.c_str(), 512, c.capacity), -1);
    ASSERT_EQ(KELVAR_AddHDD(1, img.c_str(), 4096, c.capacity), 0);
    uint64_t total = 0, freeBytes = 0;
    EXPECT_EQ(KELVAR_GetHDDCapacity(1, &total, &freeBytes), 0);
    EXPECT_EQ(total, 116ull * 0x100000000ull + 0x40000000ull);

    // The same head on a shorter image (cut off after the head) is not a formatted disk.
    const std::string cut = dir.File("cut.img");
    ASSERT_TRUE(plat::CreateSparseFile(cut, 300ull << 20));
    WriteBytes(cut, kExpStart, ReadBytes(img, kExpStart, kExpHeadArea));
    EXPECT_EQ(KELVAR_IsHDDFormat(cut.c_str(), 4096, c.capacity), -1);
    ASSERT_EQ(KELVAR_AddHDD(2, cut.c_str(), 4096, c.capacity), 0);
    EXPECT_EQ(KELVAR_GetHDDCapacity(2, &total, &freeBytes), -1);
    EXPECT_EQ(total, 0u);
    KELVAR_Quit();
}

TEST(Format, RefusedBeforeAnythingIsWritten) {
    TempDir dir;
    const std::string img = dir.File("small.img");
    ASSERT_TRUE(plat::CreateSparseFile(img, kCap2G));
    FillBytes(img, 0, 1, 0x5A);
    uint32_t pct = 0;
    PrintCapture prints;
    plat::test::ResetIoStats();
    // Capacity larger than the image, and capacity under 2 GiB.
    EXPECT_EQ(KELVAR_FormatHDD(0, img.c_str(), 512, kCap2G + 0x100000000ull, &pct, 0, 1), -1);
    EXPECT_TRUE(prints.HasError("is larger than the disk")) << prints.Dump();
    EXPECT_EQ(KELVAR_FormatHDD(0, img.c_str(), 512, kCap2G - 512, &pct, 0, 1), -1);
    EXPECT_TRUE(prints.HasError("ullCapacity=2147483136 is too small,"));
    EXPECT_EQ(pct, 100u);
    EXPECT_EQ(plat::test::GetIoStats().bytesWritten, 0u);
    EXPECT_EQ(ReadBytes(img, 0, 1)[0], 0x5A);

    // An image another formatter holds is refused.
    auto holder = plat::File::Open(img, plat::kModeRead | plat::kModeWrite | plat::kModeOpenExisting | plat::kModeExclusive);
    ASSERT_TRUE(holder);
    EXPECT_EQ(KELVAR_FormatHDD(0, img.c_str(), 512, kCap2G, &pct, 0, 1), -1);
    EXPECT_EQ(plat::test::GetIoStats().bytesWritten, 0u);
    KELVAR_Quit();
}

}  // namespace
