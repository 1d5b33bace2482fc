#include "StreamPacket.h"

#include <cstring>

namespace StreamPacket {

namespace {

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

}  // namespace

int alignOnStartCode(const uint8_t* data, int len) {
    for (int p = 0; p + 3 < len; ++p) {
        if (data[p] == 0 && data[p + 1] == 0 && data[p + 2] == 1) return p > 0 ? p - 1 : 0;
    }
    return 0;
}

bool build(const uint8_t* rec, int len, bool withPictureSize, Packet* out) {
    if (!rec || len < kHeadLen) return false;
    const uint32_t dataLen = le32(rec + 32);
    if (dataLen != uint32_t(len - kHeadLen)) return false;
    const uint8_t* payload = rec + kHeadLen;
    const int payloadLen = len - kHeadLen;
    const uint8_t mediaType = rec[0];

    Packet p;
    p.info.wVideoCode = 96;
    p.info.wSystemFormat = 19;
    p.info.wStreamAttr = rec[28];
    if (withPictureSize) {
        p.info.wWidth = le16(rec + 24);
        p.info.wHeight = le16(rec + 26);
    }
    int offset = 0;
    static const uint8_t kStartCode[4] = {0, 0, 0, 1};
    const bool subHeader = payloadLen >= kSubHeaderLen && std::memcmp(payload, kStartCode, 4) != 0 &&
                           le32(payload) == kSubHeaderTag;
    if (subHeader) {
        if (le32(payload + 4) == 1) p.info.wVideoCode = 150;
        p.info.wMediaType = mediaType;
        p.info.dwTimeUsec = le32(rec + 8);
        offset = kSubHeaderLen;
    } else if (mediaType == 0) {
        // Video only: audio samples may hold 00 00 01 anywhere and are never cut.
        offset = alignOnStartCode(payload, payloadLen);
    }
    p.dataOffset = offset;
    p.dataLen = payloadLen - offset;
    p.record.resize(kHeadLen + p.dataLen);
    uint8_t* dst = reinterpret_cast<uint8_t*>(p.record.data());
    std::memcpy(dst, rec, kHeadLen);
    const uint32_t n = uint32_t(p.dataLen);
    dst[32] = uint8_t(n);
    dst[33] = uint8_t(n >> 8);
    dst[34] = uint8_t(n >> 16);
    dst[35] = uint8_t(n >> 24);
    if (p.dataLen > 0) std::memcpy(dst + kHeadLen, payload + offset, size_t(p.dataLen));
    *out = std::move(p);
    return true;
}

}  // namespace StreamPacket
