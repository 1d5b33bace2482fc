/*
 * Turns the start and stop of recordings into log requests for the disks and writes them later.
 * Record spans belong to a channel and file type and go to an open section of that type; detail
 * spans belong to a channel and record type and go to each disk with an open section. A span that
 * still lacks a section waits in a pending list for OpenWriteFileSection. Lists and queue change
 * under m_lock, while Flush writes to the disks without it. Requests 1 and 3 add a record or
 * detail item, 2 and 4 modify one, and end time 0 means still open.
 */
#include "StoreManager/LogWriteManager.h"

#include <algorithm>

#include "Diag.h"

static const char* const kModule = "src/StoreManager/LogWriteManager";

// Gives the first match in disk order when several disks have a section of the type open. On false
// the outputs are left unset. The caller holds m_lock.
bool CLogWriteManager::FindOpenSection(uint32_t dwFileType, uint16_t* pusHDDIndex, uint32_t* pdwIndex) const {
    for (const auto& disk : m_mapOpenSection) {
        for (const auto& sec : disk.second) {
            if (sec.first == dwFileType) {
                *pusHDDIndex = disk.first;
                *pdwIndex = sec.second;
                return true;
            }
        }
    }
    return false;
}

// The caller holds m_lock. Requests are written in queue order, so an add has to be queued before
// the change of the same item.
void CLogWriteManager::QueueRecord(uint32_t dwType, uint16_t usHDDIndex, uint32_t dwFileType, uint16_t usChlNo,
                                   uint32_t dwIndex, uint32_t dwStart, uint32_t dwEnd) {
    m_queRequest.push_back({dwType, usHDDIndex, dwFileType, usChlNo, dwIndex, dwStart, dwEnd});
}

// Shares the request layout with QueueRecord: the file type is 0, and the slot of the section
// index carries the record type.
void CLogWriteManager::QueueDetail(uint32_t dwType, uint16_t usHDDIndex, uint16_t usChlNo, uint32_t dwRecordType,
                                   uint32_t dwStart, uint32_t dwEnd) {
    m_queRequest.push_back({dwType, usHDDIndex, 0, usChlNo, dwRecordType, dwStart, dwEnd});
}

bool CLogWriteManager::StartRecordLog(uint16_t usChlNo, uint32_t dwFileType, uint32_t t) {
    kelvar::LockGuard lock(m_lock);
    auto& spans = m_mapOpenRecord[usChlNo];
    for (const auto& s : spans) {
        if (s.dwFileType == dwFileType) {
            // A stream has one open span; a second start replaces nothing.
            DIAG_ASSERT("CLogWriteManager::StartRecordLog");
            return true;
        }
    }
    spans.push_back({dwFileType, t});
    uint16_t usHDD;
    uint32_t dwIndex;
    // With a section open the item is added right away with end 0; otherwise it waits as pending,
    // also with end 0.
    if (FindOpenSection(dwFileType, &usHDD, &dwIndex))
        QueueRecord(1, usHDD, dwFileType, usChlNo, dwIndex, t, 0);
    else
        m_lstPendingRecord.push_back({dwFileType, usChlNo, 0, t, 0});
    return true;
}

bool CLogWriteManager::StopRecordLog(uint16_t usChlNo, uint32_t dwFileType, uint32_t e) {
    kelvar::LockGuard lock(m_lock);
    auto it = m_mapOpenRecord.find(usChlNo);
    if (it == m_mapOpenRecord.end()) {
        DIAG_ERROR("CLogWriteManager::StopRecordLog", "usChlNo=%u, RecordType=%u", usChlNo, dwFileType);
        return false;
    }
    auto span = it->second.begin();
    while (span != it->second.end() && span->dwFileType != dwFileType) ++span;
    if (span == it->second.end()) {
        DIAG_ASSERT("CLogWriteManager::StopRecordLog");
        return false;
    }
    const uint32_t s = span->dwStartTime;
    it->second.erase(span);
    if (it->second.empty()) m_mapOpenRecord.erase(it);
    uint16_t usHDD;
    uint32_t dwIndex;
    if (FindOpenSection(dwFileType, &usHDD, &dwIndex)) {
        QueueRecord(2, usHDD, dwFileType, usChlNo, dwIndex, s, e);
    } else {
        // No section has taken the span yet, so its pending item gets the end time and will be
        // added as a finished one, say 100 to 130. Items that already have an end are earlier
        // spans and are left alone.
        for (auto& p : m_lstPendingRecord) {
            if (p.dwFileType == dwFileType && p.usChlNo == usChlNo && p.dwEndTime == 0) {
                if (p.dwStartTime != s) DIAG_ASSERT("CLogWriteManager::StopRecordLog");
                p.dwEndTime = e;
                break;
            }
        }
    }
    return true;
}

bool CLogWriteManager::OpenWriteFileSection(uint16_t usHDDIndex, uint32_t dwFileType, uint32_t dwIndex) {
    kelvar::LockGuard lock(m_lock);
    auto& secs = m_mapOpenSection[usHDDIndex];
    secs.insert({dwFileType, dwIndex});
    // Pending records of this type move into the new section, finished or not; one still open
    // keeps end 0 and gets its end by a later request 2.
    for (auto it = m_lstPendingRecord.begin(); it != m_lstPendingRecord.end();) {
        if (it->dwFileType == dwFileType) {
            QueueRecord(1, usHDDIndex, dwFileType, it->usChlNo, dwIndex, it->dwStartTime, it->dwEndTime);
            it = m_lstPendingRecord.erase(it);
        } else {
            ++it;
        }
    }
    // Detail items are kept per disk, not per section, so just the first open section of a disk
    // adds the pending ones.
    const bool bOnlyOne = secs.size() == 1;
    for (auto it = m_lstPendingDetail.begin(); it != m_lstPendingDetail.end();) {
        // An item stays pending until file types 1 and 2 have both opened. If type 1 opens on disk
        // 0, the item is queued there; if type 2 then opens on disk 0 too, nothing is queued and
        // the item leaves the list. Had type 2 opened on disk 1 instead, the item would be queued
        // for that disk as well.
        if (it->setFileTypes.count(dwFileType) == 0) {
            if (bOnlyOne) QueueDetail(3, usHDDIndex, it->usChlNo, it->dwRecordType, it->dwStartTime, it->dwEndTime);
            it->setFileTypes.insert(dwFileType);
            if (it->setFileTypes.size() > 2) DIAG_ASSERT("CLogWriteManager::OpenWriteFileSection");
            if (it->setFileTypes.count(1) && it->setFileTypes.count(2)) {
                it = m_lstPendingDetail.erase(it);
                continue;
            }
        }
        ++it;
    }
    return true;
}

// Cuts the open spans at e. A record span started at 100 and cut at 160 becomes 100 to 160 in the
// closing section, and a pending item from 160 on waits for the next one.
void CLogWriteManager::CloseWriteFileSection(uint16_t usHDDIndex, uint32_t dwFileType, uint32_t dwIndex, uint32_t e) {
    kelvar::LockGuard lock(m_lock);
    auto disk = m_mapOpenSection.find(usHDDIndex);
    if (disk == m_mapOpenSection.end() || disk->second.count({dwFileType, dwIndex}) == 0) {
        DIAG_ASSERT("CLogWriteManager::CloseWriteFileSection");
        return;
    }
    for (auto& chl : m_mapOpenRecord) {
        for (auto& span : chl.second) {
            if (span.dwFileType != dwFileType) continue;
            QueueRecord(2, usHDDIndex, dwFileType, chl.first, dwIndex, span.dwStartTime, e);
            span.dwStartTime = e;
            m_lstPendingRecord.push_back({dwFileType, chl.first, 0, e, 0});
        }
    }
    disk->second.erase({dwFileType, dwIndex});
    // While the disk has another section open, its detail items go on unchanged.
    if (!disk->second.empty()) return;
    // Removed before the loop, which then finds just the other disks in m_mapOpenSection.
    m_mapOpenSection.erase(disk);
    for (auto& d : m_mapOpenDetail) {
        const uint16_t usChlNo = d.first.first;
        const uint32_t dwType = d.first.second;
        const uint32_t s = d.second;
        QueueDetail(4, usHDDIndex, usChlNo, dwType, s, e);
        d.second = e;
        // Pending items of the same span end at e as well. The continuation is pushed after this
        // loop, so it keeps end 0.
        for (auto& p : m_lstPendingDetail) {
            if (p.usChlNo == usChlNo && p.dwRecordType == dwType && p.dwEndTime == 0) {
                if (p.dwStartTime != s) DIAG_ASSERT("CLogWriteManager::CloseWriteFileSection");
                p.dwEndTime = e;
            }
        }
        PendingDetail item{usChlNo, dwType, e, 0, {}};
        // Other disks get the same cut although their sections stay open: the span now starts at e
        // in m_mapOpenDetail, and later requests 4 send that start to each open disk. File types
        // open there are marked as served in the new pending item.
        for (const auto& other : m_mapOpenSection) {
            QueueDetail(4, other.first, usChlNo, dwType, s, e);
            QueueDetail(3, other.first, usChlNo, dwType, e, 0);
            for (const auto& sec : other.second) item.setFileTypes.insert(sec.first);
        }
        m_lstPendingDetail.push_back(item);
    }
}

void CLogWriteManager::StartDetailLog(uint16_t usChlNo, uint32_t dwRecordType, uint32_t n) {
    const uint32_t now = plat::Now();
    // n moves the start back: at 1000 with n = 10 it is 990, and an n of 1000 or more gives 0
    // instead of wrapping around.
    const uint32_t s = now > n ? now - n : 0;
    kelvar::LockGuard lock(m_lock);
    const DetailKey key{usChlNo, dwRecordType};
    if (m_mapOpenDetail.count(key)) DIAG_ASSERT("CLogWriteManager::StartDetailLog");
    m_mapOpenDetail[key] = s;
    std::set<uint32_t> types;
    for (const auto& disk : m_mapOpenSection) {
        QueueDetail(3, disk.first, usChlNo, dwRecordType, s, 0);
        for (const auto& sec : disk.second) types.insert(sec.first);
    }
    if (types.size() > 2) DIAG_ASSERT("CLogWriteManager::StartDetailLog");
    // Unless both file types are open, the item also waits for the missing one, with the types
    // already served marked.
    if (!(types.count(1) && types.count(2))) m_lstPendingDetail.push_back({usChlNo, dwRecordType, s, 0, types});
}

bool CLogWriteManager::StopDetailLog(uint16_t usChlNo, uint32_t dwRecordType) {
    const uint32_t e = plat::Now();
    kelvar::LockGuard lock(m_lock);
    auto it = m_mapOpenDetail.find({usChlNo, dwRecordType});
    if (it == m_mapOpenDetail.end()) {
        DIAG_ERROR("CLogWriteManager::StopDetailLog", "usChlNo=%u, RecordType=%u", usChlNo, dwRecordType);
        return false;
    }
    const uint32_t s = it->second;
    m_mapOpenDetail.erase(it);
    for (const auto& disk : m_mapOpenSection) QueueDetail(4, disk.first, usChlNo, dwRecordType, s, e);
    // A section opened later must still get this span, now as a finished item, so the pending copy
    // receives the end too.
    for (auto& p : m_lstPendingDetail) {
        if (p.usChlNo == usChlNo && p.dwRecordType == dwRecordType && p.dwEndTime == 0) {
            if (p.dwStartTime != s) DIAG_ASSERT("CLogWriteManager::StopDetailLog");
            p.dwEndTime = e;
        }
    }
    return true;
}

// Queues nothing; it moves the starts of open and pending spans of one file type to t. With t =
// 200 a pending 100 to 180 is dropped, 150 to 260 becomes 200 to 260, and one still open starts at
// 200.
void CLogWriteManager::RestartRecordSpans(uint32_t dwFileType, uint32_t t) {
    kelvar::LockGuard lock(m_lock);
    for (auto& chl : m_mapOpenRecord)
        for (auto& span : chl.second)
            if (span.dwFileType == dwFileType) span.dwStartTime = t;
    for (auto it = m_lstPendingRecord.begin(); it != m_lstPendingRecord.end();) {
        if (it->dwFileType == dwFileType) {
            if (it->dwEndTime == 0 || it->dwEndTime > t) {
                it->dwStartTime = t;
            } else {
                it = m_lstPendingRecord.erase(it);
                continue;
            }
        }
        ++it;
    }
}

void CLogWriteManager::RemoveChl(uint16_t usChlNo) {
    const uint32_t now = plat::Now();
    kelvar::LockGuard lock(m_lock);
    // What the channel recorded up to now stays described: detail spans still open end
    // now, and pending items (their frames wait to be written) stay until a section
    // of their file type opens.
    for (auto it = m_mapOpenDetail.begin(); it != m_mapOpenDetail.end();) {
        if (it->first.first == usChlNo) {
            for (const auto& disk : m_mapOpenSection)
                QueueDetail(4, disk.first, usChlNo, it->first.second, it->second, now);
            it = m_mapOpenDetail.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : m_lstPendingDetail)
        if (p.usChlNo == usChlNo && p.dwEndTime == 0) p.dwEndTime = now;
    auto chl = m_mapOpenRecord.find(usChlNo);
    if (chl != m_mapOpenRecord.end()) {
        // Sends the end to each open section of the span's file type, where StopRecordLog uses the
        // first one found.
        for (const auto& span : chl->second)
            for (const auto& disk : m_mapOpenSection)
                for (const auto& sec : disk.second)
                    if (sec.first == span.dwFileType)
                        QueueRecord(2, disk.first, span.dwFileType, usChlNo, sec.second, span.dwStartTime, now);
        m_mapOpenRecord.erase(chl);
    }
    for (auto& p : m_lstPendingRecord)
        if (p.usChlNo == usChlNo && p.dwEndTime == 0) p.dwEndTime = now;
}

bool CLogWriteManager::WriteRequest(const _log_write_request_& r) {
    switch (r.dwWriteLogType) {
        case 1:
        case 2: {
            if (r.dwFileType != kelvar::ValueOf(kelvar::FileType::Main) && r.dwFileType != kelvar::ValueOf(kelvar::FileType::Sub)) {
                DIAG_ASSERT("CLogWriteManager::Flush");
                return false;
            }
            kelvar::_record_log_item_ item{r.usChlNo, 0, r.dwValue, r.dwStartTime, r.dwEndTime};
            if (r.dwWriteLogType == 2) return m_pDisks->ModifyRecordLog(r.usHDDIndex, r.dwFileType, item);
            // An add whose span is empty or reversed, such as 160 to 160, counts as done without
            // going to the disk. End 0 marks an open span and passes the test.
            return (r.dwEndTime != 0 && r.dwStartTime >= r.dwEndTime) || m_pDisks->AddRecordLog(r.usHDDIndex, r.dwFileType, item);
        }
        case 3:
        case 4: {
            kelvar::_detail_log_item_ item{r.usChlNo, 0, r.dwValue, r.dwStartTime, r.dwEndTime};
            if (r.dwWriteLogType == 4) return m_pDisks->ModifyDetailLog(r.usHDDIndex, item);
            return (r.dwEndTime != 0 && r.dwStartTime >= r.dwEndTime) || m_pDisks->AddDetailLog(r.usHDDIndex, item);
        }
        default:
            DIAG_ERROR("CLogWriteManager::Flush", "WriteLogType=%d", static_cast<int>(r.dwWriteLogType));
            return false;
    }
}

// Writes the queue in order and judges each disk on its own. A bad sector holds back that disk's
// requests for the next flush, another device error gives up on the disk for this flush, and a
// plain refusal drops the one request. Needs one caller at a time, since m_mapBadInRow is copied
// out and written back whole.
void CLogWriteManager::Flush() {
    std::deque<_log_write_request_> reqs;
    std::map<uint16_t, uint32_t> badInRow;
    {
        kelvar::LockGuard lock(m_lock);
        reqs.swap(m_queRequest);
        badInRow = m_mapBadInRow;
    }
    // The queue has been emptied by now, so without m_pDisks the requests are discarded.
    if (!m_pDisks) return;
    std::deque<_log_write_request_> held;  // a bad sector: tried again at the next flush
    std::set<uint16_t> setHeld;
    std::set<uint16_t> setGood;            // disks that took a write
    std::vector<DiskFault> faults;
    for (const auto& r : reqs) {
        const uint16_t usHDD = r.usHDDIndex;
        if (setHeld.count(usHDD)) {
            held.push_back(r);  // after the one that failed, in order
            continue;
        }
        if (std::any_of(faults.begin(), faults.end(), [&](const DiskFault& f) { return f.usHDDIndex == usHDD; }))
            continue;  // the disk stops: nothing more is written to it
        // Cleared first, so that an error left by an earlier call is not taken for the result of
        // this write.
        plat::SetLastError(plat::ErrClass::None, 0);
        if (WriteRequest(r)) {
            setGood.insert(usHDD);
            continue;
        }
        plat::LastError err = plat::GetLastError();
        if (err.cls == plat::ErrClass::None) continue;  // refused, not a fault of the device
        if (err.cls == plat::ErrClass::BadSector) {
            // Counts flushes in a row that hit a bad sector, as a disk is held after its first
            // one. A write that worked earlier in this flush breaks the row, and the count starts
            // again at 1.
            const uint32_t n = setGood.count(usHDD) ? 1 : badInRow[usHDD] + 1;
            badInRow[usHDD] = n;
            // Below the limit the request is kept and just the first failure is printed. At the
            // limit the disk becomes a fault and its requests are no longer held.
            if (n < kLogBadInRow) {
                if (n == 1) {
                    DIAG_ERROR("CLogWriteManager::Flush",
                               "usHDDIndex=%d: a log item could not be written (errno %d, WriteLogType=%u, usChlNo=%u); "
                               "it is written again with the next items",
                               usHDD, err.sysErrno, r.dwWriteLogType, r.usChlNo);
                }
                setHeld.insert(usHDD);
                held.push_back(r);
                continue;
            }
            err.cls = plat::ErrClass::DeviceGone;  // keeps failing: the device is failing
        }
        DIAG_ERROR("CLogWriteManager::Flush", "usHDDIndex=%d: the log write failed as a fault of the device (errno %d, %s)",
                   usHDD, err.sysErrno, plat::ErrClassName(err.cls));
        faults.push_back({usHDD, err});
    }
    // A disk that took writes and holds nothing back starts from 0 next time; one that did both
    // keeps its count of 1.
    for (uint16_t usHDD : setGood)
        if (!setHeld.count(usHDD)) badInRow.erase(usHDD);
    for (const DiskFault& f : faults) badInRow.erase(f.usHDDIndex);
    kelvar::LockGuard lock(m_lock);
    // Held requests are older than those queued during the writes, so they go to the front: held
    // A, B and new C give A, B, C.
    m_queRequest.insert(m_queRequest.begin(), held.begin(), held.end());
    m_mapBadInRow = std::move(badInRow);
    m_vecFault.insert(m_vecFault.end(), faults.begin(), faults.end());
}

// Hands out each fault once; until then the faults of several flushes add up.
std::vector<CLogWriteManager::DiskFault> CLogWriteManager::TakeDiskFaults() {
    kelvar::LockGuard lock(m_lock);
    std::vector<DiskFault> out;
    out.swap(m_vecFault);
    return out;
}

// Returns a copy and leaves the queue as it is. Requests that a running Flush has swapped out do
// not show.
std::vector<_log_write_request_> CLogWriteManager::PeekRequests() {
    kelvar::LockGuard lock(m_lock);
    return std::vector<_log_write_request_>(m_queRequest.begin(), m_queRequest.end());
}

// Counts finished spans that still wait for a section as well as those still recording.
size_t CLogWriteManager::GetPendingRecordCount() {
    kelvar::LockGuard lock(m_lock);
    return m_lstPendingRecord.size();
}

size_t CLogWriteManager::GetPendingDetailCount() {
    kelvar::LockGuard lock(m_lock);
    return m_lstPendingDetail.size();
}
