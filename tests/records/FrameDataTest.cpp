// Stream head and key frame recognition, ownership of frame bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "FrameData.h"
#include "PrintCapture.h"
#include "RecordTestUtil.h"
#include "Tamsel.h"

using rectest::Kind;
using rectest::MakeFrame;

namespace {

// Checks how a frame is classified from a few header bytes and its first NAL byte, and who owns
// the bytes behind it. The table test patches one plain frame per case and asks for both answers.
// The others follow the reference count, which starts at zero, so a test takes a reference first
// and the Release that returns 0 frees the frame.
struct HeadCase {
    const char* name;
    uint8_t mediaType, frameType, encodeType, nal;
    bool streamHead, key;
};

TEST(FrameData, StreamHeadAndKeyFrameRules) {
    // The H.264 NAL type is the low five bits, so 0x67 and 0x27 both give 7, an SPS. The H.265
    // type is bits 1 to 6, so 0x40 and 0x41 both give 32, a VPS, while 0x42 gives 33.
    const HeadCase cases[] = {
        {"H.264 SPS", 0, 0, 0, 0x67, true, true},
        {"H.264 family 4, SPS with other NRI", 0, 0, 4, 0x27, true, true},
        {"H.265 VPS", 0, 0, 3, 0x40, true, true},
        {"H.265 family 5, VPS with layer bit", 0, 0, 5, 0x41, true, true},
        {"H.264 IDR slice marked key", 0, 1, 0, 0x65, false, true},
        {"H.265 SPS is not a stream head", 0, 0, 3, 0x42, false, false},
        {"H.264 slice", 0, 0, 0, 0x41, false, false},
        {"unknown encode type with SPS byte", 0, 1, 7, 0x67, false, true},
        {"audio carrying an SPS byte", 1, 1, 0, 0x67, false, false},
    };
    for (const HeadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> f = MakeFrame(Kind::Video, 100, 1000);
        f[0] = c.mediaType;
        f[16] = c.frameType;
        f[20] = c.encodeType;
        f[40] = c.nal;
        CFrameData frame(f.data(), int32_t(f.size()), false);
        EXPECT_EQ(frame.IsStreamHead(), c.streamHead);
        EXPECT_EQ(frame.IsKeyFrame(), c.key);
    }
}

TEST(FrameData, ShortFramesAreNeverReadPastTheirEnd) {
    PrintCapture prints;
    // Managed copies are exactly as long as given, so a read past them is caught by
    // the address sanitizer.
    for (uint32_t len : {1u, 20u, 35u, 36u, 40u, 41u}) {
        SCOPED_TRACE(len);
        std::vector<uint8_t> f = MakeFrame(Kind::H264Head, 64, 5);
        auto* frame = new CFrameData(f.data(), int32_t(len), true);
        frame->AddRef();
        EXPECT_EQ(frame->m_dwLen, len);
        // The NAL byte is at offset 40, so 41 is the shortest length that includes it. The time
        // needs the whole 36-byte head, but no payload.
        EXPECT_EQ(frame->IsStreamHead(), len >= 41);
        EXPECT_EQ(frame->GetTimeSec(), len >= 36 ? 5u : 0u);
        EXPECT_EQ(frame->Release(), 0);
    }
    EXPECT_GT(prints.Count("ASSERT"), 0u);  // lengths that contradict dwDataLen are reported
}

TEST(FrameData, ManagedCopyOutlivesTheCallersBytes) {
    std::vector<uint8_t> f = MakeFrame(Kind::H265Head, 200, 77, 9);
    const std::vector<uint8_t> expect = f;
    auto* frame = new CFrameData(f.data(), int32_t(f.size()), true);
    frame->AddRef();
    frame->AddRef();
    // Wiping the source makes the comparison fail if the frame still points at the caller's bytes.
    std::fill(f.begin(), f.end(), 0);
    EXPECT_EQ(0, std::memcmp(frame->m_pData, expect.data(), expect.size()));
    EXPECT_EQ(frame->m_pData, reinterpret_cast<const uint8_t*>(frame->m_pHead));
    EXPECT_EQ(frame->Release(), 1);
    EXPECT_EQ(frame->Release(), 0);  // freed here; the sanitizers report a leak or a double free
}

TEST(FrameData, TamselBufferIsReferencedNotCopied) {
    ASSERT_EQ(TAMSEL_Initial(), 0);
    std::vector<uint8_t> f = MakeFrame(Kind::H264Head, 300, 12);
    const uint32_t h = TAMSEL_New(f.data(), int32_t(f.size()), int32_t(f.size()));
    ASSERT_NE(h, 0u);
    void* pData = nullptr;
    ASSERT_EQ(TAMSEL_GetData(h, &pData), int32_t(f.size()));

    // With length -1 the pointer argument carries a buffer handle, not an address.
    auto* frame = new CFrameData(reinterpret_cast<const void*>(uintptr_t(h)), -1, true);
    frame->AddRef();
    EXPECT_EQ(frame->m_hBuffer, h);
    EXPECT_EQ(frame->m_pData, pData);
    EXPECT_EQ(frame->m_dwLen, f.size());
    EXPECT_TRUE(frame->IsStreamHead());
    // The frame holds one reference of its own: ours and the frame's.
    EXPECT_EQ(TAMSEL_AddRef(h), 3);
    EXPECT_EQ(TAMSEL_ReleaseRef(h), 2);
    EXPECT_EQ(frame->Release(), 0);
    EXPECT_EQ(TAMSEL_AddRef(h), 2);  // the frame gave its reference back
    // Two releases: one for the AddRef just used to read the count, one for the reference
    // TAMSEL_New gave.
    TAMSEL_ReleaseRef(h);
    TAMSEL_ReleaseRef(h);
    TAMSEL_Quit();
}

}  // namespace
