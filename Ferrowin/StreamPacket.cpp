/*
 * Checks a stored frame record and rebuilds it for the player. build() copies the head, finds
 * where the frame data starts, either behind a sub-header or near the first start code, and writes
 * a new record holding the head and only that data. The input is never changed.
 */
#include "StreamPacket.h"

#include <cstring>

namespace StreamPacket {

namespace {

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

}  // namespace

int alignOnStartCode(const uint8_t* data, int len) {
    // The bound demands at least one byte after the start code. For AA 00 00 00 01 65 the match is
    // at p = 2 and the result is 1, which keeps all three zeros.
    for (int p = 0; p + 3 < len; ++p) {
        if (data[p] == 0 && data[p + 1] == 0 && data[p + 2] == 1) return p > 0 ? p - 1 : 0;
    }
    return 0;
}

bool build(const uint8_t* rec, int len, bool withPictureSize, Packet* out) {
    if (!rec || len < kHeadLen) return false;
    _stream_frame_head_ head;  // the host's byte order is the record's (little-endian)
    std::memcpy(&head, rec, sizeof head);
    // Refuses records that are cut short or carry extra bytes. The subtraction cannot go negative
    // after the check above.
    if (head.dwDataLen != uint32_t(len - kHeadLen)) return false;
    const uint8_t* payload = rec + kHeadLen;
    const int payloadLen = len - kHeadLen;
    const uint8_t mediaType = head.byMediaType;

    Packet p;
    p.info.wVideoCode = 96;
    p.info.wSystemFormat = 19;
    p.info.wStreamAttr = head.byFrameRate;
    if (withPictureSize) {
        p.info.wWidth = head.wWidth;
        p.info.wHeight = head.wHeight;
    }
    int offset = 0;
    static const uint8_t kStartCode[4] = {0, 0, 0, 1};
    // The length is tested first, so the comparisons never read past a short payload.
    const bool subHeader = payloadLen >= kSubHeaderLen && std::memcmp(payload, kStartCode, 4) != 0 &&
                           le32(payload) == kSubHeaderTag;
    if (subHeader) {
        if (le32(payload + 4) == 1) p.info.wVideoCode = 150;
        // The media type and time go into info only for records with a sub-header; otherwise both
        // stay 0.
        p.info.wMediaType = mediaType;
        p.info.dwTimeUsec = head.dwTimeUsec;
        offset = kSubHeaderLen;
    } else if (mediaType == 0) {
        // Video only: audio samples may hold 00 00 01 anywhere and are never cut.
        offset = alignOnStartCode(payload, payloadLen);
    }
    p.dataOffset = offset;
    p.dataLen = payloadLen - offset;
    p.record.resize(kHeadLen + p.dataLen);
    uint8_t* dst = reinterpret_cast<uint8_t*>(p.record.data());
    // The length must describe the trimmed data: a payload of 1000 bytes with a sub-header leaves
    // 940, in a record of 976.
    head.dwDataLen = uint32_t(p.dataLen);
    std::memcpy(dst, &head, kHeadLen);
    if (p.dataLen > 0) std::memcpy(dst + kHeadLen, payload + offset, size_t(p.dataLen));
    *out = std::move(p);
    return true;
}

}  // namespace StreamPacket
