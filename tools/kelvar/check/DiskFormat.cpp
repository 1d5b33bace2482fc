/*
 * Turns the raw bytes of a store disk into plain structs and works out the values those structs
 * should hold. The Decode methods read each field at a fixed offset and pass no judgement beyond
 * noting whether reserved bytes are zero. The Expected functions compute heads and layouts from
 * lengths alone, and the predicates compare or classify what was decoded. Nothing here does I/O or
 * keeps state, so a caller reads the full structure first, decodes it, then checks it. For the
 * disk head, IsRecognized has to pass before HasFormatLayout, which divides by the sector length
 * found in the head.
 */
#include "DiskFormat.h"

#include <cstring>

namespace kcheck {

// The extern declaration in the header gives this const array external linkage; without that
// include it would be private to this file.
const uint8_t kDiskSignature[16] = {0x8B, 0x3A, 0x13, 0xCC, 0x14, 0x34, 0x12, 0x40,
                                    0x80, 0x5F, 0xB2, 0x21, 0x44, 0xB3, 0xDB, 0x71};

bool AllZero(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i]) return false;
    return true;
}

// Fields are picked out one by one because 64-bit values sit at offsets such as 0x34 that are not
// multiples of 8. A native struct would be padded there, so copying the bytes over one would shift
// the later fields.
void DiskHead::Decode(const uint8_t* p) {
    dwHeadSize = Le32(p + 0x00);
    std::memcpy(abySignature, p + 0x04, 16);
    dwVersion = Le32(p + 0x14);
    dwReserved1 = Le32(p + 0x18);
    std::memcpy(abyDiskGuid, p + 0x1C, 16);
    dwHeadAreaLen = Le32(p + 0x2C);
    dwSectorLen = Le32(p + 0x30);
    ullCapacity = Le64(p + 0x34);
    ullFileSectionTableOffset = Le64(p + 0x3C);
    dwFileSectionTableLen = Le32(p + 0x44);
    ullMainLogOffset = Le64(p + 0x48);
    dwMainLogLen = Le32(p + 0x50);
    ullSubLogOffset = Le64(p + 0x54);
    dwSubLogLen = Le32(p + 0x5C);
    ullDetailLogOffset = Le64(p + 0x60);
    dwDetailLogLen = Le32(p + 0x68);
    ullReserveLogOffset = Le64(p + 0x6C);
    dwReserveLogLen = Le32(p + 0x74);
    ullDataOffset = Le64(p + 0x78);
    ullFileSectionLen = Le64(p + 0x80);
    ullLastFileSectionLen = Le64(p + 0x88);
    dwFileSectionNum = Le32(p + 0x90);
    bReservedZero = AllZero(p + 0x94, 12);
}

bool DiskHead::IsRecognized(uint32_t sectorLen) const {
    return std::memcmp(abySignature, kDiskSignature, 16) == 0 && dwVersion == kDiskVersion &&
           dwSectorLen == sectorLen && dwHeadSize == kDiskHeadSize;
}

// Regions follow one another, each offset being the previous offset plus the previous length, so
// the order of these assignments matters. With 512-byte sectors the head area is 4096 bytes and
// the data offset comes to 336 MiB + 4096. The sector length must not be zero, since RoundUp
// divides by it.
DiskHead ExpectedDiskHead(uint32_t sectorLen, uint64_t capacity) {
    DiskHead h;
    h.dwHeadSize = kDiskHeadSize;
    std::memcpy(h.abySignature, kDiskSignature, 16);
    h.dwVersion = kDiskVersion;
    h.dwReserved1 = kDiskReserved1;
    h.dwSectorLen = sectorLen;
    h.ullCapacity = capacity;
    h.dwHeadAreaLen = uint32_t(RoundUp(4096, sectorLen));
    h.ullFileSectionTableOffset = h.dwHeadAreaLen;
    h.dwFileSectionTableLen = uint32_t(RoundUp(16u << 20, sectorLen));
    h.ullMainLogOffset = h.ullFileSectionTableOffset + h.dwFileSectionTableLen;
    h.dwMainLogLen = uint32_t(RoundUp(64u << 20, sectorLen));
    h.ullSubLogOffset = h.ullMainLogOffset + h.dwMainLogLen;
    h.dwSubLogLen = h.dwMainLogLen;
    h.ullDetailLogOffset = h.ullSubLogOffset + h.dwSubLogLen;
    h.dwDetailLogLen = h.dwMainLogLen;
    h.ullReserveLogOffset = h.ullDetailLogOffset + h.dwDetailLogLen;
    h.dwReserveLogLen = uint32_t(RoundUp(128u << 20, sectorLen));
    h.ullDataOffset = h.ullReserveLogOffset + h.dwReserveLogLen;
    h.ullFileSectionLen = kSectionLen;
    // The 128 MiB taken off is the start position in front of the disk head. The unsigned
    // subtraction would wrap for a tiny capacity; HasFormatLayout therefore tests kMinCapacity
    // before it calls this.
    const uint64_t r = capacity - h.ullDataOffset - (128ull << 20);
    // The shift counts whole sections only because kSectionLen is exactly 2^32; a different
    // section length would need a real division here.
    const uint32_t count = uint32_t(r >> 32), rest = uint32_t(r);
    // A remainder of up to and including 512 MiB is left unused, and the last section is then a
    // full one. A larger remainder becomes a shorter last section, cut down to a multiple of 512
    // MiB. For 1 TiB with 512-byte sectors, count is 255 and the rest is 3632 MiB - 4096, which
    // gives 256 sections with a last one of 3584 MiB.
    if (rest <= kLastSectionUnit) {
        h.dwFileSectionNum = count;
        h.ullLastFileSectionLen = kSectionLen;
    } else {
        h.dwFileSectionNum = count + 1;
        h.ullLastFileSectionLen = rest / kLastSectionUnit * kLastSectionUnit;
    }
    return h;
}

// The reserved fields and the GUID are not compared, so a head can pass with unusual values there.
// The test for at least one section stands before the final sum, because dwFileSectionNum - 1
// would wrap at zero.
bool HasFormatLayout(const DiskHead& h, uint64_t deviceSize) {
    if (h.ullCapacity < kMinCapacity || h.ullCapacity > deviceSize) return false;
    const DiskHead e = ExpectedDiskHead(h.dwSectorLen, h.ullCapacity);
    return h.dwHeadAreaLen == e.dwHeadAreaLen && h.ullFileSectionTableOffset == e.ullFileSectionTableOffset &&
           h.dwFileSectionTableLen == e.dwFileSectionTableLen && h.ullMainLogOffset == e.ullMainLogOffset &&
           h.dwMainLogLen == e.dwMainLogLen && h.ullSubLogOffset == e.ullSubLogOffset && h.dwSubLogLen == e.dwSubLogLen &&
           h.ullDetailLogOffset == e.ullDetailLogOffset && h.dwDetailLogLen == e.dwDetailLogLen &&
           h.ullReserveLogOffset == e.ullReserveLogOffset && h.dwReserveLogLen == e.dwReserveLogLen &&
           h.ullDataOffset == e.ullDataOffset && h.ullFileSectionLen == e.ullFileSectionLen &&
           h.ullLastFileSectionLen == e.ullLastFileSectionLen && h.dwFileSectionNum == e.dwFileSectionNum &&
           h.dwFileSectionNum > 0 &&
           kStartPos + h.ullDataOffset + (uint64_t(h.dwFileSectionNum) - 1) * h.ullFileSectionLen +
                   h.ullLastFileSectionLen <= deviceSize;
}

void SectionEntry::Decode(const uint8_t* p) {
    usFileType = Le16(p);
    usStatus = Le16(p + 2);
    usUseCount = Le16(p + 4);
    usPreRecordFlag = Le16(p + 6);
    dwIndex = Le32(p + 8);
    dwStartTime = Le32(p + 12);
    dwEndTime = Le32(p + 16);
    bReservedZero = AllZero(p + 20, 12);
}

void LogHead::Decode(const uint8_t* p) {
    dwLogMagic = Le32(p);
    dwLogVersion = Le32(p + 4);
    dwLogHeadSize = Le32(p + 8);
    dwFlagOffset = Le32(p + 12);
    dwItemSize = Le32(p + 16);
    dwFlagWordNum = Le32(p + 20);
    dwFlagLen = Le32(p + 24);
    dwItemOffset = Le32(p + 28);
    bReservedZero = AllZero(p + 32, 8);
}

// An expected head keeps bReservedZero at its default of true, so a decoded head with any nonzero
// reserved byte compares unequal.
bool LogHead::operator==(const LogHead& o) const {
    return dwLogMagic == o.dwLogMagic && dwLogVersion == o.dwLogVersion && dwLogHeadSize == o.dwLogHeadSize &&
           dwFlagOffset == o.dwFlagOffset && dwItemSize == o.dwItemSize && dwFlagWordNum == o.dwFlagWordNum &&
           dwFlagLen == o.dwFlagLen && dwItemOffset == o.dwItemOffset && bReservedZero == o.bReservedZero;
}

// The flag region takes a fixed 1 MiB, rounded to sectors, whatever number of flags is used;
// dwFlagLen covers just the words that have slots. For a 64 MiB area and 512-byte sectors, items
// begin at 1049088 and 2064368 slots would fit. That makes 32255 flag words, and dwFlagLen is
// 258048.
LogHead ExpectedLogHead(uint32_t sectorLen, uint64_t areaLen) {
    LogHead h;
    h.dwLogMagic = kLogMagic;
    h.dwLogVersion = kLogVersion;
    h.dwLogHeadSize = kLogHeadSize;
    h.dwFlagOffset = uint32_t(RoundUp(kLogHeadSize, sectorLen));
    h.dwItemSize = kLogSlotLen;
    h.dwItemOffset = h.dwFlagOffset + uint32_t(RoundUp(kLogFlagRegionBase, sectorLen));
    const uint64_t items = areaLen > h.dwItemOffset ? (areaLen - h.dwItemOffset) / kLogSlotLen : 0;
    // Rounding down keeps every flag bit backed by a real slot; the slots left over, 48 in the 64
    // MiB case, have no flag.
    h.dwFlagWordNum = uint32_t(items / 64);
    h.dwFlagLen = uint32_t(RoundUp(uint64_t(h.dwFlagWordNum) * 8, sectorLen));
    return h;
}

void LogItem::Decode(const uint8_t* slot) {
    usChlNo = Le16(slot);
    usReserved = Le16(slot + 2);
    dwValue = Le32(slot + 4);
    dwStartTime = Le32(slot + 8);
    dwEndTime = Le32(slot + 12);
    bTailZero = AllZero(slot + kLogItemLen, kLogSlotLen - kLogItemLen);
}

// Exactly one listed bit has to be set, so a combination such as 0x3 is refused, as is the
// unlisted 0x4.
bool IsKnownEventType(uint32_t type) {
    switch (type) {
        case 0x1: case 0x2: case 0x20: case 0x40: case 0x80: case 0x100: case 0x800: case 0x1000: case 0x2000:
            return true;
        default:
            return false;
    }
}

void RecordHead::Decode(const uint8_t* p) {
    dwMagic = Le32(p);
    usVersion = Le16(p + 4);
    usHeadSize = Le16(p + 6);
    usStatus = Le16(p + 8);
    usUseCount = Le16(p + 10);
    usFileType = Le16(p + 12);
    usHeadBlockNum = Le16(p + 14);
    dwBlockLen = Le32(p + 16);
    byTrailerLen = p[20];
    byBlockIndexItemLen = p[21];
    byBlockIndexStartBlock = p[22];
    byBlockIndexBlockNum = p[23];
    byKeyFrameIndexItemLen = p[24];
    byKeyFrameIndexStartBlock = p[25];
    byKeyFrameIndexBlockNum = p[26];
    byDataStartBlock = p[27];
    usUsedDataBlockNum = Le16(p + 28);
    usBadBlockNum = Le16(p + 30);
    dwValidKeyFrameIndexNum = Le32(p + 32);
    dwStartTime = Le32(p + 36);
    dwEndTime = Le32(p + 40);
    std::memcpy(abyFileGuid, p + 44, 16);
    bReservedZero = AllZero(p + 60, 68);
}

// Region starts and lengths are left out because they vary with the section length;
// ExpectedRecordLayout supplies those.
bool RecordHead::HasValidConstants() const {
    return dwMagic == kRecordMagic && usVersion == kRecordVersion && usHeadSize == kRecordHeadSize &&
           byTrailerLen == kTrailerLen && byBlockIndexItemLen == kBlockIndexItemLen &&
           byKeyFrameIndexItemLen == kKeyFrameItemLen && dwBlockLen == kBlockLen && usHeadBlockNum == kRecordHeadBlockNum;
}

// A 4 GiB section has 8192 blocks: the head in block 0, the block index in block 1, the key frame
// index in blocks 2 to 9, and 8182 data blocks from block 10. A 512 MiB section has 1024 blocks
// and its data starts at block 3.
RecordLayout ExpectedRecordLayout(uint64_t sectionLen) {
    RecordLayout l;
    const uint64_t blocks = sectionLen / kBlockLen;
    // The upper bound keeps the block numbers below small enough for their 8-bit fields; a length
    // outside the range returns a layout with bUsable false.
    if (blocks == 0 || blocks > kSectionLen / kBlockLen) return l;
    l.dwBlockNum = uint32_t(blocks);
    l.byBlockIndexStartBlock = uint8_t(kRecordHeadBlockNum);
    l.byBlockIndexBlockNum = uint8_t(RoundUp(uint64_t(kBlockIndexItemLen) * (l.dwBlockNum % 65536), kBlockLen) / kBlockLen);
    l.byKeyFrameIndexStartBlock = uint8_t(l.byBlockIndexStartBlock + l.byBlockIndexBlockNum);
    // The index gets one 16-byte entry for each 16 KiB of section, so 4 GiB needs 4 MiB, or 8
    // blocks.
    l.byKeyFrameIndexBlockNum = uint8_t(RoundUp(kKeyFrameItemLen * sectionLen / 16384, kBlockLen) / kBlockLen);
    l.byDataStartBlock = uint8_t(l.byKeyFrameIndexStartBlock + l.byKeyFrameIndexBlockNum);
    l.dwKeyFrameCapacity = uint32_t(l.byKeyFrameIndexBlockNum) * kBlockLen / kKeyFrameItemLen;
    // The head and the two indexes need at least three blocks, so a section of three blocks or
    // fewer has no room for data and stays unusable.
    if (l.dwBlockNum > l.byDataStartBlock) {
        l.dwDataBlockNum = l.dwBlockNum - l.byDataStartBlock;
        l.bUsable = true;
    }
    return l;
}

void Trailer::Decode(const uint8_t* p) {
    dwChlNo = Le32(p);
    dwValidDataLen = Le32(p + 4);
    std::memcpy(abyFileGuid, p + 8, 16);
}

void KeyFrameItem::Decode(const uint8_t* p) {
    dwTimeSec = Le32(p);
    usBlockNo = Le16(p + 4);
    usBlockNum = Le16(p + 6);
    dwFrameOffset = Le32(p + 8);
    usChlNo = Le16(p + 12);
    bNoStreamHead = p[14];
    byPad = p[15];
}

// The channel value alone does not make an entry cleared; one leftover nonzero field is enough to
// make this false.
bool KeyFrameItem::IsCleared() const {
    return usChlNo == kClearedKeyFrame && dwTimeSec == 0 && usBlockNo == 0 && usBlockNum == 0 && dwFrameOffset == 0 &&
           bNoStreamHead == 0 && byPad == 0;
}

// Counts the starting block even when the offset is at or past the end of its data area. A frame
// of 100000 bytes at offset 500000 has 24264 bytes of room, and the other 75736 fit in one more
// block, so the result is 2. A frame that exactly fills the room gives 1.
uint32_t BlocksSpanned(uint32_t offset, uint64_t len) {
    const uint64_t room = offset < kBlockDataCapacity ? kBlockDataCapacity - offset : 0;
    if (len <= room) return 1;
    return uint32_t(1 + (len - room + kBlockDataCapacity - 1) / kBlockDataCapacity);
}

// Offsets come from the frame head struct, but the bytes are read singly, so the buffer needs no
// alignment.
void FrameHead::Decode(const uint8_t* p) {
    byMediaType = p[offsetof(_stream_frame_head_, byMediaType)];
    dwTimeSec = Le32(p + offsetof(_stream_frame_head_, dwTimeSec));
    dwTimeUsec = Le32(p + offsetof(_stream_frame_head_, dwTimeUsec));
    byFrameType = p[offsetof(_stream_frame_head_, byFrameType)];
    byEncodeType = p[offsetof(_stream_frame_head_, byEncodeType)];
    dwDataLen = Le32(p + offsetof(_stream_frame_head_, dwDataLen));
}

bool IsVideoEncodeType(uint8_t type) {
    return type == KELVAR_ENCODE_H264 || type == KELVAR_ENCODE_H264_ALT || type == KELVAR_ENCODE_H265 ||
           type == KELVAR_ENCODE_H265_ALT;
}

// The NAL type is in the low five bits for H.264, where 7 is a sequence parameter set (0x67
// matches). For H.265 it is in bits 1 to 6, where 32 is a video parameter set, hence 0x40 after
// masking.
bool IsStreamHead(const FrameHead& h, uint8_t firstNal) {
    if (!h.IsVideo()) return false;
    if (h.byEncodeType == KELVAR_ENCODE_H264 || h.byEncodeType == KELVAR_ENCODE_H264_ALT) return (firstNal & 0x1F) == 7;
    if (h.byEncodeType == KELVAR_ENCODE_H265 || h.byEncodeType == KELVAR_ENCODE_H265_ALT) return (firstNal & 0x7E) == 0x40;
    return false;
}

// The first fault found is the one returned, as a literal the caller need not free, phrased to
// follow the name of a place.
const char* FrameHeadFault(const FrameHead& h, const uint8_t* startCode) {
    if (h.dwDataLen == 0) return "has no payload";
    if (h.FrameLen() > KELVAR_FRAME_MAX_LEN) return "is longer than a frame can be";
    if (h.dwTimeUsec > 999999) return "has a microsecond count of a second or more";
    // Other media end here, so startCode is read for video only and has to point at four bytes
    // just then.
    if (!h.IsVideo()) return nullptr;
    if (h.FrameLen() < KELVAR_FRAME_MIN_LEN) return "is shorter than a video frame can be";
    if (!IsVideoEncodeType(h.byEncodeType)) return "has an encode type that no video stream has";
    static const uint8_t kStartCode[4] = {0, 0, 0, 1};
    if (std::memcmp(startCode, kStartCode, 4) != 0) return "does not begin with a start code";
    return nullptr;
}

}  // namespace kcheck
