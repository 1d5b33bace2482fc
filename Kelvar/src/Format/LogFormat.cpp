/*
 * Lays out a log area as head, flag bitmap and item slots, and checks a stored head by computing
 * it again. IsValidLogHead passes the caller's item size, area length and sector length to
 * ComputeLogHead, not the sizes the stored head claims, so both must be given the same values for
 * one log.
 */
#include "Format/LogFormat.h"

namespace kelvar {

bool ComputeLogHead(uint32_t dwItemSize, uint64_t ullAreaLen, uint32_t dwSectorLen, LogHead* pHead) {
    if (!IsSupportedSectorLen(dwSectorLen) || dwItemSize == 0 || dwItemSize % 8 != 0 || dwItemSize > dwSectorLen) {
        return false;
    }
    LogHead h{};
    h.dwLogMagic = kLogMagic;
    h.dwLogVersion = kLogVersion;
    h.dwLogHeadSize = kLogHeadSize;
    h.dwFlagOffset = static_cast<uint32_t>(RoundUpToSector(kLogHeadSize, dwSectorLen));
    h.dwItemSize = dwItemSize;
    const uint64_t flagRegion = RoundUpToSector(kLogFlagRegionBase, dwSectorLen);
    h.dwItemOffset = static_cast<uint32_t>(h.dwFlagOffset + flagRegion);
    // Keeps the unsigned subtraction below from wrapping on a short area.
    if (ullAreaLen < h.dwItemOffset) return false;
    const uint64_t itemCount = (ullAreaLen - h.dwItemOffset) / dwItemSize;
    // One bit per slot, in whole 64-bit words: 1000 slots give 15 words, so 960 are used and the
    // last 40 are left out.
    const uint64_t words = itemCount / 64;
    // The bitmap must fit its region; the slots of the words must fit the area.
    if (words == 0 || words * 8 > flagRegion || words > 0xFFFFFFFFull / 64) return false;
    h.dwFlagWordNum = static_cast<uint32_t>(words);
    h.dwFlagLen = static_cast<uint32_t>(RoundUpToSector(words * 8, dwSectorLen));
    *pHead = h;
    return true;
}

bool IsValidLogHead(const LogHead& head, uint32_t dwItemSize, uint64_t ullAreaLen, uint32_t dwSectorLen) {
    LogHead want{};
    if (!ComputeLogHead(dwItemSize, ullAreaLen, dwSectorLen, &want)) return false;
    return head.dwLogMagic == want.dwLogMagic && head.dwLogVersion == want.dwLogVersion &&
           head.dwLogHeadSize == want.dwLogHeadSize && head.dwFlagOffset == want.dwFlagOffset &&
           head.dwItemSize == want.dwItemSize && head.dwFlagWordNum == want.dwFlagWordNum &&
           head.dwFlagLen == want.dwFlagLen && head.dwItemOffset == want.dwItemOffset &&
           uint64_t(head.dwFlagLen) >= uint64_t(head.dwFlagWordNum) * 8;
}

}  // namespace kelvar
