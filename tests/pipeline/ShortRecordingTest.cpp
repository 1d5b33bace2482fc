// Short recordings through the exports: a recording of about a second, ended by a
// schedule, an event, a stream break, a channel removal or a stop of the store, must
// be found by playback afterwards, every accepted frame of it; the store can be
// stopped and started again and records on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "Format/RecordFileFormat.h"
#include "FrameSource.h"
#include "Grindel.h"
#include "HDDManager/HDDInitial.h"
#include "Kelvar.h"
#include "PipelineTestUtil.h"

namespace {

using Frames = std::vector<std::vector<uint8_t>>;

using pipetest::Calls;

// Every ASSERT print, as "function line".
struct Asserts {
    std::mutex mutex;
    std::vector<std::string> seen;
    static void Sink(void* user, int32_t, const char*, const char* file, int32_t line, const char* fn,
                     const char* msg) {
        if (std::getenv("KELVAR_TEST_PRINTS")) std::fprintf(stderr, "%s %s: %s\n", file, fn, msg);
        if (std::strcmp(msg, "ASSERT") != 0) return;
        auto* self = static_cast<Asserts*>(user);
        std::lock_guard<std::mutex> g(self->mutex);
        self->seen.push_back(std::string(fn) + " " + file + ":" + std::to_string(line));
    }
    std::vector<std::string> Take() {
        std::lock_guard<std::mutex> g(mutex);
        std::vector<std::string> v;
        v.swap(seen);
        return v;
    }
};

uint32_t TimeOf(const std::vector<uint8_t>& f) {
    uint32_t t;
    std::memcpy(&t, f.data() + 4, 4);
    return t;
}

class ShortRecordingTest : public ::testing::Test {
protected:
    static constexpr uint16_t kHDD = 3;
    const uint32_t T0 = pipetest::Monday(12, 0, 0);

    void SetUp() override {
        pipetest::UseUtc();
        plat::test::SetFakeNow(T0);
        Calls::Get().Clear();
        m_fedUs = 0;
        m_week.clear();
        GRINDEL_SetPrintSink(&Asserts::Sink, &m_asserts);
        m_dir = (std::filesystem::temp_directory_path() / ("pipeline_short_" + std::to_string(std::random_device{}())))
                    .string();
        std::error_code ec;
        ASSERT_TRUE(std::filesystem::create_directory(m_dir, ec));
        m_path = m_dir + "/disk.img";
        m_capacity = 0x8000000ULL + 352325632ULL + (5ULL << 30) + 4096;
        ASSERT_TRUE(plat::CreateSparseFile(m_path, m_capacity));
        uint32_t progress = 0;
        ASSERT_EQ(KELVAR_FormatHDD(kHDD, m_path.c_str(), 512, m_capacity, &progress, 0, 1), 0);
        ASSERT_EQ(KELVAR_Initial(), 0);
        ASSERT_EQ(KELVAR_SetChlStreamOptCallBackFunc(&Calls::OnOpt), 0);
        ASSERT_EQ(KELVAR_Start(), 0);
        ASSERT_EQ(KELVAR_AddHDD(kHDD, m_path.c_str(), 512, m_capacity), 0);
        kts::FrameSource::Options o;
        o.startSec = T0;
        o.loop = true;
        std::string err;
        ASSERT_TRUE(m_src.Open(kts::SamplePath("main_h264.h264"), o, &err)) << err;
    }

    void TearDown() override {
        KELVAR_Stop();
        KELVAR_Quit();
        GRINDEL_SetPrintSink(nullptr, nullptr);
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
        plat::test::UseRealClock();
    }

    // A channel recording all day by schedule (type 0x1) or on an event (0x2).
    void AddChl(uint16_t chl, uint32_t recordType, uint16_t preRecord = 0) {
        for (uint8_t d = 0; d < 7; ++d) m_week.push_back({0, 86399, d, {}});
        m_sched = {recordType, m_week.data(), 7};
        _chl_record_info_ info{&m_sched, 1, 0, preRecord, 0};
        ASSERT_EQ(KELVAR_AddChl(chl, &info), 0);
    }

    bool WaitOpen(uint16_t chl, bool open = true) {
        return pipetest::WaitFor([&] { return Calls::Get().IsOpen(chl, 0) == open; }, 5000);
    }

    // Feeds the main stream's frames up to `seconds` after the last fed one, advancing
    // the clock with them; returns the accepted frames.
    Frames Feed(uint16_t chl, double seconds) {
        Frames accepted;
        const uint64_t endUs = m_fedUs + uint64_t(seconds * 1e6);
        std::vector<uint8_t> f;
        while (m_fedUs < endUs) {
            if (!m_src.Next(&f)) break;
            uint32_t usec;
            std::memcpy(&usec, f.data() + 8, 4);
            m_fedUs = uint64_t(TimeOf(f) - T0) * 1000000 + usec;
            plat::test::SetFakeNow(TimeOf(f));
            if (KELVAR_InputStream(chl, 0, f.data(), int32_t(f.size())) == 0) accepted.push_back(f);
            plat::SleepMs(2);
        }
        return accepted;
    }

    // Every frame that playback of the channel's main stream hands back.
    Frames Play(uint16_t chl) {
        Frames got;
        const uint32_t task = KELVAR_CreatePlayback(chl, 1, 0xFFFFFFFF, T0 - 60, T0 + 3600);
        if (task == 0) return got;
        void* p = nullptr;
        for (int polls = 0; polls < 20000; ++polls) {
            const int32_t r = KELVAR_GetTaskNextData(task, &p);
            if (r < 0) break;
            if (r == 0) {
                plat::SleepMs(2);
                continue;
            }
            got.emplace_back(static_cast<uint8_t*>(p), static_cast<uint8_t*>(p) + r);
        }
        KELVAR_DestoryTask(task);
        return got;
    }

    // Polls the record log search until it lists the channel's main stream.
    bool Listed(uint16_t chl) {
        const uint32_t search = KELVAR_CreateRecLogSearch(&chl, 1, 1, 0xFFFFFFFF, T0 - 60, T0 + 3600, 0, -1);
        if (search == 0) return false;
        void* p = nullptr;
        const bool found = KELVAR_GetTaskNextData(search, &p) >= 20;
        KELVAR_DestoryTask(search);
        return found;
    }

    void ExpectPlayedBack(uint16_t chl, const Frames& want) {
        const Frames got = Play(chl);
        auto span = [](const Frames& f) {
            if (f.empty()) return std::string("none");
            uint32_t u0, u1;
            std::memcpy(&u0, f.front().data() + 8, 4);
            std::memcpy(&u1, f.back().data() + 8, 4);
            return std::to_string(TimeOf(f.front())) + "." + std::to_string(u0) + " .. " +
                   std::to_string(TimeOf(f.back())) + "." + std::to_string(u1);
        };
        ASSERT_EQ(got.size(), want.size()) << "played " << span(got) << ", recorded " << span(want);
        for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << "frame " << i;
    }

    // The channel's bytes in the data blocks of the record file in section 0, read
    // straight from the image (the file's head and indexes may not be flushed yet).
    std::vector<uint8_t> DataOnDisk(uint16_t chl) {
        std::vector<uint8_t> out;
        CHDDInitial init;
        if (!init.Open(m_path.c_str(), 0x8000000ULL, 512)) return out;
        const kelvar::DiskHead disk = init.GetHead();
        init.Close();
        std::ifstream f(m_path, std::ios::binary);
        const uint64_t base = kelvar::SectionBase(disk, 0);
        kelvar::_record_file_head_ head{};
        f.seekg(std::streamoff(base));
        f.read(reinterpret_cast<char*>(&head), sizeof(head));
        if (std::memcmp(head.abyMagic, "RFFG", 4) != 0) return out;  // no file started yet
        std::vector<uint8_t> block(kelvar::kRecordBlockLen);
        for (uint64_t b = head.byDataStartBlock;; ++b) {
            f.seekg(std::streamoff(base + b * kelvar::kRecordBlockLen));
            if (!f.read(reinterpret_cast<char*>(block.data()), std::streamsize(block.size()))) break;
            kelvar::_block_trailer_ tr;
            std::memcpy(&tr, block.data() + kelvar::kBlockDataCapacity, sizeof(tr));
            if (std::memcmp(tr.abyFileGuid, head.abyFileGuid, 16) != 0 || tr.dwValidDataLen > kelvar::kBlockDataCapacity)
                break;
            if (tr.dwChlNo == chl) out.insert(out.end(), block.begin(), block.begin() + tr.dwValidDataLen);
        }
        return out;
    }

    // Makes the trailer of the channel's last data block in section 0 count n bytes less.
    void TrimLastBlock(uint16_t chl, uint32_t n) {
        CHDDInitial init;
        ASSERT_TRUE(init.Open(m_path.c_str(), 0x8000000ULL, 512));
        const kelvar::DiskHead disk = init.GetHead();
        init.Close();
        std::fstream f(m_path, std::ios::binary | std::ios::in | std::ios::out);
        const uint64_t base = kelvar::SectionBase(disk, 0);
        kelvar::_record_file_head_ head{};
        f.seekg(std::streamoff(base));
        f.read(reinterpret_cast<char*>(&head), sizeof(head));
        uint64_t lastPos = 0;
        kelvar::_block_trailer_ last{};
        for (uint32_t b = 0; b < head.usUsedDataBlockNum; ++b) {
            const uint64_t pos = base + (uint64_t(head.byDataStartBlock) + b) * kelvar::kRecordBlockLen +
                                 kelvar::kBlockDataCapacity;
            kelvar::_block_trailer_ tr;
            f.seekg(std::streamoff(pos));
            f.read(reinterpret_cast<char*>(&tr), sizeof(tr));
            if (tr.dwChlNo == chl && std::memcmp(tr.abyFileGuid, head.abyFileGuid, 16) == 0) {
                lastPos = pos;
                last = tr;
            }
        }
        ASSERT_GT(last.dwValidDataLen, n);
        last.dwValidDataLen -= n;
        f.seekp(std::streamoff(lastPos));
        f.write(reinterpret_cast<const char*>(&last), sizeof(last));
    }

    Asserts m_asserts;
    std::string m_dir, m_path;
    uint64_t m_capacity = 0;
    kts::FrameSource m_src;
    uint64_t m_fedUs = 0;
    std::vector<_schedule_period_> m_week;
    _record_schedule_ m_sched{};
};

// One second recorded, ended in each of the ways a recording ends, then the store
// stops and starts again for playback.
TEST_F(ShortRecordingTest, OneSecondEndedEveryWayIsPlayedBack) {
    enum class End { Stop, StopAtOnce, EventEnds, StreamBreak, ChannelRemoved };
    const struct {
        const char* what;
        uint32_t recordType;
        End end;
    } cases[] = {
        {"schedule, then the store stops", 0x1, End::Stop},
        {"schedule, stopped while frames still wait in the intake", 0x1, End::StopAtOnce},
        {"event that ends", 0x2, End::EventEnds},
        {"stream break (KELVAR_CloseStream)", 0x1, End::StreamBreak},
        {"channel removed", 0x1, End::ChannelRemoved},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        const uint16_t chl = 1;
        AddChl(chl, c.recordType);
        if (c.recordType == 0x2) {
            ASSERT_EQ(KELVAR_StartEvent(chl, 0x2), 0);
        }
        ASSERT_TRUE(WaitOpen(chl));
        const Frames rec = Feed(chl, 1.0);
        ASSERT_GE(rec.size(), 2u);
        switch (c.end) {
            case End::Stop:
            case End::StopAtOnce:
                break;
            case End::EventEnds:
                ASSERT_EQ(KELVAR_StopEvent(chl, 0x2), 0);
                ASSERT_TRUE(WaitOpen(chl, false));
                break;
            case End::StreamBreak:
                EXPECT_EQ(KELVAR_CloseStream(chl, 0), 1);
                break;
            case End::ChannelRemoved:
                ASSERT_EQ(KELVAR_RemoveChl(chl), 0);
                ASSERT_TRUE(WaitOpen(chl, false));
                break;
        }
        if (c.end != End::StopAtOnce) plat::SleepMs(100);  // the writer's passes after the end
        KELVAR_Stop();
        ASSERT_EQ(KELVAR_Start(), 0);
        EXPECT_TRUE(Listed(chl));
        ExpectPlayedBack(chl, rec);
        EXPECT_EQ(m_asserts.Take(), std::vector<std::string>{});
    }
}

// A stream break while the store runs: the partly filled block reaches the disk at
// once, so every frame accepted up to the break is stored without a stop.
TEST_F(ShortRecordingTest, StreamBreakWritesThePartlyFilledBlock) {
    const uint16_t chl = 2;
    AddChl(chl, 0x1);
    ASSERT_TRUE(WaitOpen(chl));
    const Frames rec = Feed(chl, 1.0);
    ASSERT_GE(rec.size(), 20u);
    EXPECT_EQ(KELVAR_CloseStream(chl, 0), 1);
    std::vector<uint8_t> want;
    for (const auto& f : rec) want.insert(want.end(), f.begin(), f.end());
    EXPECT_TRUE(pipetest::WaitFor([&] { return DataOnDisk(chl) == want; }, 200))
        << DataOnDisk(chl).size() << " bytes on disk of " << want.size();
    // The writer adds the log items in the same pass, after the block and the file head.
    ASSERT_TRUE(pipetest::WaitFor([&] { return Listed(chl); }, 2000));
    // Recording resumes with the next stream head, and playback then has both parts.
    Frames more;
    for (int i = 0; i < 100 && more.empty(); ++i) more = Feed(chl, 0.04);
    const Frames rest = Feed(chl, 1.0);
    more.insert(more.end(), rest.begin(), rest.end());
    ASSERT_FALSE(more.empty());
    EXPECT_TRUE(kts::IsStreamHead(more.front().data(), more.front().size()));
    KELVAR_Stop();
    ASSERT_EQ(KELVAR_Start(), 0);
    Frames all = rec;
    all.insert(all.end(), more.begin(), more.end());
    ExpectPlayedBack(chl, all);
    EXPECT_EQ(m_asserts.Take(), std::vector<std::string>{});
}

// Stop and start twice while a schedule records: both recordings are played back and
// nothing is reported as a violated assumption.
TEST_F(ShortRecordingTest, StopAndStartRecordAgain) {
    const uint16_t chl = 1;
    AddChl(chl, 0x1);
    Frames all;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(WaitOpen(chl));
        // Frames before the stream head of the new recording are refused.
        Frames rec;
        for (int i = 0; i < 200 && rec.empty(); ++i) rec = Feed(chl, 0.04);
        const Frames rest = Feed(chl, 1.0);
        rec.insert(rec.end(), rest.begin(), rest.end());
        ASSERT_GE(rec.size(), 20u);
        all.insert(all.end(), rec.begin(), rec.end());
        KELVAR_Stop();
        EXPECT_FALSE(Calls::Get().IsOpen(chl, 0)) << "the stop closed the streams";
        ASSERT_EQ(KELVAR_Start(), 0);
    }
    ExpectPlayedBack(chl, all);
    EXPECT_EQ(m_asserts.Take(), std::vector<std::string>{});
}

// A crash after the last partly filled block reached the disk: adding the disk again
// repairs the file, and playback hands out every whole frame recorded, also those after
// the last key frame, byte for byte. A last frame that the disk holds only in part is
// dropped, never handed out.
TEST_F(ShortRecordingTest, CrashKeepsEveryWholeFrameAfterTheLastKeyFrame) {
    for (const bool bTorn : {false, true}) {
        SCOPED_TRACE(bTorn ? "last frame torn" : "every frame whole");
        if (bTorn) {
            TearDown();
            SetUp();
        }
        const uint16_t chl = 1;
        AddChl(chl, 0x1);
        ASSERT_TRUE(WaitOpen(chl));
        Frames rec = Feed(chl, 3.5);
        size_t lastKey = 0;
        for (size_t i = 0; i < rec.size(); ++i) {
            if (rec[i][16] == 1 || kts::IsStreamHead(rec[i].data(), rec[i].size())) lastKey = i;
        }
        ASSERT_GE(rec.size() - lastKey, 10u) << "frames after the last key frame";
        std::vector<uint8_t> want;
        for (const auto& f : rec) want.insert(want.end(), f.begin(), f.end());
        // A second later the partly filled block is on the disk with its head and indexes.
        plat::test::AdvanceFake(2);
        ASSERT_TRUE(pipetest::WaitFor([&] { return DataOnDisk(chl) == want; }, 3000))
            << DataOnDisk(chl).size() << " bytes on disk of " << want.size();
        plat::SleepMs(50);
        // The crash: nothing written from now on reaches the image.
        plat::test::Fault cut;
        cut.op = plat::test::Op::Write;
        cut.pathPart = m_path;
        cut.count = -1;
        cut.sysErrno = 19;  // ENODEV
        plat::test::InjectFault(cut);
        KELVAR_Stop();
        KELVAR_Quit();
        plat::test::ClearFaults();
        if (bTorn) {
            // The disk holds the last frame only in part: its block's trailer counts 10
            // bytes less than the frame.
            TrimLastBlock(chl, 10);
            rec.pop_back();
        }
        ASSERT_EQ(KELVAR_Initial(), 0);
        ASSERT_EQ(KELVAR_Start(), 0);
        ASSERT_EQ(KELVAR_AddHDD(kHDD, m_path.c_str(), 512, m_capacity), 0);
        EXPECT_TRUE(Listed(chl));
        ExpectPlayedBack(chl, rec);
    }
}

}  // namespace
