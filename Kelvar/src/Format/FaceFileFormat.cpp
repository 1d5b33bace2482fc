/*
 * Derives the layout of a face file from the length of its section, and checks stored heads and
 * incoming frames. FaceGeometry works out the session counts, InitFaceFileHead builds a fresh head
 * from them, and IsValidFaceHead builds that head again to compare a stored one with it, so
 * changing the formulas also changes which existing files are accepted. CheckFaceFrame stands
 * apart and works on the frame bytes alone.
 */
#include "Format/FaceFileFormat.h"

#include <cstring>

namespace kelvar {

namespace {

uint32_t Get32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Sessions and the data blocks of the last one for a file of ullFileLen bytes.
bool FaceGeometry(uint64_t ullFileLen, uint32_t* pSessions, uint32_t* pLastBlocks) {
    if (ullFileLen <= kFaceBlockLen) return false;
    const uint64_t ullRest = ullFileLen - kFaceBlockLen;
    uint64_t n = ullRest / kFaceSessionLen;
    uint32_t dwLast = kFaceDataBlockNum;
    const uint64_t r = ullRest % kFaceSessionLen;
    if (r > uint64_t(kFaceDataStartBlock) * kFaceBlockLen) {
        // A 4 GiB section leaves 31 whole sessions and 1023 blocks. Taking 1024 bytes off rounds
        // that down to 1022, so k is 891 and the file gets 32 sessions, the last with 891 data
        // blocks.
        const uint64_t k = (r - 1024) / kFaceBlockLen - kFaceDataStartBlock;
        if (k > kFaceMinLastDataBlocks) {
            ++n;
            dwLast = uint32_t(k);
        }
    }
    // The session index must fit in the first block behind its offset.
    if (n == 0 || n > (kFaceBlockLen - kFaceSessionIndexOffset) / sizeof(_face_session_index_item_)) return false;
    *pSessions = uint32_t(n);
    *pLastBlocks = dwLast;
    return true;
}

}  // namespace

bool InitFaceFileHead(uint64_t ullFileLen, _face_file_head_* pHead) {
    uint32_t dwSessions = 0, dwLast = 0;
    if (!pHead || !FaceGeometry(ullFileLen, &dwSessions, &dwLast)) return false;
    _face_file_head_& h = *pHead;
    std::memset(&h, 0, sizeof(h));
    std::memcpy(h.abySignature, kFaceFileSignature, 16);
    h.usVersion = 1;
    h.usHeadSize = sizeof(_face_file_head_);
    h.usStatus = kFaceStatusWriting;
    h.usUseCount = 1;
    h.usFileType = ValueOf(FileType::Face);
    h.usSessionIndexItemLen = sizeof(_face_session_index_item_);
    h.dwSessionIndexOffset = kFaceSessionIndexOffset;
    h.dwBlockLen = kFaceBlockLen;
    h.dwSessionLen = kFaceSessionLen;
    h.dwSessionNum = dwSessions;
    h.dwSessionHeadLen = sizeof(_face_session_head_);
    h.dwBlockIndexOffset = kFaceBlockIndexOffset;
    h.dwBlockIndexItemLen = sizeof(_face_block_index_item_);
    h.dwFeatureIndexStartBlock = kFaceFeatureIndexStartBlock;
    h.usFeatureItemLen = kFaceFeatureItemLen;
    h.usFeatureIndexBlockNum = kFaceFeatureIndexBlockNum;
    h.dwFeatureItemNum = kFaceFeatureItemNum;
    h.dwDataStartBlock = kFaceDataStartBlock;
    h.dwDataBlockLen = kFaceBlockLen;
    h.dwDataBlockNum = kFaceDataBlockNum;
    h.dwLastDataBlockNum = dwLast;
    return true;
}

bool IsValidFaceHead(const _face_file_head_& head, uint64_t ullFileLen) {
    _face_file_head_ ref;
    if (!InitFaceFileHead(ullFileLen, &ref)) return false;
    // Everything but status, use count, current session, times and GUID is fixed by the
    // section's length.
    const size_t kFixedEnd = offsetof(_face_file_head_, dwCurSession);
    // Status and use count lie inside the compared bytes, so the copy takes them from ref. The
    // struct is packed, so memcmp meets no padding.
    _face_file_head_ cmp = head;
    cmp.usStatus = ref.usStatus;
    cmp.usUseCount = ref.usUseCount;
    if (std::memcmp(&cmp, &ref, kFixedEnd) != 0) return false;
    if (head.usStatus > kFaceStatusRoomLeft) return false;
    // A value equal to dwSessionNum passes, though session numbers end one below it; check before
    // using dwCurSession as an index.
    return head.dwCurSession <= head.dwSessionNum;
}

const char* CheckFaceFrame(const uint8_t* pFrame, uint32_t dwLen, std::vector<FaceFeatureRef>* pFaces) {
    if (!pFrame) return "no frame";
    if (dwLen < kFaceFrameHeaderLen) return "shorter than the 448-byte header";
    if (dwLen > kFaceFrameMaxLen) return "longer than 16 MiB";
    const uint64_t A = Get32(pFrame + 16);
    const uint64_t E = Get32(pFrame + 20);
    const uint32_t n = Get32(pFrame + 24);
    if (n == 0) return "no face";
    // 105 record lengths of 4 bytes from offset 28 fill the 448-byte header exactly.
    if (n > kFaceFrameMaxFaces) return "more than 105 faces";
    // With A = 0 and E = 2 the first record starts at 448 + 40 = 488 and its feature at 680.
    uint64_t pos = uint64_t(kFaceFrameHeaderLen) + A + E * 20;
    if (pos > dwLen) return "area A and the 20-byte entries reach past the frame";
    // Filled as the loop goes, so after an error it may hold the faces before the bad one.
    if (pFaces) pFaces->clear();
    for (uint32_t i = 0; i < n; ++i) {
        const uint64_t recLen = Get32(pFrame + 28 + 4 * i);
        // pos never exceeds dwLen here, so the subtraction cannot wrap; this test keeps that true
        // for the next record.
        if (recLen > dwLen - pos) return "a face record reaches past the frame";
        // Must come before the read at offset 164, which could otherwise lie outside the record.
        if (recLen < kFaceRecordFeatureOffset) return "a face record is shorter than its feature offset";
        const uint32_t featLen = Get32(pFrame + pos + kFaceRecordFeatureLenOffset);
        if (featLen > kFaceMaxFeatureLen) return "a feature is longer than 2048 bytes";
        if (uint64_t(kFaceRecordFeatureOffset) + featLen > recLen) return "a feature reaches past its face record";
        if (pFaces) pFaces->push_back({uint32_t(pos + kFaceRecordFeatureOffset), featLen});
        pos += recLen;
    }
    return nullptr;
}

}  // namespace kelvar
