// A host records four channels (main and sub streams, real H.264 and H.265 frames,
// G.711 audio in two of them) through the exports, accelerated with the fake clock:
// schedules, an event with pre- and post-record, an abnormal close, a disk that fills
// up with cover on and with cover off, and a second disk added and removed while
// recording. Afterwards an independent reader walks the record files on both images
// and must find every accepted frame, byte for byte and in order, and the logs and
// the section table must say what happened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>

#include "FrameSource.h"
#include "HDDManager/HDDInitial.h"
#include "Kelvar.h"
#include "KelvarManager.h"
#include "PipelineTestUtil.h"
#include "RecordTestUtil.h"
#include "Singleton.h"
#include "WriterRig.h"

using pipetest::Monday;

namespace {

using StreamKey = std::pair<uint16_t, uint16_t>;  // channel, stream type

using pipetest::Calls;

// Read opens the file anew each time and bypasses the store, so it returns what reached the file.
// The buffer starts as zeros, and a read that runs short leaves the rest that way.
struct Image {
    std::string path;
    uint64_t capacity = 0;
    kelvar::DiskHead head{};

    std::vector<uint8_t> Read(uint64_t off, size_t len) const {
        std::vector<uint8_t> out(len);
        std::ifstream f(path, std::ios::binary);
        f.seekg(std::streamoff(off));
        f.read(reinterpret_cast<char*>(out.data()), std::streamsize(len));
        return out;
    }
};

// Formats a sparse image through the export and reads its head back.
bool MakeImage(const std::string& dir, const char* name, uint16_t idx, uint32_t fullSections, Image* img) {
    img->path = dir + "/" + name;
    // Beside the fixed amounts, four GiB are counted for each full section and one more on top: 17
    // GiB for disk A with 4 sections and 5 GiB for disk B with 1. The file is sparse, so this is
    // its size and not the room it takes.
    img->capacity = kelvar::kStartPos + 352325632ULL + (uint64_t(fullSections) * 4 + 1) * (1ULL << 30) + 4096;
    if (!plat::CreateSparseFile(img->path, img->capacity)) return false;
    uint32_t progress = 0;
    if (KELVAR_FormatHDD(idx, img->path.c_str(), 512, img->capacity, &progress, 0, 1) != 0) return false;
    CHDDInitial init;
    if (!init.Open(img->path.c_str(), kelvar::kStartPos, 512)) return false;
    img->head = init.GetHead();
    init.Close();
    return progress == 100;
}

// Copies the bytes out because a structure in a read buffer need not be aligned. There is no
// bounds check: off + sizeof(T) must lie within b.
template <class T>
T At(const std::vector<uint8_t>& b, size_t off) {
    T v;
    std::memcpy(&v, b.data() + off, sizeof(T));
    return v;
}

// Walks one record file: block index, trailers and key frame index; appends each
// channel's data in block order. Reports inconsistencies as test failures.
void ReadRecordFile(const Image& img, uint32_t section, uint32_t fileType,
                    std::map<uint16_t, std::vector<uint8_t>>* chlData) {
    SCOPED_TRACE(img.path + " section " + std::to_string(section));
    const uint64_t base = kelvar::SectionBase(img.head, section);
    const auto headBytes = img.Read(base, sizeof(kelvar::_record_file_head_));
    const auto head = At<kelvar::_record_file_head_>(headBytes, 0);
    ASSERT_EQ(std::memcmp(head.abyMagic, "RFFG", 4), 0);
    ASSERT_EQ(head.usFileType, fileType);
    EXPECT_EQ(head.usStatus, kelvar::kRecordStatusClosed);
    const uint32_t used = head.usUsedDataBlockNum;
    const auto blockIndex = img.Read(base + uint64_t(head.byBlockIndexStartBlock) * kelvar::kRecordBlockLen, used * 4);
    std::vector<std::vector<uint8_t>> blocks(used);
    for (uint32_t b = 0; b < used; ++b) {
        const uint16_t chl = At<uint16_t>(blockIndex, b * 4);
        // A bad block adds no data. Its slot in blocks stays empty, so the numbers of the blocks
        // after it still match those the key frame index uses.
        if (chl == kelvar::kBadBlockMark) continue;
        blocks[b] = img.Read(base + (uint64_t(head.byDataStartBlock) + b) * kelvar::kRecordBlockLen, kelvar::kRecordBlockLen);
        const auto tr = At<kelvar::_block_trailer_>(blocks[b], kelvar::kBlockDataCapacity);
        ASSERT_EQ(tr.dwChlNo, chl) << "block " << b;
        ASSERT_LE(tr.dwValidDataLen, kelvar::kBlockDataCapacity);
        ASSERT_EQ(std::memcmp(tr.abyFileGuid, head.abyFileGuid, 16), 0) << "block " << b;
        // Blocks of several channels can alternate in one file, and a frame may run on from one
        // block of its channel to the next, so only the joined data can be split into frames.
        auto& d = (*chlData)[chl];
        d.insert(d.end(), blocks[b].begin(), blocks[b].begin() + tr.dwValidDataLen);
    }
    // Every key frame index item points at the head of a key frame of its channel.
    const auto keys = img.Read(base + uint64_t(head.byKeyFrameIndexStartBlock) * kelvar::kRecordBlockLen,
                               size_t(head.dwValidKeyFrameIndexNum) * 16);
    for (uint32_t i = 0; i < head.dwValidKeyFrameIndexNum; ++i) {
        const auto k = At<kelvar::_key_frame_index_item_>(keys, i * 16);
        ASSERT_LT(k.usBlockNo, used);
        ASSERT_EQ(At<uint16_t>(blockIndex, k.usBlockNo * 4), k.usChlNo);
        ASSERT_LE(k.dwFrameOffset + 41, kelvar::kBlockDataCapacity) << "a key frame head split across blocks";
        const auto& blk = blocks[k.usBlockNo];
        const uint8_t* f = blk.data() + k.dwFrameOffset;
        uint32_t t;
        std::memcpy(&t, f + 4, 4);
        EXPECT_EQ(t, k.dwTimeSec);
        EXPECT_EQ(f[0], 0) << "video";
        // A key frame either starts with a stream head or has 1 in byte 16 of its record, and
        // bNoStreamHead must be set exactly when the stream head is missing.
        const bool streamHead = kts::IsStreamHead(f, 64);
        EXPECT_TRUE(streamHead || f[16] == 1);
        EXPECT_EQ(k.bNoStreamHead, streamHead ? 0 : 1);
    }
}

// Splits a channel's data into frame records.
std::vector<std::vector<uint8_t>> SplitFrames(const std::vector<uint8_t>& d) {
    std::vector<std::vector<uint8_t>> out;
    size_t off = 0;
    // A record is a 36-byte head with the payload length at offset 32, so a length of 100 makes a
    // record of 136 bytes. A record cut short ends the loop early, and the check after it then
    // fails because off has not reached the end.
    while (off + 36 <= d.size()) {
        const uint32_t len = At<uint32_t>(d, off + 32) + 36;
        if (off + len > d.size()) break;
        out.emplace_back(d.begin() + off, d.begin() + off + len);
        off += len;
    }
    EXPECT_EQ(off, d.size()) << "trailing bytes that are no whole frame";
    return out;
}

std::vector<_schedule_period_> Week(uint32_t start, uint32_t end) {
    std::vector<_schedule_period_> p;
    for (uint8_t d = 0; d < 7; ++d) p.push_back({start, end, d, {}});
    return p;
}

}  // namespace

TEST(EndToEndTest, FourChannelsThroughFullDisksAndASecondDisk) {
    // The schedules count seconds of the day, so the time zone must be fixed for 12:00:10 to fall
    // ten seconds after T0.
    pipetest::UseUtc();
    const uint32_t T0 = Monday(12, 0, 0);
    plat::test::SetFakeNow(T0);
    std::error_code ec;
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("pipeline_e2e_" + std::to_string(std::random_device{}()))).string();
    ASSERT_TRUE(std::filesystem::create_directory(dir, ec));
    // A failed ASSERT returns from the test, and the destructor then still removes the images and
    // restores the clock. Being declared before the sources and the seam, it runs after they are
    // destroyed.
    struct Cleanup {
        std::string dir;
        ~Cleanup() {
            std::error_code e;
            std::filesystem::remove_all(dir, e);
            plat::test::ClearFaults();
            plat::test::UseRealClock();
        }
    } cleanup{dir};

    constexpr uint16_t kA = 2, kB = 1;  // B has the lower index: new sections go there first
    Image imgA, imgB;
    ASSERT_TRUE(MakeImage(dir, "a.img", kA, 4, &imgA));
    ASSERT_TRUE(MakeImage(dir, "b.img", kB, 1, &imgB));

    ASSERT_EQ(KELVAR_Initial(), 0);
    Calls::Get().Clear();
    ASSERT_EQ(KELVAR_SetChlStreamOptCallBackFunc(&Calls::OnOpt), 0);
    ASSERT_EQ(KELVAR_Start(), 0);
    CKelvarManager* mgr = CSingleTon<CKelvarManager>::GetInstance();
    // The seam sits between the managers and the disk manager: it notes the sections opened and
    // can force the answer to a request for one. It goes in before the first disk is added, so no
    // opening is missed.
    pipetest::SeamDisks seam(&mgr->GetHDDManager());
    mgr->GetReadWriteManager().SetDiskAccess(&seam);
    mgr->GetLogWriteManager().SetDiskAccess(&seam);
    ASSERT_EQ(KELVAR_AddHDD(kA, imgA.path.c_str(), 512, imgA.capacity), 0);

    auto allDay = Week(0, 86399);
    auto fromTen = Week(12 * 3600 + 10, 86399);  // 12:00:10 onwards
    _record_schedule_ s1{1, allDay.data(), 7}, s2{1, fromTen.data(), 7}, s3{0x2, allDay.data(), 7};
    // Only channel 3 has a schedule for type 0x2, with 5 seconds of pre-record. Its event starts
    // at second 5, so the detail log must show it from second 0, which is T0.
    _chl_record_info_ c1{&s1, 1, 1, 0, 0}, c2{&s2, 1, 0, 0, 0}, c3{&s3, 1, 1, 5, 3}, c4{&s1, 1, 0, 10, 0};
    ASSERT_EQ(KELVAR_AddChl(1, &c1), 0);
    ASSERT_EQ(KELVAR_AddChl(2, &c2), 0);
    ASSERT_EQ(KELVAR_AddChl(3, &c3), 0);
    ASSERT_EQ(KELVAR_AddChl(4, &c4), 0);
    EXPECT_EQ(KELVAR_AddChl(4, &c4), -1) << "a channel is added once";
    EXPECT_EQ(KELVAR_RemoveChl(9), -1);

    // Sources: (channel, stream) -> sample; audio in channels 1 and 3.
    struct Src {
        kts::FrameSource src;
        std::vector<uint8_t> next;
        bool has = false;
    };
    std::map<StreamKey, Src> sources;
    const std::map<StreamKey, std::string> files = {
        {{1, 0}, "main_h264.h264"}, {{1, 1}, "sub_h265.h265"}, {{2, 0}, "main_h265.h265"}, {{2, 1}, "sub_h264.h264"},
        {{3, 0}, "main_h264.h264"}, {{3, 1}, "sub_h264.h264"}, {{4, 0}, "main_h265.h265"}, {{4, 1}, "sub_h265.h265"}};
    for (const auto& kv : files) {
        kts::FrameSource::Options o;
        o.startSec = T0;
        o.loop = true;
        if (kv.first.second == 0 && (kv.first.first == 1 || kv.first.first == 3)) o.audioPath = kts::SamplePath("audio_mulaw.ul");
        std::string err;
        ASSERT_TRUE(sources[kv.first].src.Open(kts::SamplePath(kv.second), o, &err)) << err;
    }
    // What the store took, stream by stream in the order it was fed; this is the expected content
    // of the record files. A key appears only with the first accepted frame, so the size of the
    // map counts the streams recorded.
    std::map<StreamKey, std::vector<std::vector<uint8_t>>> accepted;
    size_t refused = 0;

    auto flags = [](uint16_t chl) {
        uint32_t st = 0, types = 0;
        KELVAR_GetChlRecordStatus(chl, &st, &types);
        return st;
    };
    auto fillOpenFile = [&](uint32_t fileType) {  // the open file has no room left
        RefPtr<CReadWriteControl> w = mgr->GetReadWriteManager().GetWriter();
        ASSERT_TRUE(w);
        w->CapOpenFile(fileType);
    };
    auto openSection = [&](uint32_t fileType) {
        kelvar::FileSectionInfo last{};
        for (const auto& s : seam.Opened())
            if (kelvar::ValueOf(s.usFileType) == fileType) last = s;
        return last;
    };
    bool sawDiskFull = false;
    uint32_t eventStart = 0, closeTime = 0;

    // Each turn is one second of the fake clock: first the step due in that second, then the
    // frames up to it, then 50 ms of real time for the store to work. The 60 turns sleep about 3
    // seconds in all.
    for (uint32_t s = 0; s < 60; ++s) {
        const uint32_t now = T0 + s;
        plat::test::SetFakeNow(now);
        switch (s) {
            case 5:
                EXPECT_EQ(KELVAR_StartEvent(3, 0x2), 0);
                eventStart = now;
                break;
            case 6:
                EXPECT_EQ(KELVAR_StartEvent(3, 0x2), -1);
                break;
            case 13:
                closeTime = now;
                EXPECT_EQ(KELVAR_CloseStream(4, 0), 1);
                break;
            case 15:  // both open files run out of room and nothing can be covered
                // The forced answer is in place before the files are capped, so the request for a
                // new section that follows meets it. New sections are withheld from here until
                // second 25, where -1 lifts the forcing.
                seam.forced = SECTION_FULL;
                fillOpenFile(1);
                fillOpenFile(2);
                break;
            case 20:  // cover off and nothing free
                KELVAR_SetCover(0);
                seam.forced = SECTION_NONE_NO_COVER;
                break;
            case 25:
                KELVAR_SetCover(1);
                seam.forced = -1;
                break;
            case 28:
                EXPECT_EQ(KELVAR_AddHDD(kB, imgB.path.c_str(), 512, imgB.capacity), 0);
                break;
            case 30:
                EXPECT_EQ(KELVAR_StopEvent(3, 0x2), -1);
                fillOpenFile(1);  // main moves on to disk B
                break;
            case 31:
                EXPECT_EQ(KELVAR_StopEvent(3, 0x2), 0);
                break;
            case 40:
                // The newest main section must lie on B at this point, otherwise removing B would
                // not interrupt a recording.
                EXPECT_EQ(openSection(1).usHDDIndex, kB);
                EXPECT_EQ(KELVAR_RemoveHDD(kB), 0);
                break;
        }
        for (auto& kv : sources) {
            Src& src = kv.second;
            for (;;) {
                if (!src.has) src.has = src.src.Next(&src.next);
                if (!src.has) break;
                uint32_t t;
                std::memcpy(&t, src.next.data() + 4, 4);
                // The frame belongs to a later second. It stays in next with has still set and is
                // fed when the clock gets there.
                if (t > now) break;
                src.has = false;
                const bool isAudio = src.next[0] != 0;
                // Frames for a stream the store does not have open are dropped, and they count
                // neither as accepted nor as refused.
                if (!Calls::Get().IsOpen(kv.first.first, kv.first.second, isAudio)) continue;
                if (KELVAR_InputStream(kv.first.first, kv.first.second, src.next.data(), int32_t(src.next.size())) == 0)
                    accepted[kv.first].push_back(src.next);
                else
                    ++refused;
            }
        }
        // Sampled from second 16, one after the files were capped, to second 19, before cover goes
        // off at 20. One sighting is enough.
        if (s >= 16 && s < 20) sawDiskFull = sawDiskFull || (flags(1) & kStatusDiskFull);
        plat::SleepMs(50);
    }
    EXPECT_TRUE(sawDiskFull) << "the host saw the disk-full status";
    EXPECT_EQ(flags(1) & kStatusDiskFull, 0u) << "cleared once sections were had again";
    // Stopping comes before the files are read, because the reader expects every file to be
    // closed.
    KELVAR_Stop();

    // Record files, on both images, in the order the sections were opened.
    const auto opened = seam.Opened();
    std::map<StreamKey, std::vector<uint8_t>> data;
    std::set<std::pair<uint16_t, uint32_t>> seen;
    for (const auto& sec : opened) {
        ASSERT_TRUE(seen.insert({sec.usHDDIndex, sec.dwIndex}).second) << "no section is covered in this run";
        std::map<uint16_t, std::vector<uint8_t>> chl;
        ReadRecordFile(sec.usHDDIndex == kA ? imgA : imgB, sec.dwIndex, kelvar::ValueOf(sec.usFileType), &chl);
        for (auto& kv : chl) {
            // File type 1 holds main streams and type 2 sub streams, so the type minus one is the
            // stream number used in accepted. Sections come in opening order, which keeps the data
            // in feeding order across files.
            auto& d = data[{kv.first, uint16_t(kelvar::ValueOf(sec.usFileType) - 1)}];
            d.insert(d.end(), kv.second.begin(), kv.second.end());
        }
    }
    // The six are two at the start, two after both files were capped at second 15, one on disk B
    // after second 30 and one after B was removed at second 40.
    EXPECT_GE(opened.size(), 6u);
    for (const auto& kv : accepted) {
        SCOPED_TRACE("channel " + std::to_string(kv.first.first) + " stream " + std::to_string(kv.first.second));
        const auto frames = SplitFrames(data[kv.first]);
        ASSERT_EQ(frames.size(), kv.second.size());
        for (size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(frames[i], kv.second[i]) << "frame " << i;
    }
    EXPECT_EQ(accepted.size(), 8u) << "every stream recorded";
    EXPECT_GT(refused, 0u) << "frames before stream heads are refused";

    // The section table: every section written is closed.
    for (const auto& sec : opened) {
        if (sec.usHDDIndex != kA) continue;
        const auto now = seam.Section(kA, sec.dwIndex);
        EXPECT_EQ(now.usStatus, kelvar::SectionStatus::Closed) << sec.dwIndex;
        EXPECT_EQ(now.usFileType, sec.usFileType);
    }

    // The logs of disk A.
    CHDDManager& hdd = mgr->GetHDDManager();
    std::vector<kelvar::_record_log_item_> rec;
    ASSERT_TRUE(hdd.QueryMainRecordLog(4, T0, T0 + 100, rec));
    bool endsAtClose = false, resumesAfter = false;
    for (const auto& r : rec) {
        // With the close at second 13, the recording may end at second 12 or 13, and another has
        // to begin after 13.
        if (r.dwEndTime >= closeTime - 1 && r.dwEndTime <= closeTime) endsAtClose = true;
        if (r.dwStartTime > closeTime) resumesAfter = true;
    }
    EXPECT_TRUE(endsAtClose && resumesAfter) << "the abnormal close ends one recording and the next stream head starts another";
    // Channel 1's main frames waited in memory while the disk was full and were written
    // afterwards: the records of the two disks cover every one of them. Disk B is
    // looked at again, read-only, for its logs.
    ASSERT_EQ(mgr->AddHDDReadOnly(kB, imgB.path.c_str(), 512, imgB.capacity), 0);
    rec.clear();
    ASSERT_TRUE(hdd.QueryMainRecordLog(1, T0, T0 + 100, rec));
    for (const auto& f : accepted[{1, 0}]) {
        uint32_t t;
        std::memcpy(&t, f.data() + 4, 4);
        bool covered = false;
        // An end time of 0 counts as open-ended.
        for (const auto& r : rec) covered = covered || (r.dwStartTime <= t && (r.dwEndTime == 0 || t <= r.dwEndTime));
        EXPECT_TRUE(covered) << "frame at " << t - T0;
        if (!covered) break;
    }
    std::vector<kelvar::_detail_log_item_> det;
    ASSERT_TRUE(hdd.QueryDetailLog(3, T0, T0 + 100, 0x2, det));
    ASSERT_FALSE(det.empty());
    EXPECT_EQ(det.front().dwStartTime, eventStart - 5) << "dated back by the pre-record time";
    det.clear();
    ASSERT_TRUE(hdd.QueryDetailLog(2, T0, T0 + 100, 0x1, det));
    ASSERT_FALSE(det.empty());
    // A lower bound and not an exact time, since recording starts with a frame the store accepts,
    // which can come later than the schedule.
    EXPECT_GE(det.front().dwStartTime, T0 + 10) << "schedule of channel 2 starts at 12:00:10";

    KELVAR_Quit();
}
