#include "HDDManager/RecordInfoManager/RecordInfoManager.h"

#include <algorithm>
#include <future>
#include <system_error>

#include "Diag.h"

static const char* const kModule = "src/HDDManager/RecordInfoManager/RecordInfoManager";

namespace kelvar {

CRecordInfoManager::CRecordInfoManager() : m_mainLog(this, true), m_subLog(this, false), m_detailLog(this) {}

CRecordInfoManager::~CRecordInfoManager() { Close(); }

bool CRecordInfoManager::InitialHDDInfo(const std::string& strPath, uint64_t ullStartPos, uint32_t dwSectorLen,
                                        bool bReadOnly) {
    static const char* const kMethod = "CRecordInfoManager::InitialHDDInfo";
    if (!OpenHDD(strPath, ullStartPos, dwSectorLen, bReadOnly)) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    // Every log is read before any is written: a disk that cannot be read completely is
    // refused as it is, instead of having a log it could not read initialised afresh.
    CItemLogInfo* logs[3] = {&m_mainLog, &m_subLog, &m_detailLog};
    CItemLogInfo::HeadState state[3];
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        state[i] = logs[i]->ProbeLog();
        ok &= state[i] != CItemLogInfo::HeadState::Unreadable;
    }
    if (ok) {
        // The logs are independent (own areas, locks and buffers; positioned reads), so
        // the sub and detail logs load on helper threads while the main log loads here.
        auto load = [&](int i) { return state[i] != CItemLogInfo::HeadState::Valid || logs[i]->LoadLog(); };
        auto launch = [&](int i) {
            try {
                return std::async(std::launch::async, load, i);
            } catch (const std::system_error&) {
                return std::async(std::launch::deferred, load, i);
            }
        };
        std::future<bool> sub = launch(1);
        std::future<bool> detail = launch(2);
        ok = load(0);
        ok &= sub.get();
        ok &= detail.get();
    }
    for (int i = 0; i < 3 && ok; ++i) {
        if (state[i] != CItemLogInfo::HeadState::Invalid) continue;
        ok = bReadOnly ? logs[i]->CreateEmptyLog() : logs[i]->CreateLog();
    }
    // The record files hold what the record logs need: those made afresh are rebuilt
    // from them once the files left open are repaired.
    m_bMainRebuilt = ok && !bReadOnly && state[0] == CItemLogInfo::HeadState::Invalid;
    m_bSubRebuilt = ok && !bReadOnly && state[1] == CItemLogInfo::HeadState::Invalid;
    if (!ok) {
        DIAG_ERROR(kMethod, "log load failed, szPath=%s", strPath.c_str());
        Close();
        return false;
    }
    return true;
}

void CRecordInfoManager::CutRecordLogsToSections() {
    static const char* const kMethod = "CRecordInfoManager::CutRecordLogsToSections";
    // A record the store could not close (its log write failed, or the disk went away
    // before the log was written) would list the time up to now, or up to an end the
    // data does not reach; the record files closed cleanly, so no repair cuts it.
    std::vector<FileSectionInfo> vecSections;
    if (!QueryFileSessionList(vecSections, 0)) return;
    bool okMain = true, okSub = true;
    const uint32_t n = m_mainLog.CutToSections(vecSections, &okMain) + m_subLog.CutToSections(vecSections, &okSub);
    if (n != 0) DIAG_WARN(kMethod, "%u record log items claimed more than their sections hold: cut", n);
    if (!okMain || !okSub) DIAG_ERROR(kMethod, "a record log item could not be cut");
}

void CRecordInfoManager::Close() {
    m_mainLog.ClearLog();
    m_subLog.ClearLog();
    m_detailLog.ClearLog();
    CloseHDD();
}

bool CRecordInfoManager::QueryFileSessionList(std::vector<FileSectionInfo>& vecOut, uint16_t usHDDIndex) {
    static const char* const kMethod = "CRecordInfoManager::QueryFileSessionList";
    vecOut.clear();
    std::vector<FileSectionEntry> entries;
    if (!ReadFileInfo(entries)) {
        DIAG_ASSERT(kMethod);
        return false;
    }
    vecOut.reserve(entries.size());
    uint32_t bad = 0;
    for (uint32_t i = 0; i < entries.size(); ++i) {
        const FileSectionEntry& e = entries[i];
        if (e.dwIndex != i) {
            // A damaged entry is not offered for use (and so never written back).
            if (bad++ == 0) DIAG_WARN(kMethod, "entry %u carries dwIndex=%u, ignored", i, e.dwIndex);
            continue;
        }
        vecOut.push_back(FileSectionInfo{usHDDIndex, FileType(e.usFileType), SectionStatus(e.usStatus), e.usUseCount,
                                         PreRecordFlag(e.usPreRecordFlag), e.dwIndex, e.dwStartTime, e.dwEndTime});
    }
    if (bad > 1) DIAG_WARN(kMethod, "%u table entries ignored", bad);
    return true;
}

bool CRecordInfoManager::QueryFileSessionList(uint16_t usHDDIndex, std::vector<FileSectionInfo>& vecOut) {
    std::vector<FileSectionInfo> all;
    vecOut.clear();
    if (!QueryFileSessionList(all, usHDDIndex)) return false;
    for (const FileSectionInfo& f : all) {
        if (f.usStatus == SectionStatus::Writing) vecOut.push_back(f);
    }
    return true;
}

bool CRecordInfoManager::WriteFileSectionInfo(const FileSectionInfo& info) {
    FileSectionEntry e{};
    e.usFileType = ValueOf(info.usFileType);
    e.usStatus = ValueOf(info.usStatus);
    e.usUseCount = info.usUseCount;
    e.usPreRecordFlag = ValueOf(info.usPreRecordFlag);
    e.dwIndex = info.dwIndex;
    e.dwStartTime = info.dwStartTime;
    e.dwEndTime = info.dwEndTime;
    return WriteFileInfo(e);
}

CRecordLogInfo* CRecordInfoManager::GetRecordLog(uint32_t dwFileType) {
    if (dwFileType == kelvar::ValueOf(kelvar::FileType::Main)) return &m_mainLog;
    if (dwFileType == kelvar::ValueOf(kelvar::FileType::Sub)) return &m_subLog;
    return nullptr;
}

bool CRecordInfoManager::DeleteRecordBefore(uint32_t t) {
    bool ok = m_mainLog.DeleteBefore(t);
    ok &= m_subLog.DeleteBefore(t);
    ok &= m_detailLog.DeleteBefore(t);
    return ok;
}

bool CRecordInfoManager::DeleteCoveredSection(uint32_t dwFileType, uint32_t dwIndex, uint32_t dwEndTime) {
    CRecordLogInfo* pLog = GetRecordLog(dwFileType);
    if (!pLog) return false;
    bool ok = pLog->DeleteWhere([dwIndex](const RecordLogRec& r) { return r.dwIndex == dwIndex; });
    std::map<uint16_t, uint32_t> mapFirst;  // per channel, its earliest record left
    m_mainLog.GetFirstStarts(mapFirst);
    m_subLog.GetFirstStarts(mapFirst);
    ok &= m_detailLog.DeleteBeforeFor([&](uint16_t usChlNo) {
        auto it = mapFirst.find(usChlNo);
        return it == mapFirst.end() ? dwEndTime : std::min(dwEndTime, it->second);
    });
    return ok;
}

bool CRecordInfoManager::CutRecordAfter(uint32_t t) {
    bool ok = m_mainLog.CutAfter(t);
    ok &= m_subLog.CutAfter(t);
    ok &= m_detailLog.CutAfter(t);
    return ok;
}

bool CRecordInfoManager::CutRecordAfterRepair(const std::map<uint16_t, uint32_t>& mapMainEnd,
                                              const std::map<uint16_t, uint32_t>& mapSubEnd, bool bDeleteOpen) {
    // A channel's events last as long as either of its streams kept frames.
    std::map<uint16_t, uint32_t> mapLater = mapMainEnd;
    for (const auto& kv : mapSubEnd) {
        uint32_t& t = mapLater[kv.first];
        t = std::max(t, kv.second);
    }
    bool ok = m_mainLog.CutByChannelTime(mapMainEnd);
    ok &= m_subLog.CutByChannelTime(mapSubEnd);
    ok &= m_detailLog.CutByChannelTime(mapLater);
    if (bDeleteOpen) {
        ok &= m_mainLog.DeleteOpen();
        ok &= m_subLog.DeleteOpen();
        ok &= m_detailLog.DeleteOpen();
    }
    return ok;
}

}  // namespace kelvar
