// The fault matrix: EIO, ENOSPC, ENODEV and EPERM injected into every write of one kind
// (data block, block index, key frame index, file head, log slot, log flag word,
// section table entry, disk head) while two channels record, and into every read of one
// kind while a recorded disk is added and played back. For each, what the host sees,
// what is kept and what the disk is afterwards is observed and written as a Markdown
// table; the committed docs/FAULTS.md must be that table.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <string>

#include "Format/LogFormat.h"
#include "HDDManager/HDDSpace.h"
#include "Kelvar.h"
#include "PipelineTestUtil.h"
#include "RecordRig.h"
#include "check/DiskCheck.h"

using namespace rig;
using rectest::TestDisk;

namespace {

constexpr uint32_t kBefore = 2 * kFps;  // frames per channel fed before the fault
constexpr uint32_t kAfter = 2 * kFps;   // and while it lasts

struct Errno {
    int value;
    const char* name;
} const kErrnos[] = {{5, "EIO"}, {28, "ENOSPC"}, {19, "ENODEV"}, {1, "EPERM"}};

// A region of the image: [lo, hi).
struct Region {
    const char* name;
    uint64_t lo, hi;
};

template <class T>
T ReadAs(const std::string& path, uint64_t pos) {
    T v{};
    std::ifstream f(path, std::ios::binary);
    f.seekg(std::streamoff(pos));
    f.read(reinterpret_cast<char*>(&v), sizeof(v));
    return v;
}

// The regions of the kinds of structure the store writes and reads, for the record
// file in section 0 and the main record log of the image at path.
std::vector<Region> Regions(const std::string& path) {
    const kelvar::DiskHead h = ReadAs<kelvar::DiskHead>(path, kelvar::kStartPos);
    const uint64_t base = kelvar::SectionBase(h, 0);
    const uint64_t len = kelvar::SectionLen(h, 0);
    const kelvar::RecordFileLayout l = kelvar::ComputeRecordFileLayout(len);
    const uint64_t blk = kelvar::kRecordBlockLen;
    const uint64_t logBase = kelvar::kStartPos + h.ullMainLogOffset;
    const kelvar::LogHead lh = ReadAs<kelvar::LogHead>(path, logBase);
    return {
        {"data block", base + l.byDataStartBlock * blk, base + len},
        {"block index", base + l.byBlockIndexStartBlock * blk, base + (l.byBlockIndexStartBlock + l.byBlockIndexBlockNum) * blk},
        {"key frame index", base + l.byKeyFrameIndexStartBlock * blk,
         base + (l.byKeyFrameIndexStartBlock + l.byKeyFrameIndexBlockNum) * blk},
        {"file head", base, base + 512},
        {"log slot", logBase + lh.dwItemOffset, logBase + h.dwMainLogLen},
        {"log flag word", logBase + lh.dwFlagOffset, logBase + lh.dwItemOffset},
        {"section table entry", kelvar::kStartPos + h.ullFileSectionTableOffset,
         kelvar::kStartPos + h.ullFileSectionTableOffset + h.dwFileSectionTableLen},
        {"disk head", kelvar::kStartPos, kelvar::kStartPos + h.dwHeadAreaLen},
    };
}

// Fails every transfer of op on the region of kind with err; the fault's id.
int Inject(plat::test::Op op, const std::string& path, const char* kind, int err) {
    for (const Region& r : Regions(path)) {
        if (std::string(r.name) != kind) continue;
        plat::test::Fault f;
        f.op = op;
        f.pathPart = path;
        f.offsetLo = r.lo;
        f.offsetHi = r.hi;
        f.count = -1;
        f.sysErrno = err;
        return plat::test::InjectFault(f);
    }
    return 0;
}

std::string StatusNames(uint32_t s) {
    std::string out;
    auto add = [&](uint32_t bit, const char* name) {
        if (s & bit) out += std::string(out.empty() ? "" : ", ") + name;
    };
    add(KELVAR_STATUS_DISK_FULL, "disk full");
    add(KELVAR_STATUS_DEVICE_FAIL, "device failure");
    add(KELVAR_STATUS_READ_ONLY, "write-protected");
    add(KELVAR_STATUS_NO_DISK, "no disk");
    return out.empty() ? "none" : out;
}

// The tool's deep check of the image: "clean" or the number of problems and the first.
std::string Check(const std::string& path) {
    std::vector<std::string> problems;
    std::string err;
    kcheck::CheckOptions deep;
    deep.deep = true;
    const kcheck::CheckResult rc = kcheck::CheckDisk(path, 512, deep, &problems, &err);
    if (rc == kcheck::kUnreadable) return "unreadable: " + err;
    if (problems.empty()) return "clean";
    return std::to_string(problems.size()) + " problem(s), first: " + problems.front();
}

// Frames at the start of kept that are the fed ones, byte for byte.
size_t SamePrefix(const Frames& fed, const Frames& kept) {
    size_t same = 0;
    while (same < kept.size() && same < fed.size() && kept[same] == fed[same]) ++same;
    return same;
}

// How many of the fed frames of a channel the image holds as a byte-identical prefix,
// against the durable frames the disk held when the fault began.
std::string Kept(const Frames& fed, const Frames& kept, size_t durable) {
    const size_t same = SamePrefix(fed, kept);
    std::string s;
    if (same >= durable) {
        s = "all " + std::to_string(durable) + " on the disk at the fault, then " + std::to_string(same - durable) +
            " of " + std::to_string(fed.size() - durable);
    } else {
        s = "LOST: only " + std::to_string(same) + " of the " + std::to_string(durable) + " on the disk at the fault";
    }
    if (same != kept.size()) s += " (then " + std::to_string(kept.size() - same) + " frames that differ)";
    return s;
}

std::string Cell(const std::string& ch1, const std::string& ch2) { return ch1 == ch2 ? ch1 : "1: " + ch1 + "; 2: " + ch2; }

// Records kBefore frames per channel, injects the write fault, records kAfter more,
// stops, then adds the disk again without the fault: one table row.
std::string WriteRow(const char* kind, const Errno& e) {
    TestDisk disk;
    if (!disk.Ok()) return "| " + std::string(kind) + " | " + e.name + " | image not made | | |\n";
    plat::test::SetFakeNow(kT0);
    plat::test::SetFakeTick(1000);
    std::map<uint16_t, Frames> fed;
    std::map<uint16_t, size_t> durable;
    std::string status;
    {
        Store s;
        if (!s.Attach()) return "| " + std::string(kind) + " | " + e.name + " | disk refused | | |\n";
        Feed(s, 0, kBefore, fed, [] { return false; });
        for (uint16_t c = 1; c <= 2; ++c) durable[c] = SamePrefix(fed[c], FramesOnDisk(disk, c));
        const int id = Inject(plat::test::Op::Write, disk.Path(), kind, e.value);
        Feed(s, kBefore, kBefore + kAfter, fed, [] { return false; });
        uint32_t told = 0;
        for (const auto& ch : s.notify.TakeChanges()) told |= ch.dwStatusType;
        const uint32_t fedStatus = s.notify.GetDiskStatus();
        status = StatusNames(fedStatus);
        if (StatusNames(told) != status) status += " (callback: " + StatusNames(told) + ")";
        s.Stop(kT0 + (kBefore + kAfter) / kFps);
        // What the stop (which writes the last blocks, heads and log items) reports on top.
        uint32_t toldAtStop = 0;
        for (const auto& ch : s.notify.TakeChanges()) toldAtStop |= ch.dwStatusType;
        const uint32_t stopStatus = s.notify.GetDiskStatus();
        if (stopStatus != fedStatus) {
            status += "; at the stop: " + StatusNames(stopStatus);
            if (StatusNames(toldAtStop) != StatusNames(stopStatus & ~fedStatus))
                status += " (callback: " + StatusNames(toldAtStop) + ")";
        }
        status += plat::test::FaultHits(id) == 0 ? "; no such write came" : "; writes failed: " + std::to_string(plat::test::FaultHits(id));
    }
    plat::test::ClearFaults();
    plat::test::SetFakeNow(kT0 + 60);
    std::string attach;
    {
        CHDDManager hdd{CRecordSectionType::Types()};
        attach = hdd.AddHDD(kHDD) == 1 ? "added" : "refused";
        // What the logs list of each channel: the recording can be found only so.
        std::string listed[2];
        for (uint16_t c = 1; c <= 2; ++c) {
            std::vector<kelvar::_record_log_item_> items;
            hdd.QueryMainRecordLog(c, 0, 0xFFFFFFFE, items);
            uint32_t from = 0, to = 0;
            for (const auto& it : items) {
                from = from == 0 ? it.dwStartTime : std::min(from, it.dwStartTime);
                to = std::max(to, it.dwEndTime);
            }
            listed[c - 1] = items.empty() ? "nothing listed"
                                          : "listed " + std::to_string(from - kT0) + " s to " + std::to_string(to - kT0) + " s";
        }
        attach += ", " + Cell(listed[0], listed[1]);
        hdd.Quit();
    }
    const std::string kept =
        Cell(Kept(fed[1], FramesOnDisk(disk, 1), durable[1]), Kept(fed[2], FramesOnDisk(disk, 2), durable[2]));
    return "| " + std::string(kind) + " | " + e.name + " | " + status + " | " + kept + " | " + attach + ", check " +
           Check(disk.Path()) + " |\n";
}

// Every frame playback of a channel hands out through the exports.
Frames Play(uint16_t chl) {
    Frames got;
    const uint32_t task = KELVAR_CreatePlayback(chl, 1, 0xFFFFFFFF, kT0 - 60, kT0 + 3600);
    if (task == 0) return got;
    void* p = nullptr;
    for (int polls = 0; polls < 5000; ++polls) {
        const int32_t r = KELVAR_GetTaskNextData(task, &p);
        if (r < 0) break;
        if (r == 0) {
            plat::SleepMs(1);
            continue;
        }
        got.emplace_back(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + r);
    }
    KELVAR_DestoryTask(task);
    return got;
}

// Adds the disk through the exports and plays both channels back.
std::string AddAndPlay(const std::string& path, const std::map<uint16_t, Frames>& fed) {
    std::string out;
    KELVAR_Initial();
    KELVAR_Start();
    if (KELVAR_AddHDD(kHDD, path.c_str(), 512, TestDisk::kCapacity) != 0) {
        out = "AddHDD answers -1";
    } else {
        std::string p[2];
        for (uint16_t c = 1; c <= 2; ++c) {
            const Frames got = Play(c);
            const Frames& want = fed.at(c);
            const size_t same = SamePrefix(want, got);
            p[c - 1] = got.size() == want.size() && same == want.size()
                           ? "all " + std::to_string(want.size())
                           : std::to_string(same) + " of " + std::to_string(want.size()) +
                                 (same != got.size() ? " (" + std::to_string(got.size() - same) + " others)" : "");
        }
        out = "AddHDD answers 0, played " + Cell(p[0], p[1]);
    }
    KELVAR_Stop();
    KELVAR_Quit();
    return out;
}

// A disk that two channels recorded on through the exports (schedule recording, closed
// by a stop), made once; each read row works on a copy.
struct Template {
    std::string dir, path;
    std::map<uint16_t, Frames> fed;
    bool ok = false;
};

Template& RecordedTemplate() {
    static Template t;
    if (t.ok || !t.dir.empty()) return t;
    t.dir = "/tmp/faultmatrix_" + std::to_string(::getpid());
    (void)!std::system(("mkdir -p " + t.dir).c_str());
    t.path = t.dir + "/template.img";
    uint32_t progress = 0;
    if (!plat::CreateSparseFile(t.path, TestDisk::kCapacity) ||
        KELVAR_FormatHDD(kHDD, t.path.c_str(), 512, TestDisk::kCapacity, &progress, 0, 1) != 0) {
        return t;
    }
    plat::test::SetFakeNow(kT0);
    pipetest::Calls::Get().Clear();
    KELVAR_Initial();
    KELVAR_SetChlStreamOptCallBackFunc(&pipetest::Calls::OnOpt);
    KELVAR_Start();
    std::vector<_schedule_period_> week;
    for (uint8_t d = 0; d < 7; ++d) week.push_back({0, 86399, d, {}});
    _record_schedule_ sched{0x1, week.data(), 7};
    _chl_record_info_ info{&sched, 1, 0, 0, 0};
    bool ready = KELVAR_AddHDD(kHDD, t.path.c_str(), 512, TestDisk::kCapacity) == 0;
    for (uint16_t c = 1; c <= 2 && ready; ++c) {
        ready = KELVAR_AddChl(c, &info) == 0 &&
                pipetest::WaitFor([c] { return pipetest::Calls::Get().IsOpen(c, 0); }, 5000);
    }
    for (uint32_t i = 0; ready && i < kBefore + kAfter; ++i) {
        plat::test::SetFakeNow(kT0 + i / kFps);
        for (uint16_t c = 1; c <= 2; ++c) {
            const auto f = Frame(c, i);
            if (KELVAR_InputStream(c, 0, f.data(), int32_t(f.size())) == 0) t.fed[c].push_back(f);
        }
        plat::SleepMs(2);
    }
    plat::SleepMs(100);
    KELVAR_Stop();
    KELVAR_Quit();
    t.ok = ready && t.fed[1].size() == kBefore + kAfter && t.fed[2].size() == kBefore + kAfter;
    return t;
}

// A copy of the recorded disk is added and played back while every read of one kind
// fails, then again after the fault cleared: one table row.
std::string ReadRow(const char* kind, const Errno& e) {
    const Template& t = RecordedTemplate();
    if (!t.ok) return "| " + std::string(kind) + " | " + e.name + " | no recording made | |\n";
    const std::string path = t.dir + "/row.img";
    (void)!std::system(("cp --sparse=always " + t.path + " " + path).c_str());
    plat::test::SetFakeNow(kT0 + 60);
    const int id = Inject(plat::test::Op::Read, path, kind, e.value);
    std::string during = AddAndPlay(path, t.fed);
    during += plat::test::FaultHits(id) == 0 ? "; no such read came" : "";
    plat::test::ClearFaults();
    const std::string after = AddAndPlay(path, t.fed);
    return "| " + std::string(kind) + " | " + e.name + " | " + during + " | " + after + ", check " + Check(path) + " |\n";
}

std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

class FaultMatrixTest : public ::testing::Test {
protected:
    void SetUp() override { pipetest::UseUtc(); }
    void TearDown() override {
        plat::test::ClearFaults();
        plat::test::UseRealClock();
    }
};

TEST_F(FaultMatrixTest, ObservedFaultsMatchTheCommittedTable) {
    const char* kWrites[] = {"data block",      "block index",   "key frame index",     "file head",
                             "log slot",        "log flag word", "section table entry", "disk head"};
    const char* kReads[] = {"data block", "block index",         "key frame index", "file head",
                            "log slot",   "section table entry", "disk head"};
    std::string doc =
        "# Device faults: what the store does\n\n"
        "Generated by `FaultMatrixTest.ObservedFaultsMatchTheCommittedTable` (tests/faultmatrix) from what it\n"
        "observed; the test fails when this file differs. To write it again after a change:\n"
        "`KELVAR_WRITE_FAULTS_DOC=1 build/tests/faultmatrix/faultmatrix_tests`.\n\n"
        "## Writes\n\n"
        "Two channels record (channel 1 at 4 Mbit/s, channel 2 at 256 kbit/s, 25 frames a second)\n"
        "on a fresh disk; after " + std::to_string(kBefore) + " frames per channel every write of one kind fails with\n"
        "the error for the next " + std::to_string(kAfter) + " frames; the store stops; the disk is added again\n"
        "without the fault (the repair) and read back independently, then checked with the\n"
        "tool's deep check. \"Kept\" counts each channel's frames that the disk holds, byte for\n"
        "byte and in order: first those it held (synced) when the fault began, then those fed\n"
        "later. Where the channels differ, \"1:\" and \"2:\" tell them apart. \"Listed\" is what the\n"
        "record log lists afterwards (seconds from the first frame; the fault began at 2 s).\n"
        "\"At the stop\" is the status after the stop, where the stop's own writes (the last\n"
        "blocks, heads and log items) met the fault.\n\n"
        "| Write of | Error | Status the host sees | Kept | Disk afterwards |\n"
        "|---|---|---|---|---|\n";
    for (const char* k : kWrites) {
        for (const Errno& e : kErrnos) {
            SCOPED_TRACE(std::string("write of ") + k + ", " + e.name);
            doc += WriteRow(k, e);
        }
    }
    doc +=
        "\n## Reads\n\n"
        "Two channels record " + std::to_string(kBefore + kAfter) + " frames each through the exports (schedule recording,\n"
        "ended by a stop). A copy of that disk is added through the exports and both channels\n"
        "are played back while every read of one kind fails with the error; then the fault\n"
        "clears and the disk is added and played back again, and checked. (KELVAR_AddHDD answers 0\n"
        "for a disk its disk manager cannot take: the disk counts as added.)\n\n"
        "| Read of | Error | While the reads fail | After the fault clears |\n"
        "|---|---|---|---|\n";
    for (const char* k : kReads) {
        for (const Errno& e : kErrnos) {
            SCOPED_TRACE(std::string("read of ") + k + ", " + e.name);
            doc += ReadRow(k, e);
        }
    }
    if (!RecordedTemplate().dir.empty()) (void)!std::system(("rm -rf " + RecordedTemplate().dir).c_str());
    if (std::getenv("KELVAR_WRITE_FAULTS_DOC")) {
        std::ofstream(KELVAR_FAULTS_DOC, std::ios::binary) << doc;
        std::printf("wrote %s\n", KELVAR_FAULTS_DOC);
    }
    EXPECT_EQ(Slurp(KELVAR_FAULTS_DOC), doc)
        << "docs/FAULTS.md is not what the store does now; if the change is meant, write it again with "
           "KELVAR_WRITE_FAULTS_DOC=1";
}

}  // namespace

namespace {

// A log write that fails as a fault of the device while the channels record stops the
// disk like a data write's fault: status and callback, the open file closed with its
// frames, nothing more written there.
TEST_F(FaultMatrixTest, LogDeviceFaultWhileRecordingStopsTheDiskAndKeepsItsFrames) {
    TestDisk disk;
    ASSERT_TRUE(disk.Ok());
    plat::test::SetFakeNow(kT0);
    plat::test::SetFakeTick(1000);
    std::map<uint16_t, Frames> fed;
    size_t durable = 0;
    uint32_t told = 0;
    {
        Store s;
        ASSERT_TRUE(s.Attach());
        Feed(s, 0, kBefore, fed, [] { return false; });
        durable = SamePrefix(fed[1], FramesOnDisk(disk, 1));
        s.notify.TakeChanges();
        ASSERT_NE(Inject(plat::test::Op::Write, disk.Path(), "log slot", 28), 0);
        s.log.StartRecordLog(3, 1, plat::Now());  // a main log item to write now
        Feed(s, kBefore, kBefore + kAfter, fed, [] { return false; });
        for (const auto& ch : s.notify.TakeChanges()) told |= ch.dwStatusType;
        EXPECT_EQ(StatusNames(s.notify.GetDiskStatus()), "disk full");
        s.Stop(kT0 + (kBefore + kAfter) / kFps);
    }
    plat::test::ClearFaults();
    EXPECT_EQ(StatusNames(told), "disk full");
    const size_t kept = SamePrefix(fed[1], FramesOnDisk(disk, 1));
    EXPECT_GE(kept, durable);
    EXPECT_LT(kept, fed[1].size()) << "the disk took no more frames after the fault";
    {
        // Its items could not be closed on the disk: adding it again cuts them.
        CHDDManager hdd{CRecordSectionType::Types()};
        ASSERT_EQ(hdd.AddHDD(kHDD), 1);
        hdd.Quit();
    }
    EXPECT_EQ(Check(disk.Path()), "clean");
}

}  // namespace
