// The stream control of the record status manager: asks the host, through the stream
// option callback, to deliver a channel's two streams while the channel records or
// pre-records, and opens and closes the streams at the stream intake.
#pragma once

#include <cstdint>
#include <map>

#include "Base/Mutex.h"
#include "Kelvar.h"
#include "Platform/Platform.h"

class CChlRecordInfo;
class CReadWriteManager;

// dwOptType bits of the stream option callback.
constexpr uint32_t kOptOpenVideo = 0x1;
constexpr uint32_t kOptCloseVideo = 0x2;
constexpr uint32_t kOptOpenAudio = 0x4;
constexpr uint32_t kOptCloseAudio = 0x8;

class CChlRecordStreamManager {
public:
    CChlRecordStreamManager(CChlRecordInfo* pChlInfo, CReadWriteManager* pRWManager)
        : m_pChlInfo(pChlInfo), m_pRWManager(pRWManager) {}

    // Stored even when refused (null, or set twice).
    bool SetChlStreamOptCallBackFunc(KELVAR_STREAM_OPT_CALLBACK pfn);

    // Run on the status manager's thread (or the stopping thread).
    void ApplyRecordStatus(uint16_t usChlNo, uint32_t dwStatus);
    void ApplyPreRecord(uint16_t usChlNo);
    void SetChlRecordAudio(uint16_t usChlNo);
    void RemoveChl(uint16_t usChlNo);
    void CloseAllStreams();
    bool IsStreamOpen(uint16_t usChlNo);
    size_t GetOpenCount();

private:
    struct ChlStreamInfo {
        uint32_t dwStatus = 0;
        bool bOpenAudio = false;
    };
    void OpenChlStream(uint16_t usChlNo, uint32_t dwStatus);
    void CloseChlStream(uint16_t usChlNo);
    void Call(uint32_t dwOptType, uint16_t usChlNo, uint16_t usStreamType);

    CChlRecordInfo* m_pChlInfo;
    CReadWriteManager* m_pRWManager;
    kelvar::Mutex m_lock;     // guards the callback pointer
    kelvar::Mutex m_mapLock;  // changes of the stream map (made by one thread at a time) against readers
    KELVAR_STREAM_OPT_CALLBACK m_pfnCallBack GUARDED_BY(m_lock) = nullptr;
    std::map<uint16_t, ChlStreamInfo> m_mapStream;
};
