/*
 * Turns raw bytes of picture and face files into structs and works out the layout a file must have
 * from the length of its section. The Decode methods copy fields from fixed offsets and judge
 * little: they take a pointer without a length, so the caller must supply the full structure.
 * Spare bytes are reduced to flags such as bReservedZero, which leaves reporting to the caller.
 * HasValidConstants and IsValid then tell whether a decoded head is of the known format, and the
 * Expected functions give the values to compare its layout with.
 */
#include "MediaFormat.h"

#include <cstring>

namespace kcheck {

// {C2977790-4C76-451A-9443-E8D628A58E7C} in its in-memory byte order.
const uint8_t kFaceSignature[16] = {0x90, 0x77, 0x97, 0xC2, 0x76, 0x4C, 0x1A, 0x45,
                                    0x94, 0x43, 0xE8, 0xD6, 0x28, 0xA5, 0x8E, 0x7C};
const uint8_t kFaceRecordMagic[4] = {'R', 'S', 'H', 'F'};

// Reads 64 bytes, the last 20 of them reserved.
void PictureHead::Decode(const uint8_t* p) {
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
    byPictureIndexItemLen = p[24];
    byPictureIndexStartBlock = p[25];
    byPictureIndexBlockNum = p[26];
    byDataStartBlock = p[27];
    dwDataBlockNum = Le32(p + 28);
    dwValidIndexNum = Le32(p + 32);
    dwStartTime = Le32(p + 36);
    dwEndTime = Le32(p + 40);
    bReservedZero = AllZero(p + 44, 20);
}

// Covers the values that are the same in each picture file. Status, file type and the index and
// data positions are not tested here; the positions depend on the section's length.
bool PictureHead::HasValidConstants() const {
    return dwMagic == kRecordMagic && usVersion == 1 && usHeadSize == kPicHeadSize && byTrailerLen == kTrailerLen &&
           byBlockIndexItemLen == kPicBlockIndexItemLen && byPictureIndexItemLen == kPicIndexItemLen &&
           dwBlockLen == kPicBlockLen && usHeadBlockNum == 1;
}

// Blocks run in the order head, block index, picture index, data. Both indexes are sized for all n
// blocks, their own included, and rounded up to whole blocks. With c = 1 and p = 4 the picture
// index starts at block 2 and the data at block 6, so n must be at least 7 for the layout to be
// usable.
PictureLayout ExpectedPictureLayout(uint64_t sectionLen) {
    PictureLayout l;
    const uint64_t n = sectionLen / kPicBlockLen;
    // Also bounds n before the results are narrowed to 8 and 32 bits below.
    if (n == 0 || n > kSectionLen / kPicBlockLen) return l;
    const uint64_t c = RoundUp(16 * n, kPicBlockLen) / kPicBlockLen, p = RoundUp(64 * n, kPicBlockLen) / kPicBlockLen;
    l.dwBlockNum = uint32_t(n);
    l.byBlockIndexBlockNum = uint8_t(c);
    l.byPictureIndexStartBlock = uint8_t(c + 1);
    l.byPictureIndexBlockNum = uint8_t(p);
    l.byDataStartBlock = uint8_t(1 + c + p);
    // Counted over the whole rounded-up index blocks, not over n.
    l.dwIndexCapacity = uint32_t(p * kPicBlockLen / kPicIndexItemLen);
    if (n > 1 + c + p) {
        l.dwDataBlockNum = uint32_t(n - (1 + c + p));
        l.bUsable = true;
    }
    return l;
}

void PictureEntry::Decode(const uint8_t* p) {
    std::memcpy(abyGuid, p, 16);
    ullTime = Le64(p + 16);
    usChlNo = Le16(p + 24);
    usPictureBlockNum = Le16(p + 26);
    dwPictureType = Le32(p + 28);
    byValid = p[32];
    bySubType = p[33];
    byAttribute = p[34];
    dwLen = Le32(p + 36);
    // The reserved bytes lie in two places, 35 and 40 to 63, on either side of dwLen.
    bReservedZero = p[35] == 0 && AllZero(p + 40, 24);
}

void FaceHead::Decode(const uint8_t* p) {
    std::memcpy(abySignature, p, 16);
    usVersion = Le16(p + 16);
    usHeadSize = Le16(p + 18);
    usStatus = Le16(p + 20);
    usUseCount = Le16(p + 22);
    usFileType = Le16(p + 24);
    usSessionIndexItemLen = Le16(p + 26);
    dwSessionIndexOffset = Le32(p + 28);
    dwBlockLen = Le32(p + 32);
    dwSessionLen = Le32(p + 36);
    dwSessionNum = Le32(p + 40);
    dwSessionHeadLen = Le32(p + 44);
    dwBlockIndexOffset = Le32(p + 48);
    dwBlockIndexItemLen = Le32(p + 52);
    dwFeatureIndexStartBlock = Le32(p + 56);
    usFeatureItemLen = Le16(p + 60);
    usFeatureIndexBlockNum = Le16(p + 62);
    dwFeatureItemNum = Le32(p + 64);
    dwDataStartBlock = Le32(p + 68);
    dwDataBlockLen = Le32(p + 72);
    dwDataBlockNum = Le32(p + 76);
    dwLastDataBlockNum = Le32(p + 80);
    dwCurSession = Le32(p + 84);
    dwStartTime = Le32(p + 88);
    dwEndTime = Le32(p + 92);
    std::memcpy(abyFileGuid, p + 96, 16);
    bReservedZero = AllZero(p + 112, 16);
}

// Tests identity and item sizes, including dwDataBlockLen, which CheckFaceFile does not compare
// again. Status, file type and the session layout are left to it.
bool FaceHead::IsValid() const {
    return std::memcmp(abySignature, kFaceSignature, 16) == 0 && usVersion == 1 && usHeadSize == kFaceHeadSize &&
           usSessionIndexItemLen == 8 && usFeatureItemLen == kFaceFeatureItemLen && dwDataBlockLen == kFaceBlockLen;
}

// One block is set aside before the sessions are counted. Each full session has kFaceDataBlockNum
// data blocks; a remainder may add a shorter last one, whose count goes to lastBlocks.
bool ExpectedFaceSessions(uint64_t sectionLen, uint32_t* sessions, uint32_t* lastBlocks) {
    // Without this test a shorter section would wrap the subtraction below. The outputs are left
    // untouched here.
    if (sectionLen <= kFaceBlockLen) return false;
    const uint64_t room = sectionLen - kFaceBlockLen;
    *sessions = uint32_t(room / kFaceSessionLen);
    *lastBlocks = kFaceDataBlockNum;
    const uint64_t r = room % kFaceSessionLen;
    if (r > uint64_t(kFaceDataStartBlock) * kFaceBlockLen) {
        const uint64_t k = (r - kFaceAreaLen) / kFaceBlockLen - kFaceDataStartBlock;
        // A remainder with room for exactly 100 data blocks adds no session; one with 101 does.
        if (k > 100) {
            ++*sessions;
            *lastBlocks = uint32_t(k);
        }
    }
    return *sessions > 0;
}

void FaceSessionHead::Decode(const uint8_t* p) {
    std::memcpy(abyFileGuid, p, 16);
    dwStartTime = Le32(p + 16);
    dwEndTime = Le32(p + 20);
    dwFeatureNum = Le32(p + 24);
    dwReserved = Le32(p + 28);
}

void FaceBlockEntry::Decode(const uint8_t* p) {
    dwChlNo = Le32(p);
    dwStartTime = Le32(p + 4);
    dwEndTime = Le32(p + 8);
}

void FaceTrailer::Decode(const uint8_t* p) {
    dwChlNo = Le32(p);
    dwValidDataLen = Le32(p + 4);
    dwStartTime = Le32(p + 8);
    dwEndTime = Le32(p + 12);
    dwFirstFrameOffset = Le32(p + 16);
    std::memcpy(abyFileGuid, p + 20, 16);
}

// Reads 2080 bytes: a 16-byte start, the feature itself, and its length behind it at 2064.
void FaceFeature::Decode(const uint8_t* p) {
    ullTime = Le64(p);
    usChlNo = Le16(p + 8);
    usDataBlockNo = Le16(p + 10);
    dwDataOffset = Le32(p + 12);
    usFeatureLen = Le16(p + 2064);
    byFaceNo = p[2066];
    ullBlockSeq = Le64(p + 2072);
    // For a length of 512 the zero test starts at byte 528. An overlong length skips it, because
    // the subtraction would wrap and the test would run out of the item.
    bPaddingZero = usFeatureLen > kFaceMaxFeature || AllZero(p + 16 + usFeatureLen, kFaceMaxFeature - usFeatureLen);
    bReservedZero = AllZero(p + 2067, 5);
    // The channel mark alone is not enough: all other bytes must be zero too, so an item with the
    // mark and leftover data is still checked as a feature.
    bCleared = usChlNo == kClearedChl && AllZero(p, 8) && AllZero(p + 10, 2070);
}

}  // namespace kcheck
