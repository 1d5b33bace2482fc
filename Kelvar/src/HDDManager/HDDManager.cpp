/*
 * Picks the disk section that is recorded into next, deletes expired log entries, and turns
 * time-range searches over the added disks into log items or play lists. The disk group is reached
 * under one lock, while the expiration time and cover switch are atomics read without needing it.
 * One cut-off, now minus the expiration time, drives deletion, reuse of expired sections and the
 * earliest start of a search; a cut-off of 0 means nothing expires. Record pointers obtained from
 * the group are used only while the lock is held.
 */
#include "HDDManager/HDDManager.h"

#include <algorithm>
#include <type_traits>

#include "Diag.h"

static const char* const kModule = "src/HDDManager/HDDManager";

using namespace kelvar;

namespace {
const char* const kCorrectRecord = "CHDDManager::CCorrectTimePeriod<struct _record_log_item_>::operator ()";
const char* const kCorrectDetail = "CHDDManager::CCorrectTimePeriod<struct _detail_log_item_>::operator ()";
}  // namespace

// Raises an early start to dwBegin and lowers a late end to dwEnd; an end of 0 marks an open item
// and is left alone. With bounds 100 and 200, an item 50 to 300 becomes 100 to 200, and 50 to 0
// becomes 100 to 0. An item that ended at 80 becomes 100 to 80, which trips the assertion: the
// search should not have returned it.
template <class T>
void CHDDManager::CCorrectTimePeriod<T>::operator()(T& item) const {
    if (item.dwStartTime < dwBegin) item.dwStartTime = dwBegin;
    if (item.dwEndTime != 0 && item.dwEndTime > dwEnd) item.dwEndTime = dwEnd;
    if (item.dwEndTime != 0 && item.dwStartTime > item.dwEndTime) {
        // The doubled parentheses keep the comma between the template arguments from being taken
        // as a macro argument separator.
        DIAG_ASSERT((std::is_same<T, _record_log_item_>::value ? kCorrectRecord : kCorrectDetail));
    }
}
// The operator's body is visible only here, so these two instantiations are what other files can
// link against. A further item type needs its own line.
template struct CHDDManager::CCorrectTimePeriod<_record_log_item_>;
template struct CHDDManager::CCorrectTimePeriod<_detail_log_item_>;

CHDDManager::CHDDManager(const CSectionTypes& types) : m_types(types) {}

CHDDManager::~CHDDManager() { Quit(); }

void CHDDManager::SetSectionTypes(const CSectionTypes& types) {
    kelvar::LockGuard lock(m_lock);
    m_types = types;
}

bool CHDDManager::OpenSection(uint16_t usHDDIndex, uint32_t dwIndex, SectionHandle* pOut) {
    kelvar::LockGuard lock(m_lock);
    CHDDRecord* pRecord = m_group.GetHDDRecord(usHDDIndex);
    return pRecord && pRecord->OpenSection(dwIndex, pOut);
}

// The dwExp >= dwNow test keeps the unsigned subtraction from wrapping to a huge cut-off that
// would expire everything. For example, now 1700000000 with an expiration of 86400 gives
// 1699913600. The setting is loaded once, so the tests and the subtraction use the same value even
// if another thread changes it meanwhile.
uint32_t CHDDManager::ExpirationCutOff(uint32_t dwNow) const {
    const uint32_t dwExp = m_dwExpirationTime.load();
    if (dwExp == 0 || !IsClockSet(dwNow) || dwExp >= dwNow) return 0;
    return dwNow - dwExp;
}

// Skips read-only and unusable disks. A failure on one disk is reported and the loop goes on, so
// the remaining disks still get their expired entries deleted.
void CHDDManager::DeleteExpiredLocked(uint32_t dwCutOff) {
    if (dwCutOff == 0) return;
    for (auto& kv : m_group.GetHDDMap()) {
        if (kv.second->IsReadOnly() || !kv.second->IsUsable()) continue;
        if (!kv.second->DeleteRecordBefore(dwCutOff)) {
            DIAG_ERROR("CHDDManager::DeleteRecordBefore", "usHDDIndex=%d, t=%s: not every entry could be deleted",
                       kv.first, plat::FormatTime(dwCutOff).c_str());
        }
    }
}

// Works in three steps: an early duplicate check, loading the disk without the lock, then a second
// check and the insertion under one hold of the lock. A duplicate index or a failed load returns 0
// and leaves the group as it was.
size_t CHDDManager::AddHDD(uint16_t usHDDIndex, bool bReadOnly) {
    static const char* const kMethod = "CHDDManager::AddHDD";
    {
        kelvar::LockGuard lock(m_lock);
        if (m_group.IsExist(usHDDIndex)) {
            DIAG_ERROR(kMethod, "HDD index=%d is already add.", usHDDIndex);
            return 0;
        }
    }
    CSectionTypes types;
    {
        kelvar::LockGuard lock(m_lock);
        // Copied so that Initial can work with a stable set of types after the lock is released.
        types = m_types;
    }
    auto pRecord = std::make_unique<CHDDRecord>();
    // Runs on a record no other thread can see yet, so the manager's lock is not needed and other
    // callers are not held up while the disk loads.
    if (!pRecord->Initial(usHDDIndex, types, bReadOnly)) return 0;

    kelvar::LockGuard lock(m_lock);
    // Checked again because another thread may have added the same index while the lock was free.
    // On this path the new record is simply destroyed with its unique_ptr.
    if (m_group.IsExist(usHDDIndex)) {
        DIAG_ERROR(kMethod, "HDD index=%d is already add.", usHDDIndex);
        return 0;
    }
    const uint32_t dwNow = plat::Now();
    if (!bReadOnly && pRecord->IsUsable() && m_dwExpirationTime.load() != 0) {
        const uint32_t dwCutOff = ExpirationCutOff(dwNow);
        if (dwCutOff != 0) {
            // Expired entries go before the disk joins the group, so no search can find them in
            // between.
            pRecord->DeleteRecordBefore(dwCutOff);
        } else if (!IsClockSet(dwNow)) {
            DIAG_WARN(kMethod, "the clock is not set (%s); nothing expires", plat::FormatTime(dwNow).c_str());
        }
    }
    const size_t dwAll = m_group.AddHDD(usHDDIndex, std::move(pRecord));
    return bReadOnly ? dwAll : WritableCount();
}

// Counts disks that were not added read-only. A disk with a write fault still counts, which is how
// GetWriteFileSection tells "no disk" from "every writable disk has a fault".
size_t CHDDManager::WritableCount() {
    size_t n = 0;
    for (auto& kv : m_group.GetHDDMap()) n += kv.second->IsReadOnly() ? 0 : 1;
    return n;
}

bool CHDDManager::RemoveHDD(uint16_t usHDDIndex) {
    kelvar::LockGuard lock(m_lock);
    m_group.RemoveHDD(usHDDIndex);
    return WritableCount() == 0;
}

// Only the first fault is kept: a later call for the same disk returns false and leaves the stored
// class unchanged, as does a call for an index that was not added.
bool CHDDManager::SetWriteFault(uint16_t usHDDIndex, plat::ErrClass cls) {
    kelvar::LockGuard lock(m_lock);
    CHDDRecord* pRecord = m_group.GetHDDRecord(usHDDIndex);
    if (!pRecord || pRecord->GetWriteFault() != plat::ErrClass::None) return false;
    pRecord->SetWriteFault(cls);
    return true;
}

bool CHDDManager::IsHDDReadOnly(uint16_t usHDDIndex) {
    kelvar::LockGuard lock(m_lock);
    CHDDRecord* pRecord = m_group.GetHDDRecord(usHDDIndex);
    return pRecord && pRecord->IsReadOnly();
}

bool CHDDManager::IsHDDExist(uint16_t usHDDIndex) {
    kelvar::LockGuard lock(m_lock);
    return m_group.IsExist(usHDDIndex);
}

void CHDDManager::Quit() {
    kelvar::LockGuard lock(m_lock);
    m_group.Clear();
}

void CHDDManager::SetExpirationTime(uint32_t dwExpirationTime) {
    // Stored before the clock is looked at, so the setting takes effect in later calls even when
    // nothing can be deleted now.
    m_dwExpirationTime.store(dwExpirationTime);
    if (dwExpirationTime == 0) return;
    const uint32_t dwNow = plat::Now();
    if (!IsClockSet(dwNow)) {
        DIAG_WARN("CHDDManager::SetExpirationTime", "the clock is not set (%s); nothing expires",
                  plat::FormatTime(dwNow).c_str());
        return;
    }
    kelvar::LockGuard lock(m_lock);
    DeleteExpiredLocked(ExpirationCutOff(dwNow));
}

void CHDDManager::DeleteOldRecord() {
    const uint32_t dwExp = m_dwExpirationTime.load();
    if (dwExp == 0) return;
    DIAG_INFO("CHDDManager::DeleteOldRecord", "m_dwExpirationTime=%u", dwExp);
    const uint32_t dwNow = plat::Now();
    if (!IsClockSet(dwNow)) {
        DIAG_WARN("CHDDManager::DeleteOldRecord", "the clock is not set (%s); nothing expires",
                  plat::FormatTime(dwNow).c_str());
        return;
    }
    kelvar::LockGuard lock(m_lock);
    DeleteExpiredLocked(ExpirationCutOff(dwNow));
}

// Depends on a plausible clock: measured against an unset one, valid recordings could look as if
// they were dated in the future and be cleared.
void CHDDManager::ClearAhead() {
    const uint32_t dwNow = plat::Now();
    if (!IsClockSet(dwNow)) {
        DIAG_WARN("CHDDManager::ClearAhead", "the clock is not set (%s); nothing is cleared ahead",
                  plat::FormatTime(dwNow).c_str());
        return;
    }
    kelvar::LockGuard lock(m_lock);
    for (auto& kv : m_group.GetHDDMap()) kv.second->ClearAhead(dwNow);
}

// Tries the sources from least to most costly in lost data: an expired section, a free one, an old
// pre-record section, a surplus picture section, and last the oldest recording. The cover switch
// guards only that last step, so the earlier kinds are reused even with covering off. The order of
// the returns is the policy; moving one changes what gets overwritten.
int CHDDManager::GetWriteFileSection(FileSectionInfo& info) {
    kelvar::LockGuard lock(m_lock);
    const size_t dwWritable = WritableCount();
    if (dwWritable == 0) return WRITE_SECTION_NO_HDD;
    bool bAnyWritable = false;
    for (auto& kv : m_group.GetHDDMap()) {
        if (!kv.second->IsWritable()) continue;
        bAnyWritable = true;
        // Done on the writable disks before any lookup, so the choice below already sees whatever
        // the retry changed.
        kv.second->RetryClears();
    }
    // Faulted disks keep what they hold: nothing there is chosen, nothing covered.
    if (!bAnyWritable) return WRITE_SECTION_DISK_FAULT;

    const uint32_t dwNow = plat::Now();
    FileSectionInfo a, b;
    if (m_dwExpirationTime.load() != 0) {
        const uint32_t dwCutOff = ExpirationCutOff(dwNow);
        if (dwCutOff != 0 && m_group.GetEarliestFileSection(a, b)) {
            const FileSectionInfo* pExpired = nullptr;
            // An end of 0xFFFFFFFF never counts as expired. Both candidates are tested, a first,
            // because either one alone may be past the cut-off. With a cut-off of 1000, ends of
            // 1200 for a and 900 for b select b.
            if (a.dwEndTime != 0xFFFFFFFFu && a.dwEndTime <= dwCutOff) {
                pExpired = &a;
            } else if (b.dwEndTime != 0xFFFFFFFFu && b.dwEndTime <= dwCutOff) {
                pExpired = &b;
            }
            if (pExpired) {
                info = *pExpired;
                // Deletes up to this section's own end on its own disk, not up to the cut-off, so
                // entries that ended later but are also expired are not covered by this call.
                m_group.DeleteRecordBefore(info.usHDDIndex, info.dwEndTime);
                return WRITE_SECTION_EXPIRED;
            }
        }
    }
    if (m_group.GetFreeFileSection(info)) return WRITE_SECTION_FREE;
    if (m_group.GetPreRecordFileSection(info, dwNow)) return WRITE_SECTION_REUSED;
    // Get may return null when no picture type is registered; the step is then skipped.
    if (ISectionType* pPictures = m_types.Get(FileType::Picture)) {
        FileSectionInfo pic{};
        if (pPictures->GetCoverFileSection(uint32_t(dwWritable), &pic)) {
            // Reset so that only the disk and section index reach the caller, with no times or
            // type left from the old contents.
            info = FileSectionInfo{};
            info.usHDDIndex = pic.usHDDIndex;
            info.dwIndex = pic.dwIndex;
            return WRITE_SECTION_REUSED;
        }
    }
    if (m_byCover.load() == 0) return WRITE_SECTION_NONE;
    if (!m_group.GetEarliestFileSection(a, b)) return WRITE_SECTION_NO_COVER;
    // The earlier end wins, and a is taken on a tie. An end of 0xFFFFFFFF compares as the latest,
    // so it loses to any real time.
    info = a.dwEndTime <= b.dwEndTime ? a : b;
    // Only what was recorded in this section goes: the other stream of the same
    // recordings stays listed and playable from its own sections.
    if (!m_group.DeleteCoveredSection(info)) {
        DIAG_WARN("CHDDManager::GetWriteFileSection", "usHDDIndex=%d, dwIndex=%u: the logs of the covered section were not all cleared",
                  info.usHDDIndex, info.dwIndex);
    }
    return WRITE_SECTION_REUSED;
}

bool CHDDManager::ModifyFileSection(const FileSectionInfo& info) {
    kelvar::LockGuard lock(m_lock);
    CHDDRecord* pRecord = m_group.GetHDDRecord(info.usHDDIndex);
    return pRecord && pRecord->ModifyFileSection(info);
}

bool CHDDManager::FreeFileSection(uint16_t usHDDIndex, uint32_t dwIndex) {
    kelvar::LockGuard lock(m_lock);
    return m_group.SetFileSectionStatus(usHDDIndex, dwIndex, SectionStatus::Free);
}

bool CHDDManager::SetFileSectionStatus(uint16_t usHDDIndex, uint32_t dwIndex, SectionStatus usStatus) {
    kelvar::LockGuard lock(m_lock);
    return m_group.SetFileSectionStatus(usHDDIndex, dwIndex, usStatus);
}

bool CHDDManager::KeepPreRecordFileSection(uint16_t usHDDIndex, uint32_t dwIndex) {
    kelvar::LockGuard lock(m_lock);
    return m_group.KeepPreRecordFileSection(usHDDIndex, dwIndex);
}

void CHDDManager::RemoveFileSection(const FileSectionInfo& info) {
    kelvar::LockGuard lock(m_lock);
    if (CHDDRecord* pRecord = m_group.GetHDDRecord(info.usHDDIndex)) pRecord->RemoveFileSection(info);
}

bool CHDDManager::IsFileSectionValid(const PlayFileInfo& file) {
    kelvar::LockGuard lock(m_lock);
    return m_group.IsFileSectionValid(file);
}

// Passes the cut-off along with the list; it is 0 when nothing expires. False when the disk was
// not added.
bool CHDDManager::GetFreeFileSectionIndex(uint16_t usHDDIndex, std::vector<uint32_t>& vecIndex) {
    kelvar::LockGuard lock(m_lock);
    CHDDRecord* pRecord = m_group.GetHDDRecord(usHDDIndex);
    if (!pRecord) return false;
    return pRecord->GetFreeFileSectionIndex(vecIndex, ExpirationCutOff(plat::Now()));
}

// Changes dwBegin in place, so the caller's search and its later clamping share the moved start.
// With now 1700000000 and an expiration of 86400, a begin of 1699900000 becomes 1699913600. A
// begin equal to the end is still a valid search.
bool CHDDManager::EffectiveBegin(uint32_t& dwBegin, uint32_t dwEnd) {
    const uint32_t dwNow = plat::Now();
    if (m_dwExpirationTime.load() != 0 && dwNow > dwBegin) {
        const uint32_t dwCutOff = ExpirationCutOff(dwNow);
        if (dwCutOff > dwBegin) dwBegin = dwCutOff;
    }
    if (dwBegin > dwEnd) {
        DIAG_INFO("CHDDManager::EffectiveBegin", "dwStartTime=%s, dwEndTime=%s,", plat::FormatTime(dwBegin).c_str(),
                  plat::FormatTime(dwEnd).c_str());
        return false;
    }
    return true;
}

// Read-only disks are searched too; only unusable ones are skipped. Results are appended, and the
// clamping then runs over the whole vector, including items the caller already had in it. True
// means the search ran, not that something was found.
bool CHDDManager::QueryRecordLog(uint32_t dwFileType, uint16_t usChlNo, uint32_t dwStartTime, uint32_t dwEndTime,
                                 std::vector<_record_log_item_>& vecOut) {
    if (!EffectiveBegin(dwStartTime, dwEndTime)) return false;
    kelvar::LockGuard lock(m_lock);
    for (auto& kv : m_group.GetHDDMap()) {
        if (!kv.second->IsUsable()) continue;
        kv.second->GetRecordInfoManager()->GetRecordLog(dwFileType)->QueryRecordLog(usChlNo, dwStartTime, dwEndTime,
                                                                                    vecOut);
    }
    std::for_each(vecOut.begin(), vecOut.end(), CCorrectTimePeriod<_record_log_item_>{dwStartTime, dwEndTime});
    return true;
}

bool CHDDManager::QueryMainRecordLog(uint16_t usChlNo, uint32_t dwStartTime, uint32_t dwEndTime,
                                     std::vector<_record_log_item_>& vecOut) {
    return QueryRecordLog(1, usChlNo, dwStartTime, dwEndTime, vecOut);
}

bool CHDDManager::QuerySubRecordLog(uint16_t usChlNo, uint32_t dwStartTime, uint32_t dwEndTime,
                                    std::vector<_record_log_item_>& vecOut) {
    return QueryRecordLog(2, usChlNo, dwStartTime, dwEndTime, vecOut);
}

bool CHDDManager::QueryDetailLog(uint16_t usChlNo, uint32_t dwStartTime, uint32_t dwEndTime, uint32_t dwEventType,
                                 std::vector<_detail_log_item_>& vecOut) {
    if (!EffectiveBegin(dwStartTime, dwEndTime)) return false;
    kelvar::LockGuard lock(m_lock);
    for (auto& kv : m_group.GetHDDMap()) {
        if (!kv.second->IsUsable()) continue;
        kv.second->GetRecordInfoManager()->GetDetailLog().QueryDetailLog(usChlNo, dwStartTime, dwEndTime, dwEventType,
                                                                          vecOut);
    }
    std::for_each(vecOut.begin(), vecOut.end(), CCorrectTimePeriod<_detail_log_item_>{dwStartTime, dwEndTime});
    return true;
}

bool CHDDManager::ModifyRecordLogInfo(uint32_t dwFileType, uint16_t usHDDIndex, const _record_log_item_& item) {
    kelvar::LockGuard lock(m_lock);
    CHDDRecord* pRecord = m_group.GetHDDRecord(usHDDIndex);
    // Unlike a search, a change needs a disk that may be written, so read-only disks are refused
    // here.
    if (!pRecord || !pRecord->IsUsable() || pRecord->IsReadOnly()) return false;
    return pRecord->GetRecordInfoManager()->GetRecordLog(dwFileType)->ModifyLogInfo(item);
}

bool CHDDManager::ModifyMainLogInfo(uint16_t usHDDIndex, const _record_log_item_& item) {
    return ModifyRecordLogInfo(1, usHDDIndex, item);
}

bool CHDDManager::ModifySubLogInfo(uint16_t usHDDIndex, const _record_log_item_& item) {
    return ModifyRecordLogInfo(2, usHDDIndex, item);
}

// Finds the sections and opens their handles under the lock, then builds, trims and sorts the list
// without it. False when the range has expired or no section matches, with vecOut untouched.
bool CHDDManager::GetPlayFile(uint16_t usChlNo, uint32_t dwFileType, uint32_t dwStartTime, uint32_t dwEndTime,
                              std::vector<PlayFileInfo>& vecOut) {
    if (!EffectiveBegin(dwStartTime, dwEndTime)) return false;
    if (dwFileType != ValueOf(FileType::Main) && dwFileType != ValueOf(FileType::Sub)) {
        DIAG_ASSERT("CHDDManager::GetPlayFile");
        // Any other kind is reported and then handled as sub; the entries returned carry the
        // replaced value.
        dwFileType = ValueOf(FileType::Sub);
    }
    std::vector<FileSectionInfo> vecSection;
    std::vector<SectionHandle> vecHandle;
    {
        kelvar::LockGuard lock(m_lock);
        for (auto& kv : m_group.GetHDDMap()) {
            // Marks where this disk's sections begin, so each handle is opened on the disk that
            // supplied the section.
            const size_t n = vecSection.size();
            kv.second->GetPlayFile(usChlNo, dwFileType, dwStartTime, dwEndTime, vecSection);
            for (size_t i = n; i < vecSection.size(); ++i) {
                SectionHandle h;
                kv.second->OpenSection(vecSection[i].dwIndex, &h);  // empty when it cannot be had
                // Pushed even when opening failed, to keep vecHandle and vecSection the same
                // length: the loop below pairs them by index.
                vecHandle.push_back(std::move(h));
            }
        }
    }
    if (vecSection.empty()) return false;
    for (size_t i = 0; i < vecSection.size(); ++i) {
        const FileSectionInfo& s = vecSection[i];
        PlayFileInfo p;
        p.section = std::move(vecHandle[i]);
        p.usHDDIndex = s.usHDDIndex;
        p.dwIndex = s.dwIndex;
        p.dwFileType = dwFileType;
        p.dwStartTime = std::max(s.dwStartTime, dwStartTime);
        // A section still open (end 0) is given the end of the search. For a search from 150 to
        // 250, a section 100 to 300 plays 150 to 250, and one from 200 with an open end plays 200
        // to 250.
        p.dwEndTime = (s.dwEndTime == 0 || s.dwEndTime > dwEndTime) ? dwEndTime : s.dwEndTime;
        vecOut.push_back(p);
    }
    // Sorts the whole of vecOut, earlier contents included. An end of 0 is compared as the largest
    // value so that open entries come last.
    std::stable_sort(vecOut.begin(), vecOut.end(), [](const PlayFileInfo& x, const PlayFileInfo& y) {
        const uint64_t ex = x.dwEndTime == 0 ? UINT64_MAX : x.dwEndTime;
        const uint64_t ey = y.dwEndTime == 0 ? UINT64_MAX : y.dwEndTime;
        if (ex != ey) return ex < ey;
        return x.dwStartTime < y.dwStartTime;
    });
    return true;
}

void CHDDManager::GetChlRecordHDDIndex(uint32_t* pdwMainHDDIndex, uint32_t* pdwSubHDDIndex) {
    uint32_t dwMain = 0xFFFFFFFFu, dwSub = 0xFFFFFFFFu;
    {
        kelvar::LockGuard lock(m_lock);
        for (auto& kv : m_group.GetHDDMap()) {
            if (kv.second->IsReadOnly()) continue;  // nothing is written there
            for (const FileSectionInfo& f : kv.second->GetFileSectionList()) {
                if (f.usStatus != SectionStatus::Writing) continue;
                if (f.usFileType == FileType::Main) dwMain = kv.first;
                if (f.usFileType == FileType::Sub) dwSub = kv.first;
            }
        }
    }
    // Either pointer may be null when the caller wants only one of the two.
    if (pdwMainHDDIndex) *pdwMainHDDIndex = dwMain;
    if (pdwSubHDDIndex) *pdwSubHDDIndex = dwSub;
}
