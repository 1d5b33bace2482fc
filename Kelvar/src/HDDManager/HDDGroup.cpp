/*
 * Keeps the records of the added disks in a map ordered by disk index and picks file sections
 * across them. The searches walk the map upwards, skip disks that are not writable and compare the
 * candidate each disk offers. The other calls look up one disk and pass the request to its record.
 * The group owns the records and calls Quit on each before destroying it. It takes no lock itself.
 */
#include "HDDManager/HDDGroup.h"

#include "Diag.h"

static const char* const kModule = "src/HDDManager/HDDGroup";

using namespace kelvar;

namespace {
constexpr uint32_t kPreRecordKeepSec = 300;  // a pre-record section younger than this is kept
}

CHDDGroup::CHDDGroup() = default;

CHDDGroup::~CHDDGroup() { Clear(); }

// A refused record is destroyed on return, since ownership was already passed in. The caller can
// recognise refusal only by the count not growing.
size_t CHDDGroup::AddHDD(uint16_t usHDDIndex, std::unique_ptr<CHDDRecord> pRecord) {
    if (m_mapHDD.count(usHDDIndex) || !pRecord) {
        DIAG_ASSERT("CHDDGroup::AddHDD");
        return m_mapHDD.size();
    }
    m_mapHDD.emplace(usHDDIndex, std::move(pRecord));
    return m_mapHDD.size();
}

// The result tells whether the group is empty, not whether the disk was found.
bool CHDDGroup::RemoveHDD(uint16_t usHDDIndex) {
    auto it = m_mapHDD.find(usHDDIndex);
    if (it == m_mapHDD.end()) {
        DIAG_ASSERT("CHDDGroup::RemoveHDD");
        return m_mapHDD.empty();
    }
    if (!it->second->GetRecordInfoManager()) DIAG_ASSERT("CHDDRecord::Quit");
    it->second->Quit();
    m_mapHDD.erase(it);
    return m_mapHDD.empty();
}

void CHDDGroup::Clear() {
    for (auto& kv : m_mapHDD) kv.second->Quit();
    m_mapHDD.clear();
}

CHDDRecord* CHDDGroup::GetHDDRecord(uint16_t usHDDIndex) {
    auto it = m_mapHDD.find(usHDDIndex);
    return it == m_mapHDD.end() ? nullptr : it->second.get();
}

// A writable disk without a free section does not end the search; the next higher index is asked.
bool CHDDGroup::GetFreeFileSection(FileSectionInfo& out) {
    for (auto& kv : m_mapHDD) {
        if (!kv.second->IsWritable()) continue;
        if (kv.second->GetFreeFileSection(out)) return true;
    }
    return false;
}

// The strict comparison keeps the lower disk on equal end times. When it returns false, out is
// left untouched.
bool CHDDGroup::GetPreRecordFileSection(FileSectionInfo& out, uint32_t dwNow) {
    FileSectionInfo best{};
    best.dwEndTime = 0xFFFFFFFFu;
    bool bFound = false;
    for (auto& kv : m_mapHDD) {
        if (!kv.second->IsWritable()) continue;
        FileSectionInfo f;
        if (kv.second->GetEarliestPreEndTimeFileSection(f) && f.dwEndTime < best.dwEndTime) {
            best = f;
            bFound = true;
        }
    }
    if (!bFound) return false;
    if (best.dwEndTime > dwNow) DIAG_ASSERT("CHDDGroup::GetPreRecordFileSection");
    // The order matters: an end time after dwNow would make the unsigned difference wrap to a huge
    // age. With an end of 1000, the section is refused at 1299 and offered at 1300.
    if (dwNow <= best.dwEndTime || dwNow - best.dwEndTime < kPreRecordKeepSec) return false;
    out = best;
    return true;
}

// Main and sub are chosen independently and may come from different disks. If disk 1 offers a main
// section ending at 500 and disk 2 one ending at 400, disk 2 wins; at equal times disk 1 stays.
bool CHDDGroup::GetEarliestFileSection(FileSectionInfo& main, FileSectionInfo& sub) {
    main = FileSectionInfo{};
    sub = FileSectionInfo{};
    main.dwEndTime = 0xFFFFFFFFu;
    sub.dwEndTime = 0xFFFFFFFFu;
    bool bMain = false, bSub = false;
    for (auto& kv : m_mapHDD) {
        if (!kv.second->IsWritable()) continue;
        FileSectionInfo m, s;
        if (!kv.second->GetEarliestEndTimeFileSection(m, s)) continue;
        if (m.dwEndTime != 0xFFFFFFFFu && (!bMain || m.dwEndTime < main.dwEndTime)) {
            main = m;
            bMain = true;
        }
        if (s.dwEndTime != 0xFFFFFFFFu && (!bSub || s.dwEndTime < sub.dwEndTime)) {
            sub = s;
            bSub = true;
        }
    }
    return bMain || bSub;
}

bool CHDDGroup::KeepPreRecordFileSection(uint16_t usHDDIndex, uint32_t dwIndex) {
    CHDDRecord* pRecord = GetHDDRecord(usHDDIndex);
    if (!pRecord) return false;
    FileSectionInfo* p = pRecord->FindFileSection(dwIndex);
    if (!p) return false;
    // The flag is set on a copy, so the found entry changes only through ModifyFileSection, whose
    // result is returned.
    FileSectionInfo f = *p;
    f.usPreRecordFlag = PreRecordFlag::Kept;
    return pRecord->ModifyFileSection(f);
}

bool CHDDGroup::SetFileSectionStatus(uint16_t usHDDIndex, uint32_t dwIndex, SectionStatus usStatus) {
    CHDDRecord* pRecord = GetHDDRecord(usHDDIndex);
    if (!pRecord) return false;
    FileSectionInfo* p = pRecord->FindFileSection(dwIndex);
    if (!p) return false;
    // Written straight through the pointer into the disk's record, without going through
    // ModifyFileSection.
    p->usStatus = usStatus;
    return true;
}

// Detects a section reused since the search. If the search found 100 to 200 and the section now
// starts at 300, then 200 is before 300 and the file is no longer valid. An end time of 0 falls
// back to the start time.
bool CHDDGroup::IsFileSectionValid(const PlayFileInfo& file) {
    CHDDRecord* pRecord = GetHDDRecord(file.usHDDIndex);
    if (!pRecord) return false;
    const FileSectionInfo* p = pRecord->FindFileSection(file.dwIndex);
    if (!p || ValueOf(p->usFileType) != file.dwFileType) return false;
    const uint32_t t = file.dwEndTime != 0 ? file.dwEndTime : file.dwStartTime;
    return t >= p->dwStartTime;
}

bool CHDDGroup::DeleteCoveredSection(const FileSectionInfo& info) {
    CHDDRecord* pRecord = GetHDDRecord(info.usHDDIndex);
    return pRecord && pRecord->DeleteCoveredSection(info);
}

bool CHDDGroup::DeleteRecordBefore(uint16_t usHDDIndex, uint32_t t) {
    CHDDRecord* pRecord = GetHDDRecord(usHDDIndex);
    if (!pRecord) return false;
    return pRecord->DeleteRecordBefore(t);
}
