/*
 * Checks the sample reader and the frame record rules against sample streams and hand-built
 * records. The parameterised tests split each sample into access units, then read the same file
 * through FrameSource and compare every record with the unit it came from. The looping test
 * follows the clock across the end of the stream, and the last two tests need no sample files
 * because they build records from a few payload bytes.
 */
#include "FrameSource.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct SampleCase {
    const char* file;
    kts::VideoCodec codec;
    int width, height;
};

class SampleStreams : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SampleStreams, SplitsIntoAccessUnitsThatRebuildTheStream) {
    const SampleCase& c = GetParam();
    std::vector<uint8_t> es;
    std::string err;
    ASSERT_TRUE(kts::ReadWholeFile(kts::SamplePath(c.file), &es, &err)) << err;
    std::vector<kts::AccessUnit> units;
    int w = 0, h = 0;
    ASSERT_TRUE(kts::SplitAccessUnits(es, c.codec, &units, &w, &h, &err)) << err;
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    ASSERT_EQ(units.size(), 100u);  // 4 s at 25 fps

    // Each unit's offset must equal the bytes joined before it, which rules out gaps and overlaps;
    // the final comparison covers the content.
    std::vector<uint8_t> joined;
    for (const auto& u : units) {
        EXPECT_EQ(u.offset, joined.size());
        joined.insert(joined.end(), u.bytes.begin(), u.bytes.end());
    }
    EXPECT_TRUE(joined == es);

    // GOP 50 with parameter sets before every key picture: units 0 and 50 are
    // stream heads and the only key pictures.
    for (size_t i = 0; i < units.size(); ++i) {
        const bool expectKey = i % 50 == 0;
        EXPECT_EQ(units[i].key, expectKey) << "unit " << i;
        EXPECT_EQ(units[i].streamHead, expectKey) << "unit " << i;
        // Five bytes are a four-byte start code plus one NAL header byte. Asserting this first
        // also keeps the four-byte comparison below inside the buffer.
        ASSERT_GE(units[i].bytes.size(), 5u);
        const bool startCode = std::memcmp(units[i].bytes.data(), "\0\0\0\1", 4) == 0 ||
                               std::memcmp(units[i].bytes.data(), "\0\0\1", 3) == 0;
        EXPECT_TRUE(startCode) << "unit " << i;
    }
}

TEST_P(SampleStreams, RecordsCarryHeadsTimesAndInterleavedAudio) {
    const SampleCase& c = GetParam();
    kts::FrameSource src;
    kts::FrameSource::Options o;
    o.startSec = 1700000000;
    // The second picture falls at 990000 + 40000 = 1030000 microseconds, so its head must carry
    // the next second and 30000.
    o.startUsec = 990000;  // crosses a second at once
    o.audioPath = kts::SamplePath("audio_alaw.al");
    o.audioEncodeType = kts::kAudioG711A;
    std::string err;
    ASSERT_TRUE(src.Open(kts::SamplePath(c.file), o, &err)) << err;

    std::vector<uint8_t> rec;
    uint64_t last = 0;
    size_t video = 0, audio = 0, heads = 0;
    while (src.Next(&rec)) {
        kts::FrameHead h;
        ASSERT_TRUE(kts::ParseFrameRecord(rec.data(), rec.size(), &h));
        ASSERT_LT(h.dwTimeUsec, 1000000u);
        const uint64_t t = uint64_t(h.dwTimeSec) * 1000000 + h.dwTimeUsec;
        // The first record has no predecessor. Equal times are accepted because a picture and an
        // audio frame can fall on the same instant, as both do at offset 0.
        if (video + audio > 0) {
            EXPECT_GE(t, last);
        }
        last = t;
        if (h.byMediaType == 0) {
            // Without looping, units come out once and in order, so the count of video records so
            // far is the index of the matching unit.
            const auto& u = src.Units()[video];
            EXPECT_EQ(h.byEncodeType, uint8_t(c.codec));
            EXPECT_EQ(h.wWidth, c.width);
            EXPECT_EQ(h.wHeight, c.height);
            EXPECT_EQ(h.byFrameType, u.key ? 1 : 0);
            EXPECT_EQ(kts::IsStreamHead(rec.data(), rec.size()), u.streamHead);
            EXPECT_EQ(kts::IsKeyFrame(rec.data(), rec.size()), u.key);
            // At 25 fps a picture lasts 40000 microseconds; picture 50 lies 2000000 after the
            // start.
            EXPECT_EQ(t, 1700000000ull * 1000000 + 990000 + video * 40000);
            // The payload is the unit, its start code widened to four bytes when needed.
            ASSERT_GE(rec.size(), kts::kFrameHeadLen + 4);
            EXPECT_EQ(0, std::memcmp(rec.data() + kts::kFrameHeadLen, "\0\0\0\1", 4));
            // What remains after the head and the unit is the added zero byte: 0 for a unit with a
            // four-byte start code, 1 for a three-byte one.
            const size_t pad = rec.size() - kts::kFrameHeadLen - u.bytes.size();
            EXPECT_LE(pad, 1u);
            EXPECT_TRUE(std::equal(u.bytes.begin(), u.bytes.end(), rec.begin() + kts::kFrameHeadLen + pad));
            heads += u.streamHead;
            ++video;
        } else {
            EXPECT_EQ(h.byEncodeType, kts::kAudioG711A);
            // 160 bytes of G.711 at 8000 bytes per second last 20 ms.
            EXPECT_EQ(h.dwDataLen, 160u);
            EXPECT_FALSE(kts::IsKeyFrame(rec.data(), rec.size()));
            ++audio;
        }
    }
    EXPECT_EQ(video, 100u);
    EXPECT_EQ(audio, 200u);  // 4 s of 20 ms frames
    EXPECT_EQ(heads, 2u);
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleStreams,
                         ::testing::Values(SampleCase{"main_h264.h264", kts::VideoCodec::H264, 640, 360},
                                           SampleCase{"main_h265.h265", kts::VideoCodec::H265, 640, 360},
                                           SampleCase{"sub_h264.h264", kts::VideoCodec::H264, 352, 288},
                                           SampleCase{"sub_h265.h265", kts::VideoCodec::H265, 352, 288}),
                         [](const ::testing::TestParamInfo<SampleCase>& info) {
                             std::string n = info.param.file;
                             // GoogleTest parameter names may hold just letters, digits and
                             // underscores, so main_h264.h264 becomes main_h264_h264.
                             for (char& ch : n) {
                                 if (ch == '.') ch = '_';
                             }
                             return n;
                         });

TEST(FrameSource, LoopKeepsTimesIncreasing) {
    kts::FrameSource src;
    kts::FrameSource::Options o;
    // No audio path is set, so the records are all video and the time step can be checked exactly.
    o.loop = true;
    std::string err;
    ASSERT_TRUE(src.Open(kts::SamplePath("sub_h264.h264"), o, &err)) << err;
    std::vector<uint8_t> rec;
    uint64_t last = 0;
    // Two full passes plus ten records cross the end of the stream twice.
    for (size_t i = 0; i < 2 * src.VideoFrameCount() + 10; ++i) {
        ASSERT_TRUE(src.Next(&rec));
        kts::FrameHead h;
        ASSERT_TRUE(kts::ParseFrameRecord(rec.data(), rec.size(), &h));
        const uint64_t t = uint64_t(h.dwTimeSec) * 1000000 + h.dwTimeUsec;
        if (i) {
            EXPECT_EQ(t, last + 40000) << i;
        }
        last = t;
        // The second pass starts again at a stream head.
        if (i % src.VideoFrameCount() == 0) {
            EXPECT_TRUE(kts::IsStreamHead(rec.data(), rec.size())) << i;
        }
    }
}

TEST(FrameHeadRule, StreamHeadByCodecFamilyAndFirstNal) {
    struct Case { uint8_t media, enc, nal; bool head; };
    // The low five bits give the H.264 type: 0x67 and 0x27 both yield 7, while 0x65 yields 5 and
    // 0x68 yields 8. For H.265, 0x40 and 0x41 both yield type 32, 0x42 yields 33 and 0x26 yields
    // 19. The last row puts an SPS byte into an audio record, which must not count as a head.
    const Case cases[] = {
        {0, 0, 0x67, true},  {0, 4, 0x27, true},  {0, 0, 0x65, false}, {0, 0, 0x68, false},
        {0, 3, 0x40, true},  {0, 5, 0x41, true},  {0, 3, 0x42, false}, {0, 3, 0x26, false},
        {0, 1, 0x67, false}, {0, 2, 0x40, false}, {1, 0, 0x67, false},
    };
    for (const Case& c : cases) {
        kts::FrameHead h;
        h.byMediaType = c.media;
        h.byEncodeType = c.enc;
        const uint8_t payload[] = {0, 0, 0, 1, c.nal, 0x01, 0x02};
        auto rec = kts::MakeFrameRecord(h, payload, sizeof payload);
        EXPECT_EQ(kts::IsStreamHead(rec.data(), rec.size()), c.head)
            << "media " << int(c.media) << " enc " << int(c.enc) << " nal " << int(c.nal);
        // With byFrameType still 0, a record can be a key frame just by being a stream head. Once
        // it is 1, every video record counts, whatever its codec or NAL, and audio still does not.
        EXPECT_EQ(kts::IsKeyFrame(rec.data(), rec.size()), c.head);
        h.byFrameType = 1;
        rec = kts::MakeFrameRecord(h, payload, sizeof payload);
        EXPECT_EQ(kts::IsKeyFrame(rec.data(), rec.size()), c.media == 0);
    }
}

TEST(FrameHeadRule, RejectsShortOrMismatchedRecords) {
    kts::FrameHead h;
    const uint8_t payload[] = {0, 0, 0, 1, 0x67};
    auto rec = kts::MakeFrameRecord(h, payload, sizeof payload);
    EXPECT_TRUE(kts::ParseFrameRecord(rec.data(), rec.size(), nullptr));
    // Dropping one byte leaves 4 payload bytes against a dwDataLen of 5. The next call fails
    // earlier, since 20 bytes cannot hold a head.
    EXPECT_FALSE(kts::ParseFrameRecord(rec.data(), rec.size() - 1, nullptr));
    EXPECT_FALSE(kts::ParseFrameRecord(rec.data(), 20, nullptr));
    EXPECT_FALSE(kts::ParseFrameRecord(nullptr, 0, nullptr));
    // A length of 40 ends just before the NAL header at byte 40, so there is nothing to judge by.
    EXPECT_FALSE(kts::IsStreamHead(rec.data(), 40));
}

}  // namespace
