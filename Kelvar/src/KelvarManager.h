// The store manager: owns every part of the store and brings them up and down.
// Reached through CSingleTon<CKelvarManager>::GetInstance().
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>

#include "Base/Mutex.h"
#include "StoreManager/ChlRecordInfo.h"
#include "StoreManager/ChlRecordStatusManager.h"
#include "HDDManager/HDDManager.h"
#include "Kelvar.h"
#include "StoreManager/LogWriteManager.h"
#include "StoreManager/ReadWriteManager.h"
#include "StoreManager/StoreRetrievalSource.h"
#include "FileRW/RecordSectionType.h"
#include "PictureStore/PictureControl.h"
#include "StoreManager/StatusNotifyManager.h"
#include "StoreManager/StoreDiskAccess.h"
#include "StoreManager/StoreMode/StatusWatch.h"
#include "TaskManager/TaskManager.h"
#include "Platform/Platform.h"

class CKelvarManager {
public:
    CKelvarManager();
    ~CKelvarManager();
    CKelvarManager(const CKelvarManager&) = delete;
    CKelvarManager& operator=(const CKelvarManager&) = delete;

    // Lifecycle
    int32_t Initial();
    int32_t Start(bool bChangeSysTime = false);
    void Stop();
    // Everything Quit does before the manager is destroyed.
    void Quit();
    void StopBeforeChangeSysTime();
    void StartAfterChangeSysTime();

    // Disks
    int32_t AddHDD(uint16_t usHDDIndex, const char* szPath, uint32_t dwSectorLen, uint64_t ullCapacity);
    // Registers and adds a disk opened without write access: nothing is repaired, cleared,
    // expired or written; the disk offers no section for writing.
    int32_t AddHDDReadOnly(uint16_t usHDDIndex, const char* szPath, uint32_t dwSectorLen, uint64_t ullCapacity);
    int32_t RemoveHDD(uint16_t usHDDIndex);
    int32_t IsHDDFormat(const char* szPath, uint32_t dwSectorLen, uint64_t ullCapacity);
    int32_t FormatHDD(uint16_t usHDDIndex, const char* szPath, uint32_t dwSectorLen, uint64_t ullCapacity,
                      uint32_t* pdwProgress, int32_t nIndex, int32_t nDiskCnt);
    int32_t GetHDDCapacity(uint16_t usHDDIndex, uint64_t* pullTotalCapacity, uint64_t* pullFreeCapacity);

    // Retention
    void SetExpirationTime(uint32_t dwExpirationTime);
    void SetCover(uint8_t IsCover);
    uint32_t GetExpirationTime() const { return m_hddManager.GetExpirationTime(); }
    uint8_t GetCover() const { return m_hddManager.GetCover(); }
    CHDDManager& GetHDDManager() { return m_hddManager; }
    // Disks on which a main and a sub section is being written (0xFFFFFFFF: none).
    int32_t GetChlRecordHDDIndex(uint32_t* pdwMainHDDIndex, uint32_t* pdwSubHDDIndex);

    bool IsStarted() const { return m_bStarted; }

    // Channels, events, streams and record status
    int32_t AddChl(uint16_t usChlNo, const _chl_record_info_* pInfo);
    int32_t RemoveChl(uint16_t usChlNo);
    int32_t SetChlRecordSchedule(uint16_t usChlNo, uint32_t dwRecordType, const _schedule_period_* pPeriod,
                                 uint32_t dwPeriodNum);
    int32_t SetChlRecordPreRecordTime(uint16_t usChlNo, uint16_t usPreRecordTime);
    int32_t SetChlRecordPostRecordTime(uint16_t usChlNo, uint32_t dwPostRecordTime);
    int32_t SetChlRecordAudio(uint16_t usChlNo, uint8_t IsOpenAudio);
    int32_t StartEvent(uint16_t usChlNo, uint32_t dwEventType);
    int32_t StopEvent(uint16_t usChlNo, uint32_t dwEventType);
    int32_t InputStream(uint16_t usChlNo, uint16_t usStreamType, const void* pFrame, int32_t nLen);
    uint8_t CloseStream(uint16_t usChlNo, uint16_t usStreamType);
    int32_t SetChlStreamOptCallBackFunc(KELVAR_STREAM_OPT_CALLBACK pfn);
    int32_t SetChlRecordStatusCallBackFunc(KELVAR_RECORD_STATUS_CALLBACK pfn);
    int32_t GetChlRecordStatus(uint16_t usChlNo, uint32_t* pdwRecordStatusType, uint32_t* pdwRecordType);
    void NotifyRecordStateToDisplay();

    CChlRecordInfo& GetChlRecordInfo() { return m_chlInfo; }
    CReadWriteManager& GetReadWriteManager() { return m_rwManager; }
    CLogWriteManager& GetLogWriteManager() { return m_logWrite; }
    CChlRecordStatusManager& GetStatusManager() { return m_statusManager; }
    CStatusNotifyManager& GetStatusNotifyManager() { return m_notify; }
    CStatusWatch& GetStatusWatch() { return m_statusWatch; }
    CTaskManager& GetTaskManager() { return m_taskManager; }
    IRetrievalSource* GetRetrievalSource() { return &m_retrievalSource; }
    CPictureStore& GetPictureStore() { return m_pictures; }

private:
    // Takes a registered disk out of every member (steps shared by RemoveHDD, FormatHDD
    // and Quit); the registry entry stays.
    bool DetachHDD(uint16_t usHDDIndex);
    // DetachHDD, then the registry entry is erased. Called without the registry lock.
    bool DetachAndUnregister(uint16_t usHDDIndex);
    // Whether the channel was added; prints the refusal naming `method` otherwise.
    bool IsChlAdded(const char* method, uint16_t usChlNo);
    int32_t AddHDDImpl(const char* method, uint16_t usHDDIndex, const char* szPath, uint32_t dwSectorLen,
                       uint64_t ullCapacity, bool bReadOnly);

    // The lifecycle lock: one of Initial, Start, Stop, Quit and the clock-change steps at
    // a time. Re-entrant: Quit and the clock-change steps run Stop and Start under it.
    // Host callbacks never take it (their lifecycle exports are refused), so it may be
    // held while the threads that run callbacks are waited for.
    kelvar::RecursiveMutex m_lifeLock ACQUIRED_BEFORE(m_lock);
    // The manager lock: channel settings and the members they inform. Never held while
    // a thread that runs host callbacks is waited for: a callback may take it.
    kelvar::RecursiveMutex m_lock;
    CChlRecordInfo m_chlInfo;    // channel settings
    CHDDManager m_hddManager{CRecordSectionType::Types()};  // the added disks, expiration and cover
    CHDDManagerDiskAccess m_diskAccess{&m_hddManager};
    CStatusNotifyManager m_notify;
    CLogWriteManager m_logWrite{&m_diskAccess, &m_chlInfo};
    CChlRecordStatusManager m_statusManager{&m_notify, &m_chlInfo, &m_rwManager};
    CReadWriteManager m_rwManager{&m_logWrite, &m_diskAccess, &m_notify, &m_chlInfo};
    CStatusWatch m_statusWatch{&m_chlInfo, &m_logWrite, &m_statusManager};
    CStoreRetrievalSource m_retrievalSource{&m_hddManager, &m_rwManager};  // outlives the tasks
    CTaskManager m_taskManager;  // searches and playback
    CPictureStore m_pictures{&m_hddManager};  // the picture lock, started flag and picture task
    std::atomic<bool> m_bStarted{false};  // between Start and Stop
    bool m_bInitialized = false;
};
