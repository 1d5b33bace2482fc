// On-disk structures of a record file: the file head, the block index entry, the
// key frame index item and the trailer at the end of every data block, with the
// layout that a section length gives and the checks that everything reading a
// record file applies to what it finds there. All integers are little-endian.
//
// A record file fills one file section and is addressed in 512 KiB blocks:
//   block 0                      the 128-byte head, rest zero
//   block index blocks           4 bytes per data block
//   key frame index blocks       16 bytes per key frame
//   data blocks                  frame data, trailer in the last 24 bytes
#pragma once

#include <cstddef>
#include <cstdint>

namespace kelvar {

constexpr uint32_t kRecordBlockLen = 0x80000;            // 524288
constexpr uint32_t kRecordFileMagic = 0x47464652;        // "RFFG"
constexpr uint16_t kRecordFileVersion = 1;
constexpr uint16_t kRecordHeadSize = 128;
constexpr uint16_t kRecordHeadBlockNum = 1;
constexpr uint8_t kBlockTrailerLen = 24;
constexpr uint8_t kBlockIndexItemLen = 4;
constexpr uint8_t kKeyFrameIndexItemLen = 16;
constexpr uint32_t kBlockDataCapacity = kRecordBlockLen - kBlockTrailerLen;  // 524264
constexpr uint16_t kBadBlockMark = 0xFFFF;        // block index entry of a skipped block
constexpr uint16_t kClearedKeyFrameChl = 0xFFFF;  // usChlNo of a key frame entry given up

// Record file status in the head.
constexpr uint16_t kRecordStatusEmpty = 0;
constexpr uint16_t kRecordStatusWriting = 1;
constexpr uint16_t kRecordStatusClosed = 2;

#pragma pack(push, 1)
struct _record_file_head_ {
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
    uint8_t byKeyFrameIndexItemLen;
    uint8_t byKeyFrameIndexStartBlock;
    uint8_t byKeyFrameIndexBlockNum;
    uint8_t byDataStartBlock;
    uint16_t usUsedDataBlockNum;
    uint16_t usBadBlockNum;
    uint32_t dwValidKeyFrameIndexNum;
    uint32_t dwStartTime;
    uint32_t dwEndTime;
    uint8_t abyFileGuid[16];
    uint8_t abyReserved[68];
};

// One block index entry: the channel that owns the data block, or kBadBlockMark.
struct _block_index_item_ {
    uint16_t usChlNo;
    uint16_t usReserved;
};

struct _block_trailer_ {
    uint32_t dwChlNo;
    uint32_t dwValidDataLen;
    uint8_t abyFileGuid[16];
};

struct _key_frame_index_item_ {
    uint32_t dwTimeSec;
    uint16_t usBlockNo;
    uint16_t usBlockNum;
    uint32_t dwFrameOffset;
    uint16_t usChlNo;
    uint8_t bNoStreamHead;
    uint8_t byReserved;
};
#pragma pack(pop)

static_assert(sizeof(_record_file_head_) == 128, "record file head is 128 bytes");
static_assert(offsetof(_record_file_head_, usVersion) == 4, "");
static_assert(offsetof(_record_file_head_, usHeadSize) == 6, "");
static_assert(offsetof(_record_file_head_, usStatus) == 8, "");
static_assert(offsetof(_record_file_head_, usUseCount) == 10, "");
static_assert(offsetof(_record_file_head_, usFileType) == 12, "");
static_assert(offsetof(_record_file_head_, usHeadBlockNum) == 14, "");
static_assert(offsetof(_record_file_head_, dwBlockLen) == 16, "");
static_assert(offsetof(_record_file_head_, byTrailerLen) == 20, "");
static_assert(offsetof(_record_file_head_, byBlockIndexItemLen) == 21, "");
static_assert(offsetof(_record_file_head_, byBlockIndexStartBlock) == 22, "");
static_assert(offsetof(_record_file_head_, byBlockIndexBlockNum) == 23, "");
static_assert(offsetof(_record_file_head_, byKeyFrameIndexItemLen) == 24, "");
static_assert(offsetof(_record_file_head_, byKeyFrameIndexStartBlock) == 25, "");
static_assert(offsetof(_record_file_head_, byKeyFrameIndexBlockNum) == 26, "");
static_assert(offsetof(_record_file_head_, byDataStartBlock) == 27, "");
static_assert(offsetof(_record_file_head_, usUsedDataBlockNum) == 28, "");
static_assert(offsetof(_record_file_head_, usBadBlockNum) == 30, "");
static_assert(offsetof(_record_file_head_, dwValidKeyFrameIndexNum) == 32, "");
static_assert(offsetof(_record_file_head_, dwStartTime) == 36, "");
static_assert(offsetof(_record_file_head_, dwEndTime) == 40, "");
static_assert(offsetof(_record_file_head_, abyFileGuid) == 44, "");
static_assert(offsetof(_record_file_head_, abyReserved) == 60, "");
static_assert(sizeof(_block_index_item_) == kBlockIndexItemLen, "block index entry is 4 bytes");
static_assert(sizeof(_block_trailer_) == kBlockTrailerLen, "block trailer is 24 bytes");
static_assert(offsetof(_block_trailer_, dwValidDataLen) == 4, "");
static_assert(offsetof(_block_trailer_, abyFileGuid) == 8, "");
static_assert(sizeof(_key_frame_index_item_) == kKeyFrameIndexItemLen, "key frame index item is 16 bytes");
static_assert(offsetof(_key_frame_index_item_, usBlockNo) == 4, "");
static_assert(offsetof(_key_frame_index_item_, usBlockNum) == 6, "");
static_assert(offsetof(_key_frame_index_item_, dwFrameOffset) == 8, "");
static_assert(offsetof(_key_frame_index_item_, usChlNo) == 12, "");
static_assert(offsetof(_key_frame_index_item_, bNoStreamHead) == 14, "");

// Where the regions of a record file lie for a given section length.
struct RecordFileLayout {
    uint32_t dwBlockNum = 0;  // B: whole 512 KiB blocks in the section
    uint8_t byBlockIndexStartBlock = 0;
    uint8_t byBlockIndexBlockNum = 0;
    uint8_t byKeyFrameIndexStartBlock = 0;
    uint8_t byKeyFrameIndexBlockNum = 0;
    uint8_t byDataStartBlock = 0;
    uint32_t dwDataBlockNum = 0;        // B - byDataStartBlock, 0 when the section is too short
    uint32_t dwKeyFrameCapacity = 0;    // entries the key frame index can hold
    bool bUsable = false;               // the section has room for at least one data block
};

// The layout a section of ullSectionLen bytes gives.
RecordFileLayout ComputeRecordFileLayout(uint64_t ullSectionLen);

// Fills the region fields of a head from a layout.
void ApplyRecordFileLayout(_record_file_head_& head, const RecordFileLayout& layout);

// The fixed-field test: magic, version, head size, trailer and item lengths, block
// length and head block count.
bool IsValidRecordHead(const _record_file_head_& head);

// What a head read from a disk must pass before any of its counts is used: the
// fixed fields, region fields equal to the layout of the section's length, and
// counts that fit their regions.
bool IsConsistentRecordHead(const _record_file_head_& head, uint64_t ullSectionLen);

// A key frame index entry of a consistent head: starts in a used data block, at an
// offset inside the block's data area.
bool IsValidKeyFrameItem(const _key_frame_index_item_& item, const _record_file_head_& head);

// A trailer read from a data block: its data length fits the block.
bool IsValidTrailer(const _block_trailer_& trailer);

// Byte offsets of the regions inside the file.
inline uint64_t BlockIndexOffset(const _record_file_head_& h) { return uint64_t(h.byBlockIndexStartBlock) * kRecordBlockLen; }
inline uint64_t KeyFrameIndexOffset(const _record_file_head_& h) { return uint64_t(h.byKeyFrameIndexStartBlock) * kRecordBlockLen; }
inline uint64_t DataBlockOffset(const _record_file_head_& h, uint32_t dataBlockNo) {
    return (uint64_t(h.byDataStartBlock) + dataBlockNo) * kRecordBlockLen;
}

}  // namespace kelvar
