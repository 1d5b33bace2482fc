// On-disk layout of a picture file: one per file section of type 3, cut into 64 KiB
// blocks: the head (block 0), the block index, the picture index and the data blocks.
// All integers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Format/DiskLayout.h"

namespace kelvar {

constexpr uint32_t kPictureBlockLen = 0x10000;                 // 64 KiB
constexpr uint32_t kPictureTrailerLen = 24;                     // the _block_trailer_ of a data block
constexpr uint32_t kPictureBlockDataLen = kPictureBlockLen - kPictureTrailerLen;  // 65,512
constexpr uint32_t kPictureHeadSize = 64;
constexpr uint32_t kPictureBlockIndexItemLen = 16;
constexpr uint32_t kPictureIndexItemLen = 64;
constexpr uint16_t kPictureFileVersion = 1;
constexpr uint32_t kPictureMagic = 0x47464652;  // "RFFG"
constexpr uint16_t kPictureMaxBlocksPerPicture = 0xFFFF;  // usPictureBlockNum is 16 bits

// Status of a picture file (head usStatus, mirrored in the section entry and the
// registry): 3 is a status only picture sections take.
constexpr SectionStatus kPictureStatusCleared = SectionStatus::Free;   // emptied by clearing
constexpr SectionStatus kPictureStatusOpen = SectionStatus::Writing;   // open for writing
constexpr SectionStatus kPictureStatusMovedOn = SectionStatus::Closed; // closed to move on
constexpr SectionStatus kPictureStatusStopped = SectionStatus(3);      // closed at stop, or repaired

#pragma pack(push, 1)
struct _picture_file_head_ {
    uint8_t abyMagic[4];  // "RFFG"
    uint16_t usVersion;
    uint16_t usHeadSize;
    uint16_t usStatus;
    uint16_t usUseCount;
    uint16_t usFileType;
    uint16_t usHeadBlockNum;
    uint32_t dwBlockLen;
    uint8_t byTrailerLen;
    uint8_t byBlockIndexItemLen;
    uint8_t byBlockIndexStartBlock;
    uint8_t byBlockIndexBlockNum;
    uint8_t byPictureIndexItemLen;
    uint8_t byPictureIndexStartBlock;
    uint8_t byPictureIndexBlockNum;
    uint8_t byDataStartBlock;
    uint32_t dwDataBlockNum;
    uint32_t dwValidIndexNum;
    uint32_t dwStartTime;
    uint32_t dwEndTime;
    uint8_t abyReserved[20];
};

struct _picture_index_item_ {
    uint8_t abyPictureGuid[16];
    uint64_t ullTime;  // microseconds
    uint16_t usChlNo;
    uint16_t usPictureBlockNum;
    uint32_t dwPictureType;
    uint8_t byValid;
    uint8_t bySubType;
    uint8_t byAttribute;
    uint8_t byReserved;
    uint32_t dwLen;
    uint8_t abyReserved[24];
};

// One item of a picture search batch.
struct _picture_log_item_ {
    uint16_t usChlNo;
    uint8_t byValid;
    uint8_t byAttribute;
    uint8_t abyReserved[4];
    uint32_t dwPictureType;
    uint32_t dwLen;
    uint64_t ullTime;
};
#pragma pack(pop)

static_assert(sizeof(_picture_file_head_) == kPictureHeadSize, "picture file head is 64 bytes");
static_assert(offsetof(_picture_file_head_, usFileType) == 12, "");
static_assert(offsetof(_picture_file_head_, dwBlockLen) == 16, "");
static_assert(offsetof(_picture_file_head_, byDataStartBlock) == 27, "");
static_assert(offsetof(_picture_file_head_, dwDataBlockNum) == 28, "");
static_assert(offsetof(_picture_file_head_, dwEndTime) == 40, "");
static_assert(sizeof(_picture_index_item_) == kPictureIndexItemLen, "picture index item is 64 bytes");
static_assert(offsetof(_picture_index_item_, ullTime) == 16, "");
static_assert(offsetof(_picture_index_item_, usPictureBlockNum) == 26, "");
static_assert(offsetof(_picture_index_item_, dwPictureType) == 28, "");
static_assert(offsetof(_picture_index_item_, byValid) == 32, "");
static_assert(offsetof(_picture_index_item_, dwLen) == 36, "");
static_assert(sizeof(_picture_log_item_) == 24, "picture log item is 24 bytes");
static_assert(offsetof(_picture_log_item_, dwPictureType) == 8, "");
static_assert(offsetof(_picture_log_item_, ullTime) == 16, "");

// Where the regions of a picture file lie for a file of ullFileLen bytes.
struct PictureFileLayout {
    uint32_t dwBlockNum = 0;  // n: whole 64 KiB blocks
    uint8_t byBlockIndexBlockNum = 0;    // c
    uint8_t byPictureIndexBlockNum = 0;  // p
    uint8_t byDataStartBlock = 0;        // 1 + c + p
    uint32_t dwDataBlockNum = 0;         // n - (1 + c + p); 0 when the file is too small
};
PictureFileLayout ComputePictureLayout(uint64_t ullFileLen);

// A fresh head for a file of ullFileLen bytes: open, empty, use count 0.
_picture_file_head_ InitPictureFileHead(uint64_t ullFileLen);
// The fixed fields are those of a picture file head.
bool IsValidPictureHead(const _picture_file_head_& head);
// Valid, and its geometry is that of a file of (byDataStartBlock + dwDataBlockNum)
// blocks that fits in ullSectionLen bytes, and its counts stay within it. Nothing a
// head counts may be used before this holds.
bool IsConsistentPictureHead(const _picture_file_head_& head, uint64_t ullSectionLen);
// An index entry read from disk can be used in a file of dwDataBlockNum data blocks:
// valid flag, a GUID, a block count that matches its length and fits.
bool IsSanePictureIndexItem(const _picture_index_item_& item, uint32_t dwDataBlockNum);
// Data blocks a picture of dwLen bytes occupies.
inline uint32_t PictureBlockCount(uint32_t dwLen) {
    return uint32_t((uint64_t(dwLen) + kPictureBlockDataLen - 1) / kPictureBlockDataLen);
}
// Seconds of a picture time in microseconds (clamped to 32 bits).
inline uint32_t PictureSeconds(uint64_t ullTime) {
    const uint64_t s = ullTime / 1000000ULL;
    return s > 0xFFFFFFFFULL ? 0xFFFFFFFFu : uint32_t(s);
}

}  // namespace kelvar
