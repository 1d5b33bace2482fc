/*
 * Packs frames into one partly filled block per channel and passes blocks on through a write
 * queue. WriteFrameDataToBlock fills the channel's block, queues it when full and leaves the last,
 * partly filled one in m_mapChlBlock; the flush methods queue such blocks early. PopFrontBlock
 * hands the queued blocks out in order, and PushFrontBlock takes one back. The channel map relies
 * on the caller's lock, while the queue and its count change together under m_lock. The record
 * file is opened and closed separately from this flow.
 */
#include "TaskManager/WriteTask.h"

#include <algorithm>
#include <cstring>
#include <list>

#include "Diag.h"

static const char* const kModule = "src/TaskManager/WriteTask";

using kelvar::_key_frame_index_item_;
using kelvar::kBlockDataCapacity;

CWriteTask::CWriteTask(CWriteBlockPool* pPool, plat::Event* pWake) : m_pPool(pPool), m_pWake(pWake) {
    if (!m_pPool) DIAG_ASSERT("CWriteTask::CWriteTask");
}

CWriteTask::~CWriteTask() {
    if (m_pFile) {
        DIAG_ASSERT("CWriteTask::~CWriteTask");
        // A file still open here is closed all the same; the null argument means nobody receives
        // the section's record.
        CloseWriteFile(nullptr);
    }
    DropAllBlocks();
}

bool CWriteTask::OpenWriteFile(const kelvar::SectionHandle& section, uint32_t dwFileType) {
    if (m_pFile) {
        DIAG_ASSERT("CWriteTask::OpenWriteFile");
        return false;
    }
    auto pFile = std::make_unique<CFrameWrite>();
    if (!pFile->Open(section, static_cast<uint16_t>(dwFileType))) return false;
    // The member is set only after a successful open, so a failed one leaves HasFile false and the
    // section numbers as they were.
    m_pFile = std::move(pFile);
    m_usHDDIndex = section.usHDDIndex;
    m_dwIndex = section.dwIndex;
    m_dwBlocksWritten = 0;
    return true;
}

bool CWriteTask::CloseWriteFile(kelvar::FileSectionInfo* pInfo) {
    if (!m_pFile) {
        DIAG_ASSERT("CWriteTask::CloseWriteFile");
        // A blank record keeps the caller from reading stale values when there was no file to
        // close.
        if (pInfo) *pInfo = kelvar::FileSectionInfo{};
        return false;
    }
    const bool bFlushed = m_pFile->Close(pInfo);
    // The file is let go even when its close failed, so a new section can be opened; the failure
    // shows only in the return value.
    m_pFile.reset();
    m_usHDDIndex = 0;
    m_dwIndex = 0;
    m_dwBlocksWritten = 0;
    return bFlushed;
}

namespace {

// Number of blocks a frame of dwLen bytes occupies when dwRoom bytes are free in the
// block where it starts.
uint16_t BlocksSpanned(uint32_t dwLen, uint32_t dwRoom) {
    if (dwLen <= dwRoom) return 1;
    // 64 bits keep the rounding sum below from wrapping. A frame one byte longer than the room has
    // a rest of 1 and spans 1 + 1 = 2 blocks; a rest of exactly one capacity also gives 2, and one
    // byte more gives 3.
    const uint64_t ullRest = uint64_t(dwLen) - dwRoom;
    return uint16_t(1 + (ullRest + kBlockDataCapacity - 1) / kBlockDataCapacity);
}

// dwOffset is where the frame starts in its block and must not exceed kBlockDataCapacity, or the
// unsigned room computed from it would wrap.
_key_frame_index_item_ MakeKeyFrameItem(uint32_t dwTime, uint32_t dwLen, uint32_t dwOffset, uint16_t usChlNo,
                                        bool bStreamHead) {
    _key_frame_index_item_ item{};
    item.dwTimeSec = dwTime;
    item.usBlockNo = 0;
    item.usBlockNum = BlocksSpanned(dwLen, kBlockDataCapacity - dwOffset);
    item.dwFrameOffset = dwOffset;
    item.usChlNo = usChlNo;
    item.bNoStreamHead = bStreamHead ? 0 : 1;
    item.byReserved = 0;
    return item;
}

// A first time of 0 means not set yet, so only the first frame sets it, while the last time
// follows every frame in the block.
void NoteTime(CWriteBlock* pBlock, uint32_t dwTime) {
    pBlock->m_dwLastTime = dwTime;
    if (pBlock->m_dwFirstTime == 0) pBlock->m_dwFirstTime = dwTime;
}

// Copies up to the block's free room from pSrc; returns the bytes copied.
uint32_t CopyInto(CWriteBlock* pBlock, const uint8_t* pSrc, uint32_t dwLeft) {
    const uint32_t dwCopy = std::min(dwLeft, pBlock->GetFreeLen());
    if (dwCopy > 0) {
        std::memcpy(pBlock->m_pBuf + pBlock->GetValidDataLen(), pSrc, dwCopy);
        pBlock->m_pTrailer->dwValidDataLen += dwCopy;
        // Set only while 0, so the tick stays that of the oldest unwritten data. The | 1 keeps a
        // tick of 0 from reading as "nothing unwritten": 0 becomes 1 and 1000 becomes 1001.
        if (pBlock->m_dwDirtyTick == 0) pBlock->m_dwDirtyTick = plat::TickCount() | 1;
    }
    return dwCopy;
}

}  // namespace

bool CWriteTask::WriteFrameDataToBlock(uint16_t usChlNo, CFrameData* pFrame, bool bRecorded) {
    if (!pFrame || !m_pPool) {
        DIAG_ASSERT("CWriteTask::WriteFrameDataToBlock");
        return false;
    }
    const uint32_t dwLen = pFrame->m_dwLen;
    auto it = m_mapChlBlock.find(usChlNo);
    CWriteBlock* pCur = it != m_mapChlBlock.end() ? it->second : nullptr;

    // Signed: a frame that fits the current block needs no new one.
    const int64_t lNeed = pCur ? int64_t(dwLen) - int64_t(pCur->GetFreeLen()) : int64_t(dwLen);
    std::list<CWriteBlock*> lstNew;
    // All blocks are obtained before anything is changed, so a refusal leaves the channel as it
    // was. With 4000 bytes free, a 1000-byte frame gives a need of -3000, and a 4500-byte frame
    // gives 500.
    if (!m_pPool->GetFreeBlocks(lNeed, lstNew)) return false;

    const bool bKey = pFrame->IsKeyFrame();
    const bool bHead = pFrame->IsStreamHead();
    const uint32_t dwTime = pFrame->GetTimeSec();
    bool bKeyRecorded = false;
    const uint8_t* pSrc = pFrame->m_pData;
    uint32_t dwLeft = dwLen;

    if (pCur) {
        if (bKey) {
            // The index entry must be made before CopyInto, because the valid length at this point
            // is the offset where the frame starts. A frame gets one entry, in the block where it
            // begins.
            pCur->m_vecKeyFrameIndex.push_back(
                MakeKeyFrameItem(dwTime, dwLen, pCur->GetValidDataLen(), usChlNo, bHead));
            bKeyRecorded = true;
        }
        NoteTime(pCur, dwTime);
        if (bRecorded) pCur->m_bRecorded = true;
        const uint32_t dwCopied = CopyInto(pCur, pSrc, dwLeft);
        pSrc += dwCopied;
        dwLeft -= dwCopied;
        if (pCur->IsFull()) {
            QueueFullBlock(pCur);
            m_mapChlBlock.erase(it);
        }
    }

    while (!lstNew.empty()) {
        if (dwLeft == 0) {
            // The need covered exactly the frame, so this cannot happen; unused blocks
            // go back rather than getting lost.
            DIAG_ASSERT("CWriteTask::WriteFrameDataToBlock");
            m_pPool->PutBackFreeBlocks(lstNew);
            break;
        }
        CWriteBlock* pBlock = lstNew.front();
        lstNew.pop_front();
        if (bKey && !bKeyRecorded) {
            pBlock->m_vecKeyFrameIndex.push_back(MakeKeyFrameItem(dwTime, dwLen, 0, usChlNo, bHead));
            bKeyRecorded = true;
        }
        pBlock->m_pTrailer->dwChlNo = usChlNo;
        NoteTime(pBlock, dwTime);
        if (bRecorded) pBlock->m_bRecorded = true;
        const uint32_t dwCopied = CopyInto(pBlock, pSrc, dwLeft);
        pSrc += dwCopied;
        dwLeft -= dwCopied;
        // Read before queueing: once the block is in the queue, another thread may take it, so it
        // must not be touched again here.
        const bool bFull = pBlock->IsFull();
        if (bFull) QueueFullBlock(pBlock);
        if (dwLeft == 0) {
            if (!lstNew.empty()) {
                DIAG_ASSERT("CWriteTask::WriteFrameDataToBlock");
                m_pPool->PutBackFreeBlocks(lstNew);
            }
            // Only a last block with room left becomes the channel's current one. If the frame
            // ended exactly at the block's end, the map keeps no entry and the next frame starts
            // in a new block.
            if (!bFull) m_mapChlBlock[usChlNo] = pBlock;
        }
    }
    return true;
}

void CWriteTask::QueueFullBlock(CWriteBlock* pBlock) {
    {
        kelvar::LockGuard lock(m_lock);
        m_queWrite.push_back(pBlock);
        ++m_dwQueuedCount;
        // Task lock, then pool lock.
        m_pPool->BlockQueued();
    }
    // Set after m_lock is released, so the woken thread does not run straight into a held lock.
    if (m_pWake) m_pWake->Set();
}

void CWriteTask::FlushChlBlocks(uint16_t usChlNo) {
    auto it = m_mapChlBlock.find(usChlNo);
    if (it == m_mapChlBlock.end()) return;
    CWriteBlock* pBlock = it->second;
    m_mapChlBlock.erase(it);
    QueueFullBlock(pBlock);
}

namespace {
// How long the oldest unwritten data of a block has waited. The tick it came in is made
// odd (0 means none), so it may lie a millisecond ahead of a clock read at once.
uint32_t DirtyAge(const CWriteBlock* p, uint32_t dwNowTick) {
    // Unsigned subtraction stays right when the tick counter wraps: from 4294967295 to 9 is 10 ms.
    // Data marked 1001 and read at 1000 gives 4294967295, which is -1 when signed and so counts as
    // 0.
    const uint32_t age = dwNowTick - p->m_dwDirtyTick;
    return int32_t(age) < 0 ? 0 : age;
}
}  // namespace

std::vector<CWriteBlock*> CWriteTask::GetDueChlBlocks(uint32_t dwNowTick, uint32_t dwAgeMs) const {
    std::vector<CWriteBlock*> vec;
    for (const auto& kv : m_mapChlBlock) {
        const CWriteBlock* p = kv.second;
        if (p->m_dwDirtyTick != 0 && DirtyAge(p, dwNowTick) >= dwAgeMs) vec.push_back(kv.second);
    }
    return vec;
}

uint32_t CWriteTask::MsUntilDue(uint32_t dwNowTick, uint32_t dwAgeMs) const {
    uint32_t ms = UINT32_MAX;
    for (const auto& kv : m_mapChlBlock) {
        const CWriteBlock* p = kv.second;
        if (p->m_dwDirtyTick == 0) continue;
        const uint32_t age = DirtyAge(p, dwNowTick);
        // For a limit of 1000 ms, blocks aged 300 and 700 leave 700 and 300, so the result is 300.
        ms = std::min(ms, age >= dwAgeMs ? 0u : dwAgeMs - age);
    }
    return ms;
}

std::vector<CWriteBlock*> CWriteTask::GetChlBlocksIn(uint64_t ullFileId) const {
    std::vector<CWriteBlock*> vec;
    for (const auto& kv : m_mapChlBlock)
        if (ullFileId != 0 && kv.second->m_ullFileId == ullFileId) vec.push_back(kv.second);
    return vec;
}

// Removes only the map entry; the block itself is not given back to the pool, so the caller still
// has to deal with it.
void CWriteTask::ForgetChlBlock(CWriteBlock* pBlock) {
    for (auto it = m_mapChlBlock.begin(); it != m_mapChlBlock.end(); ++it) {
        if (it->second == pBlock) {
            m_mapChlBlock.erase(it);
            return;
        }
    }
}

// The blocks stay in the queue, and another thread may pop one as soon as the lock is released.
// RemoveQueuedBlock tells whether a block was still there.
std::vector<CWriteBlock*> CWriteTask::GetQueuedBlocksIn(uint64_t ullFileId) {
    std::vector<CWriteBlock*> vec;
    if (ullFileId == 0) return vec;
    kelvar::LockGuard lock(m_lock);
    for (CWriteBlock* pBlock : m_queWrite)
        if (pBlock->m_ullFileId == ullFileId) vec.push_back(pBlock);
    return vec;
}

bool CWriteTask::RemoveQueuedBlock(CWriteBlock* pBlock) {
    kelvar::LockGuard lock(m_lock);
    const auto it = std::find(m_queWrite.begin(), m_queWrite.end(), pBlock);
    if (it == m_queWrite.end()) return false;
    m_queWrite.erase(it);
    --m_dwQueuedCount;
    return true;
}

void CWriteTask::FlushAllChl() {
    for (auto& kv : m_mapChlBlock) QueueFullBlock(kv.second);
    m_mapChlBlock.clear();
}

CWriteBlock* CWriteTask::PopFrontBlock() {
    kelvar::LockGuard lock(m_lock);
    if (m_queWrite.empty()) return nullptr;
    CWriteBlock* pBlock = m_queWrite.front();
    m_queWrite.pop_front();
    --m_dwQueuedCount;
    return pBlock;
}

// Going in at the front keeps the blocks in their original order. Unlike QueueFullBlock, this
// neither calls BlockQueued nor sets the wake event.
void CWriteTask::PushFrontBlock(CWriteBlock* pBlock) {
    kelvar::LockGuard lock(m_lock);
    m_queWrite.push_front(pBlock);
    ++m_dwQueuedCount;
}

void CWriteTask::DropAllBlocks() {
    if (!m_pPool) return;
    // The flag given to the pool separates current blocks, which never went through BlockQueued as
    // such, from the queued ones below.
    for (auto& kv : m_mapChlBlock) m_pPool->ReturnBlock(kv.second, false);
    m_mapChlBlock.clear();
    kelvar::LockGuard lock(m_lock);
    for (CWriteBlock* pBlock : m_queWrite) m_pPool->ReturnBlock(pBlock, true);
    m_queWrite.clear();
    m_dwQueuedCount = 0;
}

uint32_t CWriteTask::GetOldestPendingTime() {
    uint32_t dwOldest = 0;
    auto note = [&](const CWriteBlock* b) {
        // A first time of 0 marks a block without data and is passed over: times of 50, 0 and 30
        // give 30.
        if (b->m_dwFirstTime != 0 && (dwOldest == 0 || b->m_dwFirstTime < dwOldest)) dwOldest = b->m_dwFirstTime;
    };
    for (const auto& kv : m_mapChlBlock) note(kv.second);
    kelvar::LockGuard lock(m_lock);
    for (const CWriteBlock* b : m_queWrite) note(b);
    return dwOldest;
}

uint32_t CWriteTask::GetQueuedCount() {
    kelvar::LockGuard lock(m_lock);
    return m_dwQueuedCount;
}

CWriteBlock* CWriteTask::GetChlBlock(uint16_t usChlNo) const {
    auto it = m_mapChlBlock.find(usChlNo);
    return it != m_mapChlBlock.end() ? it->second : nullptr;
}
