// One stream frame held in memory, shared between threads by reference count.
//
// A frame is a 36-byte _stream_frame_head_ (KelvarFrame.h) followed by its payload. A managed frame
// owns its bytes (a private copy, or a reference to a Tamsel buffer) and frees them
// and itself when the last holder releases it. An unmanaged frame only points at the
// caller's bytes and is destroyed by its owner.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "KelvarFrame.h"

constexpr uint32_t kStreamFrameHeadLen = KELVAR_FRAME_HEAD_LEN;
// Frame offset of the first NAL unit header (after the four-byte start code).
constexpr uint32_t kFirstNalOffset = KELVAR_FRAME_FIRST_NAL;

// A video frame of this encode type whose first NAL unit header is byNal opens a coded
// stream (H.264 SPS, H.265 VPS).
bool IsStreamHeadNal(uint8_t byEncodeType, uint8_t byNal);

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
