/*
 * Works out where the regions of a picture file lie and judges heads and index entries read back
 * from disk. ComputePictureLayout is the single source of the geometry: InitPictureFileHead copies
 * its result into a new head, and IsConsistentPictureHead runs it again to compare. Index entries
 * are checked separately, against the data block count of a head that has already passed. Nothing
 * here does I/O or keeps state.
 */
#include "Format/PictureFileFormat.h"

#include <cstring>

namespace kelvar {

namespace {
uint32_t CeilDiv(uint64_t a, uint64_t b) { return uint32_t((a + b - 1) / b); }
}  // namespace

// Both indexes are sized for all n blocks, not just the data blocks. A 256 MiB file has n = 4096,
// so c = 1, p = 4, data starts at block 6 and 4090 data blocks remain.
PictureFileLayout ComputePictureLayout(uint64_t ullFileLen) {
    PictureFileLayout l;
    const uint64_t n = ullFileLen / kPictureBlockLen;
    if (n == 0 || n > 0x10000) return l;  // no block, or beyond what the 8-bit fields can place
    l.dwBlockNum = uint32_t(n);
    const uint32_t c = CeilDiv(uint64_t(kPictureBlockIndexItemLen) * n, kPictureBlockLen);
    const uint32_t p = CeilDiv(uint64_t(kPictureIndexItemLen) * n, kPictureBlockLen);
    l.byBlockIndexBlockNum = uint8_t(c);
    l.byPictureIndexBlockNum = uint8_t(p);
    // Cannot overflow: at the largest n, 65536, c is 16 and p is 64, which gives 81.
    l.byDataStartBlock = uint8_t(1 + c + p);
    // The test keeps the unsigned subtraction from wrapping. Four blocks is the smallest file with
    // a data block.
    l.dwDataBlockNum = n > 1 + c + p ? uint32_t(n - (1 + c + p)) : 0;
    return l;
}

_picture_file_head_ InitPictureFileHead(uint64_t ullFileLen) {
    _picture_file_head_ h;
    std::memset(&h, 0, sizeof(h));
    std::memcpy(h.abyMagic, "RFFG", 4);
    h.usVersion = kPictureFileVersion;
    h.usHeadSize = kPictureHeadSize;
    h.usStatus = ValueOf(kPictureStatusOpen);
    h.usFileType = ValueOf(FileType::Picture);
    h.usHeadBlockNum = 1;
    h.dwBlockLen = kPictureBlockLen;
    h.byTrailerLen = kPictureTrailerLen;
    h.byBlockIndexItemLen = kPictureBlockIndexItemLen;
    h.byPictureIndexItemLen = kPictureIndexItemLen;
    const PictureFileLayout l = ComputePictureLayout(ullFileLen);
    h.byBlockIndexStartBlock = 1;
    h.byBlockIndexBlockNum = l.byBlockIndexBlockNum;
    h.byPictureIndexStartBlock = uint8_t(1 + l.byBlockIndexBlockNum);
    h.byPictureIndexBlockNum = l.byPictureIndexBlockNum;
    h.byDataStartBlock = l.byDataStartBlock;
    h.dwDataBlockNum = l.dwDataBlockNum;
    return h;
}

bool IsValidPictureHead(const _picture_file_head_& h) {
    return std::memcmp(h.abyMagic, "RFFG", 4) == 0 && h.usVersion == kPictureFileVersion &&
           h.usHeadSize == kPictureHeadSize && h.byTrailerLen == kPictureTrailerLen &&
           h.byBlockIndexItemLen == kPictureBlockIndexItemLen && h.byPictureIndexItemLen == kPictureIndexItemLen &&
           h.dwBlockLen == kPictureBlockLen && h.usHeadBlockNum == 1;
}

bool IsConsistentPictureHead(const _picture_file_head_& h, uint64_t ullSectionLen) {
    if (!IsValidPictureHead(h) || h.usFileType != ValueOf(FileType::Picture) || h.dwDataBlockNum == 0) return false;
    const uint64_t n = uint64_t(h.byDataStartBlock) + h.dwDataBlockNum;
    if (n * kPictureBlockLen > ullSectionLen) return false;
    // The layout is recomputed from the head's own block count, so a file shorter than its section
    // passes. A count above 65536 yields an empty layout and fails the comparison below.
    const PictureFileLayout l = ComputePictureLayout(n * kPictureBlockLen);
    if (l.dwDataBlockNum != h.dwDataBlockNum || l.byDataStartBlock != h.byDataStartBlock ||
        l.byBlockIndexBlockNum != h.byBlockIndexBlockNum || l.byPictureIndexBlockNum != h.byPictureIndexBlockNum ||
        h.byBlockIndexStartBlock != 1 || h.byPictureIndexStartBlock != 1 + l.byBlockIndexBlockNum) {
        return false;
    }
    return h.dwValidIndexNum <= l.dwBlockNum;
}

bool IsSanePictureIndexItem(const _picture_index_item_& item, uint32_t dwDataBlockNum) {
    static const uint8_t kZero[16] = {};
    if (item.byValid != 1 || std::memcmp(item.abyPictureGuid, kZero, 16) == 0) return false;
    // 65,512 bytes need one block and 65,513 need two. A length needing more than 65,535 blocks
    // can never match the 16-bit field.
    if (item.dwLen == 0 || item.usPictureBlockNum != PictureBlockCount(item.dwLen)) return false;
    return item.usPictureBlockNum <= dwDataBlockNum;
}

}  // namespace kelvar
