/*
 * Reads blocks of a recorded file and joins their bytes into whole frames. ReadNextBlock, called
 * from the reader thread or the polling thread, queues blocks in m_listReadBlock; GetNextFrame
 * takes them over when it has no frame left, cuts them into frames and hands these out one by one.
 * A head or frame that is split between calls waits in m_pState. Locks are taken in the order
 * m_mergeLock, m_fileLock, m_blockLock.
 */
#include "TaskManager/MergeFrame/MergeFrameBase.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "Diag.h"
#include "Tamsel.h"

static const char* const kModule = "src/TaskManager/MergeFrame/MergeFrameBase";

namespace {
std::atomic<uint32_t> g_baseWaitCounter{0};

uint32_t ReadU32(const uint8_t* p) {
    uint32_t v;
    // Copied bytewise because the field need not be aligned.
    std::memcpy(&v, p, 4);
    return v;
}
}  // namespace

void _frame_merge_state_::Reset() {
    if (hFrameBuf != 0) TAMSEL_Delete(hFrameBuf);
    hFrameBuf = 0;
    pFrameData = nullptr;
    nFrameDataLen = 0;
    nFrameDataValidLen = 0;
    nStreamHeadBufValidLen = 0;
    // At -1 any sequence number counts as following on, so the next block is accepted as the start
    // of a run.
    nLastSeqNo = -1;
}

CMergeFrameBase::CMergeFrameBase(uint16_t usChlNo, const kelvar::SectionHandle& section,
                                 std::unique_ptr<CRecordReadBase> pReader, _frame_merge_state_* pState,
                                 CReadBlockPool* pPool)
    : m_pReader(std::move(pReader)),
      m_pState(pState),
      m_section(section),
      m_usHDDIndex(section.usHDDIndex),
      m_dwIndex(section.dwIndex),
      m_usChlNo(usChlNo),
      m_pPool(pPool),
      m_pWaitCounter(&g_baseWaitCounter) {
    if (!m_pReader || !m_pState || !m_pPool) DIAG_ASSERT("CMergeFrameBase::CMergeFrameBase");
}

CMergeFrameBase::~CMergeFrameBase() {
    // Comes first so that no further block is queued while the lists are emptied; it waits for a
    // read under way. m_pState belongs to the caller and is left as it is.
    CloseReadFile();
    {
        kelvar::LockGuard ml(m_mergeLock);
        kelvar::LockGuard bl(m_blockLock);
        for (CReadBlock* b : m_listMergeBlock) m_pPool->ReturnBlock(b);
        for (CReadBlock* b : m_listReadBlock) m_pPool->ReturnBlock(b);
        m_listMergeBlock.clear();
        m_listReadBlock.clear();
    }
    ReleaseFrames(m_listFrame);
}

void CMergeFrameBase::ReleaseFrames(std::deque<_merged_frame_>& frames) {
    for (const _merged_frame_& f : frames)
        if (f.hBuffer != 0) TAMSEL_Delete(f.hBuffer);
    frames.clear();
}

void CMergeFrameBase::CloseReadFile() {
    kelvar::LockGuard fl(m_fileLock);
    // A second call does nothing. Whoever sets m_bReadEnd under the file lock also closes the
    // file.
    if (m_bReadEnd.load()) return;
    m_bReadEnd.store(true);
    if (m_pReader && m_pReader->IsOpen()) m_pReader->CloseFile();
}

bool CMergeFrameBase::RefreshFileHead(IWriteFileFlusher* pWriter) {
    // The base only has the writer flush the file; false means that there is no reason to read
    // again.
    if (pWriter) pWriter->FlushWriteFile(m_usHDDIndex, m_dwIndex);
    return false;
}

int CMergeFrameBase::GetNextBlock(IWriteFileFlusher* pWriter) {
    return ReadNextBlock(pWriter, kMaxHeldBlocks);
}

// Reads one block unless the merger already holds nMaxHeld. The first two checks run without the
// lock, so a merger that is full or finished does not wait for a read on the other thread; they
// are repeated under it because that read may have changed the answer.
int CMergeFrameBase::ReadNextBlock(IWriteFileFlusher* pWriter, int32_t nMaxHeld) {
    if (m_bReadEnd.load()) return MERGE_READ_END;
    if (m_nHeld.load() >= nMaxHeld) return MERGE_BLOCK_FULL;
    kelvar::UniqueLock<kelvar::Mutex> fl(m_fileLock);
    if (m_bReadEnd.load() || !m_pReader) return MERGE_READ_END;
    // Blocks are only added under the file lock: this count can only fall meanwhile.
    if (m_nHeld.load() >= nMaxHeld) return MERGE_BLOCK_FULL;
    CReadBlock* pBlock = m_pPool ? m_pPool->TakeBlock() : nullptr;
    if (!pBlock) {
        fl.unlock();
        DIAG_INFO("CMergeFrameBase::GetNextBlock",
                  "GetNextBlock NO_FREE_BLOCK usHDDIndex=%d,dwIndex=%u,ChlNo=%d,MergeFrameNum=%d,ReadEnd=%d,"
                  "MergeFrameEnd=%d,Priority=%d,",
                  m_usHDDIndex, m_dwIndex, m_usChlNo, m_nMergeFrameNum.load(), m_bReadEnd.load() ? 1 : 0,
                  m_bMergeFrameEnd ? 1 : 0, m_nPriority.load());
        return NO_FREE_BLOCK;
    }
    int r = m_pReader->GetNextBlock(pBlock);
    // The list of a file still being written may have grown, so the head is refreshed and the read
    // tried once more. If that gives no block either, reading ends for good.
    if (r == READ_LIST_EMPTY && RefreshFileHead(pWriter)) r = m_pReader->GetNextBlock(pBlock);
    if (r == READ_COVER || r == READ_FAIL) m_bReadToEnd.store(false);
    if (r != READ_BLOCK_OK) {
        m_pPool->ReturnBlock(pBlock);
        m_bReadEnd.store(true);
        // Closed here and not through CloseReadFile, which would take m_fileLock again and return
        // early on m_bReadEnd.
        if (m_pReader->IsOpen()) m_pReader->CloseFile();
        return MERGE_READ_END;
    }
    {
        // Queued before the file lock is left: a second reading thread cannot put a
        // later block in front of this one.
        kelvar::LockGuard bl(m_blockLock);
        m_listReadBlock.push_back(pBlock);
        ++m_nHeld;
    }
    fl.unlock();
    // Must follow the unlock: this takes m_mergeLock, and a merge that meets damage holds
    // m_mergeLock while it waits for m_fileLock in CloseReadFile. The opposite order here could
    // deadlock.
    UpdatePriority();
    return MERGE_BLOCK_READ;
}

bool CMergeFrameBase::ReadOnPollingThread() {
    return ReadNextBlock(m_pFlusher, kPollingReadMaxHeld) == MERGE_BLOCK_READ;
}

void CMergeFrameBase::ReturnMergedBlock(CReadBlock* pBlock) {
    m_pPool->ReturnBlock(pBlock);
    // Lowered only once the block is back in the pool, which makes room for ReadNextBlock to read
    // again.
    --m_nHeld;
}

void CMergeFrameBase::UpdatePriority() {
    kelvar::LockGuard ml(m_mergeLock);
    UpdatePriorityLocked();
}

// The caller holds m_mergeLock, which covers m_listMergeBlock; m_blockLock covers the queue of the
// reading threads.
void CMergeFrameBase::UpdatePriorityLocked() {
    kelvar::LockGuard bl(m_blockLock);
    m_nPriority.store(PriorityOf(int32_t(m_listMergeBlock.size() + m_listReadBlock.size())));
}

uint32_t CMergeFrameBase::GetHeldBlockCount() {
    kelvar::LockGuard ml(m_mergeLock);
    kelvar::LockGuard bl(m_blockLock);
    return uint32_t(m_listMergeBlock.size() + m_listReadBlock.size());
}

// Keeps the last kMergeTraceKeep steps for PrintDebugInfo. dwPos names the step: 11111 and 11112
// surround the rest of an open frame, 33331 and 33332 a frame with its head in one block, 22221
// and 22222 a frame with a split head, and 44444 marks the first part of such a head.
void CMergeFrameBase::Trace(uint32_t dwPos, const CReadBlock* pBlock, uint32_t dwCurOffset, uint64_t ullRemain,
                            size_t nBlocks) {
    _merge_trace_ t{};
    t.dwCount = m_dwTraceCount++;
    t.usChlNo = m_usChlNo;
    t.usHDDIndex = m_usHDDIndex;
    t.dwIndex = m_dwIndex;
    t.dwPos = dwPos;
    t.dwBlockNo = pBlock ? pBlock->usBlockNo : 0;
    t.dwBlockOffset = pBlock ? pBlock->m_dwBlockOffset : 0;
    t.dwCurOffset = dwCurOffset;
    t.dwValidLen = pBlock ? pBlock->GetValidLen() : 0;
    t.dwHeadLen = m_pState->nStreamHeadBufValidLen;
    t.dwFrameLen = m_pState->nFrameDataLen;
    t.dwFrameValidLen = m_pState->nFrameDataValidLen;
    t.dwStrAdd = 0;
    t.dwRemain = uint32_t(std::min<uint64_t>(ullRemain, 0xFFFFFFFFu));
    t.dwBlockNum = uint32_t(nBlocks);
    std::deque<_merge_trace_>& trace = m_pState->m_listMergeTrace;
    while (trace.size() >= kMergeTraceKeep) trace.pop_front();
    trace.push_back(t);
}

void CMergeFrameBase::PrintDebugInfo() {
    if (!m_pState) return;
    for (const _merge_trace_& t : m_pState->m_listMergeTrace)
        DIAG_INFO("CMergeFrameBase::PrintDebugInfo",
                  "count=%u,pos=%u,Hdd=%u,i=%u,bIx=%u,sset=%u,cset=%u,aset=%u,bvalen=%u,hLen=%u,sLen=%u,sVlen=%u,"
                  "remLen=%u,bszie=%u,,stradd=%x",
                  t.dwCount, t.dwPos, t.usHDDIndex, t.dwIndex, t.dwBlockNo, t.dwBlockOffset, t.dwCurOffset,
                  t.dwBlockOffset + t.dwCurOffset, t.dwValidLen, t.dwHeadLen, t.dwFrameLen, t.dwFrameValidLen,
                  t.dwRemain, t.dwBlockNum, t.dwStrAdd);
}

void CMergeFrameBase::AddFrame(const _merged_frame_& frame) {
    m_listFrame.push_back(frame);
    ++m_nMergeFrameNum;
    m_dwLastTimeSec = frame.dwTimeSec;
    m_dwLastTimeUsec = frame.dwTimeUsec;
}

// Gives the finished buffer to the frame list or deletes it if the frame is not wanted. The fields
// are then cleared by hand, because Reset would delete a buffer that the list now owns and forget
// the sequence number.
void CMergeFrameBase::FinishFrame() {
    _frame_merge_state_& st = *m_pState;
    const CFrameData view(st.pFrameData, int32_t(st.nFrameDataLen), false);
    if (IsNeedFrame(view)) {
        AddFrame({st.hFrameBuf, st.pFrameData, st.nFrameDataLen, view.m_pHead->dwTimeSec, view.m_pHead->dwTimeUsec});
    } else {
        TAMSEL_Delete(st.hFrameBuf);
    }
    st.hFrameBuf = 0;
    st.pFrameData = nullptr;
    st.nFrameDataLen = 0;
    st.nFrameDataValidLen = 0;
}

void CMergeFrameBase::GiveUpOnDamage(const char* szWhat) {
    PrintDebugInfo();
    DIAG_ERROR("CMergeFrameBase::MergeFrameFromBlockList", "usChlNo=%u,usHDDIndex=%u,dwIndex=%u: %s, lastTime=%s",
               m_usChlNo, m_usHDDIndex, m_dwIndex, szWhat, plat::FormatTime(m_dwLastTimeSec).c_str());
    m_pState->Reset();
    m_bDamaged = true;
    m_bReadToEnd.store(false);
    CloseReadFile();
}

// Takes over the queued blocks, picks those of one run and walks through their bytes: first the
// rest of an open frame, then head and data in turn. R counts the bytes not yet used, wi and o
// mark the place. At the end the used blocks go back to the pool. On damage the merger gives up
// for good and returns all its blocks.
void CMergeFrameBase::MergeFrameFromBlockList() {
    kelvar::LockGuard ml(m_mergeLock);
    // Read before taking the queued blocks: the reader thread queues its last block
    // before it marks the end.
    const bool bReadEnd = m_bReadEnd.load();
    {
        kelvar::LockGuard bl(m_blockLock);
        m_listMergeBlock.splice(m_listMergeBlock.end(), m_listReadBlock);
    }
    _frame_merge_state_& st = *m_pState;
    if (m_bDamaged) {
        for (CReadBlock* b : m_listMergeBlock) ReturnMergedBlock(b);
        m_listMergeBlock.clear();
        m_bMergeFrameEnd = m_bReadEnd.load();
        UpdatePriorityLocked();
        return;
    }

    // The working list ends where a new run of reading begins.
    std::vector<CReadBlock*> work;
    uint64_t T = 0;
    bool bBoundary = false;
    int32_t nLast = st.nLastSeqNo;
    for (CReadBlock* b : m_listMergeBlock) {
        // A number that does not rise marks a new run. After 5, the blocks 6, 7 and 3 give a
        // working list of 6 and 7, and 3 stays for a later call.
        if (b->usSeqNo != kSeqNoNone && nLast >= int32_t(b->usSeqNo)) {
            bBoundary = true;
            break;
        }
        nLast = b->usSeqNo;
        work.push_back(b);
        T += b->GetValidLen();
    }

    uint64_t R = T;
    size_t wi = 0;  // block of the working list in use
    uint32_t o = 0;  // offset into its unread data
    // Copies up to n bytes across block borders and moves wi and o along. It returns less than n
    // when the list runs out, and leaves it to the caller to lower R.
    auto copyOut = [&](uint8_t* pDst, uint32_t n) -> uint32_t {
        uint32_t done = 0;
        while (done < n && wi < work.size()) {
            const uint32_t a = work[wi]->GetValidLen() - o;
            const uint32_t c = std::min(a, n - done);
            std::memcpy(pDst + done, work[wi]->GetData() + o, c);
            done += c;
            o += c;
            if (o >= work[wi]->GetValidLen()) {
                ++wi;
                o = 0;
            }
        }
        return done;
    };
    auto cur = [&]() -> const CReadBlock* { return wi < work.size() ? work[wi] : nullptr; };
    // A new frame from the head in pStreamHeadBuf; false when the head is damaged.
    auto startFrame = [&]() -> bool {
        const uint32_t dwDataLen = ReadU32(st.pStreamHeadBuf + 32);
        // Added in 64 bits, because a damaged length such as 0xFFFFFFFF would wrap to a small
        // number in 32 bits and pass the limit. The check comes before any buffer is requested.
        const uint64_t n = uint64_t(dwDataLen) + kStreamFrameHeadLen;
        if (dwDataLen == 0 || n > MAX_FRAME_DATA_LEN) {
            PrintDebugInfo();
            DIAG_ERROR("CMergeFrameBase::MergeFrameFromBlockList", "usChlNo=%u,dwFrameDataLen=%u,lastTime=%s,",
                       m_usChlNo, dwDataLen, plat::FormatTime(m_dwLastTimeSec).c_str());
            return false;
        }
        if (st.hFrameBuf != 0 || st.pFrameData) {
            DIAG_ASSERT("CMergeFrameBase::MergeFrameFromBlockList");
            st.Reset();
        }
        void* p = nullptr;
        const uint32_t h = TAMSEL_NewNoData(&p, int32_t(n));
        if (h == 0 || !p) {
            DIAG_ERROR("CMergeFrameBase::MergeFrameFromBlockList", "usChlNo=%u,dwFrameDataLen=%u: no buffer", m_usChlNo,
                       dwDataLen);
            return false;
        }
        st.hFrameBuf = h;
        st.pFrameData = static_cast<uint8_t*>(p);
        st.nFrameDataLen = uint32_t(n);
        std::memcpy(st.pFrameData, st.pStreamHeadBuf, kStreamFrameHeadLen);
        // The buffer holds head and data together, so the data goes in right behind the head.
        st.nFrameDataValidLen = kStreamFrameHeadLen;
        return true;
    };
    // Fills the open frame as far as the blocks reach. With 5000 bytes missing and 3000 left, it
    // takes 3000 and the frame stays open in m_pState; the next call takes the other 2000 before
    // it looks for a head.
    auto continueFrame = [&]() -> uint32_t {
        const uint32_t c = copyOut(st.pFrameData + st.nFrameDataValidLen, st.nFrameDataLen - st.nFrameDataValidLen);
        st.nFrameDataValidLen += c;
        if (st.nFrameDataValidLen == st.nFrameDataLen) FinishFrame();
        return c;
    };

    bool bDamaged = false;
    if (R > 0 && st.pFrameData) {
        if (st.nStreamHeadBufValidLen != 0) {
            PrintDebugInfo();
            DIAG_ERROR("CMergeFrameBase::MergeFrameFromBlockList",
                       "usChlNo=%d,nStreamHeadBufValidLen=%d,nFrameDataValidLen=%d,nFrameDataLen=%d,lastTime=%s",
                       m_usChlNo, int(st.nStreamHeadBufValidLen), int(st.nFrameDataValidLen), int(st.nFrameDataLen),
                       plat::FormatTime(m_dwLastTimeSec).c_str());
            st.nStreamHeadBufValidLen = 0;
        }
        Trace(11111, cur(), o, R, work.size());
        R -= continueFrame();
        Trace(11112, cur(), o, R, work.size());
    }
    while (R > 0 && !bDamaged) {
        // Tested only between frames, so a merge stops once nine wanted frames are waiting and
        // never in the middle of one. Dropped frames do not count.
        if (wi >= work.size() || m_nMergeFrameNum > 8) break;
        const CReadBlock* b = work[wi];
        const uint32_t a = b->GetValidLen() - o;
        if (a == 0) {
            ++wi;
            o = 0;
            continue;
        }
        if (st.nStreamHeadBufValidLen == 0) {
            // Too few bytes for a head are kept in pStreamHeadBuf. If 10 are left, the next block
            // with data must supply all the others by itself; a shorter one is treated as damage.
            if (a < kStreamFrameHeadLen) {
                copyOut(st.pStreamHeadBuf, a);
                st.nStreamHeadBufValidLen = a;
                R -= a;
                Trace(44444, cur(), o, R, work.size());
                continue;
            }
            copyOut(st.pStreamHeadBuf, kStreamFrameHeadLen);
            Trace(33331, cur(), o, R, work.size());
            if (!startFrame()) {
                bDamaged = true;
                break;
            }
            R -= kStreamFrameHeadLen;
            R -= continueFrame();
            Trace(33332, cur(), o, R, work.size());
        } else {
            const uint32_t h = st.nStreamHeadBufValidLen;
            const uint32_t need = kStreamFrameHeadLen - h;
            if (h >= kStreamFrameHeadLen || a < need) {
                // The rest of a split head must open the next block.
                DIAG_ASSERT("CMergeFrameBase::MergeFrameFromBlockList");
                bDamaged = true;
                break;
            }
            copyOut(st.pStreamHeadBuf + h, need);
            Trace(22221, cur(), o, R, work.size());
            // Cleared so that the next frame starts with a head of its own.
            st.nStreamHeadBufValidLen = 0;
            if (!startFrame()) {
                bDamaged = true;
                break;
            }
            R -= need;
            R -= continueFrame();
            Trace(22222, cur(), o, R, work.size());
        }
    }
    if (bDamaged) {
        GiveUpOnDamage("damaged frame head");
        for (CReadBlock* b : m_listMergeBlock) ReturnMergedBlock(b);
        m_listMergeBlock.clear();
        // Frames merged before the damage are still handed out; GetNextFrame reports the end only
        // when its list is empty.
        m_bMergeFrameEnd = true;
        UpdatePriorityLocked();
        return;
    }

    // Give back what was consumed: whole blocks go back to the pool, a partly used
    // block is advanced.
    const bool bComplete = R == 0;
    // When all bytes are used, the whole working list goes back, including empty blocks at its end
    // that the loop never stepped over.
    const size_t nUsed = bComplete ? work.size() : wi;
    for (size_t i = 0; i < nUsed; ++i) {
        CReadBlock* b = m_listMergeBlock.front();
        m_listMergeBlock.pop_front();
        // Only blocks used up are recorded. If block 7 is half used, the number stays at 6; with 7
        // recorded, the next call would take the same block for a new run.
        st.nLastSeqNo = b->usSeqNo;
        ReturnMergedBlock(b);
    }
    if (!bComplete) {
        if (st.pFrameData) DIAG_ASSERT("CMergeFrameBase::MergeFrameFromBlockList");
        if (o > 0) {
            CReadBlock* b = m_listMergeBlock.front();
            // o counts from the block's present offset, so the sum is where the unread data
            // begins.
            if (!b->SetBlockOffset(b->m_dwBlockOffset + o)) DIAG_ASSERT("CMergeFrameBase::MergeFrameFromBlockList");
        }
    } else if (bBoundary) {
        // A frame cut off at the end of a run is dropped; the next run starts clean.
        st.Reset();
    } else if (bReadEnd && T == 0) {
        // Reached only by a call that found no data after the end of reading, so a call that uses
        // the last bytes leaves the end to the next one.
        m_bMergeFrameEnd = true;
    }
    UpdatePriorityLocked();
    // Blocks went back to the pool: the reader thread may read ahead now.
    if (nUsed > 0 && m_pFlusher && !m_bReadEnd.load()) m_pFlusher->WakeReader();
}

// Hands over the oldest frame, whose buffer the caller then owns; with a null pFrame the frame is
// dropped and its buffer deleted. FRAME_WAIT means that more may come, FRAME_END that nothing
// will. The frame list is used here without a lock, so calls must not overlap.
int CMergeFrameBase::GetNextFrame(_merged_frame_* pFrame) {
    if (m_listFrame.empty()) MergeForFrames();
    if (m_listFrame.empty()) {
        if (m_bMergeFrameEnd) return FRAME_END;
        // The counter is shared between mergers and any frame handed out resets it, so the message
        // appears after 30 waits in a row.
        if (m_pWaitCounter->fetch_add(1) + 1 >= 30) {
            DIAG_INFO(m_szGetNextFrame,
                      "GetNextFrame usHDDIndex=%d,dwIndex=%u,ChlNo=%d,MergeFrameNum=%d,ReadEnd=%d,MergeFrameEnd=%d,"
                      "Priority=%d",
                      m_usHDDIndex, m_dwIndex, m_usChlNo, m_nMergeFrameNum.load(), m_bReadEnd.load() ? 1 : 0,
                      m_bMergeFrameEnd ? 1 : 0, m_nPriority.load());
            m_pWaitCounter->store(0);
        }
        return FRAME_WAIT;
    }
    if (pFrame) *pFrame = m_listFrame.front();
    else TAMSEL_Delete(m_listFrame.front().hBuffer);
    m_listFrame.pop_front();
    --m_nMergeFrameNum;
    m_pWaitCounter->store(0);
    return FRAME_READY;
}
