// Layout of record files by section length, and the checks applied to heads, key
// frame index entries and trailers read from a disk.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Format/RecordFileFormat.h"

using namespace kelvar;

namespace {

// A section length and the layout expected from it. Starts and counts are in 512 KiB blocks;
// kfCapacity is in key frame index entries of 16 bytes.
struct LayoutCase {
    uint64_t sectionLen;
    uint32_t blocks;
    uint8_t kfStart, kfNum, dataStart;
    uint32_t dataBlocks, kfCapacity;
};

TEST(RecordFileLayout, FollowsSectionLength) {
    // In these cases there is one key frame index block per 1024 blocks, each holding 524288 / 16
    // = 32768 entries. For 1 GiB: 2048 blocks, 2 index blocks from block 2, data from block 4,
    // 2048 - 4 = 2044 data blocks and 2 * 32768 = 65536 entries.
    const LayoutCase cases[] = {
        {4ULL << 30, 8192, 2, 8, 10, 8182, 262144},     // a full section
        {1ULL << 30, 2048, 2, 2, 4, 2044, 65536},       // the last section of a large disk
        {1536ULL << 20, 3072, 2, 3, 5, 3067, 98304},    // the only section of a 2 GiB disk
        {512ULL << 20, 1024, 2, 1, 3, 1021, 32768},     // the shortest last section
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.sectionLen);
        const RecordFileLayout l = ComputeRecordFileLayout(c.sectionLen);
        EXPECT_TRUE(l.bUsable);
        EXPECT_EQ(l.dwBlockNum, c.blocks);
        // The block index has the same place and size in every case; only the parts after it move
        // with the section length.
        EXPECT_EQ(l.byBlockIndexStartBlock, 1);
        EXPECT_EQ(l.byBlockIndexBlockNum, 1);
        EXPECT_EQ(l.byKeyFrameIndexStartBlock, c.kfStart);
        EXPECT_EQ(l.byKeyFrameIndexBlockNum, c.kfNum);
        EXPECT_EQ(l.byDataStartBlock, c.dataStart);
        EXPECT_EQ(l.dwDataBlockNum, c.dataBlocks);
        EXPECT_EQ(l.dwKeyFrameCapacity, c.kfCapacity);
    }
}

TEST(RecordFileLayout, SectionsWithoutRoomForDataAreUnusable) {
    // Three blocks are used up by the head, the block index and one key frame index block, which
    // leaves none for data. 8 GiB, twice the full section above, is refused as well.
    for (uint64_t len : {uint64_t(0), uint64_t(kRecordBlockLen) - 1, uint64_t(3) * kRecordBlockLen, uint64_t(8) << 30}) {
        SCOPED_TRACE(len);
        EXPECT_FALSE(ComputeRecordFileLayout(len).bUsable);
        EXPECT_EQ(ComputeRecordFileLayout(len).dwDataBlockNum, 0u);
    }
}

// Builds a head that passes the check for the given length, as the starting point for the damage
// cases. The counts are small enough for the 1 GiB section: 10 used blocks, 1 of them bad, 5 key
// frames.
_record_file_head_ GoodHead(uint64_t sectionLen) {
    _record_file_head_ h{};
    std::memcpy(h.abyMagic, "RFFG", 4);
    h.usVersion = 1;
    h.usHeadSize = 128;
    h.usStatus = 1;
    h.usFileType = 1;
    h.usHeadBlockNum = 1;
    h.dwBlockLen = 0x80000;
    h.byTrailerLen = 24;
    h.byBlockIndexItemLen = 4;
    h.byKeyFrameIndexItemLen = 16;
    // The start and block count fields of the indexes and the data are set by this call alone, so
    // they depend on sectionLen.
    ApplyRecordFileLayout(h, ComputeRecordFileLayout(sectionLen));
    h.usUsedDataBlockNum = 10;
    h.usBadBlockNum = 1;
    h.dwValidKeyFrameIndexNum = 5;
    return h;
}

TEST(RecordFileHead, ConsistencyCatchesEveryDamagedField) {
    const uint64_t len = 1ULL << 30;
    // The undamaged head has to pass first, or the rejections below would prove nothing.
    ASSERT_TRUE(IsConsistentRecordHead(GoodHead(len), len));
    // Each entry spoils one field. The count limits are passed by exactly one: 2045 of 2044 data
    // blocks, 11 bad of 10 used, 65537 of 65536 key frames.
    const std::pair<const char*, std::function<void(_record_file_head_&)>> damage[] = {
        {"magic", [](auto& h) { h.abyMagic[3] = 'X'; }},
        {"version", [](auto& h) { h.usVersion = 2; }},
        {"head size", [](auto& h) { h.usHeadSize = 127; }},
        {"head blocks", [](auto& h) { h.usHeadBlockNum = 2; }},
        {"block length", [](auto& h) { h.dwBlockLen = 0x40000; }},
        {"trailer length", [](auto& h) { h.byTrailerLen = 16; }},
        {"block index item", [](auto& h) { h.byBlockIndexItemLen = 8; }},
        {"key frame item", [](auto& h) { h.byKeyFrameIndexItemLen = 12; }},
        {"block index start", [](auto& h) { h.byBlockIndexStartBlock = 0; }},
        {"block index blocks", [](auto& h) { h.byBlockIndexBlockNum = 200; }},
        {"key frame start", [](auto& h) { h.byKeyFrameIndexStartBlock = 9; }},
        {"key frame blocks", [](auto& h) { h.byKeyFrameIndexBlockNum = 255; }},
        {"data start", [](auto& h) { h.byDataStartBlock = 1; }},
        {"used above data blocks", [](auto& h) { h.usUsedDataBlockNum = 2045; }},
        {"bad above used", [](auto& h) { h.usBadBlockNum = 11; }},
        {"key frames above capacity", [](auto& h) { h.dwValidKeyFrameIndexNum = 65537; }},
    };
    for (const auto& d : damage) {
        SCOPED_TRACE(d.first);
        // A fresh head for each round, so that a rejection is due to this one change.
        _record_file_head_ h = GoodHead(len);
        d.second(h);
        EXPECT_FALSE(IsConsistentRecordHead(h, len));
    }
    // The limits themselves are fine.
    _record_file_head_ full = GoodHead(len);
    full.usUsedDataBlockNum = 2044;
    // Bad blocks may equal used ones, so a section whose used blocks are all bad is still
    // consistent.
    full.usBadBlockNum = 2044;
    full.dwValidKeyFrameIndexNum = 65536;
    EXPECT_TRUE(IsConsistentRecordHead(full, len));
    // A head made for another section length does not fit this one.
    EXPECT_FALSE(IsConsistentRecordHead(GoodHead(4ULL << 30), len));
}

TEST(RecordFileHead, ItemAndTrailerChecks) {
    const _record_file_head_ h = GoodHead(1ULL << 30);  // 10 data blocks used
    _key_frame_index_item_ item{};
    // With 10 blocks used the valid numbers are 0 to 9. The offset limit is inclusive: 524264
    // passes, 524265 does not.
    item.usBlockNo = 9;
    item.dwFrameOffset = kBlockDataCapacity;
    EXPECT_TRUE(IsValidKeyFrameItem(item, h));
    item.usBlockNo = 10;
    EXPECT_FALSE(IsValidKeyFrameItem(item, h));
    // Back to a valid block number, so that only the offset can cause the rejection.
    item.usBlockNo = 0;
    item.dwFrameOffset = kBlockDataCapacity + 1;
    EXPECT_FALSE(IsValidKeyFrameItem(item, h));

    _block_trailer_ t{};
    // A completely filled block is the upper limit; one byte more would reach into the 24-byte
    // trailer.
    t.dwValidDataLen = 524264;
    EXPECT_TRUE(IsValidTrailer(t));
    t.dwValidDataLen = 524265;
    EXPECT_FALSE(IsValidTrailer(t));
}

}  // namespace
