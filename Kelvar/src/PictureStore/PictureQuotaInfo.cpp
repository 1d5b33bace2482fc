/*
 * Keeps the list of picture sections and the count of disks in memory, and picks from them the
 * section to write next or to give up to recording. Public operations take m_lock, while the
 * helpers ending in Locked expect it held, so finding a section and marking it in use happen as
 * one step. Three separate holds keep a section from being picked: bInUse, bOpen and an entry in
 * m_mapClear. A picked section stays in use until SetPictureStorePathInUse lets it go or its entry
 * is removed.
 */
#include "PictureStore/PictureQuotaInfo.h"

#include "Diag.h"
#include "Format/PictureFileFormat.h"

static const char* const kModule = "src/PictureStore/PictureQuotaInfo";

using namespace kelvar;

CPictureQuotaInfo& CPictureQuotaInfo::Instance() {
    static CPictureQuotaInfo s_info;
    return s_info;
}

// AddHDD and AddPictureStorePath also come through here, so either may run before Create or after
// Destroy. An existing registry is left as it is, and m_mapClear is not touched.
void CPictureQuotaInfo::CreateLocked() {
    if (m_bCreated) return;
    m_vecPath.clear();
    m_nHDDNum = 0;
    m_bCreated = true;
}

void CPictureQuotaInfo::Create() {
    kelvar::LockGuard lock(m_lock);
    CreateLocked();
}

void CPictureQuotaInfo::AddHDD() {
    kelvar::LockGuard lock(m_lock);
    CreateLocked();
    ++m_nHDDNum;
}

void CPictureQuotaInfo::RemoveHDD(uint16_t usHDDIndex) {
    static const char* const kMethod = "CPictureQuotaInfo::RemoveHDD";
    kelvar::LockGuard lock(m_lock);
    for (auto it = m_vecPath.begin(); it != m_vecPath.end();) {
        if (it->usHDDIndex != usHDDIndex) {
            ++it;
            continue;
        }
        // A section still marked open is reported but forgotten like the rest.
        if (it->usStatus == ValueOf(kPictureStatusOpen)) {
            DIAG_ERROR(kMethod, "usStatus=%d,usHDDIndex=%d,dwIndex=%u", it->usStatus, it->usHDDIndex, it->dwIndex);
        }
        it = m_vecPath.erase(it);
    }
    // Its clears went with it: the disk is cleared anew when it is added again.
    for (auto it = m_mapClear.begin(); it != m_mapClear.end();)
        it = it->first.first == usHDDIndex ? m_mapClear.erase(it) : std::next(it);
    // The count never goes below 0: a disk removed twice must not make a later disk
    // look like surplus room.
    if (m_nHDDNum <= 0) {
        DIAG_ASSERT(kMethod);
        m_nHDDNum = 0;
        return;
    }
    --m_nHDDNum;
}

void CPictureQuotaInfo::Destroy() {
    kelvar::LockGuard lock(m_lock);
    m_vecPath.clear();
    m_mapClear.clear();
    m_nHDDNum = 0;
    m_bCreated = false;
}

// The pointer leads into m_vecPath, so it must not be used after the lock is released or after an
// entry is added or erased.
_picture_store_path_* CPictureQuotaInfo::FindLocked(uint16_t usHDDIndex, uint32_t dwIndex) {
    for (_picture_store_path_& p : m_vecPath) {
        if (p.usHDDIndex == usHDDIndex && p.dwIndex == dwIndex) return &p;
    }
    return nullptr;
}

void CPictureQuotaInfo::AddPictureStorePath(const FileSectionInfo& info) {
    kelvar::LockGuard lock(m_lock);
    CreateLocked();
    // FindLocked returns the first match, so a second entry for one section would miss its holds
    // and could be handed out while the first is in use. The known entry stays unchanged.
    if (FindLocked(info.usHDDIndex, info.dwIndex)) {
        DIAG_WARN("CPictureQuotaInfo::AddPictureStorePath", "usHDDIndex=%d,dwIndex=%u is already known",
                  info.usHDDIndex, info.dwIndex);
        return;
    }
    _picture_store_path_ p{};
    p.usHDDIndex = info.usHDDIndex;
    p.usStatus = ValueOf(info.usStatus);
    p.dwIndex = info.dwIndex;
    p.dwStartTime = info.dwStartTime;
    p.bValid = 1;
    p.bInUse = 0;
    m_vecPath.push_back(p);
}

// Does not look at the holds: GetCoverFileSection deletes an entry it has just had marked in use.
// A bar in m_mapClear outlives the entry.
bool CPictureQuotaInfo::DelPictureStorePath(uint16_t usHDDIndex, uint32_t dwIndex) {
    kelvar::LockGuard lock(m_lock);
    for (auto it = m_vecPath.begin(); it != m_vecPath.end(); ++it) {
        if (it->usHDDIndex == usHDDIndex && it->dwIndex == dwIndex) {
            m_vecPath.erase(it);
            return true;
        }
    }
    return false;
}

// Takes over only start time and status; the holds and bValid stay, and an unknown section is
// ignored.
void CPictureQuotaInfo::ModifyPictureStorePath(const FileSectionInfo& info) {
    kelvar::LockGuard lock(m_lock);
    if (_picture_store_path_* p = FindLocked(info.usHDDIndex, info.dwIndex)) {
        p->dwStartTime = info.dwStartTime;
        p->usStatus = ValueOf(info.usStatus);
    }
}

// The mark is a flag, not a count: one release ends it however often it was set.
void CPictureQuotaInfo::SetPictureStorePathInUse(uint16_t usHDDIndex, uint32_t dwIndex, bool bInUse) {
    kelvar::LockGuard lock(m_lock);
    if (_picture_store_path_* p = FindLocked(usHDDIndex, dwIndex)) p->bInUse = bInUse ? 1 : 0;
}

// Within this class bValid returns to 1 only when the entry is deleted and added again.
void CPictureQuotaInfo::SetPictureStorePathInvalid(uint16_t usHDDIndex, uint32_t dwIndex) {
    kelvar::LockGuard lock(m_lock);
    if (_picture_store_path_* p = FindLocked(usHDDIndex, dwIndex)) p->bValid = 0;
}

bool CPictureQuotaInfo::IsBarredLocked(const _picture_store_path_& p) {
    // The presence of the key bars the path, whether its value is false (clear running) or true
    // (pending).
    return m_mapClear.count({p.usHDDIndex, p.dwIndex}) != 0;
}

void CPictureQuotaInfo::SetPictureStorePathOpen(uint16_t usHDDIndex, uint32_t dwIndex, bool bOpen) {
    kelvar::LockGuard lock(m_lock);
    if (_picture_store_path_* p = FindLocked(usHDDIndex, dwIndex)) p->bOpen = bOpen ? 1 : 0;
}

// A section missing from the list can be cleared too, as no hold is recorded for it. After true
// the caller must call EndClear; after false the pending entry is already in place.
bool CPictureQuotaInfo::BeginClear(uint16_t usHDDIndex, uint32_t dwIndex) {
    kelvar::LockGuard lock(m_lock);
    const _picture_store_path_* p = FindLocked(usHDDIndex, dwIndex);
    if (p && (p->bInUse != 0 || p->bOpen != 0)) {
        // Held open by the picture side: left for a later clear, and barred meanwhile so
        // that nobody opens it again once it is let go.
        m_mapClear[{usHDDIndex, dwIndex}] = true;
        return false;
    }
    m_mapClear[{usHDDIndex, dwIndex}] = false;
    return true;
}

void CPictureQuotaInfo::EndClear(uint16_t usHDDIndex, uint32_t dwIndex, bool bCleared) {
    kelvar::LockGuard lock(m_lock);
    if (bCleared) {
        // Erasing a missing key does nothing, so ClearAhead may call this without a BeginClear
        // before it.
        m_mapClear.erase({usHDDIndex, dwIndex});
    } else {
        m_mapClear[{usHDDIndex, dwIndex}] = true;
    }
}

bool CPictureQuotaInfo::IsClearPending(uint16_t usHDDIndex, uint32_t dwIndex) {
    kelvar::LockGuard lock(m_lock);
    return m_mapClear.count({usHDDIndex, dwIndex}) != 0;
}

bool CPictureQuotaInfo::HasClearPending() {
    kelvar::LockGuard lock(m_lock);
    return !m_mapClear.empty();
}

bool CPictureQuotaInfo::TryTakePictureStorePath(uint16_t usHDDIndex, uint32_t dwIndex) {
    kelvar::LockGuard lock(m_lock);
    _picture_store_path_* p = FindLocked(usHDDIndex, dwIndex);
    // Test and mark share one lock, so of two callers only one gets the path.
    if (!p || p->bInUse != 0 || IsBarredLocked(*p)) return false;
    p->bInUse = 1;
    return true;
}

bool CPictureQuotaInfo::IsExistPictureStorePath(uint16_t usHDDIndex, uint32_t dwIndex) {
    kelvar::LockGuard lock(m_lock);
    const _picture_store_path_* p = FindLocked(usHDDIndex, dwIndex);
    // Expects a path the caller already holds; a known path not in use raises the assert but still
    // returns true.
    if (p && p->bInUse == 0) DIAG_ASSERT("CPictureQuotaInfo::IsExistPictureStorePath");
    return p != nullptr;
}

// Appends without clearing out, so entries the caller left in it also make the result true.
bool CPictureQuotaInfo::GetPictureStorePathList(std::vector<_picture_store_path_>& out) {
    kelvar::LockGuard lock(m_lock);
    for (const _picture_store_path_& p : m_vecPath) {
        if (p.bValid == 1 && p.bInUse == 0 && !IsBarredLocked(p)) out.push_back(p);
    }
    return !out.empty();
}

bool CPictureQuotaInfo::GetCoverPictureStorePath(uint16_t* pusHDDIndex, uint32_t* pdwIndex) {
    kelvar::LockGuard lock(m_lock);
    _picture_store_path_* pCand = nullptr;
    bool bSeenClosed = false;
    for (_picture_store_path_& p : m_vecPath) {
        if (p.bValid != 1 || p.bInUse != 0 || IsBarredLocked(p)) continue;
        // The first stopped file in list order ends the search; its start time is not compared.
        if (p.usStatus == ValueOf(kPictureStatusStopped)) {
            pCand = &p;
            break;
        }
        if (p.usStatus == ValueOf(kPictureStatusMovedOn)) {
            // The first closed file replaces an open candidate whatever its age, and bSeenClosed
            // being false keeps a null pCand from being read. With open 100, closed 500, closed
            // 300, open 50 in list order, the candidate goes 100, 500, 300 and stays there.
            if (!bSeenClosed || p.dwStartTime < pCand->dwStartTime) pCand = &p;
            bSeenClosed = true;
        } else if (p.usStatus == ValueOf(kPictureStatusOpen)) {
            if (!bSeenClosed && (!pCand || p.dwStartTime < pCand->dwStartTime)) pCand = &p;
        } else {
            DIAG_ASSERT("CPictureQuotaInfo::GetCoverPictureStorePath");
        }
    }
    if (!pCand) return false;
    pCand->bInUse = 1;
    *pusHDDIndex = pCand->usHDDIndex;
    *pdwIndex = pCand->dwIndex;
    return true;
}

bool CPictureQuotaInfo::GetEarliestCoverPictureStorePath(uint16_t* pusHDDIndex, uint32_t* pdwIndex) {
    kelvar::LockGuard lock(m_lock);
    if (m_nHDDNum < 1) return false;
    // Leaves at least one path per counted disk: with 2 disks, 3 paths allow one to go and 2 paths
    // none.
    if (m_vecPath.size() <= size_t(m_nHDDNum)) return false;
    _picture_store_path_* pBest = nullptr;
    for (_picture_store_path_& p : m_vecPath) {
        // The task's own write file is passed over through bOpen even when bInUse is 0. bValid is
        // not asked, so a section that could not be opened for writing can still go to recording.
        if (p.bInUse != 0 || p.bOpen != 0 || IsBarredLocked(p) || p.usStatus != ValueOf(kPictureStatusMovedOn)) continue;
        if (!pBest || p.dwStartTime < pBest->dwStartTime) pBest = &p;
    }
    if (!pBest) return false;
    pBest->bInUse = 1;
    *pusHDDIndex = pBest->usHDDIndex;
    *pdwIndex = pBest->dwIndex;
    return true;
}

void CPictureQuotaInfo::GetCounts(int32_t* pnHDD, size_t* pnPaths) {
    // Both numbers are read under one lock, so they belong to the same moment.
    kelvar::LockGuard lock(m_lock);
    if (pnHDD) *pnHDD = m_nHDDNum;
    if (pnPaths) *pnPaths = m_vecPath.size();
}

std::vector<_picture_store_path_> CPictureQuotaInfo::GetAll() {
    kelvar::LockGuard lock(m_lock);
    // The copy is made before the lock is released; the caller gets a snapshot that later changes
    // do not reach.
    return m_vecPath;
}
