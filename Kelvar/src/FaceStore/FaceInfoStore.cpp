/*
 * Packs face frames from many channels into fixed-size blocks in memory and writes those blocks to
 * sectioned files on disk. InputStream fills a channel's current block under m_blockLock and
 * queues it when full; WriteBlockToFile takes queued blocks and writes them under m_fileLock,
 * which also guards the open file, the path list and the pending faces. A face is indexed only
 * once the last block its frame touches is written, and waits in m_mapPending until then. Block
 * sequence numbers decide this, so a channel's blocks must reach the disk in the order they were
 * numbered.
 */
#include "FaceStore/FaceInfoStore.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>

#include "Diag.h"
#include "FaceStore/FaceRepair.h"
#include "HDDManager/HDDManager.h"

static const char* const kModule = "src/FaceStore/FaceInfoStore";

using namespace kelvar;

namespace {

// Seconds since a current block's last frame after which the block is queued although it still has
// room.
constexpr uint32_t kIdleSec = 30;
// Milliseconds that must have passed since the last timed flush before FlushIfDue writes the
// session's indexes again.
constexpr uint32_t kFlushMs = 6000;

// OpenWriteFaceFile finds the first free slot by comparing entries with this one byte for byte, so
// the entry of a used slot must differ from it.
const _face_block_index_item_ kUnusedBlockEntry = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
// Marks a slot that was used up by a failed write. It has to differ from the unused entry in its
// channel field, or a reopened file would take the slot for a free one.
const _face_block_index_item_ kDroppedBlockEntry = {kDroppedBlockChl, 0xFFFFFFFFu, 0xFFFFFFFFu};

// Stretches a session's time range and never shrinks it. A start of 0 means no time: an empty
// entry widened by 100 to 130 becomes 100 to 130, then 90 to 120 makes it 90 to 130, and a start
// of 0 leaves the start alone.
void Widen(_face_session_index_item_& e, uint32_t dwStart, uint32_t dwEnd) {
    if (dwStart != 0 && (e.dwStartTime == 0 || dwStart < e.dwStartTime)) e.dwStartTime = dwStart;
    if (dwEnd > e.dwEndTime) e.dwEndTime = dwEnd;
}

}  // namespace

// Gives the frame's time in microseconds, or 0 if the frame is too short to hold one. It is copied
// out bytewise because the offset need not be aligned for a 64-bit read.
uint64_t CFaceFrame::Time() const {
    uint64_t t = 0;
    if (bytes.size() >= kFaceFrameTimeOffset + 8) std::memcpy(&t, bytes.data() + kFaceFrameTimeOffset, 8);
    return t;
}

// Leaves a frame that is too short to hold a time unchanged, and does not report it.
void CFaceFrame::SetTime(uint64_t ullTime) {
    if (bytes.size() >= kFaceFrameTimeOffset + 8) std::memcpy(bytes.data() + kFaceFrameTimeOffset, &ullTime, 8);
}

CFaceInfoStore::CFaceInfoStore(CHDDManager* pHDDManager) : m_pHDDManager(pHDDManager) {}

CFaceInfoStore::~CFaceInfoStore() = default;

// Size the block pool may grow to: 2 channels give 11 blocks. The count is kept apart from
// m_setChl so that callers holding m_blockLock need not take m_chlLock as well.
uint32_t CFaceInfoStore::TargetBlocks() const { return 3 * m_dwChlCount.load() + 5; }

// ---------------------------------------------------------------- packing

bool CFaceInfoStore::GetFreeBlock(uint64_t ullNeed, std::vector<BlockPtr>& out) {
    // Hands out blocks with room for ullNeed bytes in total, or none at all; the caller holds
    // m_blockLock. An empty block offers 131036 bytes, so a need of 300000 takes three.
    uint32_t dwTarget = TargetBlocks();
    // A frame larger than the whole pool would wait for ever: it may take the blocks it
    // needs beyond the pool's size (frames are at most 16 MiB, and the surplus is freed
    // when the write queue drains).
    const uint64_t ullFrameBlocks = (ullNeed + kFaceBlockDataLen - 1) / kFaceBlockDataLen;
    if (ullFrameBlocks > dwTarget) {
        // Only blocks in use count here, since the free ones serve this frame too. With a target
        // of 8, 6 blocks in use and a frame of 20 blocks, the limit becomes 26.
        const uint32_t dwInUse = m_dwTotal - uint32_t(m_free.size());
        dwTarget = std::max<uint32_t>(dwTarget, dwInUse + uint32_t(ullFrameBlocks));
    }
    while (ullNeed > 0) {
        if (!m_free.empty()) {
            BlockPtr blk = std::move(m_free.front());
            m_free.pop_front();
            const uint32_t dwOffer = blk->FreeBytes();
            ullNeed = ullNeed > dwOffer ? ullNeed - dwOffer : 0;
            out.push_back(std::move(blk));
            continue;
        }
        if (m_dwTotal < dwTarget) {
            // Grows by half the gap, at least one block, so that memory is taken as the load asks
            // for it. From 0 towards 11 the steps are 5, 3, 1, 1 and 1.
            const uint32_t n = std::max<uint32_t>(1, (dwTarget - m_dwTotal) / 2);
            for (uint32_t i = 0; i < n; ++i) {
                auto blk = std::make_unique<CFaceBlock>();
                // A failed allocation ends the growth, but blocks got before it are still used. If
                // there are none, the request fails below.
                if (!blk->IsAllocated()) break;
                m_free.push_back(std::move(blk));
                ++m_dwTotal;
            }
            if (!m_free.empty()) continue;
        }
        // Blocks taken so far go back unnumbered, so they still carry the 0 that marks a free
        // block.
        for (BlockPtr& blk : out) m_free.push_front(std::move(blk));
        out.clear();
        DIAG_INFO("CFaceInfoStore::GetFreeBlock", "Not Face Block Buf dwMaxBlockNum = %u,", dwTarget);
        return false;
    }
    // Numbers are given only once the whole need is met, and in list order, so the last block in
    // the list has the highest one. InputStream uses that number as the end of the frame.
    for (BlockPtr& blk : out) {
        if (blk->m_ullBlockSeq != 0) DIAG_ASSERT("CFaceBlock::SetBlockIndex");
        blk->m_ullBlockSeq = m_ullNextSeq++;
    }
    return true;
}

// Stores one frame as a record that may run over several blocks. The blocks are obtained before
// anything is copied, so when the pool is exhausted the current block stays as it was and the
// frame is refused whole.
bool CFaceInfoStore::InputStream(uint16_t usChlNo, const CFaceFrame& frame) {
    {
        kelvar::LockGuard lock(m_chlLock);
        // A channel is registered by its first frame, which also raises the pool target before
        // blocks are asked for.
        if (m_setChl.insert(usChlNo).second) m_dwChlCount.store(uint32_t(m_setChl.size()));
    }
    kelvar::LockGuard lock(m_blockLock);
    const uint32_t dwLen = uint32_t(frame.bytes.size());
    auto itCur = m_mapCur.find(usChlNo);
    CFaceBlock* pCur = itCur != m_mapCur.end() ? itCur->second.get() : nullptr;
    uint64_t ullNeed = uint64_t(dwLen) + kFaceRecordHeaderLen;
    // Only what the current block cannot hold needs fresh blocks. A record of 200000 bytes with
    // 50000 free asks for 150000, which is two blocks.
    if (pCur) ullNeed = ullNeed > pCur->FreeBytes() ? ullNeed - pCur->FreeBytes() : 0;
    std::vector<BlockPtr> fresh;
    if (ullNeed > 0 && !GetFreeBlock(ullNeed, fresh)) {
        DIAG_ERROR("CFaceInfoStore::InputStream", "no block buf to store face stream");
        return false;
    }
    if (frame.faces.empty()) DIAG_ASSERT("CFaceInfoStore::InputStream");
    const uint64_t t = frame.Time();
    const uint32_t ts = uint32_t(t / 1000000);
    // The block in which the frame ends; its faces may be indexed once this block is on disk. If
    // nothing fresh was needed, a current block took the whole record, so pCur is not null here.
    const uint64_t ullEndSeq = fresh.empty() ? pCur->m_ullBlockSeq : fresh.back()->m_ullBlockSeq;

    // Every block the frame touches, in order: the current one, then the fresh ones.
    std::vector<CFaceBlock*> touched;
    if (pCur) touched.push_back(pCur);
    for (BlockPtr& b : fresh) {
        b->Trailer()->dwChlNo = usChlNo;
        touched.push_back(b.get());
    }
    CFaceBlock& head = *touched.front();
    _face_block_trailer_& ht = *head.Trailer();
    // Must be set before the valid length grows. Blocks that only continue a frame keep
    // kNoFrameOffset until a record begins in them.
    if (ht.dwFirstFrameOffset == kNoFrameOffset) ht.dwFirstFrameOffset = ht.dwValidDataLen;
    for (size_t i = 0; i < frame.faces.size(); ++i) {
        _face_feature_item_ item;
        std::memset(&item, 0, sizeof(item));
        item.ullTime = t;
        item.usChlNo = usChlNo;
        // Offset of the record header, not of the face, so the faces of one frame share it.
        item.dwDataOffset = ht.dwValidDataLen;
        item.usFeatureLen = uint16_t(frame.faces[i].dwLen);
        std::memcpy(item.abyFeature, frame.bytes.data() + frame.faces[i].dwOffset, frame.faces[i].dwLen);
        item.byFaceNo = uint8_t(i);
        item.ullBlockSeq = ullEndSeq;
        head.m_features.push_back(item);
    }
    uint8_t hdr[kFaceRecordHeaderLen];
    std::memcpy(hdr, kFaceRecordMagic, 4);
    std::memcpy(hdr + 4, &dwLen, 4);
    // The header is never split: a block with less room than a header is queued as full, and a
    // fresh block is empty. The frame bytes, in contrast, may break anywhere.
    std::memcpy(head.Data() + ht.dwValidDataLen, hdr, sizeof(hdr));
    ht.dwValidDataLen += kFaceRecordHeaderLen;

    uint32_t dwDone = 0;
    // Fills the blocks one after the other. If the header took the last room of the first block,
    // that block gets 0 frame bytes and the next one begins with the frame's first byte.
    for (CFaceBlock* b : touched) {
        _face_block_trailer_& tr = *b->Trailer();
        // Continuation blocks get the frame's time too, so every block that holds a part of it has
        // a time range for the block index.
        if (tr.dwStartTime == 0) tr.dwStartTime = ts;
        tr.dwEndTime = ts;
        const uint32_t dwPart = std::min<uint32_t>(dwLen - dwDone, b->FreeBytes());
        std::memcpy(b->Data() + tr.dwValidDataLen, frame.bytes.data() + dwDone, dwPart);
        tr.dwValidDataLen += dwPart;
        dwDone += dwPart;
    }
    // Full blocks go to the write queue in order; the last one stays current if it has room.
    if (pCur && pCur->IsFull()) {
        // The current block is queued ahead of the fresh ones to keep sequence numbers rising.
        // Whenever fresh blocks were needed it was filled to the last byte, so it leaves the map
        // here and the last fresh block can take its place.
        m_queue.push_back(std::move(itCur->second));
        m_mapCur.erase(itCur);
    }
    for (BlockPtr& b : fresh) {
        if (b->IsFull()) {
            m_queue.push_back(std::move(b));
        } else {
            m_mapCur[usChlNo] = std::move(b);  // only the last fresh block can have room
        }
    }
    return true;
}

// Queues blocks of quiet channels, so that their frames do not wait in memory for a block to fill.
// Returns whether there was anything to queue.
bool CFaceInfoStore::QueueIdleBlocks(uint32_t dwNow) {
    kelvar::LockGuard lock(m_blockLock);
    bool bAny = false;
    for (auto it = m_mapCur.begin(); it != m_mapCur.end();) {
        // With a last frame at second 1000 the block is queued from 1031 on. The sum is 64-bit so
        // that it cannot wrap.
        if (uint64_t(it->second->Trailer()->dwEndTime) + kIdleSec < dwNow) {
            m_queue.push_back(std::move(it->second));
            it = m_mapCur.erase(it);
            bAny = true;
        } else {
            ++it;
        }
    }
    return bAny;
}

// Forgets the channel but queues its partly filled block, so frames already accepted are still
// written. A later frame of the same channel registers it again.
void CFaceInfoStore::RemoveChl(uint16_t usChlNo) {
    {
        kelvar::LockGuard lock(m_chlLock);
        if (m_setChl.erase(usChlNo)) m_dwChlCount.store(uint32_t(m_setChl.size()));
    }
    kelvar::LockGuard lock(m_blockLock);
    auto it = m_mapCur.find(usChlNo);
    if (it != m_mapCur.end()) {
        m_queue.push_back(std::move(it->second));
        m_mapCur.erase(it);
    }
}

// The reset comes before the block joins the free list, because GetFreeBlock expects sequence
// number 0 and an empty trailer there. It needs no lock, as the caller is the block's only owner.
void CFaceInfoStore::ReturnBlock(BlockPtr blk) {
    blk->Reset();
    kelvar::LockGuard lock(m_blockLock);
    m_free.push_back(std::move(blk));
}

// Takes the queue away in one step so that it can be written without holding m_blockLock. With
// bAll the current blocks join at the end, behind older blocks of the same channel, which keeps
// each channel's order.
std::deque<CFaceInfoStore::BlockPtr> CFaceInfoStore::TakeQueue(bool bAll) {
    kelvar::LockGuard lock(m_blockLock);
    if (bAll) {
        for (auto& kv : m_mapCur) m_queue.push_back(std::move(kv.second));
        m_mapCur.clear();
    }
    std::deque<BlockPtr> q;
    q.swap(m_queue);
    return q;
}

// ---------------------------------------------------------------- writing

bool CFaceInfoStore::WriteBlockToFile() {
    // Drains the queue. Returns true only if at least one block was taken and every one was
    // written, so an empty queue gives false. Taking and writing are separate steps under
    // different locks, which lets input go on during disk writes but keeps the block order only if
    // one thread at a time runs this.
    bool bTaken = false, bAllWritten = true;
    for (;;) {
        BlockPtr blk;
        {
            kelvar::LockGuard lock(m_blockLock);
            if (m_queue.empty()) {
                const uint32_t dwTarget = TargetBlocks();
                // An oversized frame may have pushed the pool beyond its target, or channels may
                // have been removed. Only free blocks are given up; the others are counted again
                // on a later drain.
                while (m_dwTotal > dwTarget && !m_free.empty()) {
                    m_free.pop_front();
                    --m_dwTotal;
                }
                return bTaken && bAllWritten;
            }
            blk = std::move(m_queue.front());
            m_queue.pop_front();
        }
        bTaken = true;
        {
            kelvar::LockGuard file(m_fileLock);
            if (!WriteBlockLocked(*blk)) bAllWritten = false;
        }
        ReturnBlock(std::move(blk));
    }
}

// Gives up a block's faces after a failed write; the caller holds m_fileLock. A frame lies in
// consecutive blocks of its channel, so a pending face that ends at or after this block has lost a
// part. When block 7 is dropped, faces ending in 7 or 9 go, while one ending in 6 stays.
void CFaceInfoStore::DropBlockLocked(CFaceBlock& blk, const char* szWhy) {
    const uint16_t usChlNo = uint16_t(blk.Trailer()->dwChlNo);
    // The block's own features go with it, and so do those of frames that began in an
    // earlier block and end in this one or later.
    size_t nDropped = blk.m_features.size();
    auto it = m_mapPending.find(usChlNo);
    if (it != m_mapPending.end()) {
        auto& items = it->second.items;
        const size_t nBefore = items.size();
        items.erase(std::remove_if(items.begin(), items.end(),
                                   [&](const PendingFeature& p) { return p.item.ullBlockSeq >= blk.m_ullBlockSeq; }),
                    items.end());
        nDropped += nBefore - items.size();
    }
    blk.m_features.clear();
    ++m_dwDropped;
    DIAG_ERROR("CFaceInfoStore::WriteBlockToFile", "usChlNo=%d: a face block was dropped (%s); %zu faces are lost",
               usChlNo, szWhy, nDropped);
}

// Writes one block into the next slot of the open session, opening a file first if there is none;
// the caller holds m_fileLock. When the slot was the session's last, it goes on to the next
// session or closes the file. On false the block's faces are already dropped.
bool CFaceInfoStore::WriteBlockLocked(CFaceBlock& blk) {
    static const char* const kMethod = "CFaceInfoStore::WriteBlockToFile";
    if (!m_pOpen && !OpenFaceFile()) {
        DIAG_ASSERT(kMethod);
        DropBlockLocked(blk, "no face file can be opened");
        return false;
    }
    m_bDirty.store(true);
    if (!MakeRoomFor(uint32_t(blk.m_features.size()))) {
        DropBlockLocked(blk, "no face file can be opened");
        return false;
    }
    // Session and slot are read only now, since MakeRoomFor may have moved on to another session
    // or file.
    _open_face_file_& f = *m_pOpen;
    const uint32_t s = f.head.dwCurSession;
    const uint32_t k = f.dwUsedDataBlockNum;
    _face_block_trailer_& tr = *blk.Trailer();
    // Ties the block to this file. Blocks left from an earlier use of the section carry another
    // GUID and can be told apart by it.
    std::memcpy(tr.abyFileGuid, f.head.abyFileGuid, 16);
    if (tr.dwEndTime == 0) DIAG_ASSERT("CFaceBlock::GetEndTime");
    if (!f.rw.WriteDataBlock(f.head, s, k, blk.Data())) {
        // Taken before the logging calls, which could change the last error.
        const plat::LastError err = plat::GetLastError();
        DIAG_ASSERT(kMethod);
        DIAG_ERROR(kMethod, "usHDDIndex=%d, dwIndex=%u, session %u, data block %u: write failed (%s, errno %d)",
                   f.usHDDIndex, f.dwIndex, s, k, plat::ErrClassName(err.cls), err.sysErrno);
        // The slot is used up and marked dropped, so that nothing points into it.
        f.blocks[k] = kDroppedBlockEntry;
        ++f.dwUsedDataBlockNum;
        DropBlockLocked(blk, "write failed");
        // A bad sector costs only this slot, so the file stays in use and changes session as after
        // a good write. Any other error class counts against the whole device.
        if (err.cls != plat::ErrClass::BadSector) {
            OnDeviceFault(err);
        } else if (s + 1 == f.head.dwSessionNum && f.dwUsedDataBlockNum >= f.head.dwLastDataBlockNum) {
            FlushSessionInfo();
            CloseWriteFaceFile(kFaceStatusFull);
        } else if (f.dwUsedDataBlockNum >= f.head.dwDataBlockNum) {
            FlushSessionInfo();
            if (!OpenNextSessionInfo()) CloseWriteFaceFile(kFaceStatusFull);
        }
        return false;
    }
    // Entered only after the write succeeded, so the index does not name a block that is not on
    // disk.
    f.blocks[k] = {tr.dwChlNo, tr.dwStartTime, tr.dwEndTime};
    Widen(f.sessions[s], tr.dwStartTime, tr.dwEndTime);
    const _face_session_index_item_& e = f.sessions[s];
    if (f.head.dwStartTime == 0 || (e.dwStartTime != 0 && e.dwStartTime < f.head.dwStartTime))
        f.head.dwStartTime = e.dwStartTime;
    if (e.dwEndTime > f.head.dwEndTime) f.head.dwEndTime = e.dwEndTime;
    // Must come before the slot counter is raised, because the faces take their block number from
    // it.
    PutFeatureDataIndexInfo(uint16_t(tr.dwChlNo), blk.m_ullBlockSeq, blk.m_features);
    ++f.dwUsedDataBlockNum;
    // The last session has a block count of its own. With 4 sessions, session 3 ends at
    // dwLastDataBlockNum and the earlier ones at dwDataBlockNum. The flush has to come first, as
    // opening the next session clears the lists it writes.
    if (s + 1 == f.head.dwSessionNum && f.dwUsedDataBlockNum >= f.head.dwLastDataBlockNum) {
        FlushSessionInfo();
        CloseWriteFaceFile(kFaceStatusFull);
    } else if (f.dwUsedDataBlockNum >= f.head.dwDataBlockNum) {
        FlushSessionInfo();
        if (!OpenNextSessionInfo()) CloseWriteFaceFile(kFaceStatusFull);
    }
    return true;
}

void CFaceInfoStore::OnDeviceFault(plat::LastError err) {
    // Copied first, because closing the file releases m_pOpen.
    const uint16_t usHDD = m_pOpen->usHDDIndex;
    // The device takes nothing more: what was committed is closed where it still can be
    // (else the section stays "being written" and is repaired when the disk comes back),
    // and no new section is chosen on that disk until it is added again.
    CloseWithRoomLeft();
    if (m_pHDDManager) m_pHDDManager->SetWriteFault(usHDD, err.cls);
}

// Counts faces whose frame began in the open session but whose last block is not written yet. They
// will need index room in this session even if their frames end in a later one.
uint32_t CFaceInfoStore::PendingInCurrentSession() {
    uint32_t n = 0;
    if (!m_pOpen) return 0;
    for (const auto& kv : m_mapPending)
        for (const PendingFeature& p : kv.second.items)
            if (p.usHDDIndex == m_pOpen->usHDDIndex && p.dwIndex == m_pOpen->dwIndex &&
                p.dwSession == m_pOpen->head.dwCurSession)
                ++n;
    return n;
}

bool CFaceInfoStore::MakeRoomFor(uint32_t dwFeatures) {
    // Every feature whose header lies in this session is indexed in it, also when its
    // frame ends in a later one: the committed, the pending and the block's own must fit.
    for (int nTry = 0; nTry < 4 && m_pOpen; ++nTry) {
        // With room for 1000 items, 900 committed and 60 pending, a block with 40 faces fits,
        // while one with 41 moves on to the next session.
        const uint64_t ullNeed = uint64_t(m_pOpen->committed.size()) + PendingInCurrentSession() + dwFeatures;
        if (ullNeed <= m_pOpen->head.dwFeatureItemNum) return true;
        FlushSessionInfo();
        if (OpenNextSessionInfo()) continue;
        CloseWriteFaceFile(kFaceStatusFull);
        if (!OpenFaceFile()) return false;
    }
    // The tries are bounded, since a block may hold more faces than a whole session indexes. It is
    // then written all the same, and PutFeatureDataIndexInfo leaves out the items beyond the
    // limit.
    return m_pOpen != nullptr;
}

// Adds the block's faces to the channel's pending list, then releases from its front those whose
// frames are now written whole. A face in block 5 whose frame ends in block 7 waits through 5 and
// is released by 7. End numbers never fall along the list, so the first one still waiting ends the
// loop.
void CFaceInfoStore::PutFeatureDataIndexInfo(uint16_t usChlNo, uint64_t ullSeq,
                                             std::vector<_face_feature_item_>& items) {
    _open_face_file_& f = *m_pOpen;
    ChlPending& pend = m_mapPending[usChlNo];
    pend.ullLastWritten = ullSeq;
    for (_face_feature_item_& it : items) {
        it.usDataBlockNo = uint16_t(f.dwUsedDataBlockNum);
        PendingFeature p;
        p.item = it;
        p.usHDDIndex = f.usHDDIndex;
        p.dwIndex = f.dwIndex;
        p.dwSession = f.head.dwCurSession;
        // Kept because the section may be formatted anew before the face is released; its disk and
        // index alone would not show that.
        std::memcpy(p.abyFileGuid, f.head.abyFileGuid, 16);
        pend.items.push_back(p);
    }
    items.clear();
    // Features of another session or file (their frame began there) are added to that
    // session's index on the disk, in runs.
    std::vector<_face_feature_item_> late;
    PendingFeature lateFirst{};
    while (!pend.items.empty() && pend.items.front().item.ullBlockSeq <= pend.ullLastWritten) {
        PendingFeature p = pend.items.front();
        pend.items.pop_front();
        // The sequence number only orders blocks in memory, so it is cleared before the item goes
        // into an index.
        p.item.ullBlockSeq = 0;
        const bool bHere = p.usHDDIndex == f.usHDDIndex && p.dwIndex == f.dwIndex &&
                           p.dwSession == f.head.dwCurSession &&
                           std::memcmp(p.abyFileGuid, f.head.abyFileGuid, 16) == 0;
        if (bHere) {
            if (f.committed.size() >= f.head.dwFeatureItemNum) {
                DIAG_ASSERT("CFaceInfoStore::PutFeatureDataIndexInfo");
                continue;
            }
            f.committed.push_back(p.item);
            f.sessionHead.dwFeatureNum = uint32_t(f.committed.size());
            continue;
        }
        // A change of disk, section or session ends the run. LateCommit empties the list, so the
        // face at hand then starts the next run.
        if (!late.empty() && (p.usHDDIndex != lateFirst.usHDDIndex || p.dwIndex != lateFirst.dwIndex ||
                              p.dwSession != lateFirst.dwSession)) {
            LateCommit(lateFirst, late);
        }
        if (late.empty()) lateFirst = p;
        late.push_back(p.item);
    }
    if (!late.empty()) LateCommit(lateFirst, late);
}

// Adds faces to the index of a session that is no longer the open one, and empties the list
// whether or not that worked. Both the file head and the session head must carry the GUID noted
// with the face, or the items would land in a section that has been reused since.
void CFaceInfoStore::LateCommit(const PendingFeature& first, std::vector<_face_feature_item_>& items) {
    static const char* const kMethod = "CFaceInfoStore::PutFeatureDataIndexInfo";
    const size_t n = items.size();
    // The frames' later blocks are in the open session: its block index reaches the disk
    // first, so that a feature on disk never points at a frame whose tail a crash would
    // leave out of the index.
    FlushSessionInfo();
    // Uses a handle and reader of its own, so the open file's state is untouched even if the
    // session belongs to the same file.
    SectionHandle section;
    CFaceReadWrite rw;
    _face_file_head_ head;
    _face_session_head_ sh;
    bool ok = m_pHDDManager && m_pHDDManager->OpenSection(first.usHDDIndex, first.dwIndex, &section) &&
              rw.Open(section) && rw.ReadHead(&head) && std::memcmp(head.abyFileGuid, first.abyFileGuid, 16) == 0 &&
              rw.ReadSessionHead(head, first.dwSession, &sh) &&
              std::memcmp(sh.abyFileGuid, first.abyFileGuid, 16) == 0 && sh.dwFeatureNum <= head.dwFeatureItemNum &&
              n <= head.dwFeatureItemNum - sh.dwFeatureNum;
    // The new items go behind those already counted: with 200 on disk and 3 to add, they become
    // items 200 to 202. The head is raised to 203 only afterwards, so a crash in between leaves
    // the old count valid.
    if (ok) ok = rw.WriteFeatureIndex(head, first.dwSession, sh.dwFeatureNum, items.data(), uint32_t(n));
    if (ok) {
        sh.dwFeatureNum += uint32_t(n);
        ok = rw.WriteSessionHead(head, first.dwSession, sh);
    }
    if (!ok) {
        DIAG_ERROR(kMethod, "usHDDIndex=%d, dwIndex=%u, session %u: %zu faces could not be indexed", first.usHDDIndex,
                   first.dwIndex, first.dwSession, n);
    }
    items.clear();
}

// Brings the open session's face index, block index and head to the disk; the caller holds
// m_fileLock. The file's session index and head are not written here, but by CloseWriteFaceFile
// and GetFaceStorePathList.
void CFaceInfoStore::FlushSessionInfo() {
    static const char* const kMethod = "CFaceInfoStore::FlushSessionInfo";
    if (!m_pOpen) return;
    _open_face_file_& f = *m_pOpen;
    const uint32_t s = f.head.dwCurSession;
    // After the last session dwCurSession equals dwSessionNum, and there is nothing to write.
    if (s >= f.head.dwSessionNum) return;
    const _face_session_index_item_& e = f.sessions[s];
    // A session without a written block has no times yet, and its empty structures went to disk
    // when it was opened.
    if (e.dwStartTime != 0 && e.dwEndTime != 0) {
        std::memcpy(f.sessionHead.abyFileGuid, f.head.abyFileGuid, 16);
        f.sessionHead.dwStartTime = e.dwStartTime;
        f.sessionHead.dwEndTime = e.dwEndTime;
        f.sessionHead.dwFeatureNum = uint32_t(f.committed.size());
        // Index first, head last: a head on disk never counts items that are not there.
        // Items only ever join a session's index, so only those added since the last
        // flush are written.
        const uint32_t dwFrom = std::min<uint32_t>(f.dwFlushedFeatures, uint32_t(f.committed.size()));
        // With 120 items flushed and 150 committed, this writes 30 items from position 120. If it
        // fails the counter stays, so the next flush writes them again.
        if (f.rw.WriteFeatureIndex(f.head, s, dwFrom, f.committed.data() + dwFrom,
                                   uint32_t(f.committed.size()) - dwFrom))
            f.dwFlushedFeatures = uint32_t(f.committed.size());
        else
            DIAG_ASSERT(kMethod);
        if (!f.rw.WriteBlockIndex(f.head, s, f.blocks)) DIAG_ASSERT(kMethod);
        if (!f.rw.WriteSessionHead(f.head, s, f.sessionHead)) DIAG_ASSERT(kMethod);
    }
    m_bDirty.store(false);
}

// Meant to be called often: it does nothing unless a block was written since the last flush and
// the interval has passed. The first call only starts the clock. The unsigned difference also
// holds when the tick count wraps: from 0xFFFFF000 to 0x1000 is 8192 ms.
void CFaceInfoStore::FlushIfDue() {
    const uint32_t dwNow = plat::TickCount();
    if (!m_bFlushTickSet.exchange(true)) m_dwLastFlushTick.store(dwNow);
    if (!m_bDirty.load() || dwNow - m_dwLastFlushTick.load() <= kFlushMs) return;
    m_dwLastFlushTick.store(dwNow);
    kelvar::LockGuard file(m_fileLock);
    if (m_pOpen) FlushSessionInfo();
}

// Moves the open file to its next session and writes that session's empty head and block index
// over whatever the section held there. Callers flush first, since the committed items are
// cleared. Returns false when no session is left, and the caller then has to close the file as
// full.
bool CFaceInfoStore::OpenNextSessionInfo() {
    _open_face_file_& f = *m_pOpen;
    f.dwUsedDataBlockNum = 0;
    f.sessionHead = _face_session_head_{};
    f.committed.clear();
    f.dwFlushedFeatures = 0;
    ++f.head.dwCurSession;
    if (f.head.dwCurSession >= f.head.dwSessionNum) {
        f.blocks.clear();
        return false;
    }
    f.blocks.assign(FaceSessionDataBlocks(f.head, f.head.dwCurSession), kUnusedBlockEntry);
    if (!f.rw.WriteSessionHead(f.head, f.head.dwCurSession, f.sessionHead))
        DIAG_ASSERT("CFaceInfoStore::OpenNextSessionInfo");
    if (!f.rw.WriteBlockIndex(f.head, f.head.dwCurSession, f.blocks))
        DIAG_ASSERT("CFaceInfoStore::OpenNextSessionInfo");
    return true;
}

// ---------------------------------------------------------------- files

void CFaceInfoStore::UpdateTable(const _open_face_file_& f) {
    // Copies the file's state to the disk manager's section table. This happens when a file is
    // opened or closed, not block by block, so for an open file the table's times may lag behind.
    FileSectionInfo info{};
    info.usHDDIndex = f.usHDDIndex;
    info.usFileType = FileType::Face;
    info.usStatus = SectionStatus(f.head.usStatus);
    info.usUseCount = f.head.usUseCount;
    info.usPreRecordFlag = PreRecordFlag::Unset;
    info.dwIndex = f.dwIndex;
    info.dwStartTime = f.head.dwStartTime;
    info.dwEndTime = f.head.dwEndTime;
    if (!m_pHDDManager || !m_pHDDManager->ModifyFileSection(info)) {
        DIAG_ERROR("CFaceInfoStore::UpdateTable", "usHDDIndex=%d, dwIndex=%u: the section table entry was not written",
                   f.usHDDIndex, f.dwIndex);
    }
}

// Reopens a file that was closed with sessions left. Returns null on any failure, and either way
// leaves m_pOpen as it found it.
std::unique_ptr<CFaceInfoStore::_open_face_file_> CFaceInfoStore::OpenWriteFaceFile(uint16_t usHDDIndex,
                                                                              uint32_t dwIndex) {
    static const char* const kMethod = "CFaceInfoStore::OpenWriteFaceFile";
    auto f = std::make_unique<_open_face_file_>();
    f->usHDDIndex = usHDDIndex;
    f->dwIndex = dwIndex;
    SectionHandle section;
    if (!m_pHDDManager || !m_pHDDManager->OpenSection(usHDDIndex, dwIndex, &section) || !f->rw.Open(section)) {
        DIAG_ERROR(kMethod, "Open Face File Fail usHDDIndex=%d, dwIndex=%u", usHDDIndex, dwIndex);
        return nullptr;
    }
    if (!f->rw.ReadHead(&f->head)) {
        DIAG_ASSERT(kMethod);
        DIAG_ERROR(kMethod, "Read Face File Head Fail usHDDIndex=%d, dwIndex=%u", usHDDIndex, dwIndex);
        return nullptr;
    }
    if (f->head.dwCurSession >= f->head.dwSessionNum) {
        DIAG_ERROR(kMethod, "usHDDIndex=%d, dwIndex=%u has no session left", usHDDIndex, dwIndex);
        return nullptr;
    }
    const uint32_t s = f->head.dwCurSession;
    if (!f->rw.ReadSessionHead(f->head, s, &f->sessionHead)) {
        DIAG_ERROR(kMethod, "Read Face Section Head Fail usHDDIndex=%d, dwIndex=%u", usHDDIndex, dwIndex);
        return nullptr;
    }
    if (!f->rw.ReadSessionIndex(f->head, f->sessions)) {
        DIAG_ERROR(kMethod, "Read Face Section Index Fail usHDDIndex=%d, dwIndex=%u", usHDDIndex, dwIndex);
        return nullptr;
    }
    if (!f->rw.ReadBlockIndex(f->head, s, f->blocks)) {
        DIAG_ERROR(kMethod, "Read Face Block Index Fail usHDDIndex=%d, dwIndex=%u", usHDDIndex, dwIndex);
        return nullptr;
    }
    f->dwUsedDataBlockNum = 0;
    // Dropped slots count as used: entries written, dropped, unused give 2.
    while (f->dwUsedDataBlockNum < f->blocks.size() &&
           std::memcmp(&f->blocks[f->dwUsedDataBlockNum], &kUnusedBlockEntry, sizeof(kUnusedBlockEntry)) != 0)
        ++f->dwUsedDataBlockNum;
    // A session that already holds something is never written again: writing goes on in
    // the next one.
    const bool bUsed = f->sessionHead.dwFeatureNum != 0 || f->dwUsedDataBlockNum != 0 ||
                       f->sessions[s].dwStartTime != 0;
    m_pOpen.swap(f);  // OpenNextSessionInfo works on the open file
    bool ok = true;
    if (bUsed) {
        DIAG_ASSERT(kMethod);
        ok = OpenNextSessionInfo();
    } else {
        m_pOpen->sessionHead = _face_session_head_{};
        m_pOpen->committed.clear();
    }
    // Swaps the file back out, so that m_pOpen is set only by the caller once everything here has
    // worked.
    m_pOpen.swap(f);
    if (!ok) return nullptr;
    // The status reaches the disk before any block does, so a section whose writing is cut short
    // can be recognised and repaired at the next start.
    f->head.usStatus = kFaceStatusWriting;
    if (!f->rw.WriteHead(f->head)) {
        DIAG_ERROR(kMethod, "Open Face File Fail usHDDIndex=%d, dwIndex=%u", usHDDIndex, dwIndex);
        return nullptr;
    }
    return f;
}

// Formats a section as a new, empty face file and returns null if that fails.
std::unique_ptr<CFaceInfoStore::_open_face_file_> CFaceInfoStore::ResetWriteFaceFile(const FileSectionInfo& sec) {
    static const char* const kMethod = "CFaceInfoStore::FormatFaceFile";
    auto f = std::make_unique<_open_face_file_>();
    f->usHDDIndex = sec.usHDDIndex;
    f->dwIndex = sec.dwIndex;
    SectionHandle section;
    if (!m_pHDDManager || !m_pHDDManager->OpenSection(sec.usHDDIndex, sec.dwIndex, &section) ||
        !f->rw.Open(section) || !InitFaceFileHead(section.ullLen, &f->head)) {
        DIAG_ERROR(kMethod, "Open Face File Fail usHDDIndex=%d, dwIndex=%u", sec.usHDDIndex, sec.dwIndex);
        return nullptr;
    }
    // The new GUID is what makes the old contents foreign to this file, so it must be set before
    // the first structure is written.
    plat::NewGuid(f->head.abyFileGuid);
    f->sessions.assign(f->head.dwSessionNum, _face_session_index_item_{});
    f->blocks.assign(FaceSessionDataBlocks(f->head, 0), kUnusedBlockEntry);
    // Old contents of the section stay, invisible: zero session index and head, unused
    // block index, and old block trailers carry another GUID. A new file whose first
    // structures cannot be written is not used.
    bool ok = f->rw.WriteSessionHead(f->head, 0, f->sessionHead);
    ok = ok && f->rw.WriteBlockIndex(f->head, 0, f->blocks);
    ok = ok && f->rw.WriteSessionIndex(f->head, f->sessions);
    // The file head comes last, after the structures it describes, and the first failure skips the
    // remaining writes.
    ok = ok && f->rw.WriteHead(f->head);
    if (!ok) {
        DIAG_ASSERT(kMethod);
        return nullptr;
    }
    return f;
}

// Takes the disk manager's lock while OpenFaceFile's caller holds m_fileLock, so the order is file
// lock first, manager lock second.
bool CFaceInfoStore::IsDiskWritable(uint16_t usHDDIndex) {
    if (!m_pHDDManager) return false;
    kelvar::LockGuard lock(m_pHDDManager->GetLock());
    CHDDRecord* pRecord = m_pHDDManager->GetGroup().GetHDDRecord(usHDDIndex);
    return pRecord && pRecord->IsWritable();
}

// Makes sure a file is open for writing; the caller holds m_fileLock. It first tries listed files
// with sessions left on writable disks, then formats up to four sections from the disk manager.
bool CFaceInfoStore::OpenFaceFile() {
    static const char* const kMethod = "CFaceInfoStore::OpenFaceFile";
    if (m_pOpen) return true;
    // A file closed with sessions left is written again first.
    for (size_t i = 0; i < m_lstPath.size();) {
        if (m_lstPath[i].usStatus != kFaceStatusRoomLeft) {
            ++i;
            continue;
        }
        const _face_store_path_ p = m_lstPath[i];
        if (!IsDiskWritable(p.usHDDIndex)) {  // stopped after a fault of its device
            ++i;
            continue;
        }
        // The open file is not on the list; CloseWriteFaceFile puts it back. One that cannot be
        // reopened stays off, so it is not tried again for each block. The index is not advanced,
        // as the next entry has moved into this place.
        m_lstPath.erase(m_lstPath.begin() + long(i));
        std::unique_ptr<_open_face_file_> f = OpenWriteFaceFile(p.usHDDIndex, p.dwIndex);
        if (!f) continue;
        m_pOpen = std::move(f);
        UpdateTable(*m_pOpen);
        DIAG_INFO(kMethod, "usHDDIndex=%d, dwIndex=%u reopened in session %u", p.usHDDIndex, p.dwIndex,
                  m_pOpen->head.dwCurSession);
        return true;
    }
    if (!m_pHDDManager) return false;
    for (int nTry = 0; nTry < 4; ++nTry) {
        FileSectionInfo sec{};
        int r;
        {
            // Choosing the section and marking it as picked happen under one hold of the lock, so
            // nobody else can be given the same section in between.
            kelvar::LockGuard lock(m_pHDDManager->GetLock());
            r = m_pHDDManager->GetWriteFileSection(sec);
            if (r >= WRITE_SECTION_FREE && r <= WRITE_SECTION_REUSED)
                m_pHDDManager->SetFileSectionStatus(sec.usHDDIndex, sec.dwIndex, SectionStatus::Picked);
        }
        if (r < WRITE_SECTION_FREE || r > WRITE_SECTION_REUSED) {
            DIAG_ERROR(kMethod, "RecFileStatus=%d,", r);
            return false;
        }
        std::unique_ptr<_open_face_file_> f = ResetWriteFaceFile(sec);
        if (!f) {
            DIAG_ERROR(kMethod, "Open Face File Fail usHDDIndex=%d, dwIndex=%u", sec.usHDDIndex, sec.dwIndex);
            // A section that could not be formatted is taken out before the next one is asked for.
            m_pHDDManager->RemoveFileSection(sec);
            continue;
        }
        m_pOpen = std::move(f);
        UpdateTable(*m_pOpen);
        DIAG_INFO(kMethod, "usHDDIndex=%d, dwIndex=%u formatted as a face file of %u sessions", sec.usHDDIndex,
                  sec.dwIndex, m_pOpen->head.dwSessionNum);
        return true;
    }
    return false;
}

// Keeps one entry per disk and section by replacing an existing one in place; the caller holds
// m_fileLock.
void CFaceInfoStore::AddPathLocked(const _face_store_path_& p) {
    for (_face_store_path_& q : m_lstPath) {
        if (q.usHDDIndex == p.usHDDIndex && q.dwIndex == p.dwIndex) {
            q = p;
            return;
        }
    }
    m_lstPath.push_back(p);
}

// Closes the open file with the given status and puts it back on the path list. It writes the
// session index and file head but not the current session, so callers flush that before. A file
// closed with room left is found again by OpenFaceFile.
void CFaceInfoStore::CloseWriteFaceFile(uint16_t usStatus) {
    static const char* const kMethod = "CFaceInfoStore::CloseWriteFaceFile";
    if (!m_pOpen) {
        DIAG_ASSERT(kMethod);
        return;
    }
    _open_face_file_& f = *m_pOpen;
    f.head.usStatus = usStatus;
    if (!f.rw.WriteSessionIndex(f.head, f.sessions)) DIAG_ASSERT(kMethod);
    if (!f.rw.WriteHead(f.head)) DIAG_ASSERT(kMethod);
    // Comes before the table update, so that the closed status is entered there after the file's
    // own data was pushed to the disk.
    if (!f.rw.Flush()) DIAG_ERROR(kMethod, "usHDDIndex=%d, dwIndex=%u: not made durable", f.usHDDIndex, f.dwIndex);
    UpdateTable(f);
    AddPathLocked({f.usHDDIndex, usStatus, f.dwIndex, f.head.dwStartTime, f.head.dwEndTime});
    DIAG_INFO(kMethod, "usHDDIndex=%d, dwIndex=%u closed with status %d", f.usHDDIndex, f.dwIndex, usStatus);
    // Frees the open file, so references into it, such as those held by a caller, end here.
    m_pOpen.reset();
}

// Closes the file so that it can be written again later. A used session is not continued after
// reopening, so the file is moved to the next one first. Of 4 sessions, closing in a used session
// 1 leaves the file ready at 2, while closing in a used session 3 makes it full.
void CFaceInfoStore::CloseWithRoomLeft() {
    if (!m_pOpen) return;
    FlushSessionInfo();
    // A session that holds nothing yet is fresh already.
    const _open_face_file_& f = *m_pOpen;
    const bool bFresh = f.head.dwCurSession < f.head.dwSessionNum && f.dwUsedDataBlockNum == 0 &&
                        f.committed.empty() && PendingInCurrentSession() == 0;
    if (bFresh || OpenNextSessionInfo())
        CloseWriteFaceFile(kFaceStatusRoomLeft);
    else
        CloseWriteFaceFile(kFaceStatusFull);
}

// Writes out everything accepted, closes the file and empties the pool. Input and WriteBlockToFile
// must have ended before, because a block queued after TakeQueue is discarded by the clearing at
// the end.
void CFaceInfoStore::Stop() {
    std::deque<BlockPtr> q = TakeQueue(true);
    {
        kelvar::LockGuard file(m_fileLock);
        // Accepted frames are kept: a file is opened for them if none is.
        for (BlockPtr& blk : q) {
            if (!WriteBlockLocked(*blk)) continue;
        }
        CloseWithRoomLeft();
        size_t nLost = 0;
        // No more blocks will come, so faces still waiting for the end of their frames cannot be
        // indexed.
        for (auto& kv : m_mapPending) nLost += kv.second.items.size();
        if (nLost) DIAG_ERROR("CFaceInfoStore::Stop", "%zu faces whose frames were not written whole are lost", nLost);
        m_mapPending.clear();
    }
    kelvar::LockGuard lock(m_blockLock);
    q.clear();
    m_free.clear();
    m_mapCur.clear();
    m_queue.clear();
    // The blocks in q were not returned to the free list, but they are released here with the
    // rest, so the count starts again from 0.
    m_dwTotal = 0;
}

void CFaceInfoStore::RemoveHDD(uint16_t usHDDIndex) {
    kelvar::LockGuard file(m_fileLock);
    // Closing comes before the erase, because it puts the file on the path list, from where it
    // must go too.
    if (m_pOpen && m_pOpen->usHDDIndex == usHDDIndex) CloseWithRoomLeft();
    m_lstPath.erase(std::remove_if(m_lstPath.begin(), m_lstPath.end(),
                                   [&](const _face_store_path_& p) { return p.usHDDIndex == usHDDIndex; }),
                    m_lstPath.end());
}

// An entry for the same section is replaced, so a second call updates its status and times.
void CFaceInfoStore::AddFaceStorePath(const FileSectionInfo& info) {
    kelvar::LockGuard file(m_fileLock);
    AddPathLocked({info.usHDDIndex, ValueOf(info.usStatus), info.dwIndex, info.dwStartTime, info.dwEndTime});
}

void CFaceInfoStore::DelFaceStorePath(const FileSectionInfo& info) {
    kelvar::LockGuard file(m_fileLock);
    m_lstPath.erase(std::remove_if(m_lstPath.begin(), m_lstPath.end(),
                                   [&](const _face_store_path_& p) {
                                       return p.usHDDIndex == info.usHDDIndex && p.dwIndex == info.dwIndex;
                                   }),
                    m_lstPath.end());
}

void CFaceInfoStore::AddFileSection(const FileSectionInfo& info) {
    // Sections left being written were repaired before; a section still marked so could
    // not be and is not listed.
    if (info.usStatus == SectionStatus::Free || info.usStatus == SectionStatus::Writing) return;
    AddFaceStorePath(info);
}

// Lists the files that overlap a time range, including the one being written, and returns whether
// there are any.
bool CFaceInfoStore::GetFaceStorePathList(uint32_t dwBegin, uint32_t dwEnd, std::vector<_face_store_path_>& out) {
    out.clear();
    {
        kelvar::LockGuard file(m_fileLock);
        // Both ends are inclusive: a file from 100 to 200 matches a query from 200 to 300 but not
        // one from 201. A start of 0 marks a file without data.
        for (const _face_store_path_& p : m_lstPath)
            if (p.dwStartTime != 0 && p.dwStartTime <= dwEnd && p.dwEndTime >= dwBegin) out.push_back(p);
        if (m_pOpen) {
            // The disk shows everything committed so far.
            FlushSessionInfo();
            _open_face_file_& f = *m_pOpen;
            if (!f.rw.WriteSessionIndex(f.head, f.sessions) || !f.rw.WriteHead(f.head))
                DIAG_ERROR("CFaceInfoStore::GetFaceStorePathList", "usHDDIndex=%d, dwIndex=%u: indexes not written",
                           f.usHDDIndex, f.dwIndex);
            // The open file is not in m_lstPath, so it is not listed twice. It is returned with an
            // end of 0, as it is still growing.
            if (f.head.dwStartTime != 0 && f.head.dwStartTime <= dwEnd && f.head.dwEndTime >= dwBegin)
                out.push_back({f.usHDDIndex, f.head.usStatus, f.dwIndex, f.head.dwStartTime, 0});
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const _face_store_path_& a, const _face_store_path_& b) {
        // An end of 0 sorts as the latest, so ends of 300, 0 and 200 come out as 200, 300, 0.
        // Equal ends are ordered by start.
        const uint64_t ea = a.dwEndTime == 0 ? UINT64_MAX : a.dwEndTime;
        const uint64_t eb = b.dwEndTime == 0 ? UINT64_MAX : b.dwEndTime;
        return ea != eb ? ea < eb : a.dwStartTime < b.dwStartTime;
    });
    return !out.empty();
}

// The two locks are taken one after the other, not nested, so the file's figures and the pool's
// may stem from slightly different moments.
CFaceInfoStore::WriteState CFaceInfoStore::GetWriteState() {
    WriteState st;
    {
        kelvar::LockGuard file(m_fileLock);
        if (m_pOpen) {
            st.bOpen = true;
            st.usHDDIndex = m_pOpen->usHDDIndex;
            st.dwIndex = m_pOpen->dwIndex;
            st.dwCurSession = m_pOpen->head.dwCurSession;
            st.dwUsedDataBlockNum = m_pOpen->dwUsedDataBlockNum;
            st.dwCommitted = uint32_t(m_pOpen->committed.size());
        }
        for (const auto& kv : m_mapPending) st.dwPending += uint32_t(kv.second.items.size());
        st.dwDroppedBlocks = m_dwDropped;
    }
    kelvar::LockGuard lock(m_blockLock);
    st.dwQueued = uint32_t(m_queue.size());
    st.dwTotalBlocks = m_dwTotal;
    return st;
}

// ---------------------------------------------------------------- section type

namespace {

// Adapts CFaceRepair to the section repair interface. It holds no state, and a new CFaceRepair
// serves each section.
class CFaceRepairPass : public ISectionRepair {
public:
    bool Repair(const SectionHandle& section, FileSectionInfo* pInfo) override {
        return CFaceRepair().GetFileInfo(section, pInfo);
    }
};

}  // namespace

std::unique_ptr<ISectionRepair> CFaceInfoStore::BeginRepair(CRecordInfoManager*) {
    return std::make_unique<CFaceRepairPass>();
}

// Removes faces dated after dwNow, for instance after the clock was set back. With now at 1000 the
// limit t is 1001: a file from 1200 on is cleared whole, one from 900 to 1500 is trimmed, and one
// from 900 to 1000 stays. The limit is not raised at UINT32_MAX, where it would wrap to 0 and
// clear every file.
ClearResult CFaceInfoStore::ClearAhead(const SectionHandle& section, FileSectionInfo* pInfo, uint32_t dwNow) {
    // What lies after the current second goes; faces of the current second itself are
    // not from the future (a disk added again within the second it was written keeps them).
    const uint32_t t = dwNow == UINT32_MAX ? dwNow : dwNow + 1;
    FileSectionInfo& f = *pInfo;
    if (f.dwStartTime >= t) {
        CFaceClear clear;
        if (clear.Open(section)) clear.ClearAllFace();
        DelFaceStorePath(f);
        f.usFileType = FileType::None;
        f.usStatus = SectionStatus::Free;
        f.dwStartTime = 0;
        f.dwEndTime = 0;
        return ClearResult::Changed;
    }
    if (f.dwEndTime > t) {
        CFaceClear clear;
        if (!clear.Open(section)) return ClearResult::Failed;
        if (!clear.ClearAheadFace(t, &f)) return ClearResult::Failed;
        // The old entry goes first, since the trimmed file may have ended up in a state that is
        // not listed. Otherwise it is added again with the times that f holds now.
        DelFaceStorePath(f);
        if (f.usStatus != SectionStatus::Free && f.usStatus != SectionStatus::Writing) AddFaceStorePath(f);
        return ClearResult::Changed;
    }
    return ClearResult::Unchanged;
}
