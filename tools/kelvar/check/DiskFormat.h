// The on-disk format of a store disk as the checker reads it: field readers for
// little-endian bytes, the structures decoded from raw bytes, and the values a healthy
// disk must hold, computed from the sector length, the capacity and the section length.
//
// This is a reading of its own, kept apart from the store's readers and writers: a bug
// there must not hide a damage here. Every structure is decoded from a byte buffer that
// the caller has read and sized; nothing is trusted until it was compared.
//
//   start position (128 MiB)   disk head area: the 160-byte disk head, rest zero
//   + head area length         file section table: 32-byte entries
//   + table length             main record log, sub record log, detail log (log areas)
//   + ...                      reserve log (cleared), then the data area of file sections
//
// A record file fills one file section and is addressed in 512 KiB blocks: block 0 holds
// the 128-byte record head, then come the block index, the key frame index and the data
// blocks, each data block ending with a 24-byte trailer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "KelvarFrame.h"

namespace kcheck {

inline uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (uint16_t(p[1]) << 8)); }
inline uint32_t Le32(const uint8_t* p) { return uint32_t(Le16(p)) | (uint32_t(Le16(p + 2)) << 16); }
inline uint64_t Le64(const uint8_t* p) { return uint64_t(Le32(p)) | (uint64_t(Le32(p + 4)) << 32); }
bool AllZero(const uint8_t* p, size_t n);
inline uint64_t RoundUp(uint64_t v, uint64_t unit) { return (v + unit - 1) / unit * unit; }

// ---- disk head --------------------------------------------------------------------
constexpr uint64_t kStartPos = 0x8000000ULL;  // 128 MiB
constexpr uint32_t kDiskHeadSize = 160;
constexpr uint32_t kDiskVersion = 3;
constexpr uint32_t kDiskReserved1 = 1;
constexpr uint64_t kSectionLen = 0x100000000ULL;  // 4 GiB
constexpr uint64_t kLastSectionUnit = 0x20000000ULL;  // 512 MiB
constexpr uint64_t kMinCapacity = 0x80000000ULL;  // 2 GiB
extern const uint8_t kDiskSignature[16];

struct DiskHead {
    uint32_t dwHeadSize = 0;
    uint8_t abySignature[16] = {};
    uint32_t dwVersion = 0, dwReserved1 = 0;
    uint8_t abyDiskGuid[16] = {};
    uint32_t dwHeadAreaLen = 0, dwSectorLen = 0;
    uint64_t ullCapacity = 0, ullFileSectionTableOffset = 0;
    uint32_t dwFileSectionTableLen = 0;
    uint64_t ullMainLogOffset = 0;
    uint32_t dwMainLogLen = 0;
    uint64_t ullSubLogOffset = 0;
    uint32_t dwSubLogLen = 0;
    uint64_t ullDetailLogOffset = 0;
    uint32_t dwDetailLogLen = 0;
    uint64_t ullReserveLogOffset = 0;
    uint32_t dwReserveLogLen = 0;
    uint64_t ullDataOffset = 0, ullFileSectionLen = 0, ullLastFileSectionLen = 0;
    uint32_t dwFileSectionNum = 0;
    bool bReservedZero = true;  // bytes 0x94..0x9F

    void Decode(const uint8_t* p);  // kDiskHeadSize bytes
    // Signature, version, head size and the sector length the disk is read with.
    bool IsRecognized(uint32_t sectorLen) const;
    uint64_t SectionBase(uint32_t i) const { return kStartPos + ullDataOffset + uint64_t(i) * ullFileSectionLen; }
    uint64_t SectionLength(uint32_t i) const {
        return i + 1 == dwFileSectionNum ? ullLastFileSectionLen : ullFileSectionLen;
    }
};

// The head a format writes for this sector length and capacity (GUID left zero).
DiskHead ExpectedDiskHead(uint32_t sectorLen, uint64_t capacity);
// Every region and count of the head is the one its capacity gives, and the data area
// lies inside a device of deviceSize bytes.
bool HasFormatLayout(const DiskHead& h, uint64_t deviceSize);

// ---- file section table -----------------------------------------------------------
constexpr uint32_t kSectionEntryLen = 32;
enum : uint16_t { kTypeUnused = 0, kTypeMain = 1, kTypeSub = 2, kTypePicture = 3, kTypeFace = 4 };
enum : uint16_t { kSectionFree = 0, kSectionWriting = 1, kSectionClosed = 2 };
enum : uint16_t { kPreRecordUnset = 0, kPreRecordOnly = 1, kPreRecordKept = 2 };

struct SectionEntry {
    uint16_t usFileType = 0, usStatus = 0, usUseCount = 0, usPreRecordFlag = 0;
    uint32_t dwIndex = 0, dwStartTime = 0, dwEndTime = 0;
    bool bReservedZero = true;  // bytes 20..31
    void Decode(const uint8_t* p);
    bool IsRecordFile() const { return usFileType == kTypeMain || usFileType == kTypeSub; }
};

// ---- log areas --------------------------------------------------------------------
constexpr uint32_t kLogMagic = 0x12345678;
constexpr uint32_t kLogVersion = 1;
constexpr uint32_t kLogHeadSize = 40;
constexpr uint32_t kLogSlotLen = 32;  // the item in the first 16 bytes, zeros after
constexpr uint32_t kLogItemLen = 16;
constexpr uint32_t kLogFlagRegionBase = 1u << 20;
constexpr uint32_t kLogChunkLen = 1u << 20;

struct LogHead {
    uint32_t dwLogMagic = 0, dwLogVersion = 0, dwLogHeadSize = 0, dwFlagOffset = 0, dwItemSize = 0,
             dwFlagWordNum = 0, dwFlagLen = 0, dwItemOffset = 0;
    bool bReservedZero = true;  // bytes 32..39
    void Decode(const uint8_t* p);
    bool operator==(const LogHead& o) const;
};

// The head an area of this length gets when it is first put to use.
LogHead ExpectedLogHead(uint32_t sectorLen, uint64_t areaLen);

// A record log item (value = the section number) or a detail log item (value = the
// event type); the same 16 bytes.
struct LogItem {
    uint16_t usChlNo = 0, usReserved = 0;
    uint32_t dwValue = 0, dwStartTime = 0, dwEndTime = 0;
    bool bTailZero = true;  // slot bytes 16..31
    void Decode(const uint8_t* slot);
};

// Event types a detail log item may carry: one of these bits.
bool IsKnownEventType(uint32_t type);

// ---- record files -----------------------------------------------------------------
constexpr uint32_t kBlockLen = 0x80000;  // 524288
constexpr uint32_t kRecordMagic = 0x47464652;  // "RFFG"
constexpr uint16_t kRecordVersion = 1;
constexpr uint16_t kRecordHeadSize = 128;
constexpr uint16_t kRecordHeadBlockNum = 1;
constexpr uint8_t kTrailerLen = 24;
constexpr uint8_t kBlockIndexItemLen = 4;
constexpr uint8_t kKeyFrameItemLen = 16;
constexpr uint32_t kBlockDataCapacity = kBlockLen - kTrailerLen;  // 524264
constexpr uint16_t kBadBlock = 0xFFFF;        // block index entry of a skipped block
constexpr uint16_t kClearedKeyFrame = 0xFFFF;  // usChlNo of a key frame entry given up (rest zero)
enum : uint16_t { kRecordEmpty = 0, kRecordWriting = 1, kRecordClosed = 2 };

struct RecordHead {
    uint32_t dwMagic = 0;
    uint16_t usVersion = 0, usHeadSize = 0, usStatus = 0, usUseCount = 0, usFileType = 0, usHeadBlockNum = 0;
    uint32_t dwBlockLen = 0;
    uint8_t byTrailerLen = 0, byBlockIndexItemLen = 0, byBlockIndexStartBlock = 0, byBlockIndexBlockNum = 0,
            byKeyFrameIndexItemLen = 0, byKeyFrameIndexStartBlock = 0, byKeyFrameIndexBlockNum = 0,
            byDataStartBlock = 0;
    uint16_t usUsedDataBlockNum = 0, usBadBlockNum = 0;
    uint32_t dwValidKeyFrameIndexNum = 0, dwStartTime = 0, dwEndTime = 0;
    uint8_t abyFileGuid[16] = {};
    bool bReservedZero = true;  // bytes 60..127
    void Decode(const uint8_t* p);  // kRecordHeadSize bytes
    // The constant fields: magic, version, sizes, block length, head blocks.
    bool HasValidConstants() const;
    uint64_t DataBlockOffset(uint32_t k) const { return (uint64_t(byDataStartBlock) + k) * kBlockLen; }
};

// Where the regions of a record file lie for a section length.
struct RecordLayout {
    bool bUsable = false;
    uint32_t dwBlockNum = 0, dwDataBlockNum = 0, dwKeyFrameCapacity = 0;
    uint8_t byBlockIndexStartBlock = 0, byBlockIndexBlockNum = 0, byKeyFrameIndexStartBlock = 0,
            byKeyFrameIndexBlockNum = 0, byDataStartBlock = 0;
};
RecordLayout ExpectedRecordLayout(uint64_t sectionLen);

struct Trailer {
    uint32_t dwChlNo = 0, dwValidDataLen = 0;
    uint8_t abyFileGuid[16] = {};
    void Decode(const uint8_t* p);  // kTrailerLen bytes
};

struct KeyFrameItem {
    uint32_t dwTimeSec = 0;
    uint16_t usBlockNo = 0, usBlockNum = 0;
    uint32_t dwFrameOffset = 0;
    uint16_t usChlNo = 0;
    uint8_t bNoStreamHead = 0, byPad = 0;
    void Decode(const uint8_t* p);  // kKeyFrameItemLen bytes
    bool IsCleared() const;         // usChlNo 0xFFFF, everything else zero
};

// Data blocks a frame of `len` bytes (head included) occupies when it starts at `offset`.
uint32_t BlocksSpanned(uint32_t offset, uint64_t len);

// ---- stream frame records ---------------------------------------------------------
struct FrameHead {
    uint8_t byMediaType = 0, byFrameType = 0, byEncodeType = 0;
    uint32_t dwTimeSec = 0, dwTimeUsec = 0, dwDataLen = 0;
    void Decode(const uint8_t* p);  // KELVAR_FRAME_HEAD_LEN bytes
    bool IsVideo() const { return byMediaType == KELVAR_MEDIA_VIDEO; }
    uint64_t FrameLen() const { return uint64_t(dwDataLen) + KELVAR_FRAME_HEAD_LEN; }
};

bool IsVideoEncodeType(uint8_t type);
// A video frame whose first NAL unit opens a coded stream (byte 40 of the frame given).
bool IsStreamHead(const FrameHead& h, uint8_t firstNal);
// What is wrong with a frame head (the 4 payload bytes after it in `startCode` for video),
// or null when it is sound.
const char* FrameHeadFault(const FrameHead& h, const uint8_t* startCode);

}  // namespace kcheck
