// Platform layer: error classification, injected faults, read pacing, direct I/O, events, clocks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "Platform/Platform.h"

namespace {

// Owns a directory made by mkdtemp and removes it, contents included, on destruction. A copy's
// destructor would remove the same directory, so hand it around by reference.
class TempDir {
public:
    explicit TempDir(const char* base = "/tmp") {
        std::string tmpl = std::string(base) + "/plat_test_XXXXXX";
        // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable, NUL-terminated
        // copy of the template.
        std::vector<char> buf(tmpl.begin(), tmpl.end());
        buf.push_back('\0');
        char* p = ::mkdtemp(buf.data());
        // A null result leaves m_path empty, which ok() reports and the destructor takes as
        // nothing to remove.
        if (p) m_path = p;
    }
    ~TempDir() {
        if (!m_path.empty()) {
            // The quotes keep the path one shell word; the bases used here, /tmp and /dev/shm,
            // contain no quote themselves.
            std::string cmd = "rm -rf '" + m_path + "'";
            (void)!::system(cmd.c_str());
        }
    }
    bool ok() const { return !m_path.empty(); }
    // Only joins the names and creates nothing. An empty name gives the directory itself with a
    // trailing slash, which the open mode test uses.
    std::string File(const char* name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Gives each test its own directory with a 1 MiB disk.img in it. Faults are set through free
// functions rather than through a file handle, so they are cleared before and after each test to
// keep one test's faults out of the next.
class PlatformFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        path = dir.File("disk.img");
        // 1 << 20 is 1048576 bytes; the short read test depends on this exact size.
        ASSERT_TRUE(plat::CreateSparseFile(path, 1 << 20));
        plat::test::ClearFaults();
    }
    void TearDown() override { plat::test::ClearFaults(); }
    TempDir dir;
    std::string path;
};

// One row of the table: the errno to inject and the class it must be reported as.
struct ClassCase {
    int err;
    plat::ErrClass cls;
};

TEST_F(PlatformFile, InjectedFaultsAreClassifiedByErrno) {
    const ClassCase cases[] = {
        {EIO, plat::ErrClass::BadSector},     {ENOSPC, plat::ErrClass::DiskFull},
        {EFBIG, plat::ErrClass::DiskFull},    {ENODEV, plat::ErrClass::DeviceGone},
        {ENXIO, plat::ErrClass::DeviceGone},  {ENOMEDIUM, plat::ErrClass::DeviceGone},
        {ENOENT, plat::ErrClass::DeviceGone}, {EACCES, plat::ErrClass::Other},
        {EINVAL, plat::ErrClass::Other},     {EROFS, plat::ErrClass::ReadOnly},
        {EPERM, plat::ErrClass::ReadOnly},
    };
    auto f = plat::File::Open(path, plat::kModeRead | plat::kModeWrite | plat::kModeOpenExisting);
    ASSERT_TRUE(f);
    plat::PageBuffer buf(4096);
    // Eleven errnos, each tried on a read and on a write, make 22 rounds on one handle; a failed
    // round must not spoil the handle for the next.
    for (const auto& c : cases) {
        for (plat::test::Op op : {plat::test::Op::Read, plat::test::Op::Write}) {
            // Path, range and count keep their defaults, which have to match the call below.
            plat::test::Fault fault;
            fault.op = op;
            fault.sysErrno = c.err;
            plat::test::InjectFault(fault);
            bool ok = op == plat::test::Op::Read ? f->ReadAt(0, buf.Data(), 4096) : f->WriteAt(0, buf.Data(), 4096);
            EXPECT_FALSE(ok) << c.err;
            // The error is checked in two places, the layer's last error and the one kept by the
            // file, and both must agree on the class.
            EXPECT_EQ(plat::GetLastError().cls, c.cls) << "errno " << c.err;
            EXPECT_EQ(plat::GetLastError().sysErrno, c.err);
            EXPECT_EQ(f->LastFileError().cls, c.cls);
        }
    }
}

TEST_F(PlatformFile, FaultMatchesPathOffsetRangeAndCount) {
    auto f = plat::File::Open(path, plat::kModeRead | plat::kModeWrite | plat::kModeOpenExisting);
    ASSERT_TRUE(f);
    plat::PageBuffer buf(4096);
    plat::test::Fault fault;
    fault.op = plat::test::Op::Write;
    fault.pathPart = "disk.img";
    // The range covers byte 8192. A 4096-byte write at 4096 ends with byte 8191 and misses it,
    // while an 8192-byte write at 4096 runs to byte 12287 and hits it.
    fault.offsetLo = 8192;
    fault.offsetHi = 8193;
    // Only matching calls use up the count: the two calls that pass first leave both failures for
    // the two writes after them.
    fault.count = 2;
    plat::test::InjectFault(fault);

    EXPECT_TRUE(f->WriteAt(4096, buf.Data(), 4096));   // ends exactly at the range: no overlap
    EXPECT_TRUE(f->ReadAt(8192, buf.Data(), 4096));    // other operation
    EXPECT_FALSE(f->WriteAt(8192, buf.Data(), 4096));  // 1st
    EXPECT_FALSE(f->WriteAt(4096, buf.Data(), 8192));  // 2nd: overlaps by its tail
    EXPECT_TRUE(f->WriteAt(8192, buf.Data(), 4096));   // count exhausted

    // This fault has no limit, yet it must stay silent because the path differs. It remains
    // injected below without affecting the later writes.
    fault.pathPart = "other-file";
    fault.count = -1;
    plat::test::InjectFault(fault);
    EXPECT_TRUE(f->WriteAt(8192, buf.Data(), 4096));

    // An empty path part matches whatever file is written.
    fault.pathPart.clear();
    // With count -1 the fault does not run out, so its id is needed to take it away again.
    int id = plat::test::InjectFault(fault);
    EXPECT_FALSE(f->WriteAt(8192, buf.Data(), 4096));
    EXPECT_FALSE(f->WriteAt(8192, buf.Data(), 4096));  // unlimited
    plat::test::RemoveFault(id);
    EXPECT_TRUE(f->WriteAt(8192, buf.Data(), 4096));

    // The count is left at its default, which is one: the first open fails and the second goes
    // through.
    plat::test::Fault openFault;
    openFault.op = plat::test::Op::Open;
    openFault.sysErrno = ENODEV;
    plat::test::InjectFault(openFault);
    EXPECT_FALSE(plat::File::Open(path, plat::kModeRead));
    EXPECT_EQ(plat::GetLastError().cls, plat::ErrClass::DeviceGone);
    EXPECT_TRUE(plat::File::Open(path, plat::kModeRead));
}

// The power-cut layer: synced writes stay; of the writes since the last sync, in write
// order, a prefix of whole sectors stays (none, or a seeded random number of them) and
// the rest read as before; then the device takes no writes, syncs or opens for writing
// until it is disarmed. A cut can come by itself at the n-th write.
TEST_F(PlatformFile, PowerCutKeepsSyncedWritesAndAPrefixOfTheRest) {
    // Reads through its own handle, opened read-only so that it still works after the cut, and
    // buffered because a vector's memory need not be page aligned.
    auto readAll = [&](uint64_t off, size_t len) {
        std::vector<uint8_t> v(len);
        auto r = plat::File::Open(path, plat::kModeRead | plat::kModeOpenExisting);
        EXPECT_TRUE(r && r->ReadAt(off, v.data(), len));
        return v;
    };
    // Without keepPrefix no unsynced sector may survive; with it, the seed picks how many do, and
    // the check below adapts to the number reported.
    struct Case {
        bool keepPrefix;
        uint32_t seed;
    } cases[] = {{false, 1}, {true, 7}, {true, 11}, {true, 12345}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        auto f = plat::File::Open(path, plat::kModeRead | plat::kModeWrite | plat::kModeOpenExisting | plat::kModeUnbuffered);
        ASSERT_TRUE(f);
        plat::PageBuffer zero(16384), a(4096), b(8192);
        // Sets a synced baseline of zeros before arming, which also wipes what the previous round
        // left. The report counts one sync, so this one, made before arming, is not included.
        ASSERT_TRUE(f->WriteAt(0, zero.Data(), 16384) && f->Flush());
        std::memset(a.Data(), 0xAA, 4096);
        std::memset(b.Data(), 0xBB, 8192);
        // The second field is the number of the write at which the cut comes by itself; 0 leaves
        // it to the PowerCut() call below.
        plat::test::ArmPowerCut({"disk.img", 0, c.keepPrefix, c.seed});
        ASSERT_TRUE(f->WriteAt(0, a.Data(), 4096));
        ASSERT_TRUE(f->Flush());  // acknowledged
        ASSERT_TRUE(f->WriteAt(4096, b.Data(), 8192));
        // Written after the 8 KiB at 4096, so its sectors come last in write order although their
        // offset is lower.
        ASSERT_TRUE(f->WriteAt(0, b.Data(), 4096));  // over the synced sectors
        const plat::test::PowerCutReport rep = plat::test::PowerCut();
        EXPECT_TRUE(rep.cut);
        EXPECT_EQ(rep.syncsBeforeCut, 1u);
        // 8192 / 512 = 16 sectors from the first unsynced write and 4096 / 512 = 8 from the
        // second.
        EXPECT_EQ(rep.unsyncedSectors, 24u);
        if (!c.keepPrefix) {
            EXPECT_EQ(rep.keptSectors, 0u);
        }
        // The expected image: sector by sector, in write order.
        std::vector<uint8_t> want(16384, 0);
        std::memset(want.data(), 0xAA, 4096);
        for (uint64_t k = 0; k < rep.keptSectors; ++k) {
            // Turns a position in write order into a file offset: k = 0 to 15 gives 4096 to 11776,
            // and k = 16 to 23 gives 0 to 3584. With 18 sectors kept, the first write is there in
            // full and the first 1024 bytes of the second are too.
            const uint64_t off = k < 16 ? 4096 + k * 512 : (k - 16) * 512;
            std::memset(want.data() + off, 0xBB, 512);
        }
        EXPECT_EQ(readAll(0, 16384), want) << rep.keptSectors << " sectors kept";

        EXPECT_FALSE(f->WriteAt(0, a.Data(), 4096));
        EXPECT_EQ(plat::GetLastError().cls, plat::ErrClass::DeviceGone);
        EXPECT_FALSE(f->Flush());
        EXPECT_FALSE(plat::File::Open(path, plat::kModeRead | plat::kModeWrite | plat::kModeOpenExisting));
        EXPECT_TRUE(plat::File::Open(path, plat::kModeRead | plat::kModeOpenExisting));
        // The handle opened before the cut must work again once disarmed; the next round also
        // needs a device that takes writes.
        plat::test::DisarmPowerCut();
        EXPECT_TRUE(f->WriteAt(0, a.Data(), 4096));
        EXPECT_TRUE(f->Flush());
    }

    // By itself at the third write: the third does not land, the two before are undone.
    auto f = plat::File::Open(path, plat::kModeRead | plat::kModeWrite | plat::kModeOpenExisting);
    ASSERT_TRUE(f);
    plat::PageBuffer zero(4096), one(4096);
    std::memset(one.Data(), 1, 4096);
    ASSERT_TRUE(f->WriteAt(0, zero.Data(), 4096) && f->Flush());
    // The cut is set for the third write, with keepPrefix off, so nothing unsynced may stay.
    plat::test::ArmPowerCut({"disk.img", 3, false, 1});
    EXPECT_TRUE(f->WriteAt(0, one.Data(), 512));
    EXPECT_TRUE(f->WriteAt(512, one.Data(), 512));
    // PowerCutState() looks at the state without causing a cut, unlike PowerCut().
    EXPECT_FALSE(plat::test::PowerCutState().cut);
    EXPECT_FALSE(f->WriteAt(1024, one.Data(), 512));
    EXPECT_TRUE(plat::test::PowerCutState().cut);
    // The refused third write is not counted.
    EXPECT_EQ(plat::test::PowerCutState().writesBeforeCut, 2u);
    EXPECT_EQ(readAll(0, 4096), std::vector<uint8_t>(4096, 0));
    plat::test::DisarmPowerCut();
}

TEST_F(PlatformFile, UnbufferedRoundTripAndShortReadAtEnd) {
    auto f = plat::File::Open(path, plat::kModeRead | plat::kModeWrite | plat::kModeOpenExisting | plat::kModeUnbuffered);
    ASSERT_TRUE(f);
    plat::PageBuffer out(8192), in(8192);
    // Direct I/O needs an aligned buffer as well as aligned offsets and lengths, hence the
    // multiples of 4096 below.
    ASSERT_EQ(reinterpret_cast<uintptr_t>(out.Data()) % plat::PageSize(), 0u);
    // The step 7 is odd, so every run of 256 bytes holds all byte values once, and data shifted by
    // less than 256 bytes would not compare equal.
    for (size_t i = 0; i < out.Size(); ++i) out.Data()[i] = static_cast<uint8_t>(i * 7 + 3);
    // Reset right before the transfers, so that the counters hold exactly one write and one read.
    plat::test::ResetIoStats();
    ASSERT_TRUE(f->WriteAt(4096, out.Data(), 8192));
    ASSERT_TRUE(f->Flush());
    ASSERT_TRUE(f->ReadAt(4096, in.Data(), 8192));
    EXPECT_EQ(0, std::memcmp(in.Data(), out.Data(), 8192));
    auto st = plat::test::GetIoStats();
    EXPECT_EQ(st.bytesWritten, 8192u);
    EXPECT_EQ(st.bytesRead, 8192u);

    uint64_t size = 0;
    ASSERT_TRUE(f->GetSize(&size));
    EXPECT_EQ(size, 1u << 20);
    // The last 4 KiB exist, the next 4 do not: a short read fails.
    EXPECT_FALSE(f->ReadAt((1 << 20) - 4096, in.Data(), 8192));
    EXPECT_EQ(plat::GetLastError().cls, plat::ErrClass::Other);
    // The system reports a short read as a byte count and sets no errno, so the layer has to
    // supply a nonzero one itself.
    EXPECT_NE(plat::GetLastError().sysErrno, 0);
}

// The emulated device of SetReadRate is shared: reads from two threads queue behind each
// other, so 2 x 256 KiB at 4 MB/s take at least 131 ms however they overlap.
TEST_F(PlatformFile, ReadRatePacesReadsAcrossThreads) {
    auto f = plat::File::Open(path, plat::kModeRead | plat::kModeOpenExisting);
    ASSERT_TRUE(f);
    plat::test::SetReadRate(4000000);
    const auto t0 = std::chrono::steady_clock::now();
    auto read = [&] {
        // Each thread reads into its own buffer; what they share is the file handle and the
        // pacing.
        plat::PageBuffer buf(256 * 1024);
        EXPECT_TRUE(f->ReadAt(0, buf.Data(), buf.Size()));
    };
    std::thread other(read);
    read();
    other.join();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // Zero turns pacing off; the rate belongs to no handle and would otherwise slow later reads.
    plat::test::SetReadRate(0);
    // 4000000 bytes a second are 4000 a millisecond, so 524288 bytes take 131.07 ms; one
    // millisecond is allowed for rounding.
    EXPECT_GE(ms, 2 * 262144 / 4000.0 - 1);
}

TEST(PlatformFiles, UnbufferedOpenWorksOnTmpfs) {
    TempDir shm("/dev/shm");
    if (!shm.ok()) GTEST_SKIP() << "no /dev/shm";
    std::string p = shm.File("x.img");
    ASSERT_TRUE(plat::CreateSparseFile(p, 65536));
    auto f = plat::File::Open(p, plat::kModeRead | plat::kModeWrite | plat::kModeOpenExisting | plat::kModeUnbuffered);
    ASSERT_TRUE(f);  // direct where the kernel allows it on tmpfs, buffered otherwise: both must work
    plat::PageBuffer b(4096);
    b.Data()[0] = 0x5A;
    EXPECT_TRUE(f->WriteAt(0, b.Data(), 4096));
    EXPECT_TRUE(f->Flush());
    // Cleared so that 0x5A can come back only through the read.
    b.Data()[0] = 0;
    EXPECT_TRUE(f->ReadAt(0, b.Data(), 4096));
    EXPECT_EQ(b.Data()[0], 0x5A);
}

TEST_F(PlatformFile, OpenModesIdentityAndExclusiveLock) {
    const uint32_t rw = plat::kModeRead | plat::kModeWrite;
    std::string fresh = dir.File("fresh.img");
    EXPECT_FALSE(plat::File::Open(fresh, rw | plat::kModeOpenExisting));
    // A missing file gives ENOENT, which is classed as a gone device.
    EXPECT_EQ(plat::GetLastError().cls, plat::ErrClass::DeviceGone);
    EXPECT_FALSE(plat::File::Open(fresh, plat::kModeRead | plat::kModeOpenAlways));  // read-only never creates
    EXPECT_TRUE(plat::File::Open(fresh, rw | plat::kModeCreateNew));
    EXPECT_FALSE(plat::File::Open(fresh, rw | plat::kModeCreateNew));
    // Truncate beats the lower creation bits.
    ASSERT_TRUE(plat::CreateSparseFile(fresh, 4096));
    {
        // Open-always alone would keep the 4096 bytes; the truncate bit has to win. The scope
        // closes the handle before the next open.
        auto f = plat::File::Open(fresh, rw | plat::kModeOpenAlways | plat::kModeTruncateExisting);
        ASSERT_TRUE(f);
        // Starts at 1 so that a GetSize that stores nothing would be noticed.
        uint64_t size = 1;
        ASSERT_TRUE(f->GetSize(&size));
        EXPECT_EQ(size, 0u);
    }
    EXPECT_FALSE(plat::File::Open(dir.File(""), plat::kModeRead));  // a directory

    plat::FileIdentity a, b;
    ASSERT_TRUE(plat::IdentifyPath(path, &a));
    // The same file under another spelling: identity must not depend on the text of the path.
    ASSERT_TRUE(plat::IdentifyPath(dir.File("./disk.img"), &b));
    EXPECT_EQ(a, b);
    ASSERT_TRUE(plat::IdentifyPath(fresh, &b));
    EXPECT_NE(a, b);
    EXPECT_FALSE(plat::IdentifyPath(dir.File("missing"), &b));

    auto first = plat::File::Open(path, rw | plat::kModeOpenExisting | plat::kModeExclusive);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Identity(), a);
    EXPECT_FALSE(plat::File::Open(path, rw | plat::kModeOpenExisting | plat::kModeExclusive));
    EXPECT_TRUE(plat::File::Open(path, rw | plat::kModeOpenExisting));  // shared opens are not blocked
    // Closing the handle gives up the lock, so the next exclusive open succeeds.
    first.reset();
    EXPECT_TRUE(plat::File::Open(path, rw | plat::kModeOpenExisting | plat::kModeExclusive));
}

TEST(PlatformMemory, PageBufferIsAlignedZeroedAndMovable) {
    plat::PageBuffer b;
    EXPECT_FALSE(b);
    // 10000 is not a multiple of the usual page size; Size() must give the requested length, not a
    // rounded one.
    ASSERT_TRUE(b.Allocate(10000));
    EXPECT_EQ(b.Size(), 10000u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b.Data()) % plat::PageSize(), 0u);
    for (size_t i = 0; i < b.Size(); ++i) ASSERT_EQ(b.Data()[i], 0) << i;
    plat::PageBuffer c(std::move(b));
    // The moved-from buffer must be empty, or both objects would own the same memory.
    EXPECT_FALSE(b);
    EXPECT_EQ(c.Size(), 10000u);
}

TEST(PlatformSync, AutoResetEventKeepsAnEarlySetAndWakesOneWait) {
    plat::Event ev;
    EXPECT_FALSE(ev.Wait(0));
    ev.Set();
    EXPECT_TRUE(ev.Wait(0));   // set before wait is not lost
    EXPECT_FALSE(ev.Wait(0));  // consumed
    // A reset after the set discards the signal, so the wait runs into its 10 ms timeout.
    ev.Set();
    ev.Reset();
    EXPECT_FALSE(ev.Wait(10));

    std::atomic<bool> woke{false};
    std::thread t([&] {
        woke = ev.Wait(plat::Event::kInfinite);
    });
    // Gives the thread time to be waiting already. If it is late, the event keeps the set and the
    // test still passes.
    plat::SleepMs(20);
    ev.Set();
    t.join();
    EXPECT_TRUE(woke);
}

TEST(PlatformClock, FakeClockDrivesNowAndTicks) {
    plat::test::SetFakeNow(1700000000u);
    EXPECT_TRUE(plat::test::IsFakeClock());
    EXPECT_EQ(plat::Now(), 1700000000u);
    uint32_t tick = plat::TickCount();
    // Moves both clocks: 5 seconds on Now() are 5000 ticks.
    plat::test::AdvanceFake(5);
    EXPECT_EQ(plat::Now(), 1700000005u);
    EXPECT_EQ(plat::TickCount(), tick + 5000);
    // Moves the ticks alone, so Now() stays where it was.
    plat::test::AdvanceFakeTick(250);
    EXPECT_EQ(plat::TickCount(), tick + 5250);
    EXPECT_EQ(plat::Now(), 1700000005u);
    // The real clock is restored inside the test, as a fake one would carry over to later tests.
    plat::test::UseRealClock();
    EXPECT_FALSE(plat::test::IsFakeClock());
    EXPECT_GT(plat::Now(), 1700000005u);

    // A leap day, converted to a timestamp and back. Both directions use local time, so the result
    // does not hang on the machine's time zone.
    plat::LocalTime lt{2024, 2, 29, 13, 14, 15, 0};
    uint32_t t = plat::FromLocal(lt);
    EXPECT_EQ(plat::FormatTime(t), "2024-02-29 13:14:15");
    EXPECT_EQ(plat::ToLocal(t).weekday, 4);  // a Thursday
}

TEST(PlatformMisc, GuidsAreVersion4AndDistinct) {
    uint8_t a[16], b[16];
    plat::NewGuid(a);
    plat::NewGuid(b);
    EXPECT_NE(0, std::memcmp(a, b, 16));
    // The high half of byte 6 holds the version, and the top two bits of byte 8 must be 10, so
    // that byte lies between 0x80 and 0xBF.
    EXPECT_EQ(a[6] >> 4, 4);
    EXPECT_EQ(a[8] & 0xC0, 0x80);
}

TEST(PlatformMisc, ThreadNameIsCutTo15Characters) {
    std::string got;
    // Runs on a thread of its own so that the test runner's thread keeps its name.
    std::thread t([&] {
        // Linux allows 16 bytes for a thread name including the NUL, and pthread_setname_np
        // refuses longer ones instead of cutting them. These 22 characters must therefore be cut
        // before the call.
        plat::SetCurrentThreadName("Read Write Ctrl Thread");
        char buf[32] = {};
        pthread_getname_np(pthread_self(), buf, sizeof(buf));
        got = buf;
    });
    t.join();
    EXPECT_EQ(got, "Read Write Ctrl");
}

}  // namespace
