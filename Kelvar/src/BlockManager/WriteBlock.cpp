/*
 * Hands out fixed-size buffers for frame data and takes them back for reuse. Blocks leave the pool
 * through GetFreeBlocks; unused ones come back through PutBackFreeBlocks, the others through
 * ReturnBlock, which resets them or, when RemoveBlocks found too few free ones, destroys them.
 * BlockQueued and ReturnBlock together keep the queued count. A block's memory comes from the page
 * allocator or from a region that several blocks keep alive together.
 */
#include "BlockManager/WriteBlock.h"

#include <cstring>

#include "Diag.h"

static const char* const kModule = "src/BlockManager/WriteBlock";

using kelvar::_block_trailer_;
using kelvar::kBlockTrailerLen;
using kelvar::kRecordBlockLen;

CBlockBuffer::CBlockBuffer(uint32_t dwBufLen) : m_dwBufLen(dwBufLen) {
    if (dwBufLen == 0) {
        DIAG_ASSERT("CBlockBuffer::CBlockBuffer");
        return;
    }
    if (!m_page.Allocate(dwBufLen)) {
        DIAG_ERROR("CBlockBuffer::CBlockBuffer", "m_dwBufLen=%u", dwBufLen);
        return;
    }
    m_pBuf = m_page.Data();
}

CBlockBuffer::CBlockBuffer(uint8_t* pBuf, uint32_t dwBufLen, std::shared_ptr<CBlockRegion> pRegion)
    : m_dwBufLen(dwBufLen), m_pBuf(pBuf), m_pRegion(std::move(pRegion)) {}

// When this block is the last owner, nothing is done in the body: m_pRegion is destroyed right
// after it, and that frees the whole mapping.
CBlockBuffer::~CBlockBuffer() {
    // The region stays while other blocks live in it: this block's pages go back now.
    if (m_pRegion && m_pRegion.use_count() > 1) plat::ReleaseLargeBlockPages(m_pBuf, m_dwBufLen);
}

CWriteBlock::CWriteBlock() : CBlockBuffer(kRecordBlockLen) { InitTrailer(); }

CWriteBlock::CWriteBlock(uint8_t* pBuf, std::shared_ptr<CBlockRegion> pRegion)
    : CBlockBuffer(pBuf, kRecordBlockLen, std::move(pRegion)) {
    InitTrailer();
}

// Without memory m_pTrailer stays null. AddBlocks checks this through IsUsable; the length getters
// read through the pointer, so they must not be called on such a block.
void CWriteBlock::InitTrailer() {
    if (!m_pBuf || m_dwBufLen <= kBlockTrailerLen) {
        DIAG_ASSERT("CWriteBlock::CWriteBlock");
        return;
    }
    m_pTrailer = reinterpret_cast<_block_trailer_*>(m_pBuf + m_dwBufLen - kBlockTrailerLen);
    std::memset(m_pTrailer, 0, kBlockTrailerLen);
}

CWriteBlock::~CWriteBlock() = default;

// Also clears the file id and written length: left over, they would mark the next contents as
// already partly in a file.
void CWriteBlock::Reset() {
    m_vecKeyFrameIndex.clear();
    if (m_pTrailer) std::memset(m_pTrailer, 0, kBlockTrailerLen);
    m_dwFirstTime = 0;
    m_dwLastTime = 0;
    m_bRecorded = false;
    m_dwDirtyTick = 0;
    m_ullFileId = 0;
    m_usFileBlockNo = 0;
    m_dwWrittenLen = 0;
    m_dwKeyFramesWritten = 0;
}

CWriteBlockPool::~CWriteBlockPool() { Clear(); }

std::shared_ptr<CBlockRegion> CBlockRegion::Make(uint32_t nBlocks) {
    std::shared_ptr<CBlockRegion> r(new CBlockRegion());
    // Widened before multiplying: 8192 blocks of 512 KiB make 4 GiB, which no longer fits 32 bits.
    r->m_len = size_t(nBlocks) * kRecordBlockLen;
    r->m_p = static_cast<uint8_t*>(plat::AllocLargeBlock(r->m_len));
    if (!r->m_p) return nullptr;
    return r;
}

uint32_t CWriteBlockPool::AddBlocks(uint32_t n) {
    kelvar::LockGuard lock(m_lock);
    uint32_t dwAdded = 0;
    // The blocks of one call share a region; without one, one block at a time from the
    // page allocator.
    const std::shared_ptr<CBlockRegion> region = n > 1 ? CBlockRegion::Make(n) : nullptr;
    for (uint32_t i = 0; i < n; ++i) {
        auto pBlock =
            region ? std::make_unique<CWriteBlock>(region->Block(i), region) : std::make_unique<CWriteBlock>();
        if (!pBlock->IsUsable()) break;
        m_lstFree.push_back(pBlock.get());
        m_owned.emplace(pBlock.get(), std::move(pBlock));
        ++m_dwTotal;
        ++dwAdded;
    }
    return dwAdded;
}

void CWriteBlockPool::RemoveBlocks(uint32_t n) {
    kelvar::LockGuard lock(m_lock);
    uint32_t dwDone = 0;
    while (dwDone < n && !m_lstFree.empty()) {
        m_owned.erase(m_lstFree.front());
        m_lstFree.pop_front();
        --m_dwTotal;
        ++dwDone;
    }
    // Example: with 2 free blocks, a call for 5 destroys 2 and owes 3. m_dwTotal still counts
    // those 3 until ReturnBlock destroys them.
    m_dwOwed += n - dwDone;
}

bool CWriteBlockPool::GetFreeBlocks(int64_t lNeed, std::list<CWriteBlock*>& lstBlocks) {
    lstBlocks.clear();
    if (lNeed < 1) return true;  // fits where it is: the pool is not touched
    kelvar::LockGuard lock(m_lock);
    // The need drops below zero when the last block has room to spare, hence the signed type. With
    // 500 bytes free per block, a need of 1200 runs 700, 200, -300 and takes three blocks.
    while (lNeed >= 1) {
        if (m_lstFree.empty()) {
            // All or nothing: the blocks go back unchanged, so they need no Reset, and the lock
            // held throughout keeps other callers from seeing them gone.
            for (CWriteBlock* pBlock : lstBlocks) m_lstFree.push_back(pBlock);
            lstBlocks.clear();
            return false;
        }
        CWriteBlock* pBlock = m_lstFree.front();
        m_lstFree.pop_front();
        lstBlocks.push_back(pBlock);
        lNeed -= pBlock->GetFreeLen();
    }
    return true;
}

void CWriteBlockPool::PutBackFreeBlocks(std::list<CWriteBlock*>& lstBlocks) {
    kelvar::LockGuard lock(m_lock);
    for (CWriteBlock* pBlock : lstBlocks) {
        pBlock->Reset();
        m_lstFree.push_back(pBlock);
    }
    lstBlocks.clear();
}

void CWriteBlockPool::BlockQueued() {
    kelvar::LockGuard lock(m_lock);
    ++m_dwQueued;
}

void CWriteBlockPool::ReturnBlock(CWriteBlock* pBlock, bool bWasQueued) {
    if (!pBlock) {
        DIAG_ASSERT("CWriteBlockPool::ReturnBlock");
        return;
    }
    kelvar::LockGuard lock(m_lock);
    // A debt from RemoveBlocks is settled first. After the erase pBlock points at a destroyed
    // block, so the code below may touch only the counters.
    if (m_dwOwed > 0) {
        m_owned.erase(pBlock);
        --m_dwOwed;
        if (m_dwTotal > 0) --m_dwTotal;
    } else {
        pBlock->Reset();
        m_lstFree.push_back(pBlock);
    }
    if (bWasQueued) {
        if (m_dwQueued > 0)
            --m_dwQueued;
        else
            DIAG_ASSERT("CWriteBlockPool::ReturnBlock");
    }
}

void CWriteBlockPool::Clear() {
    kelvar::LockGuard lock(m_lock);
    // Blocks still lent out stay alive until the pool goes.
    for (CWriteBlock* pBlock : m_lstFree) m_owned.erase(pBlock);
    m_lstFree.clear();
    m_dwTotal = 0;
    m_dwQueued = 0;
    m_dwOwed = 0;
}

uint32_t CWriteBlockPool::GetTotal() {
    kelvar::LockGuard lock(m_lock);
    return m_dwTotal;
}

// One lock for both values, since a block returned between separate calls of GetTotal and
// GetQueued could give a pair that never existed.
void CWriteBlockPool::GetCounts(uint32_t* pdwTotal, uint32_t* pdwQueued) {
    kelvar::LockGuard lock(m_lock);
    *pdwTotal = m_dwTotal;
    *pdwQueued = m_dwQueued;
}

uint32_t CWriteBlockPool::GetQueued() {
    kelvar::LockGuard lock(m_lock);
    return m_dwQueued;
}

uint32_t CWriteBlockPool::GetOwed() {
    kelvar::LockGuard lock(m_lock);
    return m_dwOwed;
}

uint32_t CWriteBlockPool::GetFreeCount() {
    kelvar::LockGuard lock(m_lock);
    return uint32_t(m_lstFree.size());
}
