// On-disk format of a disk's index log areas (main record, sub record and detail).
//
// Each area is
//   [LogHead, rounded up to sectors][flag bitmap, 1 MiB rounded up][32-byte item slots]
// Slot i is in use when bit (i mod 64) of the little-endian 64-bit flag word (i div 64)
// is set. A slot holds one 16-byte item followed by 16 zero bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Format/DiskLayout.h"

namespace kelvar {

constexpr uint32_t kLogMagic = 0x12345678;
constexpr uint32_t kLogVersion = 1;
constexpr uint32_t kLogHeadSize = 40;
constexpr uint32_t kLogItemSize = 32;        // slot size of all three logs
constexpr uint32_t kLogItemDataSize = 16;    // the item; the rest of the slot is zero
constexpr uint32_t kLogFlagRegionBase = 1u << 20;
constexpr uint32_t kLogChunkLen = 1u << 20;  // loading skips 1 MiB chunks of slots whose flags are all clear
constexpr uint32_t kLogChunkWords = kLogChunkLen / kLogItemSize / 64;  // 512 flag words per chunk
constexpr uint32_t kLogReadChunks = 2;  // neighbouring chunks with flags are read together, 2 MiB at most

#pragma pack(push, 4)
struct LogHead {
    uint32_t dwLogMagic;
    uint32_t dwLogVersion;
    uint32_t dwLogHeadSize;
    uint32_t dwFlagOffset;
    uint32_t dwItemSize;
    uint32_t dwFlagWordNum;
    uint32_t dwFlagLen;
    uint32_t dwItemOffset;
    uint8_t abyReserved[8];
};

// One record of the main or sub record log.
struct _record_log_item_ {
    uint16_t usChlNo;
    uint16_t usReserved;
    uint32_t dwIndex;      // file section holding the recording
    uint32_t dwStartTime;
    uint32_t dwEndTime;    // 0 while the recording is open
};

// One event span of the detail log.
struct _detail_log_item_ {
    uint16_t usChlNo;
    uint16_t usReserved;
    uint32_t dwEventType;  // one bit of the record type mask
    uint32_t dwStartTime;
    uint32_t dwEndTime;    // 0 while the span is open
};
#pragma pack(pop)
static_assert(sizeof(LogHead) == kLogHeadSize, "LogHead is 40 bytes");
static_assert(sizeof(_record_log_item_) == kLogItemDataSize, "record log item is 16 bytes");
static_assert(sizeof(_detail_log_item_) == kLogItemDataSize, "detail log item is 16 bytes");

// The head a log area of this length gets when it is initialised. False when the area
// cannot hold a head, the flag region and at least one flag word of slots.
bool ComputeLogHead(uint32_t dwItemSize, uint64_t ullAreaLen, uint32_t dwSectorLen, LogHead* pHead);

// A head read from a disk is used only when every field equals what ComputeLogHead gives
// for the area and the flags cover every usable slot.
bool IsValidLogHead(const LogHead& head, uint32_t dwItemSize, uint64_t ullAreaLen, uint32_t dwSectorLen);

}  // namespace kelvar
