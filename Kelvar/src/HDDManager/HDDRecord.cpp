#include "HDDRecord.h"

#include <algorithm>

#include "Diag.h"
#include "FileRW/RecordClear.h"
#include "FileRW/RecordRepair.h"
#include "HDDSpace.h"

static const char* const kModule = "src/HDDManager/HDDRecord";

using namespace kelvar;

uint32_t MinValidClockTime() {
    plat::LocalTime lt{2020, 1, 1, 0, 0, 0, 0};
    return plat::FromLocal(lt);
}

bool IsClockSet(uint32_t dwNow) { return dwNow >= MinValidClockTime(); }

bool CHDDRecord::FileSectionIndexLess::operator()(const FileSectionInfo& a, const FileSectionInfo& b) const {
    if (a.dwIndex == b.dwIndex && &a != &b) DIAG_ASSERT("CHDDRecord::FileSectionIndexLess::operator <");
    return a.dwIndex < b.dwIndex;
}

CHDDRecord::CHDDRecord() = default;

CHDDRecord::~CHDDRecord() { Quit(); }

IHDDSectionStore* CHDDRecord::StoreOf(uint16_t usFileType) const {
    if (usFileType == 3) return m_stores.pPicture;
    if (usFileType == 4) return m_stores.pFace;
    return nullptr;
}

bool CHDDRecord::GetRecordInfoManager(uint16_t usHDDIndex) {
    CHDDSpace& space = CHDDSpace::GetInstance();
    plat::AutoLock lock(space.GetLock());
    if (!space.IsExist(usHDDIndex)) {
        DIAG_ASSERT("CHDDRecord::GetRecordInfoManager");
        return false;
    }
    m_pRecordInfoManager.reset(new CRecordInfoManager());
    // The manager is kept when the disk cannot be opened: the disk then offers nothing.
    if (!m_pRecordInfoManager->InitialHDDInfo(space.GetPath(usHDDIndex), space.GetStartPos(usHDDIndex),
                                              space.GetSectorLen(usHDDIndex), m_bReadOnly)) {
        DIAG_ERROR("CHDDRecord::GetRecordInfoManager", "usHDDIndex=%d, szPath=%s: not a usable store disk",
                   usHDDIndex, space.GetPath(usHDDIndex).c_str());
    }
    return true;
}

bool CHDDRecord::Initial(uint16_t usHDDIndex, const CHDDSectionStores& stores, bool bReadOnly) {
    static const char* const kMethod = "CHDDRecord::Initial";
    if (m_pRecordInfoManager) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    m_bReadOnly = bReadOnly;
    m_stores = stores;
    if (!GetRecordInfoManager(usHDDIndex)) return false;
    m_usHDDIndex = usHDDIndex;
    if (!IsUsable()) return true;

    if (!m_bReadOnly) RepairRecord(usHDDIndex);

    if (!m_vecFileSection.empty()) DIAG_ASSERT(kMethod);
    m_vecFileSection.clear();
    if (!m_pRecordInfoManager->QueryFileSessionList(m_vecFileSection, usHDDIndex)) {
        DIAG_ERROR(kMethod, "usHDDIndex=%d: section table unreadable", usHDDIndex);
        m_vecFileSection.clear();
    }
    std::stable_sort(m_vecFileSection.begin(), m_vecFileSection.end(), FileSectionIndexLess());

    if (!m_bReadOnly) {
        const uint32_t dwNow = plat::Now();
        if (IsClockSet(dwNow)) {
            ClearAhead(dwNow);
        } else {
            DIAG_WARN(kMethod, "usHDDIndex=%d: the clock is not set (%s); nothing is cleared ahead", usHDDIndex,
                      plat::FormatTime(dwNow).c_str());
        }
    }

    for (const FileSectionInfo& f : m_vecFileSection) {
        if (IHDDSectionStore* pStore = StoreOf(f.usFileType)) pStore->AddFileSection(f);
    }
    return true;
}

void CHDDRecord::Quit() {
    if (m_pRecordInfoManager) {
        m_pRecordInfoManager->Close();
        m_pRecordInfoManager.reset();
    }
    m_vecFileSection.clear();
}

void CHDDRecord::RepairRecord(uint16_t usHDDIndex) {
    static const char* const kMethod = "CHDDRecord::RepairRecord";
    if (!IsUsable() || m_bReadOnly) return;
    std::vector<FileSectionInfo> vecOpen;
    if (!m_pRecordInfoManager->QueryFileSessionList(usHDDIndex, vecOpen) || vecOpen.empty()) return;
    std::map<uint16_t, uint32_t> mapChlEndTime;
    for (FileSectionInfo& e : vecOpen) {
        e.usHDDIndex = usHDDIndex;
        switch (e.usFileType) {
            case 1:
            case 2: {
                CRecordRepair repair;
                repair.GetFileInfo(m_pRecordInfoManager.get(), &e, mapChlEndTime);
                break;
            }
            case 3:
            case 4:
                if (IHDDSectionStore* pStore = StoreOf(e.usFileType)) {
                    pStore->RepairFileSection(m_pRecordInfoManager.get(), &e);
                } else {
                    DIAG_WARN(kMethod, "usType=%d,usHDDIndex=%d,dwIndex=%u: left open, no store repairs it",
                              e.usFileType, usHDDIndex, e.dwIndex);
                }
                break;
            default:
                DIAG_ERROR(kMethod, "usType=%d,usHDDIndex=%d,dwIndex=%u", e.usFileType, usHDDIndex, e.dwIndex);
                break;
        }
    }
    for (const auto& kv : mapChlEndTime) {
        DIAG_INFO(kMethod, "usChlNo=%d, dwEndTime=%s", kv.first, plat::FormatTime(kv.second).c_str());
    }
    if (!m_pRecordInfoManager->CutRecordAfterRepair(mapChlEndTime, true)) {
        DIAG_ERROR(kMethod, "usHDDIndex=%d: cutting the logs failed", usHDDIndex);
    }
}

void CHDDRecord::ClearAhead(uint32_t t) {
    static const char* const kMethod = "CHDDRecord::ClearAhead";
    if (!IsUsable() || m_bReadOnly) return;
    if (!m_pRecordInfoManager->CutRecordAfter(t)) {
        DIAG_ERROR(kMethod, "usHDDIndex=%d: cutting the logs at %s failed", m_usHDDIndex, plat::FormatTime(t).c_str());
    }
    for (FileSectionInfo& f : m_vecFileSection) {
        if (f.usFileType == 1 || f.usFileType == 2) {
            if (f.dwStartTime >= t) {
                CRecordClear clear;
                if (clear.Open(m_usHDDIndex, f.dwIndex)) {
                    clear.ClearAllRecord();
                    clear.Close();
                }
                f.usFileType = 0;
                f.usStatus = 0;
                f.dwStartTime = 0;
                f.dwEndTime = 0;
                WriteFileSection(f);
                DIAG_INFO(kMethod, "usHDDIndex=%d, dwIndex=%u freed", m_usHDDIndex, f.dwIndex);
            } else if (f.dwEndTime > t) {
                CRecordClear clear;
                if (clear.Open(m_usHDDIndex, f.dwIndex)) {
                    clear.ClearAheadRecord(t);
                    clear.Close();
                    f.dwEndTime = t;
                    WriteFileSection(f);
                    DIAG_INFO(kMethod, "usHDDIndex=%d, dwIndex=%u ends at %s", m_usHDDIndex, f.dwIndex,
                              plat::FormatTime(t).c_str());
                }
            }
        } else if (f.usFileType == 3 || f.usFileType == 4) {
            if (IHDDSectionStore* pStore = StoreOf(f.usFileType)) {
                pStore->ClearAheadFileSection(m_pRecordInfoManager.get(), &f, t);
            } else if (f.dwEndTime > t || f.dwStartTime >= t) {
                DIAG_WARN(kMethod, "usType=%d,usHDDIndex=%d,dwIndex=%u: left as it is, no store clears it",
                          f.usFileType, m_usHDDIndex, f.dwIndex);
            }
        }
    }
}

bool CHDDRecord::WriteFileSection(const FileSectionInfo& info) {
    if (!IsUsable() || m_bReadOnly) return false;
    if (!m_pRecordInfoManager->WriteFileSectionInfo(info)) {
        DIAG_ERROR("CHDDRecord::WriteFileSection", "usHDDIndex=%d, dwIndex=%u: table write failed", m_usHDDIndex,
                   info.dwIndex);
        return false;
    }
    return true;
}

FileSectionInfo* CHDDRecord::FindFileSection(uint32_t dwIndex) {
    auto it = std::lower_bound(m_vecFileSection.begin(), m_vecFileSection.end(), dwIndex,
                               [](const FileSectionInfo& f, uint32_t i) { return f.dwIndex < i; });
    return it != m_vecFileSection.end() && it->dwIndex == dwIndex ? &*it : nullptr;
}

bool CHDDRecord::ModifyFileSection(const FileSectionInfo& info) {
    static const char* const kMethod = "CHDDRecord::ModifyFileSection";
    if (info.usHDDIndex != m_usHDDIndex) DIAG_ASSERT(kMethod);
    if (m_bReadOnly) {
        DIAG_ERROR(kMethod, "usHDDIndex=%d is read-only", m_usHDDIndex);
        return false;
    }
    FileSectionInfo* p = FindFileSection(info.dwIndex);
    if (!p) return false;
    *p = info;
    p->usHDDIndex = m_usHDDIndex;
    return WriteFileSection(*p);
}

void CHDDRecord::RemoveFileSection(const FileSectionInfo& info) {
    FileSectionInfo* p = FindFileSection(info.dwIndex);
    if (!p) return;
    DIAG_WARN("CHDDRecord::RemoveFileSection", "RemoveFileSection usHDDIndex=%d, dwIndex=%u", m_usHDDIndex,
              info.dwIndex);
    m_vecFileSection.erase(m_vecFileSection.begin() + (p - m_vecFileSection.data()));
}

bool CHDDRecord::GetFreeFileSectionIndex(std::vector<uint32_t>& vecIndex, uint32_t dwCutOff) {
    for (const FileSectionInfo& f : m_vecFileSection) {
        bool bFree = f.usStatus == 0;
        if (!bFree && f.usStatus == 2 && (f.usFileType == 1 || f.usFileType == 2)) {
            if (f.dwEndTime == 0) {
                DIAG_ASSERT("CHDDRecord::GetFreeFileSectionIndex");
                bFree = true;
            } else {
                bFree = f.usPreRecordFlag == 1 || (dwCutOff != 0 && f.dwEndTime <= dwCutOff);
            }
        }
        if (bFree) vecIndex.push_back(f.dwIndex);
    }
    return true;
}

bool CHDDRecord::GetPlayFile(uint16_t usChlNo, uint32_t dwFileType, uint32_t dwBegin, uint32_t dwEnd,
                             std::vector<FileSectionInfo>& vecOut) {
    if (dwFileType != 1 && dwFileType != 2) {
        DIAG_ASSERT("CHDDRecord::GetPlayFile");
        dwFileType = 2;
    }
    if (!IsUsable()) return false;
    std::vector<_record_log_item_> vecRec;
    m_pRecordInfoManager->GetRecordLog(dwFileType)->QueryRecordLog(usChlNo, dwBegin, dwEnd, vecRec);
    if (vecRec.empty()) return false;
    for (const FileSectionInfo& s : m_vecFileSection) {
        if (s.usFileType != dwFileType || s.usPreRecordFlag != 2 || s.dwStartTime > dwEnd ||
            (s.dwEndTime != 0 && s.dwEndTime < dwBegin)) {
            continue;
        }
        bool bTake = false;
        for (const _record_log_item_& r : vecRec) {
            if (s.dwEndTime == 0) {
                if (r.dwEndTime == 0 || r.dwEndTime > s.dwStartTime) bTake = true;
            } else if (r.dwEndTime == 0) {
                if (s.dwEndTime > r.dwStartTime) bTake = true;
            } else {
                if (r.dwEndTime < s.dwStartTime) continue;
                bTake = r.dwStartTime <= s.dwEndTime;
                break;
            }
            if (bTake) break;
        }
        if (bTake) vecOut.push_back(s);
    }
    return true;
}

bool CHDDRecord::GetEarliestEndTimeFileSection(FileSectionInfo& main, FileSectionInfo& sub) {
    main = FileSectionInfo{};
    sub = FileSectionInfo{};
    main.dwEndTime = 0xFFFFFFFFu;
    sub.dwEndTime = 0xFFFFFFFFu;
    bool bFound = false;
    for (const FileSectionInfo& f : m_vecFileSection) {
        if (f.usStatus != 2 || (f.usFileType != 1 && f.usFileType != 2)) continue;
        if (f.dwEndTime == 0) DIAG_ASSERT("CHDDRecord::GetEarliestEndTimeFileSection");
        FileSectionInfo& out = f.usFileType == 1 ? main : sub;
        if (f.dwEndTime < out.dwEndTime) {
            out = f;
            bFound = true;
        }
    }
    return bFound;
}

bool CHDDRecord::GetEarliestPreEndTimeFileSection(FileSectionInfo& out) {
    out = FileSectionInfo{};
    out.dwEndTime = 0xFFFFFFFFu;
    bool bFound = false;
    for (const FileSectionInfo& f : m_vecFileSection) {
        if (f.usStatus != 2 || f.usPreRecordFlag != 1) continue;
        if (f.dwEndTime == 0) DIAG_ASSERT("CHDDRecord::GetEarliestPreEndTimeFileSection");
        if (f.dwEndTime < out.dwEndTime) {
            out = f;
            bFound = true;
        }
    }
    return bFound;
}

bool CHDDRecord::GetFreeFileSection(FileSectionInfo& out) {
    for (const FileSectionInfo& f : m_vecFileSection) {
        if (f.usStatus == 0) {
            out = f;
            return true;
        }
    }
    return false;
}

bool CHDDRecord::DeleteRecordBefore(uint32_t t) {
    if (!IsUsable() || m_bReadOnly) return false;
    return m_pRecordInfoManager->DeleteRecordBefore(t);
}
