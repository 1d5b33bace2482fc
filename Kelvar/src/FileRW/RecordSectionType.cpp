#include "FileRW/RecordSectionType.h"

#include <map>
#include <vector>

#include "Diag.h"
#include "FileRW/RecordClear.h"
#include "FileRW/RecordRepair.h"
#include "HDDManager/RecordInfoManager/RecordInfoManager.h"

static const char* const kModule = "src/FileRW/RecordSectionType";

using namespace kelvar;

namespace {

class CRecordRepairPass : public ISectionRepair {
public:
    explicit CRecordRepairPass(CRecordInfoManager* pLogs) : m_pLogs(pLogs) {}

    bool Repair(const SectionHandle& section, FileSectionInfo* pInfo) override {
        CRecordRepair repair;
        // Each stream keeps its own end: a sub file that ended early does not cut the
        // channel's main stream, nor the reverse.
        const bool bSub = pInfo && pInfo->usFileType == FileType::Sub;
        return repair.GetFileInfo(section, pInfo, bSub ? m_mapSubEnd : m_mapMainEnd);
    }

    void Finish() override {
        static const char* const kMethod = "CHDDRecord::RepairRecord";
        for (const auto* pMap : {&m_mapMainEnd, &m_mapSubEnd}) {
            for (const auto& kv : *pMap) {
                DIAG_INFO(kMethod, "usChlNo=%d, %s, dwEndTime=%s", kv.first, pMap == &m_mapMainEnd ? "main" : "sub",
                          plat::FormatTime(kv.second).c_str());
            }
        }
        if (!m_pLogs->CutRecordAfterRepair(m_mapMainEnd, m_mapSubEnd, true)) {
            DIAG_ERROR(kMethod, "cutting the logs failed");
        }
    }

private:
    CRecordInfoManager* m_pLogs;
    // Per channel, the last frame kept in the main files and in the sub files.
    std::map<uint16_t, uint32_t> m_mapMainEnd;
    std::map<uint16_t, uint32_t> m_mapSubEnd;
};

}  // namespace

std::unique_ptr<ISectionRepair> CRecordSectionType::BeginRepair(CRecordInfoManager* pLogs) {
    if (!pLogs) return nullptr;
    return std::make_unique<CRecordRepairPass>(pLogs);
}

bool CRecordSectionType::IndexSection(const SectionHandle& section, const FileSectionInfo& info,
                                      CRecordInfoManager* pLogs, uint32_t* pAdded) {
    CRecordLogInfo* pLog = pLogs ? pLogs->GetRecordLog(ValueOf(info.usFileType)) : nullptr;
    if (!pLog) return false;
    CRecordRepair reader;
    std::vector<_record_log_item_> items;
    if (!reader.ReadChannelSpans(section, info.dwIndex, items)) return false;
    bool ok = true;
    for (const _record_log_item_& it : items) {
        if (pLog->AddLog(it)) {
            if (pAdded) ++*pAdded;
        } else {
            ok = false;
        }
    }
    return ok;
}

ClearResult CRecordSectionType::ClearAhead(const SectionHandle& section, FileSectionInfo* pInfo, uint32_t t) {
    // What lies after second t goes; second t itself is not from the future (a disk added
    // again within the second its recording began keeps it).
    FileSectionInfo& f = *pInfo;
    if (f.dwStartTime > t) {
        CRecordClear clear;
        // A file whose head cannot be read holds nothing a reader could find: the section
        // is freed all the same. A file that cannot be emptied is tried again later.
        if (clear.Open(section)) {
            const bool bCleared = clear.ClearAllRecord();
            clear.Close();
            if (!bCleared) return ClearResult::Failed;
        }
        f.usFileType = FileType::None;
        f.usStatus = SectionStatus::Free;
        f.dwStartTime = 0;
        f.dwEndTime = 0;
        return ClearResult::Changed;
    }
    if (f.dwEndTime > t) {
        CRecordClear clear;
        if (!clear.Open(section)) return ClearResult::Failed;
        const bool bCleared = clear.ClearAheadRecord(t);
        clear.Close();
        if (!bCleared) return ClearResult::Failed;
        f.dwEndTime = t;
        return ClearResult::Changed;
    }
    return ClearResult::Unchanged;
}

CRecordSectionType& CRecordSectionType::Instance() {
    static CRecordSectionType s_type;
    return s_type;
}

CSectionTypes CRecordSectionType::Types() {
    CSectionTypes types;
    types.Set(FileType::Main, &Instance());
    types.Set(FileType::Sub, &Instance());
    return types;
}
