// An observer of the status watch: re-evaluated once a second.
#pragma once

#include <cstdint>

#include "Base/Mutex.h"
#include "Platform/Platform.h"

class CChlRecordInfo;
class CChlRecordStatusManager;
class CLogWriteManager;

class CStatusObserver {
public:
    CStatusObserver(CChlRecordInfo* pChlInfo, CLogWriteManager* pLog, CChlRecordStatusManager* pStatus)
        : m_pChlInfo(pChlInfo), m_pLog(pLog), m_pStatus(pStatus) {}
    virtual ~CStatusObserver() = default;
    virtual void Check(int nValue) = 0;
    virtual void StopAll() = 0;

protected:
    // A record type goes on for a channel, dated back n seconds, or off.
    void RecordOn(uint16_t usChlNo, uint32_t dwType, uint32_t n);
    void RecordOff(uint16_t usChlNo, uint32_t dwType);

    CChlRecordInfo* m_pChlInfo;
    CLogWriteManager* m_pLog;
    CChlRecordStatusManager* m_pStatus;
    kelvar::Mutex m_lock;
};
