/*
 * Keeps a log area's head and slot bitmap in memory and in step with the disk. ProbeLog comes
 * first: it records the area base and classifies the head, and its result decides between LoadLog,
 * CreateLog and, for a read-only disk, CreateEmptyLog. Adding an item then runs from GetEmptyFlag
 * through WriteItem to SetItemFlag, with the disk access going through m_pRW. A failed load or
 * creation ends in ClearLog, and the zero area base it leaves makes later slot and flag writes
 * refuse.
 */
#include "HDDManager/RecordInfoManager/ItemLogInfo.h"

#include <cstring>

#include "Diag.h"

static const char* const kModule = "src/HDDManager/RecordInfoManager/ItemLogInfo";

namespace kelvar {

void CItemLogInfo::ClearLog() {
    kelvar::LockGuard lock(m_lock);
    m_ullAreaBase = 0;
    m_head.dwLogMagic = 0;
    // Swapping with an empty vector gives the bitmap's memory back, which clear() would not do. It
    // also makes GetSlotCount return 0.
    std::vector<uint64_t>().swap(m_flags);
    m_dwFreeHint = 0;
}

bool CItemLogInfo::IsSlotUsed(uint32_t dwSlot) const {
    const size_t w = dwSlot / 64;
    // A slot beyond the bitmap counts as unused instead of reading past the vector. Slot 130 is
    // looked up as bit 2 of word 2.
    return w < m_flags.size() && (m_flags[w] >> (dwSlot % 64) & 1) != 0;
}

bool CItemLogInfo::InitialLog() {
    switch (ProbeLog()) {
        case HeadState::Valid:
            return LoadLog();
        case HeadState::Invalid:
            return CreateLog();
        default:
            return false;
    }
}

CItemLogInfo::HeadState CItemLogInfo::ProbeLog() {
    kelvar::LockGuard lock(m_lock);
    uint64_t base = 0, len = 0;
    if (!GetArea(&base, &len)) {
        DIAG_ASSERT("CItemLogInfo::InitialLogInfo");
        return HeadState::Unreadable;
    }
    // Set before the head is read, because ReadLogHeadInfo reads from m_ullAreaBase. It stays set
    // for an invalid head, since CreateLog and CreateEmptyLog compare the area against it.
    m_ullAreaBase = base;
    LogHead head{};
    if (!ReadLogHeadInfo(&head)) {
        // An unreadable head is not taken for an empty log: nothing is written.
        DIAG_ERROR("CItemLogInfo::InitialLogInfo", "log head unreadable, ullAreaBase=%llu",
                   static_cast<unsigned long long>(base));
        ClearLog();
        return HeadState::Unreadable;
    }
    if (!IsValidLogHead(head, kLogItemSize, len, m_pRW->GetSectorLen())) {
        // A zero magic is initialised without a warning; only a head that holds something else is
        // reported.
        if (head.dwLogMagic != 0) {
            DIAG_WARN("CItemLogInfo::InitialLogInfo", "invalid log head initialised, ullAreaBase=%llu",
                      static_cast<unsigned long long>(base));
        }
        return HeadState::Invalid;
    }
    m_head = head;
    return HeadState::Valid;
}

bool CItemLogInfo::LoadLog() {
    kelvar::LockGuard lock(m_lock);
    // ReadFlag copies into this vector without resizing it, so it must have its full size first.
    m_flags.assign(m_head.dwFlagWordNum, 0);
    m_dwFreeHint = 0;
    // The order of the tests matters: ReadAllLogInfo loads the flagged slots and so needs the
    // bitmap that ReadFlag brings in.
    if (m_ullAreaBase == 0 || m_head.dwLogMagic != kLogMagic || !ReadFlag() || !ReadAllLogInfo()) {
        ClearLog();
        return false;
    }
    return true;
}

bool CItemLogInfo::CreateLog() {
    kelvar::LockGuard lock(m_lock);
    uint64_t base = 0, len = 0;
    // The area must still start where ProbeLog found it, otherwise nothing is written.
    if (!GetArea(&base, &len) || base != m_ullAreaBase || !InitialLogHeadInfo(kLogItemSize, len)) {
        ClearLog();
        return false;
    }
    return true;
}

bool CItemLogInfo::CreateEmptyLog() {
    kelvar::LockGuard lock(m_lock);
    uint64_t base = 0, len = 0;
    LogHead head{};
    // Same check of the area as in CreateLog, but the head is only computed and kept in memory, so
    // a disk without write access can still be used with an empty log.
    if (!GetArea(&base, &len) || base != m_ullAreaBase ||
        !ComputeLogHead(kLogItemSize, len, m_pRW->GetSectorLen(), &head)) {
        ClearLog();
        return false;
    }
    m_head = head;
    m_flags.assign(head.dwFlagWordNum, 0);
    m_dwFreeHint = 0;
    return true;
}

bool CItemLogInfo::ReadLogHeadInfo(LogHead* pHead) {
    // The file is opened unbuffered, so the read covers whole sectors even though the head may be
    // shorter.
    const uint32_t len = static_cast<uint32_t>(RoundUpToSector(kLogHeadSize, m_pRW->GetSectorLen()));
    plat::PageBuffer buf(len);
    if (!buf || !m_pRW->ReadAt(m_ullAreaBase, buf.Data(), len)) {
        DIAG_ASSERT("CItemLogInfo::ReadLogHeadInfo");
        return false;
    }
    std::memcpy(pHead, buf.Data(), sizeof(*pHead));
    return true;
}

bool CItemLogInfo::InitialLogHeadInfo(uint32_t dwItemSize, uint64_t ullAreaLen) {
    static const char* const kMethod = "CItemLogInfo::InitialLogHeadInfo";
    const uint32_t L = m_pRW->GetSectorLen();
    LogHead head{};
    if (!ComputeLogHead(dwItemSize, ullAreaLen, L, &head)) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    // The bitmap is cleared before the head is written, so an interrupted initialisation
    // never leaves a valid head over stale flags.
    const size_t flagRegion = head.dwItemOffset - head.dwFlagOffset;
    plat::PageBuffer zero(flagRegion);
    if (!zero || !m_pRW->WriteAt(m_ullAreaBase + head.dwFlagOffset, zero.Data(), flagRegion)) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    // The head is written as one block that reaches up to the flag region, so the block ends
    // exactly where the bitmap begins.
    plat::PageBuffer headBuf(head.dwFlagOffset);
    if (!headBuf) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    std::memcpy(headBuf.Data(), &head, sizeof(head));
    if (!m_pRW->WriteAt(m_ullAreaBase, headBuf.Data(), head.dwFlagOffset)) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    m_head = head;
    m_flags.assign(head.dwFlagWordNum, 0);
    m_dwFreeHint = 0;
    return true;
}

bool CItemLogInfo::ReadFlag() {
    static const char* const kMethod = "CItemLogInfo::ReadFlag";
    // Eight bytes for each flag word: 100 words need 800 bytes. The region on disk may be longer,
    // but a shorter one is refused because the copy would run past the buffer.
    const size_t want = size_t(m_head.dwFlagWordNum) * 8;
    if (m_head.dwFlagLen < want) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    plat::PageBuffer buf(m_head.dwFlagLen);
    if (!buf || !m_pRW->ReadAt(m_ullAreaBase + m_head.dwFlagOffset, buf.Data(), m_head.dwFlagLen)) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    std::memcpy(m_flags.data(), buf.Data(), want);
    return true;
}

// Starts at the hint instead of word 0. With the hint at 2 and word 2 holding 7, the lowest clear
// bit is 3 and the slot is 2 * 64 + 3 = 131. A full bitmap moves the hint to the end, so later
// calls fail at once until a slot is freed.
int64_t CItemLogInfo::GetEmptyFlag() {
    const uint32_t n = static_cast<uint32_t>(m_flags.size());
    for (uint32_t w = m_dwFreeHint; w < n; ++w) {
        if (m_flags[w] != ~0ull) {
            m_dwFreeHint = w;
            return int64_t(w) * 64 + __builtin_ctzll(~m_flags[w]);
        }
    }
    m_dwFreeHint = n;
    DIAG_ASSERT("CItemLogInfo::GetEmptyFlag");
    return -1;
}

bool CItemLogInfo::SetItemFlag(uint32_t dwSlot, bool bSet) {
    static const char* const kMethod = "CItemLogInfo::SetItemFlag";
    const uint32_t w = dwSlot / 64;
    if (w >= m_flags.size() || m_ullAreaBase == 0) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    const uint64_t bit = 1ull << (dwSlot % 64);
    const uint64_t old = m_flags[w];
    if (bSet && (old & bit) != 0) DIAG_ASSERT(kMethod);
    m_flags[w] = bSet ? (old | bit) : (old & ~bit);
    uint8_t word[8];
    // The word is stored lowest byte first whatever the processor's byte order: slot 9 becomes bit
    // 1 of the word's second byte.
    for (int i = 0; i < 8; ++i) word[i] = static_cast<uint8_t>(m_flags[w] >> (8 * i));
    if (!m_pRW->WriteInfo(m_ullAreaBase, m_head.dwFlagOffset, w, word, 8)) {
        m_flags[w] = old;
        return false;
    }
    // Freeing a slot below the hint must pull the hint back, or GetEmptyFlag would never find it.
    // Setting a bit needs no change, as it frees nothing.
    if (!bSet && w < m_dwFreeHint) m_dwFreeHint = w;
    return true;
}

bool CItemLogInfo::WriteItem(uint32_t dwSlot, const void* pItem16) {
    if (dwSlot >= GetSlotCount() || m_ullAreaBase == 0) {
        DIAG_ASSERT("CItemLogInfo::WriteItem");
        return false;
    }
    return m_pRW->WriteLogInfo(m_ullAreaBase, m_head.dwItemOffset, dwSlot, pItem16);
}

// Callers see the slot number only on success; on 0 or -1 pSlot is left untouched.
int CItemLogInfo::AddItem(const void* pItem16, uint32_t* pSlot) {
    const int64_t slot = GetEmptyFlag();
    if (slot < 0) return 0;
    // The item reaches the disk before its flag, so a flag never points at an unwritten slot.
    if (!WriteItem(static_cast<uint32_t>(slot), pItem16)) return -1;
    // If this write fails the item stays on disk without a flag, so it is not loaded and its slot
    // can be handed out again.
    if (!SetItemFlag(static_cast<uint32_t>(slot), true)) return -1;
    *pSlot = static_cast<uint32_t>(slot);
    return 1;
}

}  // namespace kelvar
