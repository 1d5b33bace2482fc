// Picture and face files as the checker reads them (see DiskFormat.h for the rest of the
// disk). Both fill one file section each.
//
// A picture file is addressed in 64 KiB blocks: block 0 holds the 64-byte head ("RFFG"),
// then the block index (16-byte picture GUIDs, one per data block, zero when free), the
// picture index (64-byte entries ordered by time) and the data blocks, each ending with a
// 24-byte trailer that names the picture owning it.
//
// A face file begins with a 128-byte head and the session index; 128 MiB sessions follow
// from byte 131072 on, each with a 32-byte session head, a data block index (12-byte
// entries), a feature index (2080-byte entries in blocks 1 to 130) and 128 KiB data
// blocks that carry "RSHF" frame records and end with a 36-byte trailer.
#pragma once

#include <cstdint>

#include "DiskFormat.h"

namespace kcheck {

// ---- picture files ------------------------------------------------------------------
constexpr uint32_t kPicBlockLen = 0x10000;
constexpr uint16_t kPicHeadSize = 64;
constexpr uint8_t kPicBlockIndexItemLen = 16;
constexpr uint8_t kPicIndexItemLen = 64;
constexpr uint32_t kPicBlockData = kPicBlockLen - kTrailerLen;  // 65512
enum : uint16_t { kPicEmptied = 0, kPicWriting = 1, kPicClosedMoved = 2, kPicClosedStopped = 3 };

struct PictureHead {
    uint32_t dwMagic = 0;
    uint16_t usVersion = 0, usHeadSize = 0, usStatus = 0, usUseCount = 0, usFileType = 0, usHeadBlockNum = 0;
    uint32_t dwBlockLen = 0;
    uint8_t byTrailerLen = 0, byBlockIndexItemLen = 0, byBlockIndexStartBlock = 0, byBlockIndexBlockNum = 0,
            byPictureIndexItemLen = 0, byPictureIndexStartBlock = 0, byPictureIndexBlockNum = 0, byDataStartBlock = 0;
    uint32_t dwDataBlockNum = 0, dwValidIndexNum = 0, dwStartTime = 0, dwEndTime = 0;
    bool bReservedZero = true;  // bytes 44..63
    void Decode(const uint8_t* p);  // kPicHeadSize bytes
    // Magic, version, sizes, block length and head blocks: the head can be read at all.
    bool HasValidConstants() const;
    uint64_t BlockOffset(uint32_t fileBlock) const { return uint64_t(fileBlock) * kPicBlockLen; }
    uint64_t DataBlockOffset(uint32_t k) const { return (uint64_t(byDataStartBlock) + k) * kPicBlockLen; }
};

// Where the regions of a picture file lie for a section length.
struct PictureLayout {
    bool bUsable = false;
    uint32_t dwBlockNum = 0, dwDataBlockNum = 0, dwIndexCapacity = 0;
    uint8_t byBlockIndexBlockNum = 0, byPictureIndexStartBlock = 0, byPictureIndexBlockNum = 0, byDataStartBlock = 0;
};
PictureLayout ExpectedPictureLayout(uint64_t sectionLen);

struct PictureEntry {
    uint8_t abyGuid[16] = {};
    uint64_t ullTime = 0;  // microseconds
    uint16_t usChlNo = 0, usPictureBlockNum = 0;
    uint32_t dwPictureType = 0;
    uint8_t byValid = 0, bySubType = 0, byAttribute = 0;
    uint32_t dwLen = 0;
    bool bReservedZero = true;  // byte 35 and bytes 40..63
    void Decode(const uint8_t* p);  // kPicIndexItemLen bytes
};

// Data blocks a picture of len bytes occupies.
inline uint32_t PictureBlocks(uint32_t len) { return uint32_t((uint64_t(len) + kPicBlockData - 1) / kPicBlockData); }

// ---- face files ---------------------------------------------------------------------
constexpr uint32_t kFaceBlockLen = 131072;
constexpr uint32_t kFaceSessionLen = 134217728;
constexpr uint16_t kFaceHeadSize = 128;
constexpr uint32_t kFaceAreaLen = 1024;  // head and session head areas
constexpr uint32_t kFaceSessionHeadLen = 32;
constexpr uint32_t kFaceBlockIndexItemLen = 12;
constexpr uint16_t kFaceFeatureItemLen = 2080;
constexpr uint16_t kFaceFeatureBlockNum = 130;
constexpr uint32_t kFaceFeatureItemNum = 8192;
constexpr uint32_t kFaceDataStartBlock = 131;
constexpr uint32_t kFaceDataBlockNum = 892;
constexpr uint32_t kFaceTrailerLen = 36;
constexpr uint32_t kFaceBlockData = kFaceBlockLen - kFaceTrailerLen;  // 131036
constexpr uint32_t kFaceMaxFeature = 2048;
constexpr uint32_t kFaceMaxFaces = 105;
constexpr uint32_t kNoFrameOffset = 0xFFFFFFFF;
constexpr uint32_t kClearedChl = 0xFFFF;  // block index entry or feature item given up
extern const uint8_t kFaceSignature[16];
extern const uint8_t kFaceRecordMagic[4];  // "RSHF"
enum : uint16_t { kFaceWriting = 1, kFaceClosedFull = 2, kFaceClosedRoom = 3 };

struct FaceHead {
    uint8_t abySignature[16] = {};
    uint16_t usVersion = 0, usHeadSize = 0, usStatus = 0, usUseCount = 0, usFileType = 0, usSessionIndexItemLen = 0;
    uint32_t dwSessionIndexOffset = 0, dwBlockLen = 0, dwSessionLen = 0, dwSessionNum = 0, dwSessionHeadLen = 0,
             dwBlockIndexOffset = 0, dwBlockIndexItemLen = 0, dwFeatureIndexStartBlock = 0;
    uint16_t usFeatureItemLen = 0, usFeatureIndexBlockNum = 0;
    uint32_t dwFeatureItemNum = 0, dwDataStartBlock = 0, dwDataBlockLen = 0, dwDataBlockNum = 0, dwLastDataBlockNum = 0,
             dwCurSession = 0, dwStartTime = 0, dwEndTime = 0;
    uint8_t abyFileGuid[16] = {};
    bool bReservedZero = true;  // bytes 112..127
    void Decode(const uint8_t* p);  // kFaceHeadSize bytes
    // Signature, version, sizes and block length: what the store requires to read it.
    bool IsValid() const;
    uint32_t BlocksOf(uint32_t session) const { return session + 1 == dwSessionNum ? dwLastDataBlockNum : dwDataBlockNum; }
    static uint64_t SessionOffset(uint32_t s) { return kFaceBlockLen + uint64_t(s) * kFaceSessionLen; }
    static uint64_t FeatureOffset(uint32_t s, uint32_t i) {
        return SessionOffset(s) + kFaceBlockLen + uint64_t(i) * kFaceFeatureItemLen;
    }
    static uint64_t DataBlockOffset(uint32_t s, uint32_t k) {
        return SessionOffset(s) + (uint64_t(kFaceDataStartBlock) + k) * kFaceBlockLen;
    }
};

// Sessions of a face file and the data blocks of its last one, for a section length;
// false when the section cannot hold one session.
bool ExpectedFaceSessions(uint64_t sectionLen, uint32_t* sessions, uint32_t* lastBlocks);

struct FaceSessionHead {
    uint8_t abyFileGuid[16] = {};
    uint32_t dwStartTime = 0, dwEndTime = 0, dwFeatureNum = 0, dwReserved = 0;
    void Decode(const uint8_t* p);  // kFaceSessionHeadLen bytes
};

struct FaceBlockEntry {
    uint32_t dwChlNo = 0, dwStartTime = 0, dwEndTime = 0;
    void Decode(const uint8_t* p);
    bool IsUnused() const { return dwChlNo == 0xFFFFFFFF && dwStartTime == 0xFFFFFFFF && dwEndTime == 0xFFFFFFFF; }
    bool IsCleared() const { return dwChlNo == kClearedChl && dwStartTime == 0xFFFFFFFF && dwEndTime == 0xFFFFFFFF; }
};

struct FaceTrailer {
    uint32_t dwChlNo = 0, dwValidDataLen = 0, dwStartTime = 0, dwEndTime = 0, dwFirstFrameOffset = 0;
    uint8_t abyFileGuid[16] = {};
    void Decode(const uint8_t* p);  // kFaceTrailerLen bytes
};

struct FaceFeature {
    uint64_t ullTime = 0;
    uint16_t usChlNo = 0, usDataBlockNo = 0;
    uint32_t dwDataOffset = 0;
    uint16_t usFeatureLen = 0;
    uint8_t byFaceNo = 0;
    uint64_t ullBlockSeq = 0;
    bool bPaddingZero = true;   // feature bytes after usFeatureLen
    bool bReservedZero = true;  // bytes 2067..2071
    bool bCleared = false;      // usChlNo 0xFFFF and everything else zero
    void Decode(const uint8_t* p);  // kFaceFeatureItemLen bytes
};

}  // namespace kcheck
