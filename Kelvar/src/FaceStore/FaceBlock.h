// A 128 KiB face block: frame records of one channel ("RSHF", length, frame bytes),
// the trailer in its last 36 bytes, and the feature items of the frames whose record
// header it holds, in push order. Page-aligned: it is written and read whole.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "Format/FaceFileFormat.h"
#include "Platform/Platform.h"

class CFaceBlock {
public:
    CFaceBlock() : m_buf(kelvar::kFaceBlockLen) { Reset(); }
    virtual ~CFaceBlock() = default;
    CFaceBlock(const CFaceBlock&) = delete;
    CFaceBlock& operator=(const CFaceBlock&) = delete;

    bool IsAllocated() const { return bool(m_buf); }
    uint8_t* Data() const { return m_buf.Data(); }
    kelvar::_face_block_trailer_* Trailer() const {
        return reinterpret_cast<kelvar::_face_block_trailer_*>(m_buf.Data() + kelvar::kFaceBlockDataLen);
    }
    uint32_t FreeBytes() const { return kelvar::kFaceBlockDataLen - Trailer()->dwValidDataLen; }
    // Fewer than a record header's bytes remain before the trailer.
    bool IsFull() const { return FreeBytes() < kelvar::kFaceRecordHeaderLen; }

    // Trailer zeroed, no frame begins here, no features, no sequence number.
    void Reset() {
        if (!m_buf) return;
        std::memset(Trailer(), 0, sizeof(kelvar::_face_block_trailer_));
        Trailer()->dwFirstFrameOffset = kelvar::kNoFrameOffset;
        m_features.clear();
        m_ullBlockSeq = 0;
    }

    std::vector<kelvar::_face_feature_item_> m_features;
    uint64_t m_ullBlockSeq = 0;  // 0 while free

private:
    plat::PageBuffer m_buf;
};
