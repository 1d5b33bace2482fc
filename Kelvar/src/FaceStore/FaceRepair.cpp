/*
 * Rebuilds the head and session index of a face file from its session heads and block trailers,
 * and cuts from a face file what lies after a given time. For the repair, GetFileInfo opens the
 * section and fills the table entry from the head that Repair has rewritten in place. For the
 * clearing, Open must succeed first, because both clear methods change the head it loaded and
 * write it back. A session index entry with zero times stands for an empty session.
 */
#include "FaceStore/FaceRepair.h"

#include <cstring>

#include "Diag.h"

static const char* const kModule = "src/FaceStore/FaceRepair";

using namespace kelvar;

namespace {

bool SameGuid(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, 16) == 0; }

bool IsZeroGuid(const uint8_t* a) {
    static const uint8_t zero[16] = {};
    return SameGuid(a, zero);
}

// A start of 0 means no time yet, so the first real start replaces it and an s of 0 never lowers
// it. From 0 and 0, the range 100 to 200 gives 100 to 200, and 50 to 150 then gives 50 to 200.
void Widen(uint32_t& dwStart, uint32_t& dwEnd, uint32_t s, uint32_t e) {
    if (s != 0 && (dwStart == 0 || s < dwStart)) dwStart = s;
    if (e > dwEnd) dwEnd = e;
}

}  // namespace

bool CFaceRepair::GetFileInfo(const SectionHandle& section, FileSectionInfo* pInfo) {
    static const char* const kMethod = "CFaceRepair::GetFileInfo";
    FileSectionInfo& e = *pInfo;
    if (!m_block.IsAllocated() || !m_rw.Open(section) || !m_rw.ReadHead(&m_head) || IsZeroGuid(m_head.abyFileGuid)) {
        DIAG_ASSERT("CFaceRepair::Open");
        DIAG_ERROR(kMethod, "usHDDIndex=%d, dwIndex=%u: no valid face file; the section is released",
                   section.usHDDIndex, section.dwIndex);
        e.usFileType = FileType::None;
        e.usStatus = SectionStatus::Free;
        e.dwStartTime = 0;
        e.dwEndTime = 0;
        return false;
    }
    Repair();
    if (m_head.usFileType != ValueOf(e.usFileType)) DIAG_ASSERT(kMethod);
    e.usFileType = FileType::Face;
    e.usStatus = SectionStatus(m_head.usStatus);
    e.usUseCount = m_head.usUseCount;
    e.dwStartTime = m_head.dwStartTime;
    e.dwEndTime = m_head.dwEndTime;
    return true;
}

bool CFaceRepair::Repair() {
    static const char* const kMethod = "CFaceRepair::Repair";
    _face_file_head_& h = m_head;
    // Entries start at zero, so a session that is not reached or has a damaged head stays empty in
    // the index and searches pass over it.
    std::vector<_face_session_index_item_> index(h.dwSessionNum, _face_session_index_item_{});
    h.dwStartTime = 0;
    h.dwEndTime = 0;
    uint32_t n = 0;
    // Sessions flushed at least once carry the file's GUID in their head.
    for (; n < h.dwSessionNum; ++n) {
        _face_session_head_ sh;
        if (!m_rw.ReadSessionHead(h, n, &sh) || !SameGuid(sh.abyFileGuid, h.abyFileGuid)) break;
        // A damaged head ends the scan but uses up its session: damage in session 3 leaves entry 3
        // at zero and n at 4.
        if (sh.dwFeatureNum > h.dwFeatureItemNum || sh.dwEndTime < sh.dwStartTime) {
            DIAG_ERROR(kMethod, "session %u: damaged head (dwFeatureNum=%u); writing goes on after it", n,
                       sh.dwFeatureNum);
            ++n;
            break;
        }
        if (sh.dwStartTime == 0 || sh.dwEndTime == 0) DIAG_ASSERT(kMethod);
        index[n] = {sh.dwStartTime, sh.dwEndTime};
        Widen(h.dwStartTime, h.dwEndTime, sh.dwStartTime, sh.dwEndTime);
    }
    // The session being written may hold blocks written after its last flush: their
    // times count, their features were never committed and are not indexed.
    if (n < h.dwSessionNum) {
        uint32_t dwStart = 0, dwEnd = 0;
        const uint32_t dwBlocks = FaceSessionDataBlocks(h, n);
        for (uint32_t k = 0; k < dwBlocks; ++k) {
            // The first block that cannot be read or carries another GUID ends the scan. A block
            // with reversed times is only skipped, since good ones may follow.
            if (!m_rw.ReadDataBlock(h, n, k, m_block.Data())) break;
            const _face_block_trailer_& tr = *m_block.Trailer();
            if (!SameGuid(tr.abyFileGuid, h.abyFileGuid)) break;
            if (tr.dwEndTime < tr.dwStartTime) continue;
            Widen(dwStart, dwEnd, tr.dwStartTime, tr.dwEndTime);
        }
        // Session n is kept and n moves past it: blocks covering 100 to 160 in session 2 give
        // entry 2 those times, and writing goes on in session 3.
        if (dwStart != 0 && dwEnd != 0) {
            index[n] = {dwStart, dwEnd};
            Widen(h.dwStartTime, h.dwEndTime, dwStart, dwEnd);
            ++n;
        }
    }
    if (n < h.dwSessionNum) {
        // Writing goes on in a fresh session.
        const std::vector<_face_block_index_item_> unused(FaceSessionDataBlocks(h, n),
                                                          _face_block_index_item_{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu});
        if (!m_rw.WriteBlockIndex(h, n, unused)) DIAG_ASSERT(kMethod);
        // The zeroed head does not carry the file's GUID, which GetFileInfo has checked to be
        // non-zero, so a later Repair stops its head scan at this session.
        if (!m_rw.WriteSessionHead(h, n, _face_session_head_{})) DIAG_ASSERT(kMethod);
        h.dwCurSession = n;
        h.usStatus = kFaceStatusRoomLeft;
    } else {
        h.dwCurSession = h.dwSessionNum;
        h.usStatus = kFaceStatusFull;
    }
    if (!m_rw.WriteSessionIndex(h, index)) DIAG_ASSERT(kMethod);
    if (!m_rw.WriteHead(h)) DIAG_ASSERT("CFaceRepair::FlushFaceFile");
    DIAG_INFO(kMethod, "usHDDIndex=%d, dwIndex=%u: %u sessions kept, status %d", m_rw.GetSection().usHDDIndex,
              m_rw.GetSection().dwIndex, n, h.usStatus);
    return true;
}

bool CFaceClear::Open(const SectionHandle& section) {
    if (!m_rw.Open(section)) return false;
    if (!m_rw.ReadHead(&m_head)) {
        DIAG_WARN("CFaceClear::Open", "usHDDIndex=%d, dwIndex=%u: no valid face file head", section.usHDDIndex,
                  section.dwIndex);
        return false;
    }
    return true;
}

bool CFaceClear::ClearAllFace() {
    m_head.usStatus = kFaceStatusFree;
    if (!m_rw.WriteHead(m_head)) {
        DIAG_ASSERT("CFaceClear::ClearAllFace");
        return false;
    }
    return true;
}

// Sorts the sessions by t and cuts those that straddle it block by block. With t = 500, a session
// of 500 to 600 is emptied, one of 300 to 500 stays whole, and one of 300 to 600 is cut.
bool CFaceClear::ClearAheadFace(uint32_t t, FileSectionInfo* pInfo) {
    static const char* const kMethod = "CFaceClear::ClearAheadFace";
    _face_file_head_& h = m_head;
    std::vector<_face_session_index_item_> index;
    if (!m_rw.ReadSessionIndex(h, index)) {
        DIAG_ERROR(kMethod, "Read Section Index Fail");
        return false;
    }
    for (uint32_t s = 0; s < h.dwSessionNum; ++s) {
        _face_session_index_item_& e = index[s];
        if (e.dwStartTime == 0 || e.dwEndTime == 0) continue;
        if (e.dwStartTime >= t) {
            e = {0, 0};
            continue;
        }
        if (e.dwEndTime <= t) continue;
        _face_session_head_ sh;
        if (!m_rw.ReadSessionHead(h, s, &sh) || !SameGuid(sh.abyFileGuid, h.abyFileGuid) ||
            sh.dwFeatureNum > h.dwFeatureItemNum) {
            DIAG_ERROR(kMethod, "Read Section Head Fail");
            continue;
        }
        std::vector<_face_feature_item_> items;
        if (sh.dwFeatureNum > 0 && !m_rw.ReadFeatureIndex(h, s, 0, sh.dwFeatureNum, items)) {
            DIAG_ERROR(kMethod, "Read Feature Index Fail");
            continue;
        }
        std::vector<_face_block_index_item_> blocks;
        if (!m_rw.ReadBlockIndex(h, s, blocks)) {
            DIAG_ERROR(kMethod, "Read Block Index Fail");
            continue;
        }
        // A block that does not lie wholly before t goes whole, and with it every face
        // whose frame touches it: nothing indexed may point at data that is gone.
        const std::vector<_face_block_index_item_> before = blocks;
        uint32_t dwStart = 0, dwEnd = 0;
        for (_face_block_index_item_& b : blocks) {
            if (b.dwChlNo == 0xFFFFFFFFu || b.dwChlNo == kDroppedBlockChl) continue;
            if (b.dwStartTime < t && b.dwEndTime <= t) {
                Widen(dwStart, dwEnd, b.dwStartTime, b.dwEndTime);
                continue;
            }
            b = {kDroppedBlockChl, 0xFFFFFFFFu, 0xFFFFFFFFu};
        }
        for (_face_feature_item_& it : items) {
            const uint64_t ts = it.ullTime / 1000000;
            // The block number is tested against the size before it is used as an index. A channel
            // that differs between the two copies marks a block dropped in this pass.
            bool bDrop = ts >= t || it.usDataBlockNo >= blocks.size() ||
                         blocks[it.usDataBlockNo].dwChlNo != before[it.usDataBlockNo].dwChlNo;
            // The rest of a frame may lie in a later block of the channel whose times cover the
            // face. With t = 500, a face at 498 goes if such a block covers 497 to 503, because
            // that block was dropped. The old copy is searched, as the new one no longer names the
            // channel.
            for (size_t k = size_t(it.usDataBlockNo) + 1; !bDrop && k < blocks.size(); ++k) {
                const _face_block_index_item_& b = before[k];
                if (b.dwChlNo != it.usChlNo || b.dwStartTime > ts || b.dwEndTime < ts) continue;
                bDrop = blocks[k].dwChlNo != b.dwChlNo;  // a later block of the frame went
            }
            if (bDrop) {
                // The item keeps its slot, so dwFeatureNum and the places of the other items stay
                // right.
                std::memset(&it, 0, sizeof(it));
                it.usChlNo = kDroppedBlockChl;
            }
        }
        // Items are written before the block index, so when both writes succeed no item on the
        // disk points at a block already marked dropped.
        if (!items.empty() && !m_rw.WriteFeatureIndex(h, s, 0, items.data(), uint32_t(items.size())))
            DIAG_ERROR(kMethod, "Write Feature Index Fail");
        if (!m_rw.WriteBlockIndex(h, s, blocks)) DIAG_ERROR(kMethod, "Write Block Index Fail");
        e = {dwStart, dwEnd};
        sh.dwStartTime = dwStart;
        sh.dwEndTime = dwEnd;
        if (!m_rw.WriteSessionHead(h, s, sh)) DIAG_ERROR(kMethod, "Write Section Head Fail");
    }
    h.dwStartTime = 0;
    h.dwEndTime = 0;
    for (const _face_session_index_item_& e : index)
        if (e.dwStartTime != 0 && e.dwEndTime != 0) Widen(h.dwStartTime, h.dwEndTime, e.dwStartTime, e.dwEndTime);
    // *pInfo is filled only after both writes succeed, so on failure the caller's entry keeps its
    // old times.
    if (!m_rw.WriteSessionIndex(h, index) || !m_rw.WriteHead(h)) {
        DIAG_ERROR(kMethod, "Write Head Fail");
        return false;
    }
    pInfo->dwStartTime = h.dwStartTime;
    pInfo->dwEndTime = h.dwEndTime;
    return true;
}
