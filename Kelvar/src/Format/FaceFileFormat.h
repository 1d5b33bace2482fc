// On-disk structures of a face file and the layout of the face frames a host hands in.
// All integers are little-endian.
//
// A face file fills one file section, addressed in 128 KiB blocks:
//   bytes 0-127            the file head (a 1024-byte area, the rest zero)
//   bytes 1024 ...         the session index, 8 bytes per session
//   session s at B + s*S   (S = 128 MiB):
//     bytes 0-31           the session head (a 1024-byte area)
//     bytes 1024 ...       the data block index, 12 bytes per data block
//     blocks 1-130         the feature index, up to 8192 items of 2080 bytes
//     block 131 + k        data block k: frame records, trailer in the last 36 bytes
//
// A face frame (input): a 448-byte header (time at 8, area length A at 16, entry count
// E at 20, face count n at 24, n record lengths at 28), A bytes, E x 20 bytes, then the
// n face records back to back; in a record the feature length is at 164 and the
// feature bytes begin at 192.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Format/DiskLayout.h"

namespace kelvar {

constexpr uint32_t kFaceBlockLen = 131072;                 // B
constexpr uint32_t kFaceSessionLen = 134217728;            // S, 128 MiB
constexpr uint32_t kFaceTrailerLen = 36;
constexpr uint32_t kFaceBlockDataLen = kFaceBlockLen - kFaceTrailerLen;  // 131036
constexpr uint32_t kFaceHeadAreaLen = 1024;
constexpr uint32_t kFaceSessionIndexOffset = 1024;
constexpr uint32_t kFaceBlockIndexOffset = 1024;
constexpr uint32_t kFaceFeatureItemLen = 2080;
constexpr uint32_t kFaceFeatureIndexStartBlock = 1;
constexpr uint32_t kFaceFeatureIndexBlockNum = 130;
constexpr uint32_t kFaceFeatureItemNum = 8192;
constexpr uint32_t kFaceDataStartBlock = 131;
constexpr uint32_t kFaceDataBlockNum = 892;
constexpr uint32_t kFaceMinLastDataBlocks = 100;  // a shorter last session needs more than this
constexpr uint32_t kFaceMaxFeatureLen = 2048;
constexpr uint32_t kFaceRecordHeaderLen = 8;      // "RSHF" + uint32 frame length
constexpr uint32_t kNoFrameOffset = 0xFFFFFFFFu;  // dwFirstFrameOffset: no record begins here
constexpr uint32_t kDroppedBlockChl = 0xFFFF;     // block index / feature item of dropped data

// Face frame layout (input).
constexpr uint32_t kFaceFrameHeaderLen = 448;
constexpr uint32_t kFaceFrameTimeOffset = 8;
constexpr uint32_t kFaceFrameMaxFaces = 105;
constexpr uint32_t kFaceRecordFeatureLenOffset = 164;
constexpr uint32_t kFaceRecordFeatureOffset = 192;
// Largest frame the store takes: a header, the largest areas fit many blocks, but a
// frame is held whole in memory while it waits, so its length is capped.
constexpr uint32_t kFaceFrameMaxLen = 16u << 20;

// Face file status (head and table entry).
constexpr uint16_t kFaceStatusFree = 0;
constexpr uint16_t kFaceStatusWriting = 1;
constexpr uint16_t kFaceStatusFull = 2;      // closed, no session left
constexpr uint16_t kFaceStatusRoomLeft = 3;  // closed with sessions left: written again first

// {C2977790-4C76-451A-9443-E8D628A58E7C} in its in-memory byte order.
constexpr uint8_t kFaceFileSignature[16] = {0x90, 0x77, 0x97, 0xC2, 0x76, 0x4C, 0x1A, 0x45,
                                            0x94, 0x43, 0xE8, 0xD6, 0x28, 0xA5, 0x8E, 0x7C};
constexpr uint8_t kFaceRecordMagic[4] = {'R', 'S', 'H', 'F'};

#pragma pack(push, 1)
struct _face_file_head_ {
    uint8_t abySignature[16];
    uint16_t usVersion;
    uint16_t usHeadSize;
    uint16_t usStatus;
    uint16_t usUseCount;
    uint16_t usFileType;
    uint16_t usSessionIndexItemLen;
    uint32_t dwSessionIndexOffset;
    uint32_t dwBlockLen;
    uint32_t dwSessionLen;
    uint32_t dwSessionNum;
    uint32_t dwSessionHeadLen;
    uint32_t dwBlockIndexOffset;
    uint32_t dwBlockIndexItemLen;
    uint32_t dwFeatureIndexStartBlock;
    uint16_t usFeatureItemLen;
    uint16_t usFeatureIndexBlockNum;
    uint32_t dwFeatureItemNum;
    uint32_t dwDataStartBlock;
    uint32_t dwDataBlockLen;
    uint32_t dwDataBlockNum;
    uint32_t dwLastDataBlockNum;
    uint32_t dwCurSession;
    uint32_t dwStartTime;
    uint32_t dwEndTime;
    uint8_t abyFileGuid[16];
    uint8_t abyReserved[16];
};

struct _face_session_index_item_ {
    uint32_t dwStartTime;
    uint32_t dwEndTime;
};

struct _face_session_head_ {
    uint8_t abyFileGuid[16];
    uint32_t dwStartTime;
    uint32_t dwEndTime;
    uint32_t dwFeatureNum;
    uint32_t dwReserved;
};

struct _face_block_index_item_ {
    uint32_t dwChlNo;
    uint32_t dwStartTime;
    uint32_t dwEndTime;
};

struct _face_block_trailer_ {
    uint32_t dwChlNo;
    uint32_t dwValidDataLen;
    uint32_t dwStartTime;
    uint32_t dwEndTime;
    uint32_t dwFirstFrameOffset;
    uint8_t abyFileGuid[16];
};

struct _face_feature_item_ {
    uint64_t ullTime;
    uint16_t usChlNo;
    uint16_t usDataBlockNo;
    uint32_t dwDataOffset;
    uint8_t abyFeature[2048];
    uint16_t usFeatureLen;
    uint8_t byFaceNo;
    uint8_t abyReserved[5];
    uint64_t ullBlockSeq;
};

struct _face_search_item_ {
    uint16_t usHDDIndex;
    uint16_t usDataBlockNo;
    uint32_t dwIndex;
    uint32_t dwSessionNo;
    uint32_t dwDataOffset;
    uint64_t ullTime;
    uint8_t byReserved;
    uint8_t byFaceNo;
    uint8_t abyReserved[6];
};

// What GetNextLogInfo of a face search delivers, 24 bytes per face.
struct _face_log_item_ {
    uint16_t usChlNo;
    uint8_t abyReserved1[2];
    uint8_t byFaceNo;
    uint8_t abyReserved2[11];
    uint64_t ullTime;
};
#pragma pack(pop)

static_assert(sizeof(_face_file_head_) == 128, "");
static_assert(offsetof(_face_file_head_, dwSessionNum) == 40, "");
static_assert(offsetof(_face_file_head_, usFeatureItemLen) == 60, "");
static_assert(offsetof(_face_file_head_, dwCurSession) == 84, "");
static_assert(offsetof(_face_file_head_, abyFileGuid) == 96, "");
static_assert(sizeof(_face_session_index_item_) == 8, "");
static_assert(sizeof(_face_session_head_) == 32, "");
static_assert(sizeof(_face_block_index_item_) == 12, "");
static_assert(sizeof(_face_block_trailer_) == kFaceTrailerLen, "");
static_assert(sizeof(_face_feature_item_) == kFaceFeatureItemLen, "");
static_assert(offsetof(_face_feature_item_, usFeatureLen) == 2064, "");
static_assert(offsetof(_face_feature_item_, ullBlockSeq) == 2072, "");
static_assert(sizeof(_face_search_item_) == 32, "");
static_assert(sizeof(_face_log_item_) == 24, "");
static_assert(offsetof(_face_log_item_, ullTime) == 16, "");

// The head a section of ullFileLen bytes is formatted with (status 1, use count 1,
// session 0, no times, no GUID). False when the section holds not one session.
bool InitFaceFileHead(uint64_t ullFileLen, _face_file_head_* pHead);
// The test a head read from a disk must pass before anything else of the file is used:
// signature, version, sizes, the fixed layout values, and the session counts the
// section's length gives, the current session within them and a known status.
bool IsValidFaceHead(const _face_file_head_& head, uint64_t ullFileLen);

// Number of data blocks of session s.
inline uint32_t FaceSessionDataBlocks(const _face_file_head_& h, uint32_t s) {
    return s + 1 == h.dwSessionNum ? h.dwLastDataBlockNum : h.dwDataBlockNum;
}
// Offsets from the start of the file.
inline uint64_t FaceSessionOffset(uint32_t s) { return kFaceBlockLen + uint64_t(s) * kFaceSessionLen; }
inline uint64_t FaceBlockIndexOffset(uint32_t s) { return FaceSessionOffset(s) + kFaceBlockIndexOffset; }
inline uint64_t FaceFeatureIndexOffset(uint32_t s) {
    return FaceSessionOffset(s) + uint64_t(kFaceFeatureIndexStartBlock) * kFaceBlockLen;
}
inline uint64_t FaceDataBlockOffset(uint32_t s, uint32_t k) {
    return FaceSessionOffset(s) + uint64_t(kFaceDataStartBlock + k) * kFaceBlockLen;
}

// One face of a checked frame: where its feature lies in the frame.
struct FaceFeatureRef {
    uint32_t dwOffset;
    uint32_t dwLen;
};
// Checks a face frame of dwLen bytes against its own layout, in 64-bit arithmetic: the
// header, n <= 105 and n >= 1, area A and E entries, every face record inside the frame,
// each feature length field and the feature bytes inside their record, features of at
// most 2048 bytes. Fills pFaces (if given) and returns nullptr when the frame adds up,
// else a short reason.
const char* CheckFaceFrame(const uint8_t* pFrame, uint32_t dwLen, std::vector<FaceFeatureRef>* pFaces);

}  // namespace kelvar
