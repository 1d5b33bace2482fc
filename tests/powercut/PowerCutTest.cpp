// Power cuts at many points of a recording: the writer records two channels (4 Mbit/s
// and 256 kbit/s, a key frame every two seconds) on a fresh image, from attaching the
// disk to closing the files and removing the disk, while the platform layer's power-cut
// seam journals every write since the last sync. The power goes at a seeded random
// write; of the unsynced sectors none or a random prefix stays. The image is then added
// again (the repair) and must hold, per channel, a byte-identical prefix of the frames
// fed, missing at most the last second before the cut, and pass the tool's check of
// every structure and every frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>

#include "PipelineTestUtil.h"
#include "RecordRig.h"
#include "check/DiskCheck.h"

using namespace rig;
using rectest::TestDisk;

namespace {

constexpr uint32_t kSeconds = 6;

// What one run fed, and how far it got before the power went.
struct Outcome {
    std::map<uint16_t, Frames> fed;
    uint32_t fedBeforeCut = 0;  // frames per channel fed while the power was on
    plat::test::PowerCutReport report;
};

// Attaches the disk, records kSeconds, closes the files and removes the disk; with a
// plan, the power goes at its write and the run ends there.
Outcome Record(const plat::test::PowerCutPlan* plan) {
    Outcome run;
    plat::test::SetFakeNow(kT0);
    plat::test::SetFakeTick(1000);
    if (plan) plat::test::ArmPowerCut(*plan);
    auto cut = [] { return plat::test::PowerCutState().cut; };
    {
        Store s;
        if (s.Attach()) {
            for (uint32_t i = 0; i < kSeconds * kFps && !cut(); ++i) {
                Feed(s, i, i + 1, run.fed, cut);
                if (!cut()) run.fedBeforeCut = i + 1;
            }
            s.Stop(kT0 + uint32_t(run.fed[1].size() / kFps));  // closes the files
            if (!cut()) s.hdd.RemoveHDD(kHDD);
        }
    }
    run.report = plan ? plat::test::PowerCut() : plat::test::PowerCutReport{};
    plat::test::DisarmPowerCut();
    return run;
}

class PowerCutTest : public ::testing::Test {
protected:
    void SetUp() override { pipetest::UseUtc(); }
    void TearDown() override {
        plat::test::DisarmPowerCut();
        plat::test::UseRealClock();
    }
};

// POWERCUT_POINTS sets the number of cut points (default 30), POWERCUT_SEED the seed.
TEST_F(PowerCutTest, EveryCutKeepsSyncedFramesWithinOneSecondAndAConsistentDisk) {
    uint32_t writes = 0;
    {
        // A run without a cut counts the writes there are to cut at.
        TestDisk disk;
        ASSERT_TRUE(disk.Ok());
        plat::test::PowerCutPlan count{disk.Path(), 0, false, 1};
        plat::test::ArmPowerCut(count);
        Record(nullptr);
        writes = uint32_t(plat::test::PowerCutState().writesBeforeCut);
        plat::test::DisarmPowerCut();
        ASSERT_GT(writes, 40u);
    }
    const char* envPoints = std::getenv("POWERCUT_POINTS");
    const char* envSeed = std::getenv("POWERCUT_SEED");
    const uint32_t points = envPoints ? uint32_t(std::atoi(envPoints)) : 30;
    const uint32_t seed = envSeed ? uint32_t(std::atoi(envSeed)) : 20261215;
    std::mt19937 rng(seed);
    std::printf("power cut campaign: seed %u, %u points among %u writes\n", seed, points, writes);
    for (uint32_t p = 0; p < points; ++p) {
        const plat::test::PowerCutPlan plan{"", std::uniform_int_distribution<uint32_t>(1, writes)(rng), p % 2 == 1,
                                            uint32_t(rng())};
        SCOPED_TRACE("point " + std::to_string(p) + ": cut at write " + std::to_string(plan.cutAtWrite) +
                     (plan.keepPrefix ? ", random prefix kept" : ", nothing unsynced kept"));
        TestDisk disk;
        ASSERT_TRUE(disk.Ok());
        plat::test::PowerCutPlan armed = plan;
        armed.pathPart = disk.Path();
        const Outcome run = Record(&armed);
        {
            plat::test::SetFakeNow(kT0 + kSeconds + 60);  // the clock went on while the power was off
            CHDDManager hdd{CRecordSectionType::Types()};
            EXPECT_EQ(hdd.AddHDD(kHDD), 1u) << "the disk is added again after the cut";
            hdd.Quit();
        }
        std::string line;
        for (uint16_t c = 1; c <= 2; ++c) {
            const Frames kept = FramesOnDisk(disk, c);
            const auto it = run.fed.find(c);
            const Frames none;
            const Frames& fed = it == run.fed.end() ? none : it->second;
            ASSERT_LE(kept.size(), fed.size()) << "channel " << c;
            for (size_t i = 0; i < kept.size(); ++i) ASSERT_EQ(kept[i], fed[i]) << "channel " << c << " frame " << i;
            // Everything fed a second before the cut was synced: it is all there.
            const uint32_t due = run.fedBeforeCut > kFps + 1 ? run.fedBeforeCut - kFps - 1 : 0;
            EXPECT_GE(kept.size(), std::min<size_t>(due, fed.size())) << "channel " << c;
            line += " ch" + std::to_string(c) + " " + std::to_string(kept.size()) + "/" + std::to_string(fed.size());
        }
        std::vector<std::string> problems;
        std::string err;
        kcheck::CheckOptions deep;
        deep.deep = true;
        EXPECT_EQ(kcheck::CheckDisk(disk.Path(), 512, deep, &problems, &err), kcheck::kClean) << err;
        for (const std::string& pr : problems) ADD_FAILURE() << pr;
        std::printf("point %2u: cut at write %5llu of %u after %llu syncs, %llu of %llu unsynced sectors kept, frames kept%s\n",
                    p, static_cast<unsigned long long>(plan.cutAtWrite), writes,
                    static_cast<unsigned long long>(run.report.syncsBeforeCut),
                    static_cast<unsigned long long>(run.report.keptSectors),
                    static_cast<unsigned long long>(run.report.unsyncedSectors), line.c_str());
    }
}

}  // namespace
