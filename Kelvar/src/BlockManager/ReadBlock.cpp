/*
 * Lends fixed-size buffers to playback and tracks how much of each is still unread. A block enters
 * the free list through AddBlocks, goes to a borrower through TakeBlock and returns through
 * ReturnBlock; RemoveBlocks keeps it as a spare or destroys it. The lists hold plain pointers,
 * while m_owned decides when a block dies. One non-recursive lock guards lists and counts, so a
 * method holding it must not call another that takes it.
 */
#include "BlockManager/ReadBlock.h"

#include <algorithm>
#include <cstring>

#include "Diag.h"

static const char* const kModule = "src/BlockManager/ReadBlock";

using kelvar::_block_trailer_;
using kelvar::kBlockTrailerLen;
using kelvar::kRecordBlockLen;

CReadBlock::CReadBlock() : CBlockBuffer(kRecordBlockLen) { InitTrailer(); }

CReadBlock::CReadBlock(uint8_t* pBuf, std::shared_ptr<CBlockRegion> pRegion)
    : CBlockBuffer(pBuf, kRecordBlockLen, std::move(pRegion)) {
    InitTrailer();
}

// Lays the trailer over the end of the buffer: with 512 KiB and 24 bytes it starts at 524264. When
// the base class got no memory, m_pTrailer stays null, and that is what IsUsable reports.
void CReadBlock::InitTrailer() {
    if (!m_pBuf || m_dwBufLen <= kBlockTrailerLen) {
        DIAG_ASSERT("CReadBlock::CReadBlock");
        return;
    }
    m_pTrailer = reinterpret_cast<_block_trailer_*>(m_pBuf + m_dwBufLen - kBlockTrailerLen);
    std::memset(m_pTrailer, 0, kBlockTrailerLen);
    m_dwBlockOffset = 0;
}

CReadBlock::~CReadBlock() = default;

bool CReadBlock::SetBlockOffset(uint32_t dwBlockOffset) {
    if (!m_pTrailer) {
        DIAG_ASSERT("CReadBlock::SetBlockOffset");
        return false;
    }
    // Added in 64 bits, since in 32 an offset near the maximum would wrap to a small sum and pass.
    // The largest offset let through is the start of the trailer.
    if (uint64_t(dwBlockOffset) + kBlockTrailerLen > m_dwBufLen) {
        DIAG_ERROR("CReadBlock::SetBlockOffset", "m_dwBufLen=%u,dwBlockOffset=%u", m_dwBufLen, dwBlockOffset);
        return false;
    }
    if (dwBlockOffset < m_dwBlockOffset) {
        DIAG_ERROR("CReadBlock::SetBlockOffset", "dwBlockOffset=%u,m_dwBlockOffset=%u", dwBlockOffset, m_dwBlockOffset);
        return false;
    }
    // Cannot wrap, as smaller offsets were refused above. Example: at offset 100 with 1000 unread
    // bytes, a move to 300 leaves 800 unread, while a move to 1101 is refused with nothing
    // changed.
    const uint32_t dwMove = dwBlockOffset - m_dwBlockOffset;
    if (dwMove > m_pTrailer->dwValidDataLen) {
        DIAG_ERROR("CReadBlock::SetBlockOffset", "dwValidLen=%u,dwBlockOffset=%u,m_dwBlockOffset=%u",
                   m_pTrailer->dwValidDataLen, dwBlockOffset, m_dwBlockOffset);
        return false;
    }
    m_pTrailer->dwValidDataLen -= dwMove;
    m_dwBlockOffset = dwBlockOffset;
    return true;
}

void CReadBlock::Reset() {
    if (m_pTrailer) std::memset(m_pTrailer, 0, kBlockTrailerLen);
    m_dwBlockOffset = 0;
    usSeqNo = 0;
    usBlockNo = 0;
}

CReadBlockPool::~CReadBlockPool() { Clear(); }

CReadBlock* CReadBlockPool::NewOrSpareBlock() {
    // With both lists empty this is m_vecUnborn, so the region made below lands there and its
    // surplus waits for later calls.
    std::vector<CReadBlock*>& from = !m_vecSpare.empty() ? m_vecSpare : m_vecUnborn;
    if (from.empty()) {
        // No spare and none made ahead: the blocks in use are all there are.
        if (m_dwTotal >= MAX_READ_BLOCK_NUM) return nullptr;
        const uint32_t n = std::min(kRegionBlocks, MAX_READ_BLOCK_NUM - m_dwTotal);
        const std::shared_ptr<CBlockRegion> region = CBlockRegion::Make(n);
        // Without a region, one block from the page allocator. Made back to front, so
        // the region is handed out from its start.
        for (uint32_t i = region ? n : 1; i-- > 0;) {
            auto pNew = region ? std::make_unique<CReadBlock>(region->Block(i), region) : std::make_unique<CReadBlock>();
            if (!pNew->IsUsable()) continue;
            from.push_back(pNew.get());
            m_owned.emplace(pNew.get(), std::move(pNew));
        }
        if (from.empty()) return nullptr;
    }
    CReadBlock* pBlock = from.back();
    from.pop_back();
    return pBlock;
}

// Blocks added before the limit is hit stay: at a total of 142, a call for 5 adds 2 and raises the
// shortfall by 3.
void CReadBlockPool::AddBlocks(uint32_t n) {
    kelvar::LockGuard lock(m_lock);
    for (uint32_t i = 0; i < n; ++i) {
        CReadBlock* pBlock = m_dwTotal < MAX_READ_BLOCK_NUM ? NewOrSpareBlock() : nullptr;
        if (!pBlock) {
            // At the limit or out of page memory: counts as not created.
            m_dwShortfall += n - i;
            return;
        }
        ++m_dwTotal;
        m_listFree.push_back(pBlock);
    }
}

void CReadBlockPool::RemoveBlocks(uint32_t n) {
    kelvar::LockGuard lock(m_lock);
    for (uint32_t i = 0; i < n; ++i) {
        if (m_listFree.empty()) return;
        if (m_dwShortfall > 0) {
            --m_dwShortfall;
            continue;
        }
        CReadBlock* pBlock = m_listFree.front();
        m_listFree.pop_front();
        --m_dwTotal;
        // The total has already dropped by this block, so a sum below the limit leaves room to
        // keep it as a spare.
        if (m_vecSpare.size() < kMaxSpare &&
            m_dwTotal + m_vecSpare.size() + m_vecUnborn.size() < MAX_READ_BLOCK_NUM) {
            pBlock->Reset();
            m_vecSpare.push_back(pBlock);
        } else {
            m_owned.erase(pBlock);
        }
    }
}

CReadBlock* CReadBlockPool::TakeBlock() {
    kelvar::LockGuard lock(m_lock);
    if (m_listFree.empty()) return nullptr;
    CReadBlock* pBlock = m_listFree.front();
    m_listFree.pop_front();
    return pBlock;
}

void CReadBlockPool::ReturnBlock(CReadBlock* pBlock) {
    if (!pBlock) return;
    // Done before locking: the block is in no list yet, so no other pool call reaches it, and the
    // lock is held more briefly.
    pBlock->Reset();
    kelvar::LockGuard lock(m_lock);
    m_listFree.push_back(pBlock);
}

void CReadBlockPool::Clear() {
    kelvar::LockGuard lock(m_lock);
    // Blocks still lent out stay alive until the pool goes.
    for (CReadBlock* pBlock : m_listFree) m_owned.erase(pBlock);
    for (CReadBlock* pBlock : m_vecSpare) m_owned.erase(pBlock);
    for (CReadBlock* pBlock : m_vecUnborn) m_owned.erase(pBlock);
    // The erased blocks leave dangling pointers in the lists, so these are emptied before the lock
    // goes.
    m_listFree.clear();
    m_vecSpare.clear();
    m_vecUnborn.clear();
    m_dwTotal = 0;
    m_dwShortfall = 0;
}

uint32_t CReadBlockPool::GetTotal() {
    kelvar::LockGuard lock(m_lock);
    return m_dwTotal;
}

uint32_t CReadBlockPool::GetShortfall() {
    kelvar::LockGuard lock(m_lock);
    return m_dwShortfall;
}

uint32_t CReadBlockPool::GetSpareCount() {
    kelvar::LockGuard lock(m_lock);
    return uint32_t(m_vecSpare.size());
}

uint32_t CReadBlockPool::GetMadeCount() {
    kelvar::LockGuard lock(m_lock);
    return uint32_t(m_owned.size());
}

uint32_t CReadBlockPool::GetFreeCount() {
    kelvar::LockGuard lock(m_lock);
    return uint32_t(m_listFree.size());
}
