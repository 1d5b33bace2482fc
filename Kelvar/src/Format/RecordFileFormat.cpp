/*
 * Derives the block layout of a record file from its section length and checks heads, key frame
 * entries and trailers against it. A writer computes a layout and applies it to a head; a reader
 * passes the head through IsConsistentRecordHead, which recomputes the same layout. Key frame
 * entries are then judged by that head's used block count, so the head has to be checked first.
 */
#include "Format/RecordFileFormat.h"

#include <cstring>

namespace kelvar {

// A 256 MiB section has 512 blocks: one block index block, one key frame index block (262,144
// bytes rounded up), data from block 3, 509 data blocks and room for 32,768 key frames. On refusal
// the layout stays zero with bUsable false.
RecordFileLayout ComputeRecordFileLayout(uint64_t ullSectionLen) {
    RecordFileLayout l;
    const uint64_t blocks = ullSectionLen / kRecordBlockLen;
    // A section is at most 4 GiB (8192 blocks); anything longer cannot be described
    // by the head's 8-bit region fields and is refused as unusable.
    if (blocks == 0 || blocks > 0x100000000ULL / kRecordBlockLen) return l;
    l.dwBlockNum = uint32_t(blocks);
    l.byBlockIndexStartBlock = uint8_t(kRecordHeadBlockNum);
    const uint64_t blockIndexBytes = uint64_t(kBlockIndexItemLen) * (l.dwBlockNum % 65536);
    l.byBlockIndexBlockNum = uint8_t((blockIndexBytes + kRecordBlockLen - 1) / kRecordBlockLen);
    l.byKeyFrameIndexStartBlock = uint8_t(l.byBlockIndexStartBlock + l.byBlockIndexBlockNum);
    // Room for one entry per 16 KiB of section.
    const uint64_t keyFrameBytes = (uint64_t(kKeyFrameIndexItemLen) * ullSectionLen) / 16384;
    l.byKeyFrameIndexBlockNum = uint8_t((keyFrameBytes + kRecordBlockLen - 1) / kRecordBlockLen);
    l.byDataStartBlock = uint8_t(l.byKeyFrameIndexStartBlock + l.byKeyFrameIndexBlockNum);
    l.dwKeyFrameCapacity = uint32_t(l.byKeyFrameIndexBlockNum) * kRecordBlockLen / kKeyFrameIndexItemLen;
    // Fewer than four blocks leave no data block, so bUsable stays false although the region
    // fields are filled in.
    if (l.dwBlockNum > l.byDataStartBlock) {
        l.dwDataBlockNum = l.dwBlockNum - l.byDataStartBlock;
        l.bUsable = true;
    }
    return l;
}

void ApplyRecordFileLayout(_record_file_head_& head, const RecordFileLayout& layout) {
    head.byBlockIndexStartBlock = layout.byBlockIndexStartBlock;
    head.byBlockIndexBlockNum = layout.byBlockIndexBlockNum;
    head.byKeyFrameIndexStartBlock = layout.byKeyFrameIndexStartBlock;
    head.byKeyFrameIndexBlockNum = layout.byKeyFrameIndexBlockNum;
    head.byDataStartBlock = layout.byDataStartBlock;
}

bool IsValidRecordHead(const _record_file_head_& head) {
    uint32_t magic;
    // Compared as an integer, the bytes match the constant only on a little-endian machine.
    std::memcpy(&magic, head.abyMagic, 4);
    return magic == kRecordFileMagic && head.usVersion == kRecordFileVersion && head.usHeadSize == kRecordHeadSize &&
           head.byTrailerLen == kBlockTrailerLen && head.byBlockIndexItemLen == kBlockIndexItemLen &&
           head.byKeyFrameIndexItemLen == kKeyFrameIndexItemLen && head.dwBlockLen == kRecordBlockLen &&
           head.usHeadBlockNum == kRecordHeadBlockNum;
}

// The layout comes from the section length, not from the head, so a head written for another
// length is refused if its regions differ. Bad blocks count as used ones, hence the second limit.
bool IsConsistentRecordHead(const _record_file_head_& head, uint64_t ullSectionLen) {
    if (!IsValidRecordHead(head)) return false;
    const RecordFileLayout l = ComputeRecordFileLayout(ullSectionLen);
    if (!l.bUsable) return false;
    if (head.byBlockIndexStartBlock != l.byBlockIndexStartBlock || head.byBlockIndexBlockNum != l.byBlockIndexBlockNum ||
        head.byKeyFrameIndexStartBlock != l.byKeyFrameIndexStartBlock ||
        head.byKeyFrameIndexBlockNum != l.byKeyFrameIndexBlockNum || head.byDataStartBlock != l.byDataStartBlock)
        return false;
    return head.usUsedDataBlockNum <= l.dwDataBlockNum && head.usBadBlockNum <= head.usUsedDataBlockNum &&
           head.dwValidKeyFrameIndexNum <= l.dwKeyFrameCapacity;
}

// Neither usChlNo nor usBlockNum is examined, so an entry given up with channel 0xFFFF can still
// pass; callers must test for that mark themselves.
bool IsValidKeyFrameItem(const _key_frame_index_item_& item, const _record_file_head_& head) {
    return item.usBlockNo < head.usUsedDataBlockNum && item.dwFrameOffset <= kBlockDataCapacity;
}

bool IsValidTrailer(const _block_trailer_& trailer) { return trailer.dwValidDataLen <= kBlockDataCapacity; }

}  // namespace kelvar
