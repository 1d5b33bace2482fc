/*
 * Turns requests for a face file's heads, indexes and data blocks into ReadAt and WriteAt calls on
 * the section taken by Open. The class keeps no copy of the file head: the caller passes it to the
 * region methods, and the session and count limits come from it. Heads and indexes pass through
 * ReadSpan and WriteSpan, which share one bounce buffer, so calls on one object must not overlap
 * in time. Data blocks and ReadFeatureIndexInto bypass that buffer and use the caller's memory
 * directly. Writes to different regions are not grouped; the caller decides their order.
 */
#include "FaceStore/FaceReadWrite.h"

#include <algorithm>
#include <cstring>

#include "Diag.h"

static const char* const kModule = "src/FaceStore/FaceReadWrite";

using namespace kelvar;

namespace {
// The unit of every transfer: a multiple of each supported sector length and of the
// page size, so that unbuffered I/O takes it on any disk.
constexpr uint64_t kUnit = 4096;
}  // namespace

// The buffer is allocated once and reused for every span. A failed allocation is not reported here
// but by Open, which tests m_buf before it takes the section.
CFaceReadWrite::CFaceReadWrite() : m_buf(kFaceBlockLen) {}

CFaceReadWrite::~CFaceReadWrite() = default;

bool CFaceReadWrite::Open(const SectionHandle& section) {
    if (!m_buf) {
        DIAG_ERROR("CFaceReadWrite::Open", "no buffer for usHDDIndex=%d, dwIndex=%u", section.usHDDIndex,
                   section.dwIndex);
        return false;
    }
    if (!section) {
        DIAG_ERROR("CFaceReadWrite::Open", "usHDDIndex=%d, dwIndex=%d,", section.usHDDIndex, int(section.dwIndex));
        return false;
    }
    return OpenSection(section);
}

// Copies the span out in chunks of at most one bounce buffer, each read from a unit boundary. On
// failure, pDst may already hold the chunks read before it. A zero length succeeds without any
// I/O.
bool CFaceReadWrite::ReadSpan(uint64_t ullOffset, void* pDst, uint64_t ullLen) {
    uint8_t* pOut = static_cast<uint8_t*>(pDst);
    uint64_t ullDone = 0;
    while (ullDone < ullLen) {
        const uint64_t ullPos = ullOffset + ullDone;
        const uint64_t ullBase = ullPos / kUnit * kUnit;
        // The bytes between ullBase and ullPos use up buffer space too, so they come off the chunk
        // limit; this keeps ullIo within the buffer. Offset 5000, length 200000: base 4096, lead
        // 904, so the first chunk takes 130168 bytes in a 131072-byte read. The next starts at
        // 135168, a unit boundary, and takes the remaining 69832 bytes in a 73728-byte read.
        const uint64_t ullWant = std::min<uint64_t>(ullLen - ullDone, kFaceBlockLen - (ullPos - ullBase));
        const uint64_t ullIo = (ullPos - ullBase + ullWant + kUnit - 1) / kUnit * kUnit;
        if (!ReadAt(ullBase, m_buf.Data(), uint32_t(ullIo))) return false;
        std::memcpy(pOut + ullDone, m_buf.Data() + (ullPos - ullBase), size_t(ullWant));
        ullDone += ullWant;
    }
    return true;
}

// Chunks are cut as in ReadSpan. A failure part way leaves the earlier chunks written, so false
// does not mean that the file is unchanged.
bool CFaceReadWrite::WriteSpan(uint64_t ullOffset, const void* pSrc, uint64_t ullLen) {
    const uint8_t* pIn = static_cast<const uint8_t*>(pSrc);
    uint64_t ullDone = 0;
    while (ullDone < ullLen) {
        const uint64_t ullPos = ullOffset + ullDone;
        const uint64_t ullBase = ullPos / kUnit * kUnit;
        const uint64_t ullWant = std::min<uint64_t>(ullLen - ullDone, kFaceBlockLen - (ullPos - ullBase));
        // Rounded up to whole units. 1024 bytes at offset 1024 give one 4096-byte transfer, so the
        // 3072 bytes around them must be read first or the write would replace them with stale
        // buffer contents.
        const uint64_t ullIo = (ullPos - ullBase + ullWant + kUnit - 1) / kUnit * kUnit;
        // Units only partly covered keep the bytes around the span.
        if ((ullPos != ullBase || ullWant != ullIo) && !ReadAt(ullBase, m_buf.Data(), uint32_t(ullIo))) return false;
        std::memcpy(m_buf.Data() + (ullPos - ullBase), pIn + ullDone, size_t(ullWant));
        if (!WriteAt(ullBase, m_buf.Data(), uint32_t(ullIo))) return false;
        ullDone += ullWant;
    }
    return true;
}

bool CFaceReadWrite::CheckSession(const _face_file_head_& head, uint32_t s, const char* szMethod) const {
    if (s < head.dwSessionNum) return true;
    DIAG_ERROR(szMethod, "session %u outside the file's %u sessions", s, head.dwSessionNum);
    return false;
}

// On false, pHead may still have been filled with bytes that failed the check, so it must not be
// used.
bool CFaceReadWrite::ReadHead(_face_file_head_* pHead) {
    if (!ReadSpan(0, pHead, sizeof(*pHead))) return false;
    return IsValidFaceHead(*pHead, GetFileLen());
}

bool CFaceReadWrite::WriteHead(const _face_file_head_& head) {
    // The whole head area is written, with zeros behind the structure, so no bytes of an earlier
    // head remain there. The rest of the 4096-byte unit is kept by WriteSpan.
    uint8_t area[kFaceHeadAreaLen] = {};
    std::memcpy(area, &head, sizeof(head));
    return WriteSpan(0, area, sizeof(area));
}

bool CFaceReadWrite::ReadSessionIndex(const _face_file_head_& head, std::vector<_face_session_index_item_>& out) {
    out.assign(head.dwSessionNum, _face_session_index_item_{});
    // A head with no sessions counts as a failure, and out is empty whenever false is returned.
    if (head.dwSessionNum == 0 ||
        !ReadSpan(kFaceSessionIndexOffset, out.data(), uint64_t(head.dwSessionNum) * sizeof(out[0]))) {
        out.clear();
        return false;
    }
    return true;
}

bool CFaceReadWrite::WriteSessionIndex(const _face_file_head_& head,
                                       const std::vector<_face_session_index_item_>& items) {
    // The list must cover exactly the head's sessions: a shorter one would leave old entries on
    // disk, a longer one would run past the index.
    if (items.size() != head.dwSessionNum) {
        DIAG_ASSERT("CFaceReadWrite::WriteSessionIndex");
        return false;
    }
    return WriteSpan(kFaceSessionIndexOffset, items.data(), uint64_t(items.size()) * sizeof(items[0]));
}

bool CFaceReadWrite::ReadSessionHead(const _face_file_head_& head, uint32_t s, _face_session_head_* pOut) {
    if (!CheckSession(head, s, "CFaceReadWrite::ReadSessionHead")) return false;
    return ReadSpan(FaceSessionOffset(s), pOut, sizeof(*pOut));
}

bool CFaceReadWrite::WriteSessionHead(const _face_file_head_& head, uint32_t s, const _face_session_head_& sh) {
    if (!CheckSession(head, s, "CFaceReadWrite::WriteSessionHead")) return false;
    uint8_t area[kFaceHeadAreaLen] = {};
    std::memcpy(area, &sh, sizeof(sh));
    return WriteSpan(FaceSessionOffset(s), area, sizeof(area));
}

bool CFaceReadWrite::ReadBlockIndex(const _face_file_head_& head, uint32_t s,
                                    std::vector<_face_block_index_item_>& out) {
    if (!CheckSession(head, s, "CFaceReadWrite::ReadBlockIndex")) return false;
    // The last session can have fewer data blocks than the others, so the count is taken per
    // session and not straight from the head.
    const uint32_t n = FaceSessionDataBlocks(head, s);
    out.assign(n, _face_block_index_item_{});
    if (!ReadSpan(FaceBlockIndexOffset(s), out.data(), uint64_t(n) * sizeof(out[0]))) {
        out.clear();
        return false;
    }
    return true;
}

bool CFaceReadWrite::WriteBlockIndex(const _face_file_head_& head, uint32_t s,
                                     const std::vector<_face_block_index_item_>& items) {
    if (!CheckSession(head, s, "CFaceReadWrite::WriteBlockIndex")) return false;
    if (items.size() != FaceSessionDataBlocks(head, s)) {
        DIAG_ASSERT("CFaceReadWrite::WriteBlockIndex");
        return false;
    }
    return WriteSpan(FaceBlockIndexOffset(s), items.data(), uint64_t(items.size()) * sizeof(items[0]));
}

bool CFaceReadWrite::ReadFeatureIndex(const _face_file_head_& head, uint32_t s, uint32_t dwFirst, uint32_t dwCount,
                                      std::vector<_face_feature_item_>& out) {
    if (!CheckSession(head, s, "CFaceReadWrite::ReadFeatureIndex")) return false;
    // Subtracting instead of adding avoids 32-bit wraparound, and the test on dwFirst must come
    // first so that the difference cannot go below zero. With 1000 items and dwFirst 990, a count
    // of 10 passes and 11 is refused.
    if (dwCount == 0 || dwFirst > head.dwFeatureItemNum || dwCount > head.dwFeatureItemNum - dwFirst) {
        DIAG_ERROR("CFaceReadWrite::ReadFeatureIndex", "items %u+%u outside the %u of a session", dwFirst, dwCount,
                   head.dwFeatureItemNum);
        return false;
    }
    out.resize(dwCount);
    if (!ReadSpan(FaceFeatureIndexOffset(s) + uint64_t(dwFirst) * kFaceFeatureItemLen, out.data(),
                  uint64_t(dwCount) * kFaceFeatureItemLen)) {
        out.clear();
        return false;
    }
    return true;
}

bool CFaceReadWrite::WriteFeatureIndex(const _face_file_head_& head, uint32_t s, uint32_t dwFirst,
                                       const _face_feature_item_* pItems, uint32_t dwCount) {
    if (!CheckSession(head, s, "CFaceReadWrite::WriteFeatureIndex")) return false;
    // Unlike a read, writing no items succeeds, even with a null pItems.
    if (dwCount == 0) return true;
    if (!pItems || dwFirst > head.dwFeatureItemNum || dwCount > head.dwFeatureItemNum - dwFirst) {
        DIAG_ASSERT("CFaceReadWrite::WriteFeatureIndex");
        return false;
    }
    return WriteSpan(FaceFeatureIndexOffset(s) + uint64_t(dwFirst) * kFaceFeatureItemLen, pItems,
                     uint64_t(dwCount) * kFaceFeatureItemLen);
}

bool CFaceReadWrite::ReadFeatureIndexInto(const _face_file_head_& head, uint32_t s, uint32_t dwFirst,
                                          uint32_t dwCount, uint8_t* pBuf, uint64_t ullBufLen) {
    static_assert(uint64_t(kFeatureRun) * kFaceFeatureItemLen % kUnit == 0, "runs start on whole units");
    if (!CheckSession(head, s, "CFaceReadWrite::ReadFeatureIndex")) return false;
    // An item takes 2080 bytes (260 units for 512 items), so 3 items are 6240 bytes and need 8192
    // in the buffer. The bytes behind the last requested item are not part of the result.
    const uint64_t ullLen = (uint64_t(dwCount) * kFaceFeatureItemLen + kUnit - 1) / kUnit * kUnit;
    // The limit of UINT32_MAX protects the cast below, since ReadAt takes a 32-bit length.
    if (dwCount == 0 || dwFirst % kFeatureRun != 0 || dwFirst > head.dwFeatureItemNum ||
        dwCount > head.dwFeatureItemNum - dwFirst || !pBuf || ullLen > ullBufLen || ullLen > UINT32_MAX) {
        DIAG_ERROR("CFaceReadWrite::ReadFeatureIndex", "items %u+%u do not fit a session or the buffer", dwFirst,
                   dwCount);
        return false;
    }
    return ReadAt(FaceFeatureIndexOffset(s) + uint64_t(dwFirst) * kFaceFeatureItemLen, pBuf, uint32_t(ullLen));
}

bool CFaceReadWrite::ReadDataBlock(const _face_file_head_& head, uint32_t s, uint32_t k, uint8_t* pBlock) {
    if (!CheckSession(head, s, "CFaceReadWrite::ReadDataBlock")) return false;
    // Block numbers count from 0 within the session. Without this test, a number past the end
    // would address bytes beyond the session's data blocks.
    if (k >= FaceSessionDataBlocks(head, s)) {
        DIAG_ERROR("CFaceReadWrite::ReadDataBlock", "data block %u outside session %u", k, s);
        return false;
    }
    return ReadAt(FaceDataBlockOffset(s, k), pBlock, kFaceBlockLen);
}

bool CFaceReadWrite::WriteDataBlock(const _face_file_head_& head, uint32_t s, uint32_t k, const uint8_t* pBlock) {
    if (!CheckSession(head, s, "CFaceReadWrite::WriteDataBlock")) return false;
    if (k >= FaceSessionDataBlocks(head, s)) {
        DIAG_ASSERT("CFaceReadWrite::WriteDataBlock");
        return false;
    }
    // Exactly one block is written without a prior read, so pBlock must be filled completely,
    // including any unused tail.
    return WriteAt(FaceDataBlockOffset(s, k), pBlock, kFaceBlockLen);
}
