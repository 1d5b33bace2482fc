// One stream frame held in memory, shared between threads by reference count.
//
// A frame is a 36-byte _stream_frame_head_ followed by its payload. A managed frame
// owns its bytes (a private copy, or a reference to a Tamsel buffer) and frees them
// and itself when the last holder releases it. An unmanaged frame only points at the
// caller's bytes and is destroyed by its owner.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct _stream_frame_head_ {
    uint8_t byMediaType;  // 0 video; anything else is not video
    uint8_t abyReserved1[3];
    uint32_t dwTimeSec;   // seconds since 1970 on the store's clock
    uint32_t dwTimeUsec;  // microseconds within the second
    uint8_t abyReserved2[4];
    uint8_t byFrameType;  // 1 key frame
    uint8_t abyReserved3[3];
    uint8_t byEncodeType;  // 0, 4 H.264 family; 3, 5 H.265 family
    uint8_t abyReserved4[11];
    uint32_t dwDataLen;  // payload bytes after the head
};
#pragma pack(pop)
static_assert(sizeof(_stream_frame_head_) == 36, "stream frame head is 36 bytes");
static_assert(offsetof(_stream_frame_head_, dwTimeSec) == 4, "");
static_assert(offsetof(_stream_frame_head_, dwTimeUsec) == 8, "");
static_assert(offsetof(_stream_frame_head_, byFrameType) == 16, "");
static_assert(offsetof(_stream_frame_head_, byEncodeType) == 20, "");
static_assert(offsetof(_stream_frame_head_, dwDataLen) == 32, "");

constexpr uint32_t kStreamFrameHeadLen = sizeof(_stream_frame_head_);
// Frame offset of the first NAL unit header (after the four-byte start code).
constexpr uint32_t kFirstNalOffset = kStreamFrameHeadLen + 4;

class CFrameData {
public:
    // nLen -1: pSource is a Tamsel buffer handle (uint32_t)(uintptr_t)pSource whose data
    // is the frame. Otherwise pSource points at nLen bytes.
    CFrameData(const void* pSource, int32_t nLen, bool bManaged);
    // Only for unmanaged frames; a managed frame destroys itself in Release().
    ~CFrameData();
    CFrameData(const CFrameData&) = delete;
    CFrameData& operator=(const CFrameData&) = delete;

    int32_t AddRef();
    // Returns the new count; at 0 a managed frame frees its bytes and itself.
    int32_t Release();

    bool HasHead() const { return m_pHead != nullptr && m_dwLen >= kStreamFrameHeadLen; }
    bool IsVideo() const { return HasHead() && m_pHead->byMediaType == 0; }
    // A video frame whose first NAL unit opens a coded stream (H.264 SPS, H.265 VPS).
    bool IsStreamHead() const;
    // A video frame that is a stream head or is marked as a key frame.
    bool IsKeyFrame() const;
    uint32_t GetTimeSec() const { return HasHead() ? m_pHead->dwTimeSec : 0; }
    int32_t GetRefCount() const { return m_nRefCount.load(); }

    uint8_t m_bManaged = 0;
    const _stream_frame_head_* m_pHead = nullptr;  // same address as m_pData
    const uint8_t* m_pData = nullptr;
    uint32_t m_dwLen = 0;     // whole frame, head included
    uint32_t m_hBuffer = 0;   // Tamsel handle, 0 for a private copy or borrowed bytes
    std::atomic<int32_t> m_nRefCount{0};

private:
    uint8_t* m_pCopy = nullptr;  // the private copy of a managed frame
};
