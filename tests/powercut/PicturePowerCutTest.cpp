// Power cuts at many points of adding pictures through the exports (attaching the disk,
// adding pictures of four channels, stopping the store): the power-cut seam of the
// platform layer undoes what was written since the last sync, all of it or all but a
// random prefix of its sectors. When the disk is added again, every picture the index
// lists reads back whole and byte for byte, or answers 0: never other bytes; every
// picture whose addition was answered is still listed and whole (an answer comes after
// the picture's data, indexes and head were synced); and the tool's own reading of the
// format finds the disk clean.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>

#include "Kelvar.h"
#include "check/DiskCheck.h"
#include "PictureStore/PictureTask.h"
#include "PictureTestUtil.h"

using namespace pictest;

namespace {

constexpr uint32_t kPictures = 40;

uint32_t SeedOf(uint16_t chl, uint64_t t) { return uint32_t(t * 2654435761u) ^ (uint32_t(chl) << 24); }
uint32_t LenOf(uint32_t seed) { return 1 + seed % 150000; }
uint64_t TimeOf(uint32_t i) { return (uint64_t(dmtest::Day(10, 0)) + i) * 1000000ULL + i * 7919; }

class PicturePowerCut : public StoreFixture {};

TEST_F(PicturePowerCut, ListedPicturesReadBackWholeAfterEveryCut) {
    std::mt19937 rng(4242);
    uint64_t writes = 0;
    const uint32_t points = 12;
    uint32_t listedTotal = 0, wholeTotal = 0;
    for (uint32_t p = 0; p <= points; ++p) {
        m_disks.clear();
        MakeDisks(1, 3);
        const std::string path = m_disks[0]->Path();
        // Point 0 runs without a cut and counts the writes there are to cut at.
        const plat::test::PowerCutPlan plan{path, p == 0 ? 0 : std::uniform_int_distribution<uint64_t>(1, writes)(rng),
                                            p % 2 == 0, uint32_t(rng())};
        SCOPED_TRACE("point " + std::to_string(p) + ": cut at write " + std::to_string(plan.cutAtWrite));
        plat::test::ArmPowerCut(plan);
        StartStore();
        std::map<uint32_t, uint64_t> answered;  // picture -> syncs before its answer
        if (KELVAR_AddHDD(1, path.c_str(), 512, dmtest::CapacityFor(3)) == 0) {
            for (uint32_t i = 0; i < kPictures && !plat::test::PowerCutState().cut; ++i) {
                const uint16_t chl = uint16_t(i % 4);
                const uint32_t seed = SeedOf(chl, TimeOf(i));
                if (Add(chl, TimeOf(i), Bytes(seed, LenOf(seed))) == 0 && !plat::test::PowerCutState().cut)
                    answered[i] = plat::test::PowerCutState().syncsBeforeCut;
            }
        }
        KELVAR_Stop();
        KELVAR_Quit();
        const plat::test::PowerCutReport rep = p == 0 ? plat::test::PowerCutState() : plat::test::PowerCut();
        plat::test::DisarmPowerCut();
        if (p == 0) {
            writes = rep.writesBeforeCut;
            ASSERT_GT(writes, 10u);
        }
        ASSERT_EQ(KELVAR_Initial(), 0);
        StartStore();
        AddDisk(0);
        uint32_t listed = 0, whole = 0;
        std::map<uint64_t, bool> wholeAt;  // time -> read back whole
        for (uint16_t chl = 0; chl < 4; ++chl) {
            for (const auto& it : Search(chl, 1, 0, dmtest::Day(9, 0), dmtest::Day(11, 0))) {
                ++listed;
                wholeAt[it.ullTime] = false;
                const uint32_t seed = SeedOf(chl, it.ullTime);
                ASSERT_EQ(it.dwLen, LenOf(seed));
                int32_t r = -1;
                const std::vector<uint8_t> got = Get(chl, it.ullTime, &r);
                ASSERT_TRUE(r == 0 || r == int32_t(it.dwLen)) << r;
                if (r > 0) {
                    ASSERT_EQ(got, Bytes(seed, it.dwLen));
                    ++whole;
                    wholeAt[it.ullTime] = true;
                }
            }
        }
        // Every picture answered before the cut: its writes were synced before the answer.
        uint32_t synced = 0, syncedKept = 0;
        for (const auto& kv : answered) {
            ++synced;
            if (wholeAt[TimeOf(kv.first)]) ++syncedKept;
        }
        KELVAR_Stop();
        KELVAR_Quit();
        std::vector<std::string> problems;
        std::string err;
        EXPECT_EQ(kcheck::CheckDisk(path, 512, kcheck::CheckOptions{}, &problems, &err), kcheck::kClean)
            << err << (problems.empty() ? "" : problems.front());
        ASSERT_EQ(KELVAR_Initial(), 0);
        if (p == 0) {
            EXPECT_EQ(whole, kPictures) << "without a cut every picture is kept";
        }
        listedTotal += listed;
        wholeTotal += whole;
        EXPECT_EQ(syncedKept, synced) << "a picture answered as stored was lost";
        std::printf("point %2u: cut at write %llu of %llu, %zu answered (%u checked, %u of those kept), %u listed, %u whole\n", p,
                    static_cast<unsigned long long>(plan.cutAtWrite), static_cast<unsigned long long>(writes),
                    answered.size(), synced, syncedKept, listed, whole);
    }
    EXPECT_GT(wholeTotal, 0u);
    (void)listedTotal;
}

}  // namespace
