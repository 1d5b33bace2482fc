// Turns the events of the recording pipeline into record and detail log items: streams
// that start and stop, record file sections that open and close, record types that
// start and stop. Open spans are kept in memory and split at section boundaries; the
// resulting writes are queued and Flush hands them to the logs of the right disk.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "Base/Mutex.h"
#include "Platform/Platform.h"
#include "StoreManager/StoreDiskAccess.h"

class CChlRecordInfo;

struct _log_write_request_ {
    uint32_t dwWriteLogType;  // 1 record start, 2 record end, 3 detail start, 4 detail end
    uint16_t usHDDIndex;
    uint32_t dwFileType;      // record requests: 1 main, 2 sub
    uint16_t usChlNo;
    uint32_t dwValue;         // record: dwIndex; detail: the record type
    uint32_t dwStartTime;
    uint32_t dwEndTime;
};

class CLogWriteManager {
public:
    CLogWriteManager(IStoreDiskAccess* pDisks, CChlRecordInfo* pChlInfo) : m_pDisks(pDisks), m_pChlInfo(pChlInfo) {}
    void SetDiskAccess(IStoreDiskAccess* pDisks) { m_pDisks = pDisks; }

    bool StartRecordLog(uint16_t usChlNo, uint32_t dwFileType, uint32_t dwStartTime);
    bool StopRecordLog(uint16_t usChlNo, uint32_t dwFileType, uint32_t dwEndTime);
    void StartDetailLog(uint16_t usChlNo, uint32_t dwRecordType, uint32_t dwSecondsBack);
    bool StopDetailLog(uint16_t usChlNo, uint32_t dwRecordType);
    bool OpenWriteFileSection(uint16_t usHDDIndex, uint32_t dwFileType, uint32_t dwIndex);
    void CloseWriteFileSection(uint16_t usHDDIndex, uint32_t dwFileType, uint32_t dwIndex, uint32_t dwEndTime);
    void RestartRecordSpans(uint32_t dwFileType, uint32_t dwTime);
    void RemoveChl(uint16_t usChlNo);
    // Writes the queued items. A write that fails because of the device is not given
    // up silently: a bad sector keeps the disk's item and those after it queued, in
    // order, for the next flush (an error is printed once); the device full, gone or
    // write-protected, or a bad sector kLogBadInRow flushes in a row, is a fault of the
    // disk, which TakeDiskFaults hands out. Items refused for other reasons (no such disk,
    // item or section) are dropped.
    void Flush();
    // Flushes in a row whose writes to a disk hit a bad sector before the device counts
    // as failing.
    static constexpr uint32_t kLogBadInRow = 4;
    struct DiskFault {
        uint16_t usHDDIndex;
        plat::LastError err;  // DeviceGone for bad sectors that kept failing
    };
    // The faults met by the flushes since the last call, one per disk and flush.
    std::vector<DiskFault> TakeDiskFaults();

    // For tests and diagnostics.
    std::vector<_log_write_request_> PeekRequests();
    size_t GetPendingRecordCount();
    size_t GetPendingDetailCount();

private:
    struct OpenRecordSpan {
        uint32_t dwFileType;
        uint32_t dwStartTime;
    };
    struct PendingRecord {
        uint32_t dwFileType;
        uint16_t usChlNo;
        uint32_t dwIndex;
        uint32_t dwStartTime;
        uint32_t dwEndTime;
    };
    struct PendingDetail {
        uint16_t usChlNo;
        uint32_t dwRecordType;
        uint32_t dwStartTime;
        uint32_t dwEndTime;
        std::set<uint32_t> setFileTypes;
    };
    using DetailKey = std::pair<uint16_t, uint32_t>;

    bool FindOpenSection(uint32_t dwFileType, uint16_t* pusHDDIndex, uint32_t* pdwIndex) const REQUIRES(m_lock);
    void QueueRecord(uint32_t dwType, uint16_t usHDDIndex, uint32_t dwFileType, uint16_t usChlNo, uint32_t dwIndex,
                     uint32_t dwStart, uint32_t dwEnd) REQUIRES(m_lock);
    void QueueDetail(uint32_t dwType, uint16_t usHDDIndex, uint16_t usChlNo, uint32_t dwRecordType, uint32_t dwStart,
                     uint32_t dwEnd) REQUIRES(m_lock);
    // Writes one request to its disk's log; false when the write did not happen.
    bool WriteRequest(const _log_write_request_& r);

    IStoreDiskAccess* m_pDisks;
    CChlRecordInfo* m_pChlInfo;
    kelvar::Mutex m_lock;
    std::map<uint16_t, std::list<OpenRecordSpan>> m_mapOpenRecord GUARDED_BY(m_lock);
    std::list<PendingRecord> m_lstPendingRecord GUARDED_BY(m_lock);
    std::map<DetailKey, uint32_t> m_mapOpenDetail GUARDED_BY(m_lock);
    std::list<PendingDetail> m_lstPendingDetail GUARDED_BY(m_lock);
    std::map<uint16_t, std::set<std::pair<uint32_t, uint32_t>>> m_mapOpenSection GUARDED_BY(m_lock);  // disk -> (file type, index)
    std::deque<_log_write_request_> m_queRequest GUARDED_BY(m_lock);
    std::vector<DiskFault> m_vecFault GUARDED_BY(m_lock);
    std::map<uint16_t, uint32_t> m_mapBadInRow GUARDED_BY(m_lock);  // disk -> flushes in a row that met a bad sector
};
