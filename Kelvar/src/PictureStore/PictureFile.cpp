/*
 * Keeps one picture file: a head, an index of blocks by GUID, an index of pictures by time, and
 * data blocks that each end in a trailer. OpenHead() reads and checks the head, LoadIndexes()
 * brings the indexes into memory, and Format() lays out an empty file. Adding and removing
 * pictures changes the indexes in memory and marks the changed ranges, which Flush() later writes
 * ahead of the head. ReadPicture() gathers a picture's blocks through the block index and checks
 * each trailer. SearchOnDisk() needs only the head: it bisects the index on disk and loads it
 * whole when the order is broken.
 */
#include "PictureStore/PictureFile.h"

#include <algorithm>
#include <cstring>

#include "Diag.h"

static const char* const kModule = "src/PictureStore/PictureFile";

using namespace kelvar;

namespace {
PictureGuid GuidOf(const _picture_index_item_& item) {
    PictureGuid g;
    std::memcpy(g.ab, item.abyPictureGuid, 16);
    return g;
}
}  // namespace

// ---------------------------------------------------------------- CPictureBlock
CPictureBlock::CPictureBlock() : m_buf(kPictureBlockLen) {
    if (!m_buf || m_buf.Size() < kPictureTrailerLen + 1) DIAG_ASSERT("CPictureBlock::CPictureBlock");
}

_block_trailer_* CPictureBlock::Trailer() const {
    return reinterpret_cast<_block_trailer_*>(m_buf.Data() + kPictureBlockDataLen);
}

// The large buffer is allocated on first use. Callers that get null fall back to the single block
// buffer and transfer one block at a time.
uint8_t* CPictureBlock::Run() {
    if (!m_run) m_run.Allocate(size_t(kRunBlocks) * kPictureBlockLen);
    return m_run.Data();
}

void CPictureBlock::Zero() {
    if (m_buf) std::memset(m_buf.Data(), 0, m_buf.Size());
}

bool PictureGuid::operator==(const PictureGuid& o) const { return std::memcmp(ab, o.ab, 16) == 0; }

bool PictureGuid::IsZero() const {
    // An all-zero GUID marks a free block in the block index, so the free-block tests rest on this
    // comparison.
    static const PictureGuid kZero{};
    return *this == kZero;
}

// ---------------------------------------------------------------- open and format
bool CPictureFile::OpenHead(const SectionHandle& section, CPictureBlock& blk) {
    m_bDamaged = false;
    m_bIndexLoaded = false;
    if (!blk || !m_rw.OpenSection(section)) return false;
    if (!m_rw.ReadFileHeadInfo(&m_head, sizeof(m_head), blk.Data(), blk.Size())) {
        Close();
        return false;
    }
    // A head that was read but makes no sense sets m_bDamaged, while a failed open or read leaves
    // it false. Callers can so tell damage from a disk error.
    if (!IsConsistentPictureHead(m_head, m_rw.GetFileLen())) {
        DIAG_WARN("CPictureReadWrite::Open", "usHDDIndex=%d, dwIndex=%u: not a usable picture file head",
                  section.usHDDIndex, section.dwIndex);
        Close();
        m_bDamaged = true;
        return false;
    }
    return true;
}

bool CPictureFile::Open(const SectionHandle& section, CPictureBlock& blk, uint32_t* pDropped,
                        bool bPictureIndexOnly) {
    return OpenHead(section, blk) && LoadIndexes(blk, pDropped, bPictureIndexOnly);
}

// Needs a file opened by OpenHead(). On a read failure the file is closed, so the caller must open
// it again before another try.
bool CPictureFile::LoadIndexes(CPictureBlock& blk, uint32_t* pDropped, bool bPictureIndexOnly) {
    static const char* const kMethod = "CPictureTask::OpenWritePictureFile";
    if (!m_rw.IsOpen()) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    m_vecBlock.clear();
    m_vecIndex.clear();
    const uint32_t dwCounted = m_head.dwValidIndexNum;
    // With bPictureIndexOnly the block index stays empty. Searches by time work, but FindBlocks()
    // finds nothing, so pictures cannot be read in that state.
    if (!bPictureIndexOnly && !m_rw.ReadIndexInfo(BlockIndexOffset(), m_vecBlock, m_head.dwDataBlockNum, blk.Data(), blk.Size())) {
        DIAG_ERROR(kMethod, "Read Picture File Block Fail usHDDIndex=%d, dwIndex=%u", GetHDDIndex(), GetIndex());
        Close();
        return false;
    }
    std::vector<_picture_index_item_> vecRead;
    if (m_head.dwValidIndexNum != 0 &&
        !m_rw.ReadIndexInfo(PictureIndexOffset(), vecRead, m_head.dwValidIndexNum, blk.Data(), blk.Size())) {
        Close();
        return false;
    }
    uint32_t dwDropped = 0;
    m_vecIndex.reserve(vecRead.size());
    for (const _picture_index_item_& item : vecRead) {
        if (!IsSanePictureIndexItem(item, m_head.dwDataBlockNum)) {
            ++dwDropped;
            continue;
        }
        // Entries normally arrive in time order and are appended; an early one goes through
        // Insert(), because LowerBound() needs the vector sorted.
        if (m_vecIndex.empty() || item.ullTime >= m_vecIndex.back().ullTime) {
            m_vecIndex.push_back(item);
        } else {
            Insert(item);
        }
    }
    if (dwDropped != 0) {
        DIAG_WARN(kMethod, "usHDDIndex=%d, dwIndex=%u: %u of %u picture index entries are damaged and were dropped",
                  GetHDDIndex(), GetIndex(), dwDropped, m_head.dwValidIndexNum);
        // The head must count the entries kept: with 10 read and 2 dropped it becomes 8, and the
        // next Flush() writes that.
        m_head.dwValidIndexNum = uint32_t(m_vecIndex.size());
    }
    if (pDropped) *pDropped = dwDropped;
    UpdateTimes();
    m_dwDirtyBlockLo = UINT32_MAX;
    m_dwDirtyBlockHi = 0;
    if (!m_vecBlock.empty()) ReclaimOrphanBlocks();
    // The slot after the last counted one may hold an entry whose head write never came;
    // the next flush zeroes it with the rest of the tail.
    m_nIndexOnDisk = std::min<size_t>(size_t(dwCounted) + 1, PictureIndexCapacity());
    // A dropped entry moves the ones behind it, so the whole index is rewritten from 0. Otherwise
    // the mark equals the size, which Flush() takes as nothing to write until a change lowers the
    // mark or adds entries.
    m_nDirtyIndexFrom = dwDropped != 0 ? 0 : m_vecIndex.size();
    m_bIndexLoaded = true;
    return true;
}

void CPictureFile::ReclaimOrphanBlocks() {
    static const char* const kMethod = "CPictureTask::OpenWritePictureFile";
    // Blocks whose GUID no entry names (a write cut short, a dropped entry) are free.
    std::vector<PictureGuid> vecOwners;
    vecOwners.reserve(m_vecIndex.size());
    for (const _picture_index_item_& e : m_vecIndex) vecOwners.push_back(GuidOf(e));
    auto less = [](const PictureGuid& a, const PictureGuid& b) { return std::memcmp(a.ab, b.ab, 16) < 0; };
    // The sorted copy allows a binary search for each block instead of a pass over all pictures.
    // Freed blocks go through SetBlock(), so the next Flush() writes them.
    std::sort(vecOwners.begin(), vecOwners.end(), less);
    uint32_t dwOrphans = 0;
    for (uint32_t k = 0; k < m_vecBlock.size(); ++k) {
        if (m_vecBlock[k].IsZero() || std::binary_search(vecOwners.begin(), vecOwners.end(), m_vecBlock[k], less)) continue;
        SetBlock(k, PictureGuid{});
        ++dwOrphans;
    }
    if (dwOrphans != 0) {
        DIAG_INFO(kMethod, "usHDDIndex=%d, dwIndex=%u: %u blocks named no picture and are free again",
                  GetHDDIndex(), GetIndex(), dwOrphans);
    }
}

bool CPictureFile::Format(const SectionHandle& section, uint64_t ullMaxLen, CPictureBlock& blk) {
    static const char* const kMethod = "CPictureTask::FormatPictureFile";
    if (!blk || !m_rw.OpenSection(section)) return false;
    uint64_t ullLen = m_rw.GetFileLen();
    // A ullMaxLen of 0 means no limit; otherwise the shorter of the two lengths decides the
    // layout.
    if (ullMaxLen != 0 && ullMaxLen < ullLen) ullLen = ullMaxLen;
    m_head = InitPictureFileHead(ullLen);
    if (m_head.dwDataBlockNum == 0) {
        DIAG_ERROR(kMethod, "usHDDIndex=%d, dwIndex=%u: the section is too small for a picture file",
                   section.usHDDIndex, section.dwIndex);
        Close();
        return false;
    }
    // Block 0 and both indexes are zeroed, then the head is put in place.
    blk.Zero();
    // Block 0 goes first, so the old head is gone before the indexes it described are cleared.
    // Data blocks are left as they are, since a zeroed block index already makes them free.
    for (uint32_t b = 0; b < m_head.byDataStartBlock; ++b) {
        if (!m_rw.WriteAt(uint64_t(b) * kPictureBlockLen, blk.Data(), kPictureBlockLen)) {
            DIAG_ERROR(kMethod, "Format Picture Head Fail usHDDIndex=%d, dwIndex=%u", section.usHDDIndex,
                       section.dwIndex);
            Close();
            return false;
        }
    }
    if (!WriteHead(blk)) DIAG_ASSERT(kMethod);
    m_vecBlock.assign(m_head.dwDataBlockNum, PictureGuid{});
    m_vecIndex.clear();
    m_dwDirtyBlockLo = UINT32_MAX;
    m_dwDirtyBlockHi = 0;
    m_nDirtyIndexFrom = SIZE_MAX;
    // The index region has just been zeroed, so Flush() has no old slots to clear.
    m_nIndexOnDisk = 0;
    m_bIndexLoaded = true;
    return true;
}

void CPictureFile::Close() {
    if (m_rw.IsOpen()) m_rw.CloseFile();
    m_bIndexLoaded = false;
    m_head = _picture_file_head_{};
    // Swapping with an empty vector gives the memory back, which clear() would not have to do.
    // m_bDamaged is left alone, so it can still be asked for after the close.
    std::vector<PictureGuid>().swap(m_vecBlock);
    std::vector<_picture_index_item_>().swap(m_vecIndex);
    m_dwDirtyBlockLo = UINT32_MAX;
    m_dwDirtyBlockHi = 0;
    m_nDirtyIndexFrom = SIZE_MAX;
    m_nIndexOnDisk = 0;
}

// ---------------------------------------------------------------- writing the indexes
uint32_t CPictureFile::WriteUnit() const {
    const uint32_t g = m_rw.GetSection().dwSectorLen;
    // The sector length is used only when it is at least 512 and divides the block evenly; a
    // length of 0 fails the first test, before the modulo, and gives 4096.
    return g >= 512 && g <= kPictureBlockLen && kPictureBlockLen % g == 0 ? g : 4096;
}

bool CPictureFile::WriteHead(CPictureBlock& blk) {
    // Block 0 holds the head and zeros: its first sector is all that changes.
    blk.Zero();
    std::memcpy(blk.Data(), &m_head, sizeof(m_head));
    return m_rw.WriteAt(0, blk.Data(), std::max<uint32_t>(WriteUnit(), sizeof(m_head)));
}

bool CPictureFile::WriteIndexRange(uint64_t ullRegion, const void* pArray, size_t nArrayBytes, size_t nFrom,
                                   size_t nTo, CPictureBlock& blk) {
    // Whole sectors around the bytes that changed; beyond the array they are zero.
    const size_t g = WriteUnit();
    // Both ends are byte offsets within the region. With 512-byte sectors, a change from 600 to
    // 700 gives 512 to 1024; if the array ends at 700, 188 bytes are copied and 324 are zero.
    // Bytes before nFrom are rewritten from memory too, so the array must be right for the whole
    // sector.
    size_t pos = nFrom / g * g;
    const size_t end = (nTo + g - 1) / g * g;
    const uint8_t* src = static_cast<const uint8_t*>(pArray);
    while (pos < end) {
        const size_t n = std::min<size_t>(end - pos, kPictureBlockLen);
        const size_t have = pos < nArrayBytes ? std::min(n, nArrayBytes - pos) : 0;
        if (have) std::memcpy(blk.Data(), src + pos, have);
        if (have < n) std::memset(blk.Data() + have, 0, n - have);
        if (!m_rw.WriteAt(ullRegion + pos, blk.Data(), uint32_t(n))) return false;
        pos += n;
    }
    return true;
}

bool CPictureFile::Flush(CPictureBlock& blk) {
    static const char* const kMethod = "CPictureTask::FlushPictureFileHead";
    // The indexes first, then the head that counts their entries: a head on disk never
    // counts an entry that is not there yet, and is not written when an index write failed.
    bool ok = true;
    // When nothing changed, the low mark is UINT32_MAX and the high mark 0, so the test fails. The
    // size check also skips a file whose block index was not loaded.
    if (m_dwDirtyBlockLo <= m_dwDirtyBlockHi && m_dwDirtyBlockHi < m_vecBlock.size()) {
        if (!WriteIndexRange(BlockIndexOffset(), m_vecBlock.data(), m_vecBlock.size() * kPictureBlockIndexItemLen,
                             size_t(m_dwDirtyBlockLo) * kPictureBlockIndexItemLen,
                             (size_t(m_dwDirtyBlockHi) + 1) * kPictureBlockIndexItemLen, blk)) {
            DIAG_ASSERT(kMethod);
            ok = false;
        }
    }
    if (m_head.dwValidIndexNum != m_vecIndex.size()) {
        DIAG_ERROR(kMethod, "ValidIndexNum=%u, VecNum=%u", m_head.dwValidIndexNum, uint32_t(m_vecIndex.size()));
    }
    // After removing only the last entry the mark equals the size and nothing is written here: the
    // new count in the head and the zeroing below do the work.
    if (m_nDirtyIndexFrom < m_vecIndex.size()) {
        if (!WriteIndexRange(PictureIndexOffset(), m_vecIndex.data(), m_vecIndex.size() * kPictureIndexItemLen,
                             m_nDirtyIndexFrom * kPictureIndexItemLen, m_vecIndex.size() * kPictureIndexItemLen, blk)) {
            DIAG_ASSERT(kMethod);
            ok = false;
        }
    }
    // The data and indexes are synced before the head counts them, and the head before
    // the caller answers: a picture answered as stored survives a power cut.
    if (ok && !m_rw.Flush()) {
        DIAG_ERROR(kMethod, "the picture data and indexes could not be synced; the head is not written");
        ok = false;
    }
    if (ok && (!WriteHead(blk) || !m_rw.Flush())) {
        DIAG_ASSERT(kMethod);
        ok = false;
    }
    // The marks are kept on failure, so a later Flush() writes the same ranges again.
    if (!ok) return false;
    // Once the head no longer counts them, slots past the last entry that held one on
    // disk are zeroed (after removals, or an entry whose head write a cut prevented). A
    // failure here leaves only bytes no head counts.
    if (m_nIndexOnDisk > m_vecIndex.size() &&
        !WriteIndexRange(PictureIndexOffset(), m_vecIndex.data(), m_vecIndex.size() * kPictureIndexItemLen,
                         m_vecIndex.size() * kPictureIndexItemLen, m_nIndexOnDisk * kPictureIndexItemLen, blk)) {
        // m_nIndexOnDisk keeps its old value here, so the next Flush() tries again. With 10 slots
        // used on disk and 7 entries left, slots 7 to 9 are the ones to zero.
        DIAG_WARN(kMethod, "usHDDIndex=%d, dwIndex=%u: the picture index past its last entry could not be zeroed",
                  GetHDDIndex(), GetIndex());
    } else {
        m_nIndexOnDisk = m_vecIndex.size();
    }
    m_dwDirtyBlockLo = UINT32_MAX;
    m_dwDirtyBlockHi = 0;
    m_nDirtyIndexFrom = SIZE_MAX;
    return true;
}

// ---------------------------------------------------------------- the indexes in memory
size_t CPictureFile::LowerBound(uint64_t t) const {
    return size_t(std::lower_bound(m_vecIndex.begin(), m_vecIndex.end(), t,
                                   [](const _picture_index_item_& e, uint64_t v) { return e.ullTime < v; }) -
                  m_vecIndex.begin());
}

// Several channels may share one time, so the entries of equal time are walked until the channel
// fits. Returns the entry's position, or -1.
long CPictureFile::Find(uint16_t usChlNo, uint64_t ullTime) const {
    for (size_t i = LowerBound(ullTime); i < m_vecIndex.size() && m_vecIndex[i].ullTime == ullTime; ++i) {
        if (m_vecIndex[i].usChlNo == usChlNo) return long(i);
    }
    return -1;
}

long CPictureFile::FindGuid(const uint8_t abyGuid[16]) const {
    // The index is ordered by time, not by GUID, so this has to go through the entries one by one.
    for (size_t i = 0; i < m_vecIndex.size(); ++i) {
        if (std::memcmp(m_vecIndex[i].abyPictureGuid, abyGuid, 16) == 0) return long(i);
    }
    return -1;
}

// m is the wanted total size of vecBlocks, counting what it already holds. With 3 blocks in it and
// 2 more wanted, the caller passes 5. New blocks are appended in ascending order, and false means
// that fewer than m were found.
bool CPictureFile::FindBlocks(const PictureGuid& guid, uint32_t m, std::vector<uint32_t>& vecBlocks) const {
    if (vecBlocks.size() >= m) return true;
    for (uint32_t k = 0; k < m_vecBlock.size(); ++k) {
        if (!(m_vecBlock[k] == guid)) continue;
        if (std::find(vecBlocks.begin(), vecBlocks.end(), k) != vecBlocks.end()) continue;
        vecBlocks.push_back(k);
        if (vecBlocks.size() >= m) return true;
    }
    return false;
}

uint32_t CPictureFile::FreeBlockCount() const {
    // Counted afresh from memory, so blocks freed since the last Flush() are included.
    uint32_t n = 0;
    for (const PictureGuid& g : m_vecBlock) n += g.IsZero() ? 1 : 0;
    return n;
}

void CPictureFile::SetBlock(uint32_t k, const PictureGuid& g) {
    m_vecBlock[k] = g;
    // One range covers all changes: after blocks 4 and 9 change, Flush() also writes 5 to 8 again,
    // unchanged.
    m_dwDirtyBlockLo = std::min(m_dwDirtyBlockLo, k);
    m_dwDirtyBlockHi = std::max(m_dwDirtyBlockHi, k);
}

void CPictureFile::IndexChangedFrom(size_t i) { m_nDirtyIndexFrom = std::min(m_nDirtyIndexFrom, i); }

void CPictureFile::UpdateTimes() {
    // Front and back are the earliest and latest picture only because the vector is sorted by
    // time. An empty file has 0 for both, which WritePicture() reads as no start time yet.
    m_head.dwStartTime = m_vecIndex.empty() ? 0 : PictureSeconds(m_vecIndex.front().ullTime);
    m_head.dwEndTime = m_vecIndex.empty() ? 0 : PictureSeconds(m_vecIndex.back().ullTime);
}

size_t CPictureFile::Insert(const _picture_index_item_& item) {
    // A picture goes behind those of equal time: adding 20 to 10, 20, 20, 30 gives position 3. The
    // head count and the dirty mark are left to the caller.
    auto it = std::upper_bound(m_vecIndex.begin(), m_vecIndex.end(), item.ullTime,
                               [](uint64_t v, const _picture_index_item_& e) { return v < e.ullTime; });
    const size_t i = size_t(it - m_vecIndex.begin());
    m_vecIndex.insert(it, item);
    return i;
}

void CPictureFile::RemoveAt(size_t i) {
    if (i >= m_vecIndex.size()) return;
    // The GUID and block count are copied first, since the erase below takes the entry away. The
    // search for blocks stops once all of the picture's blocks are freed.
    const PictureGuid g = GuidOf(m_vecIndex[i]);
    uint32_t dwLeft = m_vecIndex[i].usPictureBlockNum;
    for (uint32_t k = 0; k < m_vecBlock.size() && dwLeft != 0; ++k) {
        if (m_vecBlock[k] == g) {
            SetBlock(k, PictureGuid{});
            --dwLeft;
        }
    }
    m_vecIndex.erase(m_vecIndex.begin() + long(i));
    IndexChangedFrom(i);
    if (m_head.dwValidIndexNum > 0) --m_head.dwValidIndexNum;
    UpdateTimes();
}

bool CPictureFile::RemoveFirst(std::vector<uint32_t>& vecBlocks) {
    if (m_vecIndex.empty()) {
        DIAG_ASSERT("CPictureTask::RemoveFirstPicture");
        return false;
    }
    const size_t nBefore = vecBlocks.size();
    // The blocks must be collected before RemoveAt() clears their GUIDs, after which nothing would
    // link them to the picture. They are added to vecBlocks, so repeated calls gather blocks from
    // several of the oldest pictures.
    FindBlocks(GuidOf(m_vecIndex.front()), uint32_t(nBefore + m_vecIndex.front().usPictureBlockNum), vecBlocks);
    RemoveAt(0);
    std::sort(vecBlocks.begin(), vecBlocks.end());
    return true;
}

// ---------------------------------------------------------------- picture data
bool CPictureFile::WritePicture(const _picture_index_item_& item, const uint8_t* pData,
                                const std::vector<uint32_t>& vecBlocks, CPictureBlock& blk, plat::LastError* pErr) {
    static const char* const kMethod = "CPictureTask::AddPicture";
    const PictureGuid g = GuidOf(item);
    std::vector<uint32_t> vecSorted(vecBlocks);
    // The order matters for reading: FindBlocks() returns a picture's blocks in ascending order
    // and ReadPicture() joins them that way, so the data has to be laid down in the same order.
    std::sort(vecSorted.begin(), vecSorted.end());
    for (uint32_t b : vecSorted) {
        if (b >= m_vecBlock.size()) {
            DIAG_ASSERT(kMethod);
            return false;
        }
    }
    // Runs of consecutive blocks go to the disk in one transfer each.
    uint8_t* pRun = blk.Run();
    const uint32_t dwRunMax = pRun ? CPictureBlock::kRunBlocks : 1;
    uint32_t w = 0;
    size_t nWritten = 0;
    bool bFailed = false;
    for (size_t i = 0; i < vecSorted.size() && w < item.dwLen && !bFailed;) {
        // Counts neighbouring blocks up to the buffer's limit. If that limit is at least 3, blocks
        // 3, 4, 5, 9 become one transfer for 3 to 5 and another for 9.
        uint32_t dwRun = 1;
        while (dwRun < dwRunMax && i + dwRun < vecSorted.size() && vecSorted[i + dwRun] == vecSorted[i] + dwRun) ++dwRun;
        uint8_t* pBuf = pRun ? pRun : blk.Data();
        uint32_t wRun = w;
        uint32_t dwUsed = 0;
        // Stops when the picture's bytes run out, so dwUsed may be less than dwRun and the blocks
        // left over are neither written nor claimed.
        for (; dwUsed < dwRun && wRun < item.dwLen; ++dwUsed) {
            uint8_t* p = pBuf + size_t(dwUsed) * kPictureBlockLen;
            std::memset(p, 0, kPictureBlockLen);
            const uint32_t n = std::min(item.dwLen - wRun, kPictureBlockDataLen);
            std::memcpy(p, pData + wRun, n);
            // The trailer repeats the GUID and gives the number of valid bytes, which lets
            // ReadPicture() check a block without trusting the index alone.
            _block_trailer_ t{};
            t.dwValidDataLen = n;
            std::memcpy(t.abyFileGuid, g.ab, 16);
            std::memcpy(p + kPictureBlockDataLen, &t, sizeof(t));
            wRun += n;
        }
        if (!m_rw.WriteAt(DataOffset(vecSorted[i]), pBuf, dwUsed * kPictureBlockLen)) {
            // The error code is taken right after the failed write, before the logging below can
            // change it.
            if (pErr) *pErr = plat::GetLastError();
            bFailed = true;
            break;
        }
        // Blocks are claimed only after their data is written. nWritten counts them from the front
        // of vecSorted, which is what the cleanup on failure goes by.
        for (uint32_t k = 0; k < dwUsed; ++k) SetBlock(vecSorted[i + k], g);
        nWritten += dwUsed;
        w = wRun;
        i += dwUsed;
    }
    if (w != item.dwLen) DIAG_ERROR(kMethod, "usChlNo=%d, dwOffset=%u, dwLen=%u,", item.usChlNo, w, item.dwLen);
    if (bFailed || w != item.dwLen) {
        DIAG_ERROR(kMethod, "AddPicture Fail usChlNo=%u", item.usChlNo);
        // The blocks written carry a GUID no entry names: they are free again.
        for (size_t i = 0; i < nWritten; ++i) SetBlock(vecSorted[i], PictureGuid{});
        return false;
    }
    const size_t i = Insert(item);
    IndexChangedFrom(i);
    ++m_head.dwValidIndexNum;
    const uint32_t t = PictureSeconds(item.ullTime);
    if (t > m_head.dwEndTime) m_head.dwEndTime = t;
    // Only one picture was added, so the times are widened instead of worked out anew; a start
    // time of 0 stands for none.
    if (m_head.dwStartTime == 0 || m_head.dwStartTime > t) m_head.dwStartTime = t;
    return true;
}

// Returns the picture's length, or 0 when anything is missing or does not fit. A failure in a
// later block leaves the earlier bytes in pOut.
int32_t CPictureFile::ReadPicture(size_t i, uint8_t* pOut, uint32_t dwBufLen, CPictureBlock& blk,
                                  const char* szMethod) {
    if (i >= m_vecIndex.size()) return 0;
    const _picture_index_item_& e = m_vecIndex[i];
    const PictureGuid g = GuidOf(e);
    std::vector<uint32_t> vecBlocks;
    if (!FindBlocks(g, e.usPictureBlockNum, vecBlocks)) return 0;
    if (e.dwLen > dwBufLen) {
        DIAG_ERROR(szMethod, "nBufLen=%u, dwLen=%u", dwBufLen, e.dwLen);
        return 0;
    }
    // Runs of consecutive blocks come from the disk in one transfer each.
    uint8_t* pRun = blk.Run();
    const uint32_t dwRunMax = pRun ? CPictureBlock::kRunBlocks : 1;
    uint32_t dwCopied = 0;
    for (size_t n = 0; n < vecBlocks.size();) {
        uint32_t dwRun = 1;
        while (dwRun < dwRunMax && n + dwRun < vecBlocks.size() && vecBlocks[n + dwRun] == vecBlocks[n] + dwRun) ++dwRun;
        uint8_t* pBuf = pRun ? pRun : blk.Data();
        if (!m_rw.ReadAt(DataOffset(vecBlocks[n]), pBuf, dwRun * kPictureBlockLen)) return 0;
        // k counts within the run and n over all blocks, so n already points at the next run when
        // the loop ends.
        for (uint32_t k = 0; k < dwRun; ++k, ++n) {
            const uint8_t* p = pBuf + size_t(k) * kPictureBlockLen;
            _block_trailer_ t;
            std::memcpy(&t, p + kPictureBlockDataLen, sizeof(t));
            // The index may name a block whose contents belong to another picture; the GUID in the
            // trailer shows that.
            if (std::memcmp(t.abyFileGuid, g.ab, 16) != 0) return 0;
            const uint32_t dwValid = t.dwValidDataLen;
            // Every block but the last is full, and the blocks hold exactly the picture.
            const bool bLast = n + 1 == vecBlocks.size();
            if (dwValid == 0 || dwValid > kPictureBlockDataLen || (!bLast && dwValid != kPictureBlockDataLen)) return 0;
            if (uint64_t(dwCopied) + dwValid > dwBufLen) {
                DIAG_ERROR(szMethod, "nBufLen=%u, dwLen=%u", dwBufLen, dwValid);
                return 0;
            }
            if (uint64_t(dwCopied) + dwValid > e.dwLen) return 0;
            std::memcpy(pOut + dwCopied, p, dwValid);
            dwCopied += dwValid;
        }
    }
    // Guards against blocks that each look right but together hold fewer bytes than the entry
    // promises.
    return dwCopied == e.dwLen ? int32_t(dwCopied) : 0;
}

namespace {
bool Matches(const _picture_index_item_& e, uint16_t usChlNo, uint32_t dwPictureType, uint32_t dwSubTypeMask) {
    if (e.usChlNo != usChlNo) return false;
    // The sub-type mask counts only when exactly 0x800 is asked for: sub-type 0x04 with mask 0x06
    // matches. For other values a shared bit is enough, so 0x801 also takes a 0x800 entry,
    // whatever its sub-type.
    return dwPictureType == 0x800 ? (e.dwPictureType == 0x800 && (e.bySubType & dwSubTypeMask & 0xFF) != 0)
                                  : (dwPictureType & e.dwPictureType) != 0;
}

_picture_log_item_ LogItemOf(const _picture_index_item_& e) {
    _picture_log_item_ r{};
    r.usChlNo = e.usChlNo;
    r.byValid = e.byValid;
    r.byAttribute = e.byAttribute;
    r.dwPictureType = e.dwPictureType;
    r.dwLen = e.dwLen;
    r.ullTime = e.ullTime;
    return r;
}

constexpr uint32_t kIndexItemsPerBlock = kPictureBlockLen / kPictureIndexItemLen;
}  // namespace

void CPictureFile::Search(uint16_t usChlNo, uint32_t dwPictureType, uint32_t dwSubTypeMask, uint64_t ullBegin,
                          uint64_t ullEnd, std::vector<_picture_log_item_>& out) const {
    // Both ends of the window are included, results are appended to out, and a window that ends
    // before it begins yields nothing.
    for (size_t i = LowerBound(ullBegin); i < m_vecIndex.size() && m_vecIndex[i].ullTime <= ullEnd; ++i) {
        if (Matches(m_vecIndex[i], usChlNo, dwPictureType, dwSubTypeMask)) out.push_back(LogItemOf(m_vecIndex[i]));
    }
}

CPictureFile::RunRead CPictureFile::ReadIndexRange(uint64_t first, uint64_t last, CPictureBlock& blk,
                                                   std::vector<_picture_index_item_>& vec, uint64_t* pBytes) {
    // Whole sectors around the entries; a run never passes the index region's end, which
    // is a whole number of blocks.
    const uint64_t g = WriteUnit();
    // With 512-byte sectors, entries from byte 600 to 1000 need a read from 512 to 1024, and the
    // first entry then starts at byte 88 of the buffer.
    const uint64_t ullFrom = first * kPictureIndexItemLen / g * g;
    const uint64_t ullTo = (last * kPictureIndexItemLen + g - 1) / g * g;
    uint8_t* pBuf = ullTo - ullFrom <= kPictureBlockLen ? blk.Data() : blk.Run();
    if (first >= last || ullTo - ullFrom > uint64_t(CPictureBlock::kRunBlocks) * kPictureBlockLen || !pBuf)
        return RunRead::Disorder;
    if (!m_rw.ReadAt(PictureIndexOffset() + ullFrom, pBuf, uint32_t(ullTo - ullFrom))) return RunRead::ReadFailed;
    if (pBytes) *pBytes += ullTo - ullFrom;
    vec.resize(size_t(last - first));
    std::memcpy(vec.data(), pBuf + (first * kPictureIndexItemLen - ullFrom), vec.size() * sizeof(_picture_index_item_));
    for (size_t i = 0; i < vec.size(); ++i) {
        // Damaged or backward entries make the caller give up the bisection; equal times are in
        // order.
        if (!IsSanePictureIndexItem(vec[i], m_head.dwDataBlockNum)) return RunRead::Disorder;
        if (i > 0 && vec[i].ullTime < vec[i - 1].ullTime) return RunRead::Disorder;
    }
    return RunRead::Ok;
}

bool CPictureFile::SearchOnDisk(uint16_t usChlNo, uint32_t dwPictureType, uint32_t dwSubTypeMask, uint64_t ullBegin,
                                uint64_t ullEnd, std::vector<_picture_log_item_>& out, CPictureBlock& blk,
                                uint64_t* pBytesRead) {
    static const char* const kMethod = "CPictureTask::SearchPicture";
    if (pBytesRead) *pBytesRead = 0;
    // With the index in memory no disk read is needed, and the byte count stays 0.
    if (m_bIndexLoaded) {
        Search(usChlNo, dwPictureType, dwSubTypeMask, ullBegin, ullEnd, out);
        return true;
    }
    const uint64_t n = m_head.dwValidIndexNum;
    if (n == 0 || ullBegin > ullEnd) return true;
    const size_t nOutBefore = out.size();
    // A head that counts more entries than its index blocks can hold skips the bisection and goes
    // straight to the full load.
    bool bDisorder = n > uint64_t(m_head.byPictureIndexBlockNum) * kIndexItemsPerBlock;
    const uint64_t nPerSector = std::max<uint64_t>(1, WriteUnit() / kPictureIndexItemLen);

    // Entries read so far and their times: entries read later must lie between them.
    struct Seen {
        uint64_t first, last;  // entry numbers [first, last)
        uint64_t tFirst, tLast;
    };
    std::vector<Seen> vecSeen;
    std::vector<_picture_index_item_> vec;
    // Compares each range with the ones read before, since a range can be sorted in itself and
    // still lie in the wrong place. Overlapping ranges, such as a sector read again by the scan,
    // are not compared.
    auto read = [&](uint64_t first, uint64_t last) {
        const RunRead r = ReadIndexRange(first, last, blk, vec, pBytesRead);
        if (r != RunRead::Ok) return r;
        for (const Seen& s : vecSeen) {
            if (s.last <= first && s.tLast > vec.front().ullTime) return RunRead::Disorder;
            if (s.first >= last && s.tFirst < vec.back().ullTime) return RunRead::Disorder;
        }
        vecSeen.push_back({first, last, vec.front().ullTime, vec.back().ullTime});
        return r;
    };

    // Bisection over the sectors of the index: the first entry not earlier than the
    // window's start lies in sector lo.
    uint64_t lo = 0, hi = (n + nPerSector - 1) / nPerSector;
    // With 100 entries and 16 per sector, hi starts at 7 and mid at 3, which reads entries 48 to
    // 63. If all entries are too early, lo ends at 7 and the scan below, starting at 112, does not
    // run.
    while (!bDisorder && lo < hi) {
        const uint64_t mid = lo + (hi - lo) / 2;
        const RunRead r = read(mid * nPerSector, std::min(n, (mid + 1) * nPerSector));
        if (r == RunRead::ReadFailed) return false;
        if (r == RunRead::Disorder) {
            bDisorder = true;
            break;
        }
        // The last entry decides: if even that one is too early, the whole sector is; otherwise
        // the first match may be in this sector or before it.
        if (vec.back().ullTime < ullBegin) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    // From there on, runs that grow while the window goes on: a block, then up to the
    // largest run.
    uint64_t ullPrev = 0;
    uint64_t nRun = kIndexItemsPerBlock;
    for (uint64_t i = lo * nPerSector; !bDisorder && i < n;) {
        // Runs end on block boundaries. If a block held 64 entries, a start at 40 would read up to
        // 64, and the doubled run would then go from 64 to 192.
        const uint64_t last = std::min(n, (i / kIndexItemsPerBlock) * kIndexItemsPerBlock + nRun);
        const RunRead r = read(i, last);
        // Matches from earlier runs may already be in out when this returns false.
        if (r == RunRead::ReadFailed) return false;
        if (r == RunRead::Disorder || vec.front().ullTime < ullPrev) {
            bDisorder = true;
            break;
        }
        bool bPast = false;
        for (const _picture_index_item_& e : vec) {
            if (e.ullTime > ullEnd) {
                bPast = true;
                break;
            }
            // The first sector can begin before the window, so the lower end is tested as well.
            if (e.ullTime >= ullBegin && Matches(e, usChlNo, dwPictureType, dwSubTypeMask)) out.push_back(LogItemOf(e));
        }
        if (bPast) break;
        ullPrev = vec.back().ullTime;
        i = last;
        nRun = std::min<uint64_t>(nRun * 2, uint64_t(CPictureBlock::kRunBlocks) * kIndexItemsPerBlock);
    }
    if (!bDisorder) return true;
    // The index is not what a search can bisect: it is read whole and put in order.
    DIAG_WARN(kMethod, "usHDDIndex=%d, dwIndex=%u: the picture index is damaged or out of order; it is read whole",
              GetHDDIndex(), GetIndex());
    // Matches the scan already added are taken back, or the search over the loaded index would
    // list them twice.
    out.resize(nOutBefore);
    if (pBytesRead) *pBytesRead += n * kPictureIndexItemLen;
    // A search needs no block index, so only the picture index is loaded; later searches on this
    // open file then run from memory. If the load fails, the file is closed.
    if (!LoadIndexes(blk, nullptr, true)) return false;
    Search(usChlNo, dwPictureType, dwSubTypeMask, ullBegin, ullEnd, out);
    return true;
}
