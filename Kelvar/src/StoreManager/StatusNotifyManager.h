// Per recording channel: its record types and the status flags the host reads (no
// stream delivering yet, no disk, disk full, device failed, write-protected). Changes are collected for the host's
// record status callback, which the record status manager calls on its own thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "Base/Mutex.h"
#include "Kelvar.h"
#include "Platform/Platform.h"

class CStatusNotifyManager {
public:
    struct Change {
        uint16_t usChlNo;
        uint32_t dwStatusType;  // flags
        uint32_t dwRecordType;  // 0 when the channel stopped recording
    };

    // The callback is stored even when refused (null, or set twice).
    bool SetChlRecordStatusCallBackFunc(KELVAR_RECORD_STATUS_CALLBACK pfn);
    KELVAR_RECORD_STATUS_CALLBACK GetCallBack();
    // Called whenever a change was collected (the status manager wakes its thread).
    void SetChangeHook(std::function<void()> fnHook);

    // A stream delivered its first frame (bOpen) or stopped recording.
    void UpdateChlRecordStatus(uint16_t usChlNo, uint32_t dwFileType, bool bOpen);
    // The writer's disk statuses: raises or clears one of kStatusDiskBits for every
    // recording channel; only when the flag changes. True when it changed.
    bool SetDiskStatus(uint32_t dwBit, bool bOn);
    bool IsNoDisk();
    bool IsDiskFull();
    // The disk status bits now set.
    uint32_t GetDiskStatus();
    // The channel's record status changed (0: it stopped recording).
    void SetChlStatusInfo(uint16_t usChlNo, uint32_t dwRecordType);
    void RemoveChl(uint16_t usChlNo);
    // -1 when the channel is not recording (outputs untouched); else 0.
    bool GetChlRecordStatus(uint16_t usChlNo, uint32_t* pdwStatusType, uint32_t* pdwRecordType);
    void NotifyRecordStateToDisplay();
    // Takes the collected changes.
    std::vector<Change> TakeChanges();

private:
    struct Entry {
        uint32_t dwStatusType = 0;
        uint32_t dwRecordType = 0;
    };
    void NoteChange(uint16_t usChlNo, const Entry* pEntry) REQUIRES(m_lock);

    kelvar::Mutex m_lock;
    std::map<uint16_t, std::set<uint32_t>> m_mapStreaming GUARDED_BY(m_lock);
    std::map<uint16_t, Entry> m_mapStatus GUARDED_BY(m_lock);
    uint32_t m_dwDiskStatus GUARDED_BY(m_lock) = 0;  // kStatusDiskBits
    KELVAR_RECORD_STATUS_CALLBACK m_pfnCallBack GUARDED_BY(m_lock) = nullptr;
    std::function<void()> m_fnHook GUARDED_BY(m_lock);
    std::vector<Change> m_vecChanges GUARDED_BY(m_lock);
};
