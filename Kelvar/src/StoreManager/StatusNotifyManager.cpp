/*
 * Keeps the record types and status flags of each recording channel and queues an entry when they
 * change. The flags come from streams opening and closing and from a disk state shared by all
 * channels. Both are remembered for channels that do not record too, so a channel that starts
 * recording gets its flags at once. Entries pile up in order until TakeChanges hands them over,
 * and the hook signals each new one. One mutex covers all of this state.
 */
#include "StoreManager/StatusNotifyManager.h"

#include "StoreManager/ChlRecordInfo.h"
#include "Diag.h"

static const char* const kModule = "src/StoreManager/StatusNotifyManager";

bool CStatusNotifyManager::SetChlRecordStatusCallBackFunc(KELVAR_RECORD_STATUS_CALLBACK pfn) {
    kelvar::LockGuard lock(m_lock);
    const bool bOk = pfn != nullptr && m_pfnCallBack == nullptr;
    if (!bOk) DIAG_ASSERT("CStatusNotifyManager::SetChlRecordStatusCallBackFunc");
    m_pfnCallBack = pfn;
    return pfn != nullptr;
}

KELVAR_RECORD_STATUS_CALLBACK CStatusNotifyManager::GetCallBack() {
    kelvar::LockGuard lock(m_lock);
    return m_pfnCallBack;
}

void CStatusNotifyManager::SetChangeHook(std::function<void()> fnHook) {
    kelvar::LockGuard lock(m_lock);
    m_fnHook = std::move(fnHook);
}

// A null entry means the channel no longer records and is queued as 0/0. The hook runs with m_lock
// held, once per queued entry, so a hook that called TakeChanges itself would lock m_lock a second
// time.
void CStatusNotifyManager::NoteChange(uint16_t usChlNo, const Entry* pEntry) {
    m_vecChanges.push_back({usChlNo, pEntry ? pEntry->dwStatusType : 0, pEntry ? pEntry->dwRecordType : 0});
    if (m_fnHook) m_fnHook();
}

void CStatusNotifyManager::UpdateChlRecordStatus(uint16_t usChlNo, uint32_t dwFileType, bool bOpen) {
    kelvar::LockGuard lock(m_lock);
    auto st = m_mapStatus.find(usChlNo);
    if (bOpen) {
        auto it = m_mapStreaming.find(usChlNo);
        if (it == m_mapStreaming.end()) {
            it = m_mapStreaming.emplace(usChlNo, std::set<uint32_t>()).first;
            if (st != m_mapStatus.end()) {
                if (st->second.dwRecordType == 0) DIAG_ASSERT("CStatusNotifyManager::UpdateChlRecordStatus");
                if (st->second.dwStatusType & kStatusNoStream) {
                    st->second.dwStatusType &= ~kStatusNoStream;
                    NoteChange(usChlNo, &st->second);
                }
            }
        }
        // The types form a set, not a count: opening one type twice still needs a single close.
        // With types 1 and 2 open, closing 1 leaves {2} and changes no flag; closing 2 empties the
        // set and raises kStatusNoStream.
        it->second.insert(dwFileType);
        return;
    }
    auto it = m_mapStreaming.find(usChlNo);
    if (it == m_mapStreaming.end()) return;
    it->second.erase(dwFileType);
    if (!it->second.empty()) return;
    // An empty set must not stay behind, because SetChlStatusInfo takes the mere presence of the
    // key as a delivering stream.
    m_mapStreaming.erase(it);
    if (st != m_mapStatus.end()) {
        if (st->second.dwRecordType == 0) DIAG_ASSERT("CStatusNotifyManager::UpdateChlRecordStatus");
        if (!(st->second.dwStatusType & kStatusNoStream)) {
            st->second.dwStatusType |= kStatusNoStream;
            NoteChange(usChlNo, &st->second);
        }
    }
}

bool CStatusNotifyManager::SetDiskStatus(uint32_t dwBit, bool bOn) {
    kelvar::LockGuard lock(m_lock);
    if ((dwBit & ~kStatusDiskBits) != 0 || dwBit == 0) {
        DIAG_ASSERT("CStatusNotifyManager::SetDiskStatus");
        return false;
    }
    // Stopping at an unchanged flag keeps a repeated report from queuing an entry for every
    // recording channel again.
    if (((m_dwDiskStatus & dwBit) != 0) == bOn) return false;
    if (bOn)
        m_dwDiskStatus |= dwBit;
    else
        m_dwDiskStatus &= ~dwBit;
    for (auto& kv : m_mapStatus) {
        if (kv.second.dwRecordType == 0) DIAG_ASSERT("CStatusNotifyManager::UpdateAllChlRecordStatus");
        if (bOn)
            kv.second.dwStatusType |= dwBit;
        else
            kv.second.dwStatusType &= ~dwBit;
        NoteChange(kv.first, &kv.second);
    }
    return true;
}

bool CStatusNotifyManager::IsNoDisk() { return (GetDiskStatus() & kStatusNoDisk) != 0; }

bool CStatusNotifyManager::IsDiskFull() { return (GetDiskStatus() & kStatusDiskFull) != 0; }

uint32_t CStatusNotifyManager::GetDiskStatus() {
    kelvar::LockGuard lock(m_lock);
    return m_dwDiskStatus;
}

void CStatusNotifyManager::SetChlStatusInfo(uint16_t usChlNo, uint32_t dwRecordType) {
    kelvar::LockGuard lock(m_lock);
    if (dwRecordType == 0) {
        if (m_mapStatus.erase(usChlNo)) NoteChange(usChlNo, nullptr);
        return;
    }
    // The flags are built anew from the streaming map and the disk state, not carried over from
    // the old entry. If the result equals the stored entry, nothing is queued.
    Entry e;
    e.dwRecordType = dwRecordType;
    if (!m_mapStreaming.count(usChlNo)) e.dwStatusType |= kStatusNoStream;
    e.dwStatusType |= m_dwDiskStatus;
    auto it = m_mapStatus.find(usChlNo);
    if (it != m_mapStatus.end() && it->second.dwRecordType == e.dwRecordType && it->second.dwStatusType == e.dwStatusType)
        return;
    m_mapStatus[usChlNo] = e;
    NoteChange(usChlNo, &e);
}

void CStatusNotifyManager::RemoveChl(uint16_t usChlNo) {
    kelvar::LockGuard lock(m_lock);
    // Unlike a record type of 0 in SetChlStatusInfo, this also forgets the streams, so a channel
    // that records again later starts with kStatusNoStream until a stream opens.
    m_mapStreaming.erase(usChlNo);
    if (m_mapStatus.erase(usChlNo)) NoteChange(usChlNo, nullptr);
}

bool CStatusNotifyManager::GetChlRecordStatus(uint16_t usChlNo, uint32_t* pdwStatusType, uint32_t* pdwRecordType) {
    kelvar::LockGuard lock(m_lock);
    auto it = m_mapStatus.find(usChlNo);
    const uint32_t st = it != m_mapStatus.end() ? it->second.dwStatusType : 0;
    const uint32_t rt = it != m_mapStatus.end() ? it->second.dwRecordType : 0;
    if (pdwStatusType) *pdwStatusType = st;
    if (pdwRecordType) *pdwRecordType = rt;
    return true;
}

void CStatusNotifyManager::NotifyRecordStateToDisplay() {
    kelvar::LockGuard lock(m_lock);
    if (!m_pfnCallBack) return;
    for (const auto& kv : m_mapStatus) {
        if (kv.second.dwRecordType == 0) DIAG_ASSERT("CStatusNotifyManager::NotifyRecordStateToDisplay");
        // The host asked for the current state: hand every recording channel to the callback again.
        NoteChange(kv.first, &kv.second);
    }
}

std::vector<CStatusNotifyManager::Change> CStatusNotifyManager::TakeChanges() {
    kelvar::LockGuard lock(m_lock);
    std::vector<Change> v;
    // The swap empties the list under the lock, so each entry is handed out once and the caller
    // can work through them without holding m_lock.
    v.swap(m_vecChanges);
    return v;
}
