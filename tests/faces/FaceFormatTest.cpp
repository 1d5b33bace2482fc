// The face file geometry a section gets, the head test applied to what a disk holds,
// and the check of the face frame layout a host hands in.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FaceFrameBuilder.h"
#include "Format/FaceFileFormat.h"

using namespace kelvar;

TEST(FaceFormat, SessionsFollowTheSectionLength) {
    // Here last is the number of data blocks in the last session. The two round lengths give 891,
    // while one leading block plus exactly one session length gives the full 892. In the
    // short-session cases the 131 blocks in front of the data are added to the data blocks, with
    // 1024 more bytes.
    struct Case {
        uint64_t len;
        uint32_t sessions, last;
    } cases[] = {
        {4ull << 30, 32, 891},    // a full section
        {512ull << 20, 4, 891},   // the shortest last section of a disk
        {kFaceBlockLen + uint64_t(kFaceSessionLen), 1, 892},
        // A remainder of 101 data blocks gets a short last session, 100 do not.
        {kFaceBlockLen + uint64_t(kFaceSessionLen) + uint64_t(131 + 101) * kFaceBlockLen + 1024, 2, 101},
        {kFaceBlockLen + uint64_t(kFaceSessionLen) + uint64_t(131 + 100) * kFaceBlockLen + 1024, 1, 892},
    };
    for (const Case& c : cases) {
        _face_file_head_ h;
        ASSERT_TRUE(InitFaceFileHead(c.len, &h)) << c.len;
        EXPECT_EQ(h.dwSessionNum, c.sessions) << c.len;
        EXPECT_EQ(h.dwLastDataBlockNum, c.last) << c.len;
        // These four values stay the same for every length, also when the last session is short:
        // only the session count and the last session's block count vary.
        EXPECT_EQ(h.dwDataBlockNum, 892u);
        EXPECT_EQ(h.dwFeatureItemNum, 8192u);
        EXPECT_EQ(h.usFeatureIndexBlockNum, 130u);
        EXPECT_EQ(h.dwDataStartBlock, 131u);
        // A head made for a length must pass the head test for that same length.
        EXPECT_TRUE(IsValidFaceHead(h, c.len));
    }
    _face_file_head_ h;
    // 65 blocks in all do not even reach past the 131 that come before a session's data.
    EXPECT_FALSE(InitFaceFileHead(kFaceBlockLen + 64 * kFaceBlockLen, &h));  // not one session
}

TEST(FaceFormat, HeadTestRefusesWhatTheSectionDoesNotGive) {
    const uint64_t len = 4ull << 30;
    _face_file_head_ good;
    ASSERT_TRUE(InitFaceFileHead(len, &good));
    // The untouched head has 32 sessions and 891 blocks in the last, so 892 is one block too many
    // and 33 lies past the last session.
    const std::function<void(_face_file_head_&)> breaks[] = {
        [](_face_file_head_& h) { h.abySignature[3] ^= 1; },
        [](_face_file_head_& h) { h.usVersion = 2; },
        [](_face_file_head_& h) { h.usFeatureItemLen = 2048; },
        [](_face_file_head_& h) { h.dwSessionNum = 40; },        // more than the section holds
        [](_face_file_head_& h) { h.dwLastDataBlockNum = 892; },
        [](_face_file_head_& h) { h.dwDataBlockNum = 60000; },
        [](_face_file_head_& h) { h.dwCurSession = 33; },
        [](_face_file_head_& h) { h.usStatus = 9; },
    };
    for (size_t i = 0; i < sizeof(breaks) / sizeof(breaks[0]); ++i) {
        // Each edit starts from a fresh copy, so a refusal comes from that one field.
        _face_file_head_ h = good;
        breaks[i](h);
        EXPECT_FALSE(IsValidFaceHead(h, len)) << "case " << i;
    }
    // Both lengths end in a session of 891 blocks, but this head claims 32 sessions where 512 MB
    // gives 4.
    EXPECT_FALSE(IsValidFaceHead(good, 512ull << 20));  // a head of another section length
}

TEST(FaceFormat, FrameLayoutIsCheckedAgainstTheLength) {
    using facetest::Put32;
    // No area and no entries, so the records start at 448; each takes 192 + 512 = 704 bytes and
    // the frame 2560.
    const std::vector<uint8_t> base = facetest::BuildFaceFrame(7, 3, 512);
    std::vector<FaceFeatureRef> faces;
    ASSERT_EQ(CheckFaceFrame(base.data(), uint32_t(base.size()), &faces), nullptr);
    ASSERT_EQ(faces.size(), 3u);
    // Offsets count from the start of the frame: header, first record, then 192 bytes into the
    // second, which is 1344.
    EXPECT_EQ(faces[1].dwOffset, 448u + 704u + 192u);
    EXPECT_EQ(faces[1].dwLen, 512u);
    // The largest frame: 105 faces with 2048-byte features.
    const auto big = facetest::BuildFaceFrame(8, 105, 2048);
    // The face list is optional: null asks for the check alone.
    EXPECT_EQ(CheckFaceFrame(big.data(), uint32_t(big.size()), nullptr), nullptr);

    struct Case {
        const char* name;
        // Offset 28 holds the first record length and 36 the third; 448 + 164 is the first
        // record's feature length. A feature of 600 needs 792 bytes of a 704-byte record, and
        // 0xFFFFFFF0 + 192 would wrap to 176 in 32 bits.
        std::function<void(std::vector<uint8_t>&)> edit;
    } cases[] = {
        {"shorter than the header", [](std::vector<uint8_t>& b) { b.resize(447); }},
        {"no face", [](std::vector<uint8_t>& b) { Put32(b, 24, 0); }},
        {"106 faces", [](std::vector<uint8_t>& b) { Put32(b, 24, 106); }},
        {"huge face count", [](std::vector<uint8_t>& b) { Put32(b, 24, 0xFFFFFFFF); }},
        {"area past the end", [](std::vector<uint8_t>& b) { Put32(b, 16, uint32_t(b.size())); }},
        {"32-bit wrap of A and E", [](std::vector<uint8_t>& b) {
             // E x 20 is 2^32 + 4, so in 32 bits A + E x 20 would come to just 3 bytes.
             Put32(b, 16, 0xFFFFFFFF);
             Put32(b, 20, 0x0CCCCCCD);
         }},
        {"record past the end", [](std::vector<uint8_t>& b) { Put32(b, 36, 100000); }},
        {"record wraps", [](std::vector<uint8_t>& b) { Put32(b, 36, 0xFFFFFF00); }},
        {"record shorter than its feature offset", [](std::vector<uint8_t>& b) { Put32(b, 28, 100); }},
        {"feature longer than 2048", [](std::vector<uint8_t>& b) { Put32(b, 448 + 164, 2049); }},
        {"feature past its record", [](std::vector<uint8_t>& b) { Put32(b, 448 + 164, 600); }},
        {"feature length wraps", [](std::vector<uint8_t>& b) { Put32(b, 448 + 164, 0xFFFFFFF0); }},
        {"cut inside the last record", [](std::vector<uint8_t>& b) { b.resize(b.size() - 1); }},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = base;
        c.edit(b);
        EXPECT_NE(CheckFaceFrame(b.data(), uint32_t(b.size()), &faces), nullptr) << c.name;
    }
    // The length is well above the 448-byte header, so it is the null pointer that has to be
    // refused.
    EXPECT_NE(CheckFaceFrame(nullptr, 1000, nullptr), nullptr);
}
