/*
 * Selects faces by channel and time from the feature indexes of the face files and reads single
 * face frames back from their blocks. The task's Start creates the reader, whose StartFaceCompare
 * fills m_mapMatch, and everything handed out later comes from that map in channel order. Log
 * batches and frame reads move through it with separate positions, m_dwDelivered and m_dwReadPos.
 * A frame is put together in m_frame, passes through m_finished, and is then owned by the task
 * until its next GetNextData or Stop.
 */
#include "FaceStore/SearchFaceInfoTask.h"

#include <algorithm>
#include <cstring>

#include "Diag.h"
#include "HDDManager/HDDManager.h"
#include "Tamsel.h"

static const char* const kModule = "src/FaceStore/SearchFaceInfoTask";

using namespace kelvar;

namespace {
constexpr uint32_t kLogBufLen = 262144;
}

// ---------------------------------------------------------------- reader

CReadFaceInfo::CReadFaceInfo(CHDDManager* pHDDManager, uint32_t dwStartTime, uint32_t dwEndTime,
                             std::set<uint16_t> setChl)
    : m_pHDDManager(pHDDManager), m_dwStartTime(dwStartTime), m_dwEndTime(dwEndTime), m_setChl(std::move(setChl)) {}

CReadFaceInfo::~CReadFaceInfo() {
    DiscardFrame();
    for (Frame& f : m_finished) TAMSEL_Delete(f.hBuf);
    m_finished.clear();
}

// The index members are 32 bits wide, so 0xFFFFFFFF cannot equal a 16-bit disk index. Resetting
// the loaded session keeps a session of the next file from passing for one already loaded.
void CReadFaceInfo::CloseFile() {
    m_pRW.reset();
    m_usHDDIndex = 0xFFFFFFFFu;
    m_dwIndex = 0xFFFFFFFFu;
    m_dwLoadedSession = 0xFFFFFFFFu;
    m_blocks.clear();
}

bool CReadFaceInfo::OpenHDDFile(uint16_t usHDDIndex, uint32_t dwIndex) {
    if (m_pRW && m_usHDDIndex == usHDDIndex && m_dwIndex == dwIndex) return true;
    CloseFile();
    SectionHandle section;
    auto rw = std::make_unique<CFaceReadWrite>();
    if (!m_pHDDManager || !m_pHDDManager->OpenSection(usHDDIndex, dwIndex, &section) || !rw->Open(section) ||
        !rw->ReadHead(&m_head)) {
        DIAG_INFO("CReadFaceInfo::OpenHDDFile", "OpenHDDFile Fail usHDDIndex = %d, dwIndex = %d,", usHDDIndex,
                  int(dwIndex));
        return false;
    }
    m_pRW = std::move(rw);
    m_usHDDIndex = usHDDIndex;
    m_dwIndex = dwIndex;
    return true;
}

// Works with a local file object and head, so the file open for frame reading is left alone.
// Matches are added to m_mapMatch, which is expected to be empty at the start.
uint32_t CReadFaceInfo::StartFaceCompare(const std::vector<_face_store_path_>& list) {
    static const char* const kMethod = "CReadFaceInfo::StartFaceCompare";
    m_list = list;
    m_dwTotal = 0;
    m_dwDelivered = 0;
    if (!m_mapMatch.empty()) DIAG_ASSERT(kMethod);
    uint32_t dwBadItems = 0;
    for (const _face_store_path_& p : m_list) {
        SectionHandle section;
        CFaceReadWrite rw;
        _face_file_head_ head;
        if (!m_pHDDManager || !m_pHDDManager->OpenSection(p.usHDDIndex, p.dwIndex, &section) || !rw.Open(section)) {
            DIAG_INFO(kMethod, "Open usHDDIndex = %d, dwIndex = %d,  Fail", p.usHDDIndex, int(p.dwIndex));
            continue;
        }
        if (!rw.ReadSpan(0, &head, sizeof(head))) {
            DIAG_INFO(kMethod, "Read Head usHDDIndex = %d, dwIndex = %d,  Fail", p.usHDDIndex, int(p.dwIndex));
            continue;
        }
        if (!IsValidFaceHead(head, section.ullLen)) {
            DIAG_INFO(kMethod, "Check Head usHDDIndex = %d, dwIndex = %d,  Fail", p.usHDDIndex, int(p.dwIndex));
            continue;
        }
        std::vector<_face_session_index_item_> index;
        if (!rw.ReadSessionIndex(head, index)) {
            DIAG_INFO(kMethod, "Check Section Index usHDDIndex = %d, dwIndex = %d,  Fail", p.usHDDIndex,
                      int(p.dwIndex));
            continue;
        }
        for (uint32_t s = 0; s < head.dwSessionNum; ++s) {
            const _face_session_index_item_& e = index[s];
            // The window is closed at both ends: for 100 to 200, sessions of 50 to 100 and 150 to
            // 300 are taken and one of 201 to 300 is passed over.
            if (e.dwStartTime == 0 || m_dwStartTime > e.dwEndTime || e.dwStartTime > m_dwEndTime) continue;
            _face_session_head_ sh;
            if (!rw.ReadSessionHead(head, s, &sh) || std::memcmp(sh.abyFileGuid, head.abyFileGuid, 16) != 0) {
                DIAG_INFO(kMethod, "ReadSectionHeadInfo Fail");
                continue;
            }
            if (sh.dwFeatureNum == 0) {
                DIAG_INFO(kMethod, "ReadSectionHeadInfo dwValidFeatureDataIndexNum = 0");
                continue;
            }
            if (!m_featureBuf) m_featureBuf.Allocate(uint64_t(CFaceReadWrite::kFeatureRun) * kFaceFeatureItemLen);
            if (sh.dwFeatureNum > head.dwFeatureItemNum) {
                DIAG_INFO(kMethod, "ReadFeatureDataIndexInfo Fail");
                continue;
            }
            const uint32_t dwBlocks = FaceSessionDataBlocks(head, s);
            for (uint32_t i = 0; i < sh.dwFeatureNum; ++i) {
                // Items are loaded in runs, with a short last one: for kFeatureRun + 5 items, i =
                // 0 loads a full run and i = kFeatureRun loads 5.
                const uint32_t dwInRun = i % CFaceReadWrite::kFeatureRun;
                if (dwInRun == 0 && !rw.ReadFeatureIndexInto(head, s, i,
                                                       std::min(CFaceReadWrite::kFeatureRun, sh.dwFeatureNum - i),
                                                       m_featureBuf.Data(), m_featureBuf.Size())) {
                    DIAG_INFO(kMethod, "ReadFeatureDataIndexInfo Fail");
                    break;
                }
                const uint8_t* pItem = m_featureBuf.Data() + uint64_t(dwInRun) * kFaceFeatureItemLen;
                // Outside the two ranges copied below, this holds nothing from the file, so a
                // field newly used here must lie in one of them or be copied too.
                _face_feature_item_ it;
                // Only the fields the selection uses: the feature bytes are not copied.
                std::memcpy(&it, pItem, 16);
                std::memcpy(&it.usFeatureLen, pItem + offsetof(_face_feature_item_, usFeatureLen), 3);
                if (!m_setChl.count(it.usChlNo)) continue;
                // Whole seconds are compared, so the last second counts in full: with an end of
                // 200, 200999999 is taken and 201000000 is not.
                const uint64_t ts = it.ullTime / 1000000;
                if (ts < m_dwStartTime || ts > m_dwEndTime) continue;
                // The block must exist in the session and the offset must leave room for a record
                // header, so that reading the frame starts inside the block.
                if (it.usDataBlockNo >= dwBlocks || it.dwDataOffset > kFaceBlockDataLen - kFaceRecordHeaderLen) {
                    ++dwBadItems;
                    continue;
                }
                _face_search_item_ r;
                std::memset(&r, 0, sizeof(r));
                r.usHDDIndex = p.usHDDIndex;
                r.usDataBlockNo = it.usDataBlockNo;
                r.dwIndex = p.dwIndex;
                r.dwSessionNo = s;
                r.dwDataOffset = it.dwDataOffset;
                r.ullTime = it.ullTime;
                r.byFaceNo = it.byFaceNo;
                m_mapMatch[it.usChlNo].push_back(r);
            }
        }
    }
    if (dwBadItems) DIAG_WARN(kMethod, "%u feature items point outside their session and are skipped", dwBadItems);
    for (const auto& kv : m_mapMatch) m_dwTotal += uint32_t(kv.second.size());
    return m_dwTotal;
}

// n counts through all channels in map order: with 3 matches in the first channel and 5 in the
// second, n = 4 becomes 1 and gives the second match of the second channel.
const _face_search_item_* CReadFaceInfo::ItemAt(uint32_t n, uint16_t* pChl) const {
    for (const auto& kv : m_mapMatch) {
        if (n < kv.second.size()) {
            if (pChl) *pChl = kv.first;
            return &kv.second[n];
        }
        n -= uint32_t(kv.second.size());
    }
    return nullptr;
}

int32_t CReadFaceInfo::GetNextLogInfo(void** ppData) {
    if (m_dwDelivered >= m_dwTotal) return -1;
    uint32_t n = m_dwDelivered;
    auto it = m_mapMatch.begin();
    while (it != m_mapMatch.end() && n >= it->second.size()) {
        n -= uint32_t(it->second.size());
        ++it;
    }
    if (it == m_mapMatch.end()) return -1;
    m_logBuf.assign(kLogBufLen, 0);
    uint32_t dwFilled = 0;
    // A batch ends with its channel or when no further record fits. At 24 bytes a record the limit
    // is 10922 records, so 12000 matches in one channel go out as 10922 and then 1078.
    for (; n < it->second.size() && dwFilled + sizeof(_face_log_item_) <= kLogBufLen; ++n) {
        _face_log_item_ rec;
        std::memset(&rec, 0, sizeof(rec));
        rec.usChlNo = it->first;
        rec.byFaceNo = it->second[n].byFaceNo;
        rec.ullTime = it->second[n].ullTime;
        std::memcpy(m_logBuf.data() + dwFilled, &rec, sizeof(rec));
        dwFilled += sizeof(rec);
        ++m_dwDelivered;
    }
    *ppData = m_logBuf.data();
    return int32_t(dwFilled);
}

// Leaves the read position on the first match in channel order. When nothing matches, the position
// has reached m_dwTotal, where GetNextData finds no item.
bool CReadFaceInfo::SeekIndex(uint64_t ullTime, uint8_t byFaceNo) {
    m_dwReadPos = 0;
    for (const auto& kv : m_mapMatch) {
        for (const _face_search_item_& it : kv.second) {
            if (it.ullTime == ullTime && it.byFaceNo == byFaceNo) return true;
            ++m_dwReadPos;
        }
    }
    return false;
}

bool CReadFaceInfo::ReadBlockIndexInfo(uint32_t dwSession) {
    if (m_dwLoadedSession == dwSession) return true;
    m_blocks.clear();
    m_dwLoadedSession = 0xFFFFFFFFu;
    if (!m_pRW->ReadBlockIndex(m_head, dwSession, m_blocks)) {
        DIAG_INFO("CReadFaceInfo::ReadBlockIndexInfo", "ReadBlockIndexInfo Fail usHDDIndex = %d, dwIndex = %d, SessionIndex=%d,",
                  int(m_usHDDIndex), int(m_dwIndex), int(dwSession));
        return false;
    }
    m_dwLoadedSession = dwSession;
    return true;
}

// m_blocks must already hold the index of dwSession. The index entry is tested first, which saves
// a read for a dropped block. ExplainBlock relies on the length limit tested here when it copies.
bool CReadFaceInfo::GetBlock(uint32_t dwSession, uint32_t dwBlock, uint16_t usChlNo) {
    const bool ok = dwBlock < m_blocks.size() && m_blocks[dwBlock].dwChlNo == usChlNo &&
                    m_pRW->ReadDataBlock(m_head, dwSession, dwBlock, m_block.Data()) &&
                    std::memcmp(m_block.Trailer()->abyFileGuid, m_head.abyFileGuid, 16) == 0 &&
                    m_block.Trailer()->dwChlNo == usChlNo && m_block.Trailer()->dwValidDataLen <= kFaceBlockDataLen;
    if (!ok) {
        DIAG_INFO("CReadFaceInfo::GetBlock", "GetBlock Fail usHDDIndex = %d, dwIndex = %d, SessionIndex=%d,",
                  int(m_usHDDIndex), int(m_dwIndex), int(dwSession));
        return false;
    }
    m_dwCurBlock = dwBlock;
    return true;
}

void CReadFaceInfo::DiscardFrame() {
    if (m_frame.hBuf) TAMSEL_Delete(m_frame.hBuf);
    m_frame = Frame{};
}

// Copies the current block's share of a frame. With bNew it starts m_frame from the record at
// dwOffset, otherwise it appends from the start of the block. A frame left in m_frame is always
// incomplete, as a full one moves to m_finished at once.
bool CReadFaceInfo::ExplainBlock(bool bNew, uint32_t dwOffset) {
    static const char* const kMethod = "CReadFaceInfo::ExplainBlock";
    const _face_block_trailer_& tr = *m_block.Trailer();
    const uint8_t* pData = m_block.Data();
    const uint32_t dwValid = tr.dwValidDataLen;  // checked against the block by GetBlock
    if (bNew) {
        if (tr.dwFirstFrameOffset == kNoFrameOffset) return false;
        // The first test keeps the subtraction from wrapping: with dwValid 100 and dwOffset 120,
        // 100 - 120 would come out as 4294967276 and pass for ample room.
        if (dwOffset >= dwValid || dwValid - dwOffset < kFaceRecordHeaderLen ||
            std::memcmp(pData + dwOffset, kFaceRecordMagic, 4) != 0) {
            DIAG_ASSERT(kMethod);
            return false;
        }
        uint32_t dwLen;
        std::memcpy(&dwLen, pData + dwOffset + 4, 4);
        if (dwLen < kFaceFrameHeaderLen || dwLen > kFaceFrameMaxLen) {
            DIAG_ERROR(kMethod, "a frame record of %u bytes is not a face frame", dwLen);
            return false;
        }
        void* p = nullptr;
        m_frame.hBuf = TAMSEL_NewNoData(&p, int32_t(dwLen));
        if (!m_frame.hBuf || !p) {
            m_frame = Frame{};
            DIAG_ERROR(kMethod, "no buffer for a frame of %u bytes", dwLen);
            return false;
        }
        m_frame.pData = static_cast<uint8_t*>(p);
        m_frame.dwLen = dwLen;
        // A frame of 5000 bytes with 3000 valid bytes after its record header gets 3000 now, and
        // ReadNextBlock has to find the other 2000.
        const uint32_t dwPart = std::min(dwLen, dwValid - dwOffset - kFaceRecordHeaderLen);
        std::memcpy(m_frame.pData, pData + dwOffset + kFaceRecordHeaderLen, dwPart);
        m_frame.dwCopied = dwPart;
    } else {
        // R is what the frame still lacks. With R = 2000, a block with no frame start and 1500
        // valid bytes gives all 1500, and a block whose first frame starts at 2000 gives the last
        // 2000. A first frame at 1800 shows that the block does not continue this frame, and the
        // frame is given up.
        const uint32_t R = m_frame.dwLen - m_frame.dwCopied;
        uint32_t dwPart;
        if (tr.dwFirstFrameOffset == kNoFrameOffset && dwValid <= R) {
            dwPart = dwValid;
        } else if (tr.dwFirstFrameOffset == R && dwValid >= R) {
            dwPart = R;
        } else {
            DiscardFrame();
            return false;
        }
        std::memcpy(m_frame.pData + m_frame.dwCopied, pData, dwPart);
        m_frame.dwCopied += dwPart;
    }
    if (m_frame.dwCopied == m_frame.dwLen) {
        m_finished.push_back(m_frame);
        m_frame = Frame{};
    }
    return true;
}

bool CReadFaceInfo::ReadNextBlock(uint16_t usChlNo, uint32_t ts) {
    // The frame goes on in the next block of its channel that carries its time: later in
    // this session, in the following sessions, then in the next files of the list.
    uint32_t s = m_dwLoadedSession;
    uint32_t k = m_dwCurBlock + 1;
    for (;;) {
        for (; k < m_blocks.size(); ++k) {
            const _face_block_index_item_& e = m_blocks[k];
            // The block's times must cover ts. ClearAheadFace uses the same test to decide which
            // faces lose part of their frame, so the two must stay alike.
            if (e.dwChlNo != usChlNo || e.dwStartTime > ts || e.dwEndTime < ts) continue;
            // A fitting block that fails its checks ends the read, since going past it would join
            // pieces with a gap between them.
            if (!m_pRW->ReadDataBlock(m_head, s, k, m_block.Data()) ||
                std::memcmp(m_block.Trailer()->abyFileGuid, m_head.abyFileGuid, 16) != 0 ||
                m_block.Trailer()->dwChlNo != usChlNo || m_block.Trailer()->dwValidDataLen > kFaceBlockDataLen)
                return false;
            m_dwCurBlock = k;
            return true;
        }
        if (s + 1 < m_head.dwSessionNum) {
            ++s;
        } else {
            // The next file of the list.
            size_t i = 0;
            while (i < m_list.size() && !(m_list[i].usHDDIndex == m_usHDDIndex && m_list[i].dwIndex == m_dwIndex)) ++i;
            if (i + 1 >= m_list.size()) return false;
            if (!OpenHDDFile(m_list[i + 1].usHDDIndex, m_list[i + 1].dwIndex)) return false;
            s = 0;
        }
        if (!ReadBlockIndexInfo(s)) return false;
        k = 0;
    }
}

// Each pass handles one block: the first starts the frame, later ones add to it until ExplainBlock
// queues it. The read position does not move, so a second call reads the same face again unless
// SeekIndex is called between.
bool CReadFaceInfo::GetNextData(uint32_t* phFrame, void** ppData, int32_t* pnLen) {
    while (m_finished.empty()) {
        if (m_dwReadPos >= m_dwTotal) return false;
        uint16_t usChlNo = 0;
        const _face_search_item_* it = ItemAt(m_dwReadPos, &usChlNo);
        if (!it) return false;
        bool ok;
        if (!m_frame.hBuf) {
            ok = OpenHDDFile(it->usHDDIndex, it->dwIndex) && ReadBlockIndexInfo(it->dwSessionNo) &&
                 GetBlock(it->dwSessionNo, it->usDataBlockNo, usChlNo) && ExplainBlock(true, it->dwDataOffset);
        } else {
            ok = ReadNextBlock(usChlNo, uint32_t(it->ullTime / 1000000)) && ExplainBlock(false, 0);
        }
        if (!ok) {
            DiscardFrame();
            return false;
        }
    }
    const Frame f = m_finished.front();
    m_finished.pop_front();
    *phFrame = f.hBuf;
    *ppData = f.pData;
    *pnLen = int32_t(f.dwLen);
    return true;
}

// ---------------------------------------------------------------- task

CSearchFaceInfoTask::CSearchFaceInfoTask(CFaceInfoStore* pStore, CHDDManager* pHDDManager, const uint32_t* pChlNo,
                                         int32_t nChlNum, uint32_t dwStartTime, uint32_t dwEndTime,
                                         uint32_t dwCompareValue, const void* pFeature, int32_t nFeatureLen)
    : CTaskBase(0, dwStartTime, dwEndTime), m_pStore(pStore), m_pHDDManager(pHDDManager) {
    static const char* const kMethod = "CSearchFaceInfoTask::CSearchFaceInfoTask";
    (void)dwCompareValue;  // every face of the channels in the window is a result
    if (!pChlNo || nChlNum <= 0) {
        DIAG_ASSERT(kMethod);
    } else {
        // Channel numbers are cut to 16 bits and repeats merge in the set, so 65537 and 1 are both
        // channel 1.
        for (int32_t i = 0; i < nChlNum; ++i) m_setChl.insert(uint16_t(pChlNo[i] & 0xFFFF));
    }
    if (pFeature) {
        if (nFeatureLen < 1) {
            DIAG_ASSERT(kMethod);  // no feature is kept
        } else {
            const uint8_t* p = static_cast<const uint8_t*>(pFeature);
            m_feature.assign(p, p + std::min<int32_t>(nFeatureLen, int32_t(kFaceMaxFeatureLen)));
        }
    }
}

CSearchFaceInfoTask::~CSearchFaceInfoTask() { Stop(); }

bool CSearchFaceInfoTask::Start() {
    if (!m_pStore || m_setChl.empty() || dwEndTime < dwStartTime) return false;
    std::vector<_face_store_path_> list;
    if (!m_pStore->GetFaceStorePathList(dwStartTime, dwEndTime, list)) return false;
    m_pReader = std::make_unique<CReadFaceInfo>(m_pHDDManager, dwStartTime, dwEndTime, m_setChl);
    return m_pReader->StartFaceCompare(list) > 0;
}

void CSearchFaceInfoTask::ReleaseDelivered() {
    if (m_hDelivered) TAMSEL_Delete(m_hDelivered);
    m_hDelivered = 0;
}

// Can be called more than once. The last log batch and frame end here, and later reads return -1
// because the reader is gone. The swap frees the feature's memory, which clear() need not do.
void CSearchFaceInfoTask::Stop() {
    m_pReader.reset();
    std::vector<uint8_t>().swap(m_feature);
    ReleaseDelivered();
}

int32_t CSearchFaceInfoTask::GetNextData(void** ppData) {
    // The previous frame goes first, so its pointer is dead after this call even when the call
    // fails.
    ReleaseDelivered();
    if (!m_pReader || !ppData) return -1;
    uint32_t h = 0;
    int32_t nLen = -1;
    if (!m_pReader->GetNextData(&h, ppData, &nLen)) return -1;
    m_hDelivered = h;
    return nLen;
}

int32_t CSearchFaceInfoTask::GetNextLogInfo(void** ppData) {
    if (!m_pReader || !ppData) return -1;
    return m_pReader->GetNextLogInfo(ppData);
}

// The time comes in two halves, low word first. The cast before the shift is needed because
// shifting a 32-bit value by 32 bits is undefined. With dwValue2 = 1 and dwValue1 = 5 the time is
// 4294967301.
bool CSearchFaceInfoTask::SeekIndex(uint32_t dwValue1, uint32_t dwValue2, uint32_t dwValue3) {
    if (!m_pReader) return false;
    return m_pReader->SeekIndex((uint64_t(dwValue2) << 32) | dwValue1, uint8_t(dwValue3));
}
