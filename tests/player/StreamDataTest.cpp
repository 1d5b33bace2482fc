// How handed-in data is read: frame records against bare payloads, start-code
// alignment, codec recognition and the stream time line.
#include <gtest/gtest.h>

#include "FrameSource.h"
#include "StreamData.h"

namespace {

TEST(StreamData, InputIsReadAsRecordOrPayload) {
    const uint8_t sps[] = {0, 0, 0, 1, 0x67, 0x42, 0x00, 0x1e};
    kts::FrameHead head;
    head.dwTimeSec = 100;
    head.dwTimeUsec = 250000;
    head.byEncodeType = 3;
    const auto rec = kts::MakeFrameRecord(head, sps, sizeof sps);

    zr::InputFrame f;
    ASSERT_TRUE(zr::ParseInput(rec.data(), uint32_t(rec.size()), nullptr, &f));
    EXPECT_EQ(f.timeKind, zr::TimeKind::Absolute);
    EXPECT_EQ(f.timeUs, 100250000u);
    EXPECT_EQ(f.encodeType, 3);
    EXPECT_EQ(f.len, sizeof sps);
    EXPECT_EQ(f.data, rec.data() + 36);

    struct Case { std::vector<uint8_t> data; bool ok; size_t skip; };
    const Case cases[] = {
        {{0, 0, 0, 1, 0x67, 1}, true, 0},       // four-byte start code
        {{0xAA, 0xBB, 0, 0, 0, 1, 0x67, 1}, true, 2},  // leading bytes dropped
        {{0, 0, 1, 0x67, 1}, true, 0},          // three-byte start code
        {{0xAA, 0, 0, 1, 0x67}, true, 1},
        {{0xAA, 0xBB, 0xCC, 0xDD}, false, 0},   // no start code: not video
        {{0, 0, 1}, false, 0},                  // nothing after the start code
    };
    for (const Case& c : cases) {
        zr::InputFrame p;
        EXPECT_EQ(zr::ParseInput(c.data.data(), uint32_t(c.data.size()), nullptr, &p), c.ok);
        if (c.ok) {
            EXPECT_EQ(p.data, c.data.data() + c.skip);
            EXPECT_EQ(p.timeKind, zr::TimeKind::None);
        }
    }

    // The information record marks sound and its microseconds.
    ZR_STREAM_INFO info{};
    info.wMediaType = 1;
    info.dwTimeUsec = 5000;
    const uint8_t g711[] = {0xFF, 0x7F, 0xFE};
    ASSERT_TRUE(zr::ParseInput(g711, sizeof g711, &info, &f));
    EXPECT_TRUE(f.audio);
    EXPECT_EQ(f.timeKind, zr::TimeKind::UsecOnly);
    EXPECT_EQ(zr::ParseInput(nullptr, 4, &info, &f), false);
    EXPECT_EQ(zr::ParseInput(g711, 0, &info, &f), false);
}

TEST(StreamData, CodecFromParameterSets) {
    // stream: the codec of the stream the unit belongs to.
    struct Case { std::vector<uint8_t> au; zr::VideoCodec codec; bool key; zr::VideoCodec stream; };
    const Case cases[] = {
        {{0, 0, 0, 1, 0x67, 0x64, 0, 0, 0, 1, 0x68, 0xEE, 0, 0, 1, 0x65, 0x88}, zr::VideoCodec::H264, true, zr::VideoCodec::H264},
        {{0, 0, 0, 1, 0x41, 0x9A, 0x10}, zr::VideoCodec::Unknown, false, zr::VideoCodec::H264},
        // An SEI before the slice, a second slice after it.
        {{0, 0, 1, 0x06, 0x05, 0x01, 0, 0, 1, 0x41, 0x9A, 0, 0, 1, 0x41, 0x9B}, zr::VideoCodec::Unknown, false, zr::VideoCodec::H264},
        {{0, 0, 0, 1, 0x40, 0x01, 0x0C, 0, 0, 0, 1, 0x42, 0x01, 1, 0, 0, 1, 0x26, 0x01, 0xAF}, zr::VideoCodec::H265, true, zr::VideoCodec::H265},
        {{0, 0, 0, 1, 0x02, 0x01, 0xD0}, zr::VideoCodec::Unknown, false, zr::VideoCodec::H265},
        // H.265 parameter sets in an H.264 stream are seen as such.
        {{0, 0, 0, 1, 0x40, 0x01, 0x0C, 0, 0, 0, 1, 0x42, 0x01, 1}, zr::VideoCodec::H265, false, zr::VideoCodec::H264},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zr::DetectVideoCodec(c.au.data(), c.au.size()), c.codec);
        // The one scan of a known stream's unit agrees with the whole-unit scans.
        const zr::PictureScan scan = zr::ScanPicture(c.stream, c.au.data(), c.au.size());
        EXPECT_EQ(scan.paramSetCodec, c.codec);
        EXPECT_EQ(scan.key, c.key);
        if (c.codec == c.stream) {
            EXPECT_EQ(zr::HasKeyPicture(c.codec, c.au.data(), c.au.size()), c.key);
        }
        if (c.codec != zr::VideoCodec::Unknown) {
            EXPECT_TRUE(zr::HasParameterSets(c.codec, c.au.data(), c.au.size()));
        }
    }
    // Only the parameter sets, each with a four-byte start code.
    const auto& h264 = cases[0].au;
    const auto ps = zr::ExtractParameterSets(zr::VideoCodec::H264, h264.data(), h264.size());
    const std::vector<uint8_t> want = {0, 0, 0, 1, 0x67, 0x64, 0, 0, 0, 1, 0x68, 0xEE};
    EXPECT_EQ(ps, want);
}

TEST(StreamData, TimeLine) {
    zr::StreamClock clock;
    zr::InputFrame f;
    f.timeKind = zr::TimeKind::UsecOnly;
    f.timeUs = 980000;
    EXPECT_EQ(clock.Next(f, 40000, 20000), 0);
    f.timeUs = 20000;  // over the second boundary
    EXPECT_EQ(clock.Next(f, 40000, 20000), 40000);

    zr::StreamClock abs;
    f.timeKind = zr::TimeKind::Absolute;
    f.timeUs = 50000000;
    EXPECT_EQ(abs.Next(f, 40000, 20000), 0);
    f.timeUs = 50040000;
    EXPECT_EQ(abs.Next(f, 40000, 20000), 40000);
    f.timeUs = 40000000;  // the clock went back ten seconds: the line goes on
    EXPECT_EQ(abs.Next(f, 40000, 20000), 80000);
    f.timeUs = 40040000;
    EXPECT_EQ(abs.Next(f, 40000, 20000), 120000);
    f.timeKind = zr::TimeKind::None;  // untimed video: one frame later
    EXPECT_EQ(abs.Next(f, 40000, 20000), 160000);
}

}  // namespace
