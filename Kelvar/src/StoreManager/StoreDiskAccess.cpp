/*
 * Connects the recording pipeline to the disk manager. Most calls pass straight through to
 * CHDDManager. Where several steps must act as one, such as picking a section and marking it, or
 * finding a disk's logs and writing to them, the manager's lock is taken here and held across the
 * steps.
 */
#include "StoreManager/StoreDiskAccess.h"

#include "Diag.h"
#include "HDDManager/HDDManager.h"
#include "HDDManager/HDDRecord.h"

static const char* const kModule = "src/StoreManager/StoreDiskAccess";

using kelvar::FileSectionInfo;

namespace {
// The open logs of an added, writable disk; null otherwise.
kelvar::CRecordInfoManager* LogsOf(CHDDManager* pManager, uint16_t usHDDIndex) REQUIRES(pManager->GetLock()) {
    // An unknown, unusable or read-only disk yields null, which the log methods below turn into
    // false. They use the returned pointer before they release the manager's lock.
    CHDDRecord* pRecord = pManager->GetGroup().GetHDDRecord(usHDDIndex);
    if (!pRecord || !pRecord->IsUsable() || pRecord->IsReadOnly()) return nullptr;
    return pRecord->GetRecordInfoManager();
}
}  // namespace

uint32_t CHDDManagerDiskAccess::AddHDD(uint16_t usHDDIndex) { return static_cast<uint32_t>(m_pManager->AddHDD(usHDDIndex)); }

bool CHDDManagerDiskAccess::RemoveHDD(uint16_t usHDDIndex) { return m_pManager->RemoveHDD(usHDDIndex); }

bool CHDDManagerDiskAccess::SetWriteFault(uint16_t usHDDIndex, plat::ErrClass cls) {
    return m_pManager->SetWriteFault(usHDDIndex, cls);
}

int CHDDManagerDiskAccess::GetWriteFileSection(FileSectionInfo* pInfo) {
    // Choice and mark share one lock. If it were released in between, a second caller could be
    // given the same section before its status became Picked.
    kelvar::LockGuard lock(m_pManager->GetLock());
    const int r = m_pManager->GetWriteFileSection(*pInfo);
    // Results 1 to 3 name a section in pInfo. The others, such as 0 (nothing free, covering off)
    // or 4 (no disk), name none, so nothing may be marked.
    if (r >= WRITE_SECTION_FREE && r <= WRITE_SECTION_REUSED)
        m_pManager->SetFileSectionStatus(pInfo->usHDDIndex, pInfo->dwIndex, kelvar::SectionStatus::Picked);
    return r;
}

bool CHDDManagerDiskAccess::ModifyFileSection(const FileSectionInfo& info) { return m_pManager->ModifyFileSection(info); }

bool CHDDManagerDiskAccess::OpenSection(uint16_t usHDDIndex, uint32_t dwIndex, kelvar::SectionHandle* pOut) {
    return m_pManager->OpenSection(usHDDIndex, dwIndex, pOut);
}

bool CHDDManagerDiskAccess::RemoveFileSection(const FileSectionInfo& info) {
    m_pManager->RemoveFileSection(info);
    return true;
}

bool CHDDManagerDiskAccess::KeepPreRecordFileSection(uint16_t usHDDIndex, uint32_t dwIndex) {
    return m_pManager->KeepPreRecordFileSection(usHDDIndex, dwIndex);
}

bool CHDDManagerDiskAccess::AddRecordLog(uint16_t usHDDIndex, uint32_t dwFileType, const kelvar::_record_log_item_& item) {
    kelvar::LockGuard lock(m_pManager->GetLock());
    kelvar::CRecordInfoManager* pLogs = LogsOf(m_pManager, usHDDIndex);
    // Both the disk's logs and the log for this file type can be missing; either case ends in
    // false without an append.
    kelvar::CRecordLogInfo* pLog = pLogs ? pLogs->GetRecordLog(dwFileType) : nullptr;
    return pLog && pLog->AddLog(item);
}

bool CHDDManagerDiskAccess::ModifyRecordLog(uint16_t usHDDIndex, uint32_t dwFileType,
                                            const kelvar::_record_log_item_& item) {
    // Main and sub logs have separate entry points in the manager, and this method takes no lock
    // of its own around them. Any other file type has no log to modify and is refused.
    if (dwFileType == kelvar::ValueOf(kelvar::FileType::Main)) return m_pManager->ModifyMainLogInfo(usHDDIndex, item);
    if (dwFileType == kelvar::ValueOf(kelvar::FileType::Sub)) return m_pManager->ModifySubLogInfo(usHDDIndex, item);
    DIAG_ASSERT("CHDDManagerDiskAccess::ModifyRecordLog");
    return false;
}

bool CHDDManagerDiskAccess::AddDetailLog(uint16_t usHDDIndex, const kelvar::_detail_log_item_& item) {
    kelvar::LockGuard lock(m_pManager->GetLock());
    kelvar::CRecordInfoManager* pLogs = LogsOf(m_pManager, usHDDIndex);
    return pLogs && pLogs->GetDetailLog().AddLog(item);
}

bool CHDDManagerDiskAccess::ModifyDetailLog(uint16_t usHDDIndex, const kelvar::_detail_log_item_& item) {
    kelvar::LockGuard lock(m_pManager->GetLock());
    kelvar::CRecordInfoManager* pLogs = LogsOf(m_pManager, usHDDIndex);
    return pLogs && pLogs->ModifyLogInfo(item);
}
