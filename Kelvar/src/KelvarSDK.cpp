// The exported functions: each reaches the one store manager and forwards to it.
//
// Every export passes the export gate in shared mode; KELVAR_Quit takes it exclusively
// to destroy the manager, so no export ever runs on a manager being freed. An export
// called during Quit waits and then finds a fresh manager.
#include <condition_variable>
#include <memory>
#include <mutex>

#include "Base/HostCallback.h"
#include "Diag.h"
#include "Kelvar.h"
#include "KelvarManager.h"
#include "PictureStore/SearchPictureLogTask.h"
#include "TaskManager/ReadStreamTask.h"
#include "TaskManager/RecordPeriod.h"
#include "TaskManager/SearchBackupRecLogTask.h"
#include "TaskManager/SearchRecDateTask.h"
#include "TaskManager/SearchRecLogTask.h"
#include "Singleton.h"

// Turns flat exported calls into calls on the one CKelvarManager. A typical export enters the
// shared gate, fetches the manager, checks what the host passed and forwards it, answering with a
// fixed failure value when there is no manager. Log and date searches and playback do not answer
// directly: the export builds a task, hands it to the task manager and returns its id, which the
// host then passes to the task exports and finally to KELVAR_DestoryTask. Lifecycle exports first
// turn away calls made from store callbacks. KELVAR_Quit alone takes the gate exclusively, after
// stopping the store under the shared gate.
static const char* const kModule = "src/KelvarSDK";

// The platform layer linked into this library warns through Grindel.
static const bool g_bPlatformWarnings = diag::InstallPlatformWarnings();

namespace {

// Shared for exports, exclusive for destroying the manager. A waiting Quit holds new
// exports back, so a steady stream of calls cannot starve it.
class ExportGate {
public:
    // A reader waits for the active writer and also for those still queued. With one export
    // running and one Quit waiting, a further export blocks here although no writer is active yet.
    // The same rule would deadlock a thread that asked for a second share while a Quit waits,
    // which is why SharedGate calls this just for the outermost export on a thread.
    void lock_shared() {
        std::unique_lock<std::mutex> lk(m_mutex);
        m_cv.wait(lk, [this] { return !m_writer && m_writersWaiting == 0; });
        ++m_readers;
    }
    void unlock_shared() {
        std::lock_guard<std::mutex> g(m_mutex);
        // Writers alone wait for the reader count to reach zero, so only the last reader out needs
        // to signal. Readers and writers sleep on the same condition variable; notify_one could
        // wake a reader whose condition is still false, leaving the writer asleep.
        if (--m_readers == 0) m_cv.notify_all();
    }
    // The lock and unlock names let std::unique_lock drive this class in KELVAR_Quit. The writer
    // announces itself before it sleeps, so readers arriving from then on are held back while the
    // current ones drain.
    void lock() {
        std::unique_lock<std::mutex> lk(m_mutex);
        ++m_writersWaiting;
        m_cv.wait(lk, [this] { return !m_writer && m_readers == 0; });
        // The queue count drops and the writer flag rises under one hold of the mutex, so no
        // reader can see both clear in between and slip in.
        --m_writersWaiting;
        m_writer = true;
    }
    void unlock() {
        std::lock_guard<std::mutex> g(m_mutex);
        // With two Quits, the second is still counted as waiting when the first unlocks: readers
        // that wake see a queued writer and sleep again, and the second Quit goes next.
        m_writer = false;
        m_cv.notify_all();
    }

private:
    // Held just for the bookkeeping below, not while an export runs, so exports on different
    // threads overlap freely.
    std::mutex m_mutex;
    std::condition_variable m_cv;
    // Counts threads inside exports, not calls: nested exports on one thread add nothing here.
    int m_readers = 0;
    // A count rather than a flag, because several threads may call Quit at once and readers must
    // stay out until the last of them has had its turn.
    int m_writersWaiting = 0;
    bool m_writer = false;
};

ExportGate& Gate() {
    // Created on first use, which the language makes thread-safe for a local static, and
    // deliberately not deleted: a thread still calling exports while static objects are torn down
    // at exit finds a valid gate.
    static ExportGate* g = new ExportGate();  // used until the process ends
    return *g;
}

// Exports may nest (a host callback calling an export): the gate is taken once per thread.
thread_local int t_gateDepth = 0;

// Scope guard for one export. It must be a local variable, since its constructor and destructor
// have to run on the same thread to keep t_gateDepth balanced.
class SharedGate {
public:
    SharedGate() {
        // The old depth decides: an outer export goes 0 to 1 and locks, an export nested in it
        // goes 1 to 2 and does not. On the way out 2 to 1 leaves the gate alone and 1 to 0
        // releases it.
        if (t_gateDepth++ == 0) Gate().lock_shared();
    }
    ~SharedGate() {
        if (--t_gateDepth == 0) Gate().unlock_shared();
    }
    // A copy would not raise the depth but its destructor would still lower it: after one guard
    // and one copy, the depth would go 1, 0, -1 and the next export on the thread would enter
    // without locking.
    SharedGate(const SharedGate&) = delete;
    SharedGate& operator=(const SharedGate&) = delete;
};

// Callers hold the gate while they use the result, because KELVAR_Quit may free the manager as
// soon as the gate is open to it. A null result is printed here, so callers just test it and
// return their failure value.
CKelvarManager* Manager(const char* method) {
    CKelvarManager* m = CSingleTon<CKelvarManager>::GetInstance();
    if (!m) GRINDEL_ErrorPrint("ASSERT", kModule, __LINE__, "CSingleTon<class CKelvarManager>::GetInstance");
    (void)method;
    return m;
}

// The lifecycle exports wait for the store's threads, and those run the host's record
// status and stream option callbacks: called from inside such a callback they would wait
// for themselves, so they refuse at once.
bool RefusedInCallback(const char* name) {
    // Exports call this before they touch the gate. A callback therefore gets its refusal at once,
    // even when a waiting Quit is holding new exports back.
    if (!kelvar::InHostCallback()) return false;
    DIAG_ERROR(name, "%s called from a store callback; refused", name);
    return true;
}

void NotAvailable(const char* method) { DIAG_ERROR(method, "%s is not available in this build", method); }

}  // namespace

// ---------------------------------------------------------------- lifecycle
int32_t KELVAR_Initial(void) {
    if (RefusedInCallback("KELVAR_Initial")) return -1;
    SharedGate gate;
    CKelvarManager* m = Manager("KELVAR_Initial");
    return m ? m->Initial() : -1;
}

int32_t KELVAR_Start(void) {
    // The refusal and a missing manager give the same -1, so the log is what tells them apart.
    if (RefusedInCallback("KELVAR_Start")) return -1;
    SharedGate gate;
    CKelvarManager* m = Manager("KELVAR_Start");
    // Passes false because this is an ordinary start; the restart after a clock change goes
    // through KELVAR_StopChangeSysTime and its own manager method.
    return m ? m->Start(false) : -1;
}

void KELVAR_Stop(void) {
    if (RefusedInCallback("KELVAR_Stop")) return;
    SharedGate gate;
    if (CKelvarManager* m = Manager("KELVAR_Stop")) m->Stop();
}

// Works in two phases: stop the store while other exports may still run, then shut everyone out
// and destroy the manager. The loop repeats the first phase until the store is found stopped with
// the gate already held exclusively.
void KELVAR_Quit(void) {
    if (RefusedInCallback("KELVAR_Quit")) return;
    // Catches nesting that the callback test above does not. Beyond freeing a manager in use, this
    // thread would wait for the reader count to reach zero while holding one of the shares itself.
    if (t_gateDepth != 0) {
        // Quit from inside an export (a host callback) would destroy the caller's manager.
        DIAG_ERROR("KELVAR_Quit", "KELVAR_Quit called from inside another export; refused");
        return;
    }
    // Declared outside the loop so that the lock taken on the last pass stays held until the
    // function returns, covering the destruction below.
    std::unique_lock<ExportGate> exclusive;
    for (;;) {
        {
            // Stop first under the shared gate: stopping waits for the store's threads,
            // which may be inside a host callback that calls an export.
            SharedGate gate;
            // Peek is used here so that merely asking whether something needs stopping does not
            // create a manager; null means there is nothing to stop.
            CKelvarManager* m = CSingleTon<CKelvarManager>::Peek();
            if (m && m->IsStarted()) m->Stop();
        }
        // The shared guard has left its scope by now, as it must: taking the exclusive side with
        // the share still held would block this thread on itself.
        exclusive = std::unique_lock<ExportGate>(Gate());
        CKelvarManager* m = CSingleTon<CKelvarManager>::Peek();
        // The state has to be read again. Between the release of the share and this lock another
        // thread can have started, or even quit, the store, so neither the earlier pointer nor the
        // earlier answer may be reused.
        if (!m || !m->IsStarted()) break;
        exclusive.unlock();  // started again meanwhile: stopped again outside the gate
    }
    // An export reached from here on raises the depth from 1 to 2 and skips the gate. At depth 0
    // it would wait for the writer, which is this very thread.
    t_gateDepth = 1;  // the manager's own calls below must not take the gate again
    CKelvarManager* m = CSingleTon<CKelvarManager>::Peek();
    if (!m) m = CSingleTon<CKelvarManager>::GetInstance();  // Quit without Initial still clears the registry
    if (m) m->Quit();
    // Must happen while the exclusive lock is held. Exports queued at the gate fetch their manager
    // pointer after entering, so none of them carries the old one.
    CSingleTon<CKelvarManager>::DestroyInstance();
    // Reset before the lock is released by the return. If it stayed at 1, later exports on this
    // thread would skip the gate and could run during another thread's Quit.
    t_gateDepth = 0;
}

// The name refers to the clock change, not the store: starting the change stops the store, and
// KELVAR_StopChangeSysTime starts it again. The host brackets its clock adjustment with the two
// calls.
void KELVAR_StartChangeSysTime(void) {
    if (RefusedInCallback("KELVAR_StartChangeSysTime")) return;
    SharedGate gate;
    if (CKelvarManager* m = Manager("KELVAR_StartChangeSysTime")) m->StopBeforeChangeSysTime();
}

void KELVAR_StopChangeSysTime(void) {
    if (RefusedInCallback("KELVAR_StopChangeSysTime")) return;
    SharedGate gate;
    if (CKelvarManager* m = Manager("KELVAR_StopChangeSysTime")) m->StartAfterChangeSysTime();
}

// ---------------------------------------------------------------- disks and retention
int32_t KELVAR_AddHDD(uint16_t usHDDIndex, const char* szPath, uint32_t dwSectorLen, uint64_t ullCapacity) {
    SharedGate gate;
    CKelvarManager* m = Manager("KELVAR_AddHDD");
    return m ? m->AddHDD(usHDDIndex, szPath, dwSectorLen, ullCapacity) : -1;
}

int32_t KELVAR_AddHDDReadOnly(uint16_t usHDDIndex, const char* szPath, uint32_t dwSectorLen, uint64_t ullCapacity) {
    SharedGate gate;
    CKelvarManager* m = Manager("KELVAR_AddHDDReadOnly");
    return m ? m->AddHDDReadOnly(usHDDIndex, szPath, dwSectorLen, ullCapacity) : -1;
}

int32_t KELVAR_RemoveHDD(uint16_t usHDDIndex) {
    SharedGate gate;
    CKelvarManager* m = Manager("KELVAR_RemoveHDD");
    return m ? m->RemoveHDD(usHDDIndex) : -1;
}

int32_t KELVAR_IsHDDFormat(const char* szPath, uint32_t dwSectorLen, uint64_t ullCapacity) {
    SharedGate gate;
    CKelvarManager* m = Manager("KELVAR_IsHDDFormat");
    return m ? m->IsHDDFormat(szPath, dwSectorLen, ullCapacity) : -1;
}

int32_t KELVAR_FormatHDD(uint16_t usHDDIndex, const char* szPath, uint32_t dwSectorLen, uint64_t ullCapacity,
                         uint32_t* pdwProgress, int32_t nIndex, int32_t nDiskCnt) {
    // The share is kept until the manager's FormatHDD returns, so a Quit arriving meanwhile waits
    // for it, and further exports from other threads queue behind that Quit.
    SharedGate gate;
    CKelvarManager* m = Manager("KELVAR_FormatHDD");
    return m ? m->FormatHDD(usHDDIndex, szPath, dwSectorLen, ullCapacity, pdwProgress, nIndex, nDiskCnt) : -1;
}

int32_t KELVAR_GetHDDCapacity(uint16_t usHDDIndex, uint64_t* pullTotalCapacity, uint64_t* pullFreeCapacity) {
    SharedGate gate;
    CKelvarManager* m = Manager("KELVAR_GetHDDCapacity");
    return m ? m->GetHDDCapacity(usHDDIndex, pullTotalCapacity, pullFreeCapacity) : -1;
}

void KELVAR_SetExpirationTime(uint32_t dwExpirationTime) {
    SharedGate gate;
    // The void exports cannot report a missing manager to the host; the call is skipped and the
    // message printed by Manager is the sole trace.
    if (CKelvarManager* m = Manager("KELVAR_SetExpirationTime")) m->SetExpirationTime(dwExpirationTime);
}

void KELVAR_SetCover(uint8_t IsCover) {
    SharedGate gate;
    if (CKelvarManager* m = Manager("KELVAR_SetCover")) m->SetCover(IsCover);
}

uint32_t KELVAR_CreateFrameNumSearch(void) {
    SharedGate gate;
    Manager("KELVAR_CreateFrameNumSearch");
    DIAG_ASSERT("KELVAR_CreateFrameNumSearch");
    return 0;
}

// ---------------------------------------------------------------- not yet in this build
// The remaining families refuse clearly until their members are part of the store.
#define KELVAR_NOT_AVAILABLE(name, result) \
    do {                                   \
        SharedGate gate;                   \
        Manager(name);                     \
        NotAvailable(name);                \
        return result;                     \
    } while (0)

// ---------------------------------------------------------------- streams and channels
// Forwards to the manager; `fail` when the manager could not be had.
#define KELVAR_FORWARD(name, fail, call) \
    do {                                 \
        SharedGate gate;                 \
        CKelvarManager* m = Manager(name); \
        return m ? m->call : fail;       \
    } while (0)

// Only the lifecycle exports are refused inside store callbacks. This one and the other channel
// exports may be called there, and when the thread is already inside an export the gate is not
// taken twice.
int32_t KELVAR_InputStream(uint16_t usChlNo, uint16_t usStreamType, const void* pFrame, int32_t nLen) {
    KELVAR_FORWARD("KELVAR_InputStream", -1, InputStream(usChlNo, usStreamType, pFrame, nLen));
}
uint8_t KELVAR_CloseStream(uint16_t usChlNo, uint16_t usStreamType) {
    // The result without a manager is 1 here, unlike the neighbours, since the uint8_t return type
    // cannot hold -1.
    KELVAR_FORWARD("KELVAR_CloseStream", 1, CloseStream(usChlNo, usStreamType));
}

int32_t KELVAR_AddChl(uint16_t usChlNo, const _chl_record_info_* pInfo) {
    KELVAR_FORWARD("KELVAR_AddChl", -1, AddChl(usChlNo, pInfo));
}
int32_t KELVAR_RemoveChl(uint16_t usChlNo) { KELVAR_FORWARD("KELVAR_RemoveChl", -1, RemoveChl(usChlNo)); }
int32_t KELVAR_SetChlRecordSchedule(uint16_t usChlNo, uint32_t RecordType, const _schedule_period_* pPeriod,
                                    uint32_t dwPeriodNum) {
    KELVAR_FORWARD("KELVAR_SetChlRecordSchedule", -1, SetChlRecordSchedule(usChlNo, RecordType, pPeriod, dwPeriodNum));
}
int32_t KELVAR_SetChlRecordPreRecordTime(uint16_t usChlNo, uint16_t usPreRecordTime) {
    KELVAR_FORWARD("KELVAR_SetChlRecordPreRecordTime", -1, SetChlRecordPreRecordTime(usChlNo, usPreRecordTime));
}
int32_t KELVAR_SetChlRecordPostRecordTime(uint16_t usChlNo, uint32_t dwPostRecordTime) {
    KELVAR_FORWARD("KELVAR_SetChlRecordPostRecordTime", -1, SetChlRecordPostRecordTime(usChlNo, dwPostRecordTime));
}
int32_t KELVAR_SetChlRecordAudio(uint16_t usChlNo, uint8_t IsOpenAudio) {
    KELVAR_FORWARD("KELVAR_SetChlRecordAudio", -1, SetChlRecordAudio(usChlNo, IsOpenAudio));
}

int32_t KELVAR_StartEvent(uint16_t usChlNo, uint32_t dwEventType) {
    KELVAR_FORWARD("KELVAR_StartEvent", -1, StartEvent(usChlNo, dwEventType));
}
int32_t KELVAR_StopEvent(uint16_t usChlNo, uint32_t dwEventType) {
    KELVAR_FORWARD("KELVAR_StopEvent", -1, StopEvent(usChlNo, dwEventType));
}

int32_t KELVAR_SetChlStreamOptCallBackFunc(KELVAR_STREAM_OPT_CALLBACK pfn) {
    KELVAR_FORWARD("KELVAR_SetChlStreamOptCallBackFunc", -1, SetChlStreamOptCallBackFunc(pfn));
}
int32_t KELVAR_SetChlRecordStatusCallBackFunc(KELVAR_RECORD_STATUS_CALLBACK pfn) {
    KELVAR_FORWARD("KELVAR_SetChlRecordStatusCallBackFunc", -1, SetChlRecordStatusCallBackFunc(pfn));
}
int32_t KELVAR_GetChlRecordStatus(uint16_t usChlNo, uint32_t* pdwRecordStatusType, uint32_t* pdwRecordType) {
    KELVAR_FORWARD("KELVAR_GetChlRecordStatus", -1, GetChlRecordStatus(usChlNo, pdwRecordStatusType, pdwRecordType));
}
int32_t KELVAR_GetChlRecordHDDIndex(uint32_t* pdwMainHDDIndex, uint32_t* pdwSubHDDIndex) {
    SharedGate gate;
    CKelvarManager* m = Manager("KELVAR_GetChlRecordHDDIndex");
    return m ? m->GetChlRecordHDDIndex(pdwMainHDDIndex, pdwSubHDDIndex) : -1;
}
void KELVAR_NotifyRecordStateToDisplay(void) {
    SharedGate gate;
    // Written out because KELVAR_FORWARD returns a value, which a void export cannot.
    if (CKelvarManager* m = Manager("KELVAR_NotifyRecordStateToDisplay")) m->NotifyRecordStateToDisplay();
}

// ---------------------------------------------------------------- tasks, searches and playback
namespace {

// Channel arrays from the host: at most one entry per possible channel number.
constexpr int32_t kMaxChlNum = 65536;

bool CheckChannels(const char* method, const uint16_t* pChlNo, int32_t nChlNum) {
    if (!pChlNo) {
        DIAG_ERROR(method, "pChlNo is null");
        return false;
    }
    // Bounds how many entries are read from the host's array: 1 and 65536 pass, 0, negative counts
    // and 65537 are refused. The entries are not looked at, so duplicates pass through to the
    // task.
    if (nChlNum <= 0 || nChlNum > kMaxChlNum) {
        DIAG_ERROR(method, "nChlNum=%d is outside 1..%d", nChlNum, kMaxChlNum);
        return false;
    }
    return true;
}

bool CheckWindow(const char* method, uint32_t dwStartTime, uint32_t dwEndTime) {
    // Equal times are accepted: 100 to 100 passes as a window, 100 to 99 is refused.
    if (dwEndTime < dwStartTime) {
        DIAG_ERROR(method, "dwStartTime=%u is after dwEndTime=%u", dwStartTime, dwEndTime);
        return false;
    }
    return true;
}

// Ownership of the task moves to the task manager; the export keeps just the returned id. The
// manager pointer must already have been tested, as it is dereferenced here without a check.
uint32_t AddTask(CKelvarManager* m, std::unique_ptr<CTaskBase> pTask) {
    return m->GetTaskManager().AddTask(std::move(pTask));
}

}  // namespace

int32_t KELVAR_GetTaskNextData(uint32_t dwTaskID, void** ppData) {
    SharedGate gate;
    CKelvarManager* m = Manager("KELVAR_GetTaskNextData");
    if (!ppData) {
        DIAG_ERROR("KELVAR_GetTaskNextData", "dwTaskID=%u: ppData is null", dwTaskID);
        return -1;
    }
    *ppData = nullptr;
    // The host's pointer has been cleared by this point, so a call that fails for want of a
    // manager leaves null behind rather than the result of an earlier call.
    return m ? m->GetTaskManager().GetTaskNextData(dwTaskID, ppData) : -1;
}

int32_t KELVAR_GetTaskNextLogInfo(uint32_t dwTaskID, void** ppData) {
    SharedGate gate;
    CKelvarManager* m = Manager("KELVAR_GetTaskNextLogInfo");
    if (!ppData) {
        DIAG_ERROR("KELVAR_GetTaskNextLogInfo", "dwTaskID=%u: ppData is null", dwTaskID);
        return -1;
    }
    *ppData = nullptr;
    return m ? m->GetTaskManager().GetTaskNextLogInfo(dwTaskID, ppData) : -1;
}

uint8_t KELVAR_DestoryTask(uint32_t dwTaskID) {
    SharedGate gate;
    DIAG_INFO("KELVAR_DestoryTask", "dwTaskID=%u", dwTaskID);
    CKelvarManager* m = Manager("KELVAR_DestoryTask");
    // The conditional binds more loosely than &&, so this reads as (manager present and task
    // destroyed) ? 1 : 0.
    return m && m->GetTaskManager().DestroyTask(dwTaskID) ? 1 : 0;
}

uint32_t KELVAR_CreateRecLogSearch(const uint16_t* pChlNo, int32_t nChlNum, uint8_t IsMainStream,
                                   uint32_t dwEventType, uint32_t dwStartTime, uint32_t dwEndTime,
                                   uint8_t IsWithDataLen, int32_t nMaxItemNum) {
    SharedGate gate;
    const char* const method = "KELVAR_CreateRecLogSearch";
    DIAG_INFO(method, "nChlNum=%d,IsMainStream=%d,dwEventType=%x,dwStartTime=%u,dwEndTime=%u,IsWithDataLen=%d,nMaxItemNum=%d",
              nChlNum, IsMainStream, dwEventType, dwStartTime, dwEndTime, IsWithDataLen, nMaxItemNum);
    CKelvarManager* m = Manager(method);
    // Tests run left to right and stop at the first failure, so at most one argument error is
    // logged. A refused search returns 0 in place of a task id and no task is built.
    if (!m || !CheckChannels(method, pChlNo, nChlNum) || !CheckWindow(method, dwStartTime, dwEndTime)) return 0;
    // The task receives a plain pointer to the retrieval source, which is a member of the manager
    // and stays owned by it.
    return AddTask(m, std::make_unique<CSearchRecLogTask>(m->GetRetrievalSource(), pChlNo, nChlNum, IsMainStream, dwEventType,
                                            dwStartTime, dwEndTime, IsWithDataLen, nMaxItemNum));
}

uint32_t KELVAR_CreateBackupRecLogSearch(uint16_t usChlNo, uint8_t IsMainStream, uint32_t dwEventType,
                                         uint32_t dwStartTime, uint32_t dwEndTime, uint8_t IsWithDataLen) {
    SharedGate gate;
    const char* const method = "KELVAR_CreateBackupRecLogSearch";
    DIAG_INFO(method, "usChlNo=%d,IsMainStream=%d,dwEventType=%x,dwStartTime=%u,dwEndTime=%u,IsWithDataLen=%d", usChlNo,
              IsMainStream, dwEventType, dwStartTime, dwEndTime, IsWithDataLen);
    CKelvarManager* m = Manager(method);
    // There is no channel check because a single uint16_t cannot leave the range that
    // CheckChannels allows for.
    if (!m || !CheckWindow(method, dwStartTime, dwEndTime)) return 0;
    return AddTask(m, std::make_unique<CSearchBackupRecLogTask>(m->GetRetrievalSource(), usChlNo, IsMainStream, dwEventType,
                                                  dwStartTime, dwEndTime, IsWithDataLen));
}

uint32_t KELVAR_CreateRecDateSearch(const uint16_t* pChlNo, int32_t nChlNum, uint8_t IsMainStream,
                                    uint32_t dwEventType, uint32_t dwStartTime, uint32_t dwEndTime) {
    SharedGate gate;
    const char* const method = "KELVAR_CreateRecDateSearch";
    DIAG_INFO(method, "nChlNum=%d,IsMainStream=%d,dwEventType=%x,dwStartTime=%u,dwEndTime=%u", nChlNum, IsMainStream,
              dwEventType, dwStartTime, dwEndTime);
    CKelvarManager* m = Manager(method);
    if (!m || !CheckChannels(method, pChlNo, nChlNum) || !CheckWindow(method, dwStartTime, dwEndTime)) return 0;
    return AddTask(m, std::make_unique<CSearchRecDateTask>(m->GetRetrievalSource(), pChlNo, nChlNum, IsMainStream, dwEventType,
                                             dwStartTime, dwEndTime));
}

uint32_t KELVAR_GetChlRecordDataLen(uint16_t usChlNo, uint8_t IsMainStream, uint32_t dwEventType,
                                    uint32_t dwStartTime, uint32_t dwEndTime) {
    SharedGate gate;
    const char* const method = "KELVAR_GetChlRecordDataLen";
    DIAG_INFO(method, "usChlNo=%d,IsMainStream=%d,dwEventType=%x,dwStartTime=%u,dwEndTime=%u", usChlNo, IsMainStream,
              dwEventType, dwStartTime, dwEndTime);
    CKelvarManager* m = Manager(method);
    if (!m || !CheckWindow(method, dwStartTime, dwEndTime)) return 0;
    // Calls the free function of the same name instead of queuing a task, so the answer comes back
    // in this call and there is no id to destroy. A missing manager or reversed window also yields
    // 0.
    return GetChlRecordDataLen(m->GetRetrievalSource(), usChlNo, IsMainStream, dwEventType, dwStartTime, dwEndTime);
}

uint32_t KELVAR_CreatePlayback(uint16_t usChlNo, uint8_t IsMainStream, uint32_t dwEventType, uint32_t dwStartTime,
                               uint32_t dwEndTime) {
    SharedGate gate;
    const char* const method = "KELVAR_CreatePlayback";
    DIAG_INFO(method, "usChlNo=%d,IsMainStream=%d,dwEventType=%x,dwStartTime=%u,dwEndTime=%u", usChlNo, IsMainStream,
              dwEventType, dwStartTime, dwEndTime);
    CKelvarManager* m = Manager(method);
    if (!m || !CheckWindow(method, dwStartTime, dwEndTime)) return 0;
    // Besides the retrieval source, a playback task gets the read block pool of the task manager
    // that will own it, so playback tasks draw on the same pool.
    return AddTask(m, std::make_unique<CReadStreamTask>(m->GetRetrievalSource(), &m->GetTaskManager().GetReadBlockPool(), usChlNo,
                                          IsMainStream, dwEventType, dwStartTime, dwEndTime));
}

int32_t KELVAR_NormalPlayback(uint32_t dwTaskID, uint32_t dwTimeSec, uint32_t dwTimeUsec) {
    SharedGate gate;
    DIAG_INFO("KELVAR_NormalPlayback", "dwTaskID=%u,dwTimeSec=%u,dwTimeUsec=%u", dwTaskID, dwTimeSec, dwTimeUsec);
    CKelvarManager* m = Manager("KELVAR_NormalPlayback");
    const _play_position_ pos{dwTimeSec, dwTimeUsec};
    // The position is a local passed by address, valid until the call returns. The boolean answer
    // becomes 0 for success and -1 for failure, the reverse sense of KELVAR_SeekIndex and
    // KELVAR_DestoryTask, where nonzero is success.
    return m && m->GetTaskManager().NormalPlayback(dwTaskID, &pos) ? 0 : -1;
}

int32_t KELVAR_KeyframePlayback(uint32_t dwTaskID, uint32_t dwTimeSec, uint32_t dwTimeUsec) {
    SharedGate gate;
    DIAG_INFO("KELVAR_KeyframePlayback", "dwTaskID=%u,dwTimeSec=%u,dwTimeUsec=%u", dwTaskID, dwTimeSec, dwTimeUsec);
    CKelvarManager* m = Manager("KELVAR_KeyframePlayback");
    const _play_position_ pos{dwTimeSec, dwTimeUsec};
    return m && m->GetTaskManager().KeyframePlayback(dwTaskID, &pos) ? 0 : -1;
}

int32_t KELVAR_RewindPlayback(uint32_t dwTaskID, uint32_t dwTimeSec, uint32_t dwTimeUsec) {
    SharedGate gate;
    DIAG_INFO("KELVAR_RewindPlayback", "dwTaskID=%u,dwTimeSec=%u,dwTimeUsec=%u", dwTaskID, dwTimeSec, dwTimeUsec);
    CKelvarManager* m = Manager("KELVAR_RewindPlayback");
    const _play_position_ pos{dwTimeSec, dwTimeUsec};
    return m && m->GetTaskManager().RewindPlayback(dwTaskID, &pos) ? 0 : -1;
}

uint8_t KELVAR_SeekIndex(uint32_t dwTaskID, uint32_t dwValue1, uint32_t dwValue2, uint32_t dwValue3) {
    SharedGate gate;
    CKelvarManager* m = Manager("KELVAR_SeekIndex");
    // Gives 1 for success and 0 for failure, including a missing manager. The three values are
    // handed on in order without interpretation.
    return m && m->GetTaskManager().SeekIndex(dwTaskID, dwValue1, dwValue2, dwValue3) ? 1 : 0;
}

// ---------------------------------------------------------------- pictures
int32_t KELVAR_AddPicture(uint16_t usChlNo, uint64_t ullTime, uint32_t dwPictureType, uint8_t bySubType,
                          uint8_t byAttribute, const void* pData, uint32_t dwLen) {
    SharedGate gate;
    const char* const method = "KELVAR_AddPicture";
    // Logs the length but not the picture bytes. The cast is needed because uint64_t is unsigned
    // long on some platforms, while %llu expects unsigned long long.
    DIAG_INFO(method, "usChlNo=%d, ullTime=%llu, dwPictureType=%x, bySubType=%d, byAttribute=%d, dwLen=%u", usChlNo,
              static_cast<unsigned long long>(ullTime), dwPictureType, bySubType, byAttribute, dwLen);
    CKelvarManager* m = Manager(method);
    return m ? m->GetPictureStore().AddPicture(usChlNo, ullTime, dwPictureType, bySubType, byAttribute, pData, dwLen)
             : -1;
}

int32_t KELVAR_RemovePicture(uint16_t usChlNo, uint64_t ullTime) {
    SharedGate gate;
    const char* const method = "KELVAR_RemovePicture";
    DIAG_INFO(method, "usChlNo=%d, ullTime=%llu", usChlNo, static_cast<unsigned long long>(ullTime));
    CKelvarManager* m = Manager(method);
    return m ? m->GetPictureStore().RemovePicture(usChlNo, ullTime) : -1;
}

int32_t KELVAR_GetPictureData(uint16_t usChlNo, uint64_t ullTime, void* pBuf, int32_t nBufLen) {
    SharedGate gate;
    CKelvarManager* m = Manager("KELVAR_GetPictureData");
    return m ? m->GetPictureStore().GetPictureData(usChlNo, ullTime, pBuf, nBufLen) : -1;
}

uint32_t KELVAR_CreatePictureLogSearch(uint16_t usChlNo, uint32_t dwPictureType, uint32_t dwSubTypeMask,
                                       uint32_t dwStartTime, uint32_t dwEndTime) {
    SharedGate gate;
    const char* const method = "KELVAR_CreatePictureLogSearch";
    DIAG_INFO(method, "usChlNo=%d, dwPictureType=%x, dwSubTypeMask=%x, dwStartTime=%u, dwEndTime=%u", usChlNo,
              dwPictureType, dwSubTypeMask, dwStartTime, dwEndTime);
    CKelvarManager* m = Manager(method);
    if (!m || !CheckWindow(method, dwStartTime, dwEndTime)) return 0;
    // This task reads from the picture store instead of the retrieval source, yet joins the same
    // task manager as the recording searches, so its id is released through KELVAR_DestoryTask
    // too.
    return AddTask(m, std::make_unique<CSearchPictureLogTask>(&m->GetPictureStore(), usChlNo, dwPictureType,
                                                              dwSubTypeMask, dwStartTime, dwEndTime));
}

uint32_t KELVAR_InputFaceStream(uint16_t, const void*, int32_t) { KELVAR_NOT_AVAILABLE("KELVAR_InputFaceStream", 0); }
uint32_t KELVAR_CreateFaceInfoSearch(const uint32_t*, int32_t, uint32_t, uint32_t, uint32_t, const void*, int32_t) {
    KELVAR_NOT_AVAILABLE("KELVAR_CreateFaceInfoSearch", 0);
}
