// On-disk layout of a store disk: the disk head, the file section table entry and
// the formulas that place every region. All integers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvar {

constexpr uint64_t kStartPos = 0x8000000ULL;           // 128 MiB: where the store's area begins
constexpr uint64_t kMinCapacity = 0x80000000ULL;       // 2 GiB: smallest disk accepted
constexpr uint64_t kFileSectionLen = 0x100000000ULL;   // 4 GiB
constexpr uint64_t kLastSectionUnit = 0x20000000ULL;   // 512 MiB
constexpr uint32_t kHeadSize = 160;
constexpr uint32_t kDiskVersion = 3;
constexpr uint32_t kHeadAreaBase = 4096;
constexpr uint32_t kSectionTableBase = 16u << 20;
constexpr uint32_t kLogAreaBase = 64u << 20;
constexpr uint32_t kReserveLogBase = 128u << 20;
constexpr uint32_t kSectionEntrySize = 32;
constexpr size_t kMaxPathLen = 255;

// {CC133A8B-3414-4012-805F-B22144B3DB71} in its usual memory order.
constexpr uint8_t kDiskSignature[16] = {0x8B, 0x3A, 0x13, 0xCC, 0x14, 0x34, 0x12, 0x40,
                                        0x80, 0x5F, 0xB2, 0x21, 0x44, 0xB3, 0xDB, 0x71};

inline bool IsSupportedSectorLen(uint32_t len) { return len == 512 || len == 1024 || len == 2048 || len == 4096; }
inline uint64_t RoundUpToSector(uint64_t v, uint32_t sectorLen) { return (v + sectorLen - 1) / sectorLen * sectorLen; }

#pragma pack(push, 4)
struct DiskHead {
    uint32_t dwHeadSize;
    uint8_t abySignature[16];
    uint32_t dwVersion;
    uint32_t dwReserved1;
    uint8_t abyDiskGuid[16];
    uint32_t dwHeadAreaLen;
    uint32_t dwSectorLen;
    uint64_t ullCapacity;
    uint64_t ullFileSectionTableOffset;
    uint32_t dwFileSectionTableLen;
    uint64_t ullMainLogOffset;
    uint32_t dwMainLogLen;
    uint64_t ullSubLogOffset;
    uint32_t dwSubLogLen;
    uint64_t ullDetailLogOffset;
    uint32_t dwDetailLogLen;
    uint64_t ullReserveLogOffset;
    uint32_t dwReserveLogLen;
    uint64_t ullDataOffset;
    uint64_t ullFileSectionLen;
    uint64_t ullLastFileSectionLen;
    uint32_t dwFileSectionNum;
    uint8_t abyReserved[12];
};
#pragma pack(pop)

static_assert(sizeof(DiskHead) == 160, "DiskHead is 160 bytes");
static_assert(offsetof(DiskHead, abySignature) == 0x04, "");
static_assert(offsetof(DiskHead, dwVersion) == 0x14, "");
static_assert(offsetof(DiskHead, dwReserved1) == 0x18, "");
static_assert(offsetof(DiskHead, abyDiskGuid) == 0x1C, "");
static_assert(offsetof(DiskHead, dwHeadAreaLen) == 0x2C, "");
static_assert(offsetof(DiskHead, dwSectorLen) == 0x30, "");
static_assert(offsetof(DiskHead, ullCapacity) == 0x34, "");
static_assert(offsetof(DiskHead, ullFileSectionTableOffset) == 0x3C, "");
static_assert(offsetof(DiskHead, dwFileSectionTableLen) == 0x44, "");
static_assert(offsetof(DiskHead, ullMainLogOffset) == 0x48, "");
static_assert(offsetof(DiskHead, dwMainLogLen) == 0x50, "");
static_assert(offsetof(DiskHead, ullSubLogOffset) == 0x54, "");
static_assert(offsetof(DiskHead, dwSubLogLen) == 0x5C, "");
static_assert(offsetof(DiskHead, ullDetailLogOffset) == 0x60, "");
static_assert(offsetof(DiskHead, dwDetailLogLen) == 0x68, "");
static_assert(offsetof(DiskHead, ullReserveLogOffset) == 0x6C, "");
static_assert(offsetof(DiskHead, dwReserveLogLen) == 0x74, "");
static_assert(offsetof(DiskHead, ullDataOffset) == 0x78, "");
static_assert(offsetof(DiskHead, ullFileSectionLen) == 0x80, "");
static_assert(offsetof(DiskHead, ullLastFileSectionLen) == 0x88, "");
static_assert(offsetof(DiskHead, dwFileSectionNum) == 0x90, "");
static_assert(offsetof(DiskHead, abyReserved) == 0x94, "");

// Values of a section table entry, as stored.
enum class FileType : uint16_t {
    None = 0,     // the section was never used or was given back
    Main = 1,     // record file of main streams
    Sub = 2,      // record file of sub streams
    Picture = 3,  // picture file
    Face = 4,     // face file
};
enum class SectionStatus : uint16_t {
    Free = 0,     // free for writing
    Writing = 1,  // a file is being written (repaired when the disk is added again)
    Closed = 2,   // a closed file
    Picked = 4,   // in memory only: handed to a writer that is opening it
};
enum class PreRecordFlag : uint16_t {
    Unset = 0,
    PreRecordOnly = 1,  // holds only pre-recorded data: reused before any recording
    Kept = 2,           // holds recorded data
};
// Why a writer closes its file: the status the section gets.
enum class CloseReason : uint16_t {
    DeviceFail = 1,  // a write failed: the section stays "being written" and is repaired
    Normal = 2,      // full, stopped or the disk left: the section is closed
};
// Record file types of the two streams: stream type 0 (main) and 1 (sub).
inline FileType FileTypeOfStream(uint32_t dwStreamType) { return dwStreamType == 0 ? FileType::Main : FileType::Sub; }
inline bool IsRecordFileType(FileType t) { return t == FileType::Main || t == FileType::Sub; }
// The table value of an enumerator (for prints and for the stored fields).
template <class E>
constexpr uint16_t ValueOf(E e) {
    return static_cast<uint16_t>(e);
}

// One entry of the file section table.
struct FileSectionEntry {
    uint16_t usFileType;       // 0 unused, 1 main record, 2 sub record, 3 picture, 4 face
    uint16_t usStatus;         // 0 free, 1 being written, 2 closed
    uint16_t usUseCount;
    uint16_t usPreRecordFlag;  // 0 unset, 1 pre-record only, 2 kept
    uint32_t dwIndex;
    uint32_t dwStartTime;
    uint32_t dwEndTime;
    uint8_t abyReserved[12];
};
static_assert(sizeof(FileSectionEntry) == 32, "FileSectionEntry is 32 bytes");

// The in-memory copy of a table entry.
struct FileSectionInfo {
    uint16_t usHDDIndex;
    FileType usFileType;
    SectionStatus usStatus;
    uint16_t usUseCount;
    PreRecordFlag usPreRecordFlag;
    uint32_t dwIndex;
    uint32_t dwStartTime;
    uint32_t dwEndTime;
};
static_assert(sizeof(FileSectionInfo) == 24, "FileSectionInfo is 24 bytes");

// Builds the head the format writes for a sector length and capacity (GUID and
// everything not derived from them left zero). The single source of the layout
// formulas: formatting writes it, and head validation compares against it.
DiskHead ComputeDiskHead(uint32_t sectorLen, uint64_t capacity);

// Recognition test: signature, version 3, head size 160 and the caller's sector length.
bool IsRecognizedHead(const DiskHead& head, uint32_t sectorLen);

// Full validation of a head read from a disk: recognised, and every region offset and
// length, the section count and lengths equal what ComputeDiskHead gives for the head's
// own sector length and capacity, the sector length is supported, the capacity is at
// least 2 GiB, the section table can hold every section, and the data area lies within
// deviceSize bytes.
bool IsConsistentHead(const DiskHead& head, uint32_t sectorLen, uint64_t deviceSize);

// How many entries the file section table area of a head can hold.
uint64_t MaxSectionCount(const DiskHead& head);
// Bytes of all file sections together (0 when there are none).
uint64_t DataAreaLen(const DiskHead& head);

// Absolute position and length of file section i of a (validated) head.
inline uint64_t SectionBase(const DiskHead& h, uint32_t i) { return kStartPos + h.ullDataOffset + uint64_t(i) * h.ullFileSectionLen; }
inline uint64_t SectionLen(const DiskHead& h, uint32_t i) {
    return i + 1 == h.dwFileSectionNum ? h.ullLastFileSectionLen : h.ullFileSectionLen;
}

}  // namespace kelvar
