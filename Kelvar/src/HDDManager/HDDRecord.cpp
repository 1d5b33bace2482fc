/*
 * Brings one disk into use and keeps its section table in memory beside the table and logs on
 * disk. Initial opens the logs through CRecordInfoManager, and on a writable disk it then repairs
 * open sections and rebuilds logs before the table is loaded, sorted and cleared of later data.
 * The sorted list then serves the lookups, playback queries and searches for a section to reuse,
 * while changes go to memory first and then to the table entry. Work that depends on a file type
 * is handed to the ISectionType registered for it. Clears that fail wait in a pending map until
 * RetryClears succeeds with them.
 */
#include "HDDManager/HDDRecord.h"

#include <algorithm>

#include "Diag.h"
#include "HDDManager/HDDSpace.h"

static const char* const kModule = "src/HDDManager/HDDRecord";

using namespace kelvar;

uint32_t MinValidClockTime() {
    plat::LocalTime lt{2020, 1, 1, 0, 0, 0, 0};
    return plat::FromLocal(lt);
}

bool IsClockSet(uint32_t dwNow) { return dwNow >= MinValidClockTime(); }

// Two different entries with the same dwIndex are reported, since a section number should occur
// once in a table. The address test keeps an element compared with itself from raising that
// report.
bool CHDDRecord::FileSectionIndexLess::operator()(const FileSectionInfo& a, const FileSectionInfo& b) const {
    if (a.dwIndex == b.dwIndex && &a != &b) DIAG_ASSERT("CHDDRecord::FileSectionIndexLess::operator <");
    return a.dwIndex < b.dwIndex;
}

CHDDRecord::CHDDRecord() = default;

CHDDRecord::~CHDDRecord() { Quit(); }

bool CHDDRecord::GetRecordInfoManager(uint16_t usHDDIndex) {
    CHDDSpace& space = CHDDSpace::GetInstance();
    // Held across the lookups and the open, so the registration cannot be removed or replaced
    // between reading the path and using it. The accessors take the same lock again, which works
    // because it is re-entrant.
    kelvar::LockGuard lock(space.GetLock());
    if (!space.IsExist(usHDDIndex)) {
        DIAG_ASSERT("CHDDRecord::GetRecordInfoManager");
        return false;
    }
    m_pRecordInfoManager = std::make_unique<CRecordInfoManager>();
    // The manager is kept when the disk cannot be opened: the disk then offers nothing.
    if (!m_pRecordInfoManager->InitialHDDInfo(space.GetPath(usHDDIndex), space.GetStartPos(usHDDIndex),
                                              space.GetSectorLen(usHDDIndex), m_bReadOnly)) {
        DIAG_ERROR("CHDDRecord::GetRecordInfoManager", "usHDDIndex=%d, szPath=%s: not a usable store disk",
                   usHDDIndex, space.GetPath(usHDDIndex).c_str());
    }
    return true;
}

// A second call without Quit in between is refused, because the existing manager marks the record
// as in use. True does not mean the disk is usable: callers learn that from IsUsable.
bool CHDDRecord::Initial(uint16_t usHDDIndex, const CSectionTypes& types, bool bReadOnly) {
    static const char* const kMethod = "CHDDRecord::Initial";
    if (m_pRecordInfoManager) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    m_bReadOnly = bReadOnly;
    // Set before the repair and rebuild below, which look up their handlers here.
    m_types = types;
    if (!GetRecordInfoManager(usHDDIndex)) return false;
    m_usHDDIndex = usHDDIndex;
    if (!IsUsable()) return true;

    if (!m_bReadOnly) {
        // Repair comes first because the rebuild reads only Closed sections, so a file that the
        // repair closes can still be indexed. Both work on the table on disk, which is why the
        // list in memory is loaded only afterwards.
        RepairRecord(usHDDIndex);
        RebuildRecordLogs(usHDDIndex);
        m_pRecordInfoManager->CutRecordLogsToSections();
    }

    if (!m_vecFileSection.empty()) DIAG_ASSERT(kMethod);
    m_vecFileSection.clear();
    // An unreadable table is not fatal: the list is emptied and the disk goes on with no sections.
    if (!m_pRecordInfoManager->QueryFileSessionList(m_vecFileSection, usHDDIndex)) {
        DIAG_ERROR(kMethod, "usHDDIndex=%d: section table unreadable", usHDDIndex);
        m_vecFileSection.clear();
    }
    // FindFileSection searches by halves and needs this order. The getters that walk the list also
    // owe their ascending dwIndex results to it.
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

    // Registration comes last, so the handlers receive entries as they stand after clearing. Types
    // without a handler are passed over.
    for (const FileSectionInfo& f : m_vecFileSection) {
        if (ISectionType* pType = m_types.Get(f.usFileType)) pType->AddFileSection(f);
    }
    return true;
}

// Does nothing harmful when Initial never ran or Quit already did, so the destructor can call it
// unconditionally. Dropping the manager is also what lets Initial run again.
void CHDDRecord::Quit() {
    if (m_pRecordInfoManager) {
        m_pRecordInfoManager->Close();
        m_pRecordInfoManager.reset();
    }
    m_vecFileSection.clear();
    m_mapClearPending.clear();
}

bool CHDDRecord::OpenSection(uint32_t dwIndex, SectionHandle* pOut) const {
    if (!IsUsable() || !pOut || !m_pRecordInfoManager->OpenSection(dwIndex, pOut)) return false;
    pOut->usHDDIndex = m_usHDDIndex;
    return true;
}

void CHDDRecord::RepairRecord(uint16_t usHDDIndex) {
    static const char* const kMethod = "CHDDRecord::RepairRecord";
    if (!IsUsable() || m_bReadOnly) return;
    std::vector<FileSectionInfo> vecOpen;
    // This overload, with the index first, yields the sections still open; the one with the vector
    // first yields the whole table. An empty result ends the repair before any handler is asked
    // for a pass.
    if (!m_pRecordInfoManager->QueryFileSessionList(usHDDIndex, vecOpen) || vecOpen.empty()) return;
    // One pass per file type, so that a type can bring what it keeps beside its files
    // (the record logs) in line with everything the pass kept.
    std::map<ISectionType*, std::unique_ptr<ISectionRepair>> passes;
    for (FileSectionInfo& e : vecOpen) {
        e.usHDDIndex = usHDDIndex;
        ISectionType* pType = m_types.Get(e.usFileType);
        if (!pType) {
            DIAG_WARN(kMethod, "usType=%d,usHDDIndex=%d,dwIndex=%u: left open, no store repairs it",
                      ValueOf(e.usFileType), usHDDIndex, e.dwIndex);
            continue;
        }
        std::unique_ptr<ISectionRepair>& pass = passes[pType];
        if (!pass) pass = pType->BeginRepair(m_pRecordInfoManager.get());
        // A handler that gives no pass leaves its sections as they are in the table.
        if (!pass) continue;
        SectionHandle section;
        if (!m_pRecordInfoManager->OpenSection(e.dwIndex, &section)) {
            DIAG_ERROR(kMethod, "usHDDIndex=%d,dwIndex=%u: outside the section table", usHDDIndex, e.dwIndex);
            continue;
        }
        section.usHDDIndex = usHDDIndex;
        // Repair edits e in place, and the entry is written whether the section was repaired or
        // released. Skipping the write after a false result would leave the section marked open on
        // disk.
        const bool bRepaired = pass->Repair(section, &e);
        if (!m_pRecordInfoManager->WriteFileSectionInfo(e)) {
            DIAG_ERROR(kMethod, "WriteFileSectionInfo fail usHDDIndex=%d, dwIndex=%u", usHDDIndex, e.dwIndex);
        }
        DIAG_INFO(kMethod, "usHDDIndex=%d, dwIndex=%u, %s", usHDDIndex, e.dwIndex, bRepaired ? "repaired" : "released");
    }
    // Finish waits until every open section has been through Repair, since it settles the data
    // kept beside the files from the outcome of the whole pass.
    for (auto& kv : passes)
        if (kv.second) kv.second->Finish();
}

void CHDDRecord::RebuildRecordLogs(uint16_t usHDDIndex) {
    static const char* const kMethod = "CHDDRecord::RebuildRecordLogs";
    const FileType kinds[2] = {FileType::Main, FileType::Sub};
    std::vector<FileSectionInfo> all;
    for (FileType kind : kinds) {
        if (!m_pRecordInfoManager->IsRecordLogRebuilt(ValueOf(kind))) continue;
        // The table is read only when a log needs rebuilding, and the same copy serves both the
        // main and the sub log.
        if (all.empty() && !m_pRecordInfoManager->QueryFileSessionList(all, usHDDIndex)) {
            DIAG_ERROR(kMethod, "usHDDIndex=%d: section table unreadable, the log stays empty", usHDDIndex);
            return;
        }
        ISectionType* pType = m_types.Get(kind);
        uint32_t dwFiles = 0, dwRecords = 0, dwFailed = 0;
        for (const FileSectionInfo& f : all) {
            // Only closed files of this kind with something other than pure pre-record data are
            // indexed. Sections still open, free or of another type add nothing to the log.
            if (!pType || f.usFileType != kind || f.usStatus != SectionStatus::Closed ||
                f.usPreRecordFlag == PreRecordFlag::PreRecordOnly) {
                continue;
            }
            SectionHandle section;
            if (!m_pRecordInfoManager->OpenSection(f.dwIndex, &section)) continue;
            section.usHDDIndex = usHDDIndex;
            if (pType->IndexSection(section, f, m_pRecordInfoManager.get(), &dwRecords)) {
                ++dwFiles;
            } else {
                ++dwFailed;
            }
        }
        if (dwFiles + dwFailed == 0) continue;  // a new disk: nothing was recorded yet
        DIAG_WARN(kMethod, "usHDDIndex=%d: the %s log was rebuilt from %u record files (%u records); %u files gave none",
                  usHDDIndex, kind == FileType::Main ? "main" : "sub", dwFiles, dwRecords, dwFailed);
    }
}

// True means there is nothing left to retry, which includes a section whose type has no handler.
// False makes the caller keep the section in the pending map.
bool CHDDRecord::ClearSection(FileSectionInfo& f, uint32_t t) {
    static const char* const kMethod = "CHDDRecord::ClearAhead";
    ISectionType* pType = m_types.Get(f.usFileType);
    if (!pType) {
        // Warns only when the section reaches past t. With t = 1000, a section from 900 to 1100 is
        // reported and one from 800 to 1000 is not; the start test also catches a section that
        // began at 1000 and has end 0.
        if (f.dwEndTime > t || f.dwStartTime >= t)
            DIAG_WARN(kMethod, "usType=%d,usHDDIndex=%d,dwIndex=%u: left as it is, no store clears it",
                      ValueOf(f.usFileType), m_usHDDIndex, f.dwIndex);
        return true;
    }
    SectionHandle section;
    if (!OpenSection(f.dwIndex, &section)) {
        DIAG_ERROR(kMethod, "usHDDIndex=%d, dwIndex=%u cannot be opened", m_usHDDIndex, f.dwIndex);
        return false;
    }
    // The handler works on a copy, so a failed clear leaves the entry in memory as it was.
    FileSectionInfo next = f;
    switch (pType->ClearAhead(section, &next, t)) {
        case ClearResult::Unchanged:
            return true;
        case ClearResult::Failed:
            DIAG_ERROR(kMethod, "usHDDIndex=%d, dwIndex=%u: clearing after %s failed; tried again later",
                       m_usHDDIndex, f.dwIndex, plat::FormatTime(t).c_str());
            return false;
        case ClearResult::Changed:
            break;
    }
    f = next;
    if (!WriteFileSection(f)) return false;
    // A handler that empties the whole section sets its type to None; otherwise the entry stays in
    // use with an earlier end.
    if (f.usFileType == FileType::None)
        DIAG_INFO(kMethod, "usHDDIndex=%d, dwIndex=%u freed", m_usHDDIndex, f.dwIndex);
    else
        DIAG_INFO(kMethod, "usHDDIndex=%d, dwIndex=%u ends at %s", m_usHDDIndex, f.dwIndex,
                  plat::FormatTime(f.dwEndTime).c_str());
    return true;
}

void CHDDRecord::ClearAhead(uint32_t t) {
    static const char* const kMethod = "CHDDRecord::ClearAhead";
    if (!IsUsable() || m_bReadOnly) return;
    // A failed cut of the logs is reported but does not stop the sections from being cleared.
    if (!m_pRecordInfoManager->CutRecordAfter(t)) {
        DIAG_ERROR(kMethod, "usHDDIndex=%d: cutting the logs at %s failed", m_usHDDIndex, plat::FormatTime(t).c_str());
    }
    for (FileSectionInfo& f : m_vecFileSection) {
        if (f.usFileType == FileType::None) continue;
        if (!ClearSection(f, t)) {
            auto it = m_mapClearPending.find(f.dwIndex);
            // The earliest time wins, so a retry clears at least as much as was asked for. With
            // 1000 pending, a failure at 1200 keeps 1000, while a failure at 900 lowers it to 900.
            if (it == m_mapClearPending.end() || t < it->second) m_mapClearPending[f.dwIndex] = t;
        } else {
            m_mapClearPending.erase(f.dwIndex);
        }
    }
}

void CHDDRecord::RetryClears() {
    if (m_mapClearPending.empty() || !IsUsable() || m_bReadOnly) return;
    for (auto it = m_mapClearPending.begin(); it != m_mapClearPending.end();) {
        FileSectionInfo* f = FindFileSection(it->first);
        // A section dropped by RemoveFileSection is no longer found, and its pending clear is
        // forgotten with it. Taking the iterator that erase returns keeps the walk valid.
        if (!f || ClearSection(*f, it->second))
            it = m_mapClearPending.erase(it);
        else
            ++it;
    }
}

// Touches only the table on disk; the callers have already updated the list in memory.
bool CHDDRecord::WriteFileSection(const FileSectionInfo& info) {
    if (!IsUsable() || m_bReadOnly) return false;
    if (!m_pRecordInfoManager->WriteFileSectionInfo(info)) {
        DIAG_ERROR("CHDDRecord::WriteFileSection", "usHDDIndex=%d, dwIndex=%u: table write failed", m_usHDDIndex,
                   info.dwIndex);
        return false;
    }
    return true;
}

// Needs the list sorted by dwIndex. The pointer refers into the vector, so it must not be kept
// across RemoveFileSection, which shifts the later entries.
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
    // The stored copy carries this disk's index whatever the caller passed in.
    p->usHDDIndex = m_usHDDIndex;
    return WriteFileSection(*p);
}

void CHDDRecord::RemoveFileSection(const FileSectionInfo& info) {
    FileSectionInfo* p = FindFileSection(info.dwIndex);
    if (!p) return;
    DIAG_WARN("CHDDRecord::RemoveFileSection", "RemoveFileSection usHDDIndex=%d, dwIndex=%u", m_usHDDIndex,
              info.dwIndex);
    // The pointer's distance from the start of the vector gives the position to erase. Erasing
    // keeps the remaining entries in order, so later searches still work.
    m_vecFileSection.erase(m_vecFileSection.begin() + (p - m_vecFileSection.data()));
}

// Appends to vecIndex without emptying it first. Only record files can be reclaimed while Closed;
// other types are offered only once they are Free.
bool CHDDRecord::GetFreeFileSectionIndex(std::vector<uint32_t>& vecIndex, uint32_t dwCutOff) {
    for (const FileSectionInfo& f : m_vecFileSection) {
        bool bFree = f.usStatus == SectionStatus::Free;
        if (!bFree && f.usStatus == SectionStatus::Closed && IsRecordFileType(f.usFileType)) {
            if (f.dwEndTime == 0) {
                DIAG_ASSERT("CHDDRecord::GetFreeFileSectionIndex");
                bFree = true;
            } else {
                // The cut-off is inclusive: with dwCutOff = 1000, a file ending at 1000 is offered
                // and one ending at 1001 is not. Pure pre-record files are offered whatever the
                // cut-off.
                bFree = f.usPreRecordFlag == PreRecordFlag::PreRecordOnly || (dwCutOff != 0 && f.dwEndTime <= dwCutOff);
            }
        }
        if (bFree) vecIndex.push_back(f.dwIndex);
    }
    return true;
}

// The log tells when the channel was recorded, and the section list tells which files cover those
// times. False means an unusable disk or no log entries; true can still come with nothing added to
// vecOut. A kind other than main or sub is treated as sub.
bool CHDDRecord::GetPlayFile(uint16_t usChlNo, uint32_t dwFileType, uint32_t dwBegin, uint32_t dwEnd,
                             std::vector<FileSectionInfo>& vecOut) {
    if (dwFileType != ValueOf(FileType::Main) && dwFileType != ValueOf(FileType::Sub)) {
        DIAG_ASSERT("CHDDRecord::GetPlayFile");
        dwFileType = ValueOf(FileType::Sub);
    }
    if (!IsUsable()) return false;
    std::vector<_record_log_item_> vecRec;
    m_pRecordInfoManager->GetRecordLog(dwFileType)->QueryRecordLog(usChlNo, dwBegin, dwEnd, vecRec);
    if (vecRec.empty()) return false;
    for (const FileSectionInfo& s : m_vecFileSection) {
        if (ValueOf(s.usFileType) != dwFileType || s.usPreRecordFlag != PreRecordFlag::Kept || s.dwStartTime > dwEnd ||
            (s.dwEndTime != 0 && s.dwEndTime < dwBegin)) {
            continue;
        }
        bool bTake = false;
        for (const _record_log_item_& r : vecRec) {
            // An end time of 0 means still being written, so such a section or entry is taken to
            // run on without limit. An open section starting at 1000 matches an entry ending at
            // 1100, but not one ending at 1000.
            if (s.dwEndTime == 0) {
                if (r.dwEndTime == 0 || r.dwEndTime > s.dwStartTime) bTake = true;
            } else if (r.dwEndTime == 0) {
                if (s.dwEndTime > r.dwStartTime) bTake = true;
            } else {
                // With both ends known, the first entry that does not end before the section
                // starts decides, which relies on the entries being in time order. For a section
                // from 1000 to 2000, an entry 500 to 900 is skipped and 1800 to 2500 takes it; had
                // the latter been 2100 to 2500, the section would be left out.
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

// True when either kind was found, so a caller must still check each result for the end time
// 0xFFFFFFFF before using it.
bool CHDDRecord::GetEarliestEndTimeFileSection(FileSectionInfo& main, FileSectionInfo& sub) {
    main = FileSectionInfo{};
    sub = FileSectionInfo{};
    main.dwEndTime = 0xFFFFFFFFu;
    sub.dwEndTime = 0xFFFFFFFFu;
    bool bFound = false;
    for (const FileSectionInfo& f : m_vecFileSection) {
        if (f.usStatus != SectionStatus::Closed || !IsRecordFileType(f.usFileType)) continue;
        if (f.dwEndTime == 0) DIAG_ASSERT("CHDDRecord::GetEarliestEndTimeFileSection");
        FileSectionInfo& out = f.usFileType == FileType::Main ? main : sub;
        // The strict comparison keeps the lowest dwIndex when two files end at the same time.
        if (f.dwEndTime < out.dwEndTime) {
            out = f;
            bFound = true;
        }
    }
    return bFound;
}

// Chooses as the search above does, but among pre-record files of whatever type, with no split
// into main and sub.
bool CHDDRecord::GetEarliestPreEndTimeFileSection(FileSectionInfo& out) {
    out = FileSectionInfo{};
    out.dwEndTime = 0xFFFFFFFFu;
    bool bFound = false;
    for (const FileSectionInfo& f : m_vecFileSection) {
        if (f.usStatus != SectionStatus::Closed || f.usPreRecordFlag != PreRecordFlag::PreRecordOnly) continue;
        if (f.dwEndTime == 0) DIAG_ASSERT("CHDDRecord::GetEarliestPreEndTimeFileSection");
        if (f.dwEndTime < out.dwEndTime) {
            out = f;
            bFound = true;
        }
    }
    return bFound;
}

// The list is in dwIndex order, so the lowest-numbered free section is returned. The result is a
// copy, and nothing is reserved by the call.
bool CHDDRecord::GetFreeFileSection(FileSectionInfo& out) {
    for (const FileSectionInfo& f : m_vecFileSection) {
        if (f.usStatus == SectionStatus::Free) {
            out = f;
            return true;
        }
    }
    return false;
}

bool CHDDRecord::DeleteCoveredSection(const FileSectionInfo& info) {
    if (!IsUsable() || m_bReadOnly) return false;
    return m_pRecordInfoManager->DeleteCoveredSection(ValueOf(info.usFileType), info.dwIndex, info.dwEndTime);
}

// Only the logs are changed; the sections and their table entries stay as they are.
bool CHDDRecord::DeleteRecordBefore(uint32_t t) {
    if (!IsUsable() || m_bReadOnly) return false;
    return m_pRecordInfoManager->DeleteRecordBefore(t);
}
