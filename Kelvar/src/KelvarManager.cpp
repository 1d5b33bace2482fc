#include "KelvarManager.h"

#include <cstring>
#include <list>
#include <set>
#include <vector>

#include "Diag.h"
#include "Format/DiskLayout.h"
#include "HDDManager/HDDInitial.h"
#include "HDDManager/HDDSpace.h"
#include "PictureStore/PictureSectionType.h"

static const char* const kModule = "src/KelvarManager";

namespace {

// Image files or devices being formatted right now: they may not be added meanwhile.
std::mutex g_formatMutex;
std::set<std::pair<uint64_t, uint64_t>> g_formatting;

std::pair<uint64_t, uint64_t> Key(const plat::FileIdentity& id) {
    return {id.dev, id.blockDevice ? UINT64_MAX : id.ino};
}

bool IsBeingFormatted(const plat::FileIdentity& id) {
    std::lock_guard<std::mutex> g(g_formatMutex);
    return g_formatting.count(Key(id)) != 0;
}

// Common checks of a disk path handed in by the host. Prints the refusal.
bool CheckPath(const char* method, const char* szPath) {
    if (!szPath) {
        DIAG_ERROR(method, "szPath is null");
        return false;
    }
    if (!*szPath) {
        DIAG_ERROR(method, "szPath is empty");
        return false;
    }
    const size_t len = std::strlen(szPath);
    if (len > kelvar::kMaxPathLen) {
        DIAG_ERROR(method, "szPath is %zu characters long; at most %zu are accepted", len, kelvar::kMaxPathLen);
        return false;
    }
    return true;
}

bool CheckSectorLen(const char* method, uint32_t dwSectorLen) {
    if (!kelvar::IsSupportedSectorLen(dwSectorLen)) {
        DIAG_ERROR(method, "dwSectorLen=%u is not supported (512, 1024, 2048 or 4096)", dwSectorLen);
        return false;
    }
    return true;
}

// Identity of an existing device or image file (not a directory).
bool IdentifyDisk(const char* method, const char* szPath, plat::FileIdentity* id) {
    if (!plat::IdentifyPath(szPath, id)) {
        plat::LastError e = plat::GetLastError();
        DIAG_ERROR(method, "HDD %s open fail", szPath);
        DIAG_ERROR(method, "%s: %s, errno=%d", szPath, plat::ErrClassName(e.cls), e.sysErrno);
        return false;
    }
    if (plat::IsDirectory(szPath)) {
        DIAG_ERROR(method, "%s is a directory", szPath);
        return false;
    }
    return true;
}

}  // namespace

CKelvarManager::CKelvarManager() {
    kelvar::CSectionTypes types = CRecordSectionType::Types();
    types.Set(kelvar::FileType::Picture, &CPictureSectionType::Instance());
    m_hddManager.SetSectionTypes(types);
    m_rwManager.SetRecordingQuery([this] { return m_statusManager.GetRecordingChlCount() != 0; });
}

CKelvarManager::~CKelvarManager() {
    // Members stop before any of them is destroyed: they call one another.
    if (m_bStarted) Stop();
    m_rwManager.Quit();
}

int32_t CKelvarManager::Initial() {
    DIAG_INFO("CKelvarManager::Initial", "Initial");
    kelvar::LockGuard life(m_lifeLock);
    kelvar::LockGuard lock(m_lock);
    // Task handles restart at 1 and the picture write-task holder and quota registry are
    // created here once those members exist.
    m_statusManager.SetStoreManager(this);
    m_pictures.Initial();
    m_bInitialized = true;
    return 0;
}

int32_t CKelvarManager::Start(bool bChangeSysTime) {
    DIAG_INFO("CKelvarManager::Start", "IsChangeSysTime=%d,", bChangeSysTime ? 1 : 0);
    kelvar::LockGuard life(m_lifeLock);
    kelvar::LockGuard lock(m_lock);
    if (m_bStarted) {
        DIAG_WARN("CKelvarManager::Start", "the store is already started");
        return 0;
    }
    m_rwManager.Start();
    m_statusManager.Start();
    m_statusWatch.Start(bChangeSysTime);
    m_pictures.Start();
    // Hook: the face manager starts here.
    std::list<uint16_t> chls;
    m_chlInfo.GetAllChl(chls);
    for (uint16_t usChlNo : chls) m_statusManager.QueueAudioTask(usChlNo, false);
    m_statusManager.Signal();
    m_bStarted = true;
    return 0;
}

void CKelvarManager::Stop() {
    DIAG_INFO("CKelvarManager::Stop", "Stop");
    kelvar::LockGuard life(m_lifeLock);
    if (!m_bStarted) return;
    {
        kelvar::LockGuard lock(m_lock);
        m_statusWatch.Stop();
    }
    // Closes every stream; what the streams had accepted is packed before they go. Its
    // thread may be inside a host callback that calls a channel export: it is waited
    // for without the manager lock.
    m_statusManager.Stop();
    kelvar::LockGuard lock(m_lock);
    // Every open task ends and is deleted; task IDs go on counting upwards.
    m_taskManager.DestroyAllTasks();
    // Writes every queued and partly filled block and closes the record files.
    m_rwManager.Stop();
    // The picture write file is closed with status 3.
    m_pictures.Stop();
    // Hook: the face manager stops here.
    m_bStarted = false;
}

void CKelvarManager::Quit() {
    DIAG_INFO("CKelvarManager::Quit", "Quit");
    kelvar::LockGuard life(m_lifeLock);
    if (m_bStarted) {
        DIAG_WARN("CKelvarManager::Quit", "the store is still started; stopping it first");
        Stop();
    }
    kelvar::LockGuard lock(m_lock);
    m_taskManager.Quit();
    // Every disk leaves the store: its members' state and its registration, so that a
    // host restarting the store in this process can add it again.
    for (uint16_t idx : CHDDSpace::GetInstance().GetIndexes()) DetachAndUnregister(idx);
    m_statusManager.Quit();
    m_rwManager.Quit();
    // Every disk's record state is closed and freed.
    m_hddManager.Quit();
    // The picture task ends and the quota registry is emptied.
    m_pictures.Quit();
    m_chlInfo.Clear();
    m_bInitialized = false;
}

void CKelvarManager::StopBeforeChangeSysTime() {
    kelvar::LockGuard life(m_lifeLock);
    DIAG_INFO("CKelvarManager::StopBeforeChangeSysTime", "StopBeforeChangeSysTime Begin time=%s",
              plat::FormatTime(plat::Now()).c_str());
    Stop();
    DIAG_INFO("CKelvarManager::StopBeforeChangeSysTime", "StopBeforeChangeSysTime End time=%s",
              plat::FormatTime(plat::Now()).c_str());
}

void CKelvarManager::StartAfterChangeSysTime() {
    kelvar::LockGuard life(m_lifeLock);
    kelvar::LockGuard lock(m_lock);
    DIAG_INFO("CKelvarManager::StartAfterChangeSysTime", "StartAfterChangeSysTime Begin time=%s",
              plat::FormatTime(plat::Now()).c_str());
    m_hddManager.DeleteOldRecord();
    m_hddManager.ClearAhead();
    Start(true);
    DIAG_INFO("CKelvarManager::StartAfterChangeSysTime", "StartAfterChangeSysTime End time=%s",
              plat::FormatTime(plat::Now()).c_str());
}

bool CKelvarManager::DetachAndUnregister(uint16_t usHDDIndex) {
    // The members take their own locks, and some open disks through the registry while
    // holding them: the registry lock is therefore not held around the detach.
    const bool ok = DetachHDD(usHDDIndex);
    CHDDSpace::GetInstance().RemoveHDD(usHDDIndex);
    return ok;
}

bool CKelvarManager::DetachHDD(uint16_t usHDDIndex) {
    if (m_hddManager.IsHDDReadOnly(usHDDIndex)) {
        // Attached only to be looked at: no writer, picture or face store knows it.
        m_hddManager.RemoveHDD(usHDDIndex);
        return true;
    }
    // A picture file open on the disk is closed (status 2) while the disk manager still
    // holds the disk, so that its table entry says closed; the quota registry forgets it.
    m_pictures.RemoveHDD(usHDDIndex);
    // The read-write manager closes the files open on the disk and removes it from the
    // disk manager; the writer goes with the last disk.
    const bool bOk = m_rwManager.RemoveHDD(usHDDIndex);
    // Hook: the face manager drops it from its set.
    return bOk;
}

int32_t CKelvarManager::AddHDD(uint16_t usHDDIndex, const char* szPath, uint32_t dwSectorLen, uint64_t ullCapacity) {
    return AddHDDImpl("CKelvarManager::AddHDD", usHDDIndex, szPath, dwSectorLen, ullCapacity, false);
}

int32_t CKelvarManager::AddHDDReadOnly(uint16_t usHDDIndex, const char* szPath, uint32_t dwSectorLen,
                                       uint64_t ullCapacity) {
    return AddHDDImpl("CKelvarManager::AddHDDReadOnly", usHDDIndex, szPath, dwSectorLen, ullCapacity, true);
}

int32_t CKelvarManager::AddHDDImpl(const char* method, uint16_t usHDDIndex, const char* szPath, uint32_t dwSectorLen,
                                   uint64_t ullCapacity, bool bReadOnly) {
    DIAG_INFO(method, "usHDDIndex=%d,szPath=%s,dwSectorLen=%d,ullCapacity=%llu", usHDDIndex, szPath ? szPath : "(null)",
              static_cast<int>(dwSectorLen), static_cast<unsigned long long>(ullCapacity));
    if (!CheckPath(method, szPath) || !CheckSectorLen(method, dwSectorLen)) return -1;
    if (ullCapacity < kelvar::kMinCapacity) {
        DIAG_ERROR(method, "ullCapacity=%llu is too small,", static_cast<unsigned long long>(ullCapacity));
        return -1;
    }
    plat::FileIdentity id;
    if (!IdentifyDisk(method, szPath, &id)) return -1;

    CHDDSpace& space = CHDDSpace::GetInstance();
    {
        kelvar::LockGuard spaceLock(space.GetLock());
        if (space.IsExist(usHDDIndex)) {
            DIAG_ERROR(method, "HDD %d is exist", usHDDIndex);
            return -1;
        }
        uint16_t other = 0;
        if (space.FindByIdentity(id, &other)) {
            DIAG_ERROR(method, "HDD %s is already added as HDD %d", szPath, other);
            return -1;
        }
        if (IsBeingFormatted(id)) {
            DIAG_ERROR(method, "HDD %s is being formatted", szPath);
            return -1;
        }
        if (!space.AddHDD(usHDDIndex, szPath, dwSectorLen, kelvar::kStartPos, ullCapacity, id)) return -1;
    }
    if (bReadOnly) {
        // Looked at only: no picture or face storage, no writer.
        m_hddManager.AddHDD(usHDDIndex, true);
        return 0;
    }
    m_pictures.AddHDD();
    // Hook: the face manager adds the index to its set.
    // The read-write manager hands the disk to the disk manager and starts the writer for
    // the first disk. The disk manager validates the head fully and writes nothing to a
    // disk that fails; a disk it cannot take still counts as added.
    m_rwManager.AddHDD(usHDDIndex);
    return 0;
}

int32_t CKelvarManager::RemoveHDD(uint16_t usHDDIndex) {
    const char* const method = "CKelvarManager::RemoveHDD";
    DIAG_INFO(method, "usHDDIndex=%d,", usHDDIndex);
    CHDDSpace& space = CHDDSpace::GetInstance();
    if (!space.IsExist(usHDDIndex)) {
        DIAG_ERROR(method, "HDD %d is no exist", usHDDIndex);
        return -1;
    }
    const bool ok = DetachAndUnregister(usHDDIndex);
    DIAG_INFO(method, "usHDDIndex=%d, RemoveHDD End", usHDDIndex);
    return ok ? 0 : -1;
}

int32_t CKelvarManager::IsHDDFormat(const char* szPath, uint32_t dwSectorLen, uint64_t ullCapacity) {
    const char* const method = "CKelvarManager::IsHDDFormat";
    DIAG_INFO(method, "szPath=%s,dwSectorLen=%u,ullCapacity=%llu,", szPath ? szPath : "(null)", dwSectorLen,
              static_cast<unsigned long long>(ullCapacity));
    if (ullCapacity == 0) DIAG_ASSERT(method);  // not compared with the head
    if (!CheckPath(method, szPath) || !CheckSectorLen(method, dwSectorLen)) return -1;
    if (plat::IsDirectory(szPath)) {
        DIAG_ERROR(method, "%s is a directory", szPath);
        return -1;
    }
    CHDDInitial disk;
    if (!disk.Open(szPath, kelvar::kStartPos, dwSectorLen)) {
        DIAG_ERROR(method, "HDD %s open fail", szPath);
        return -1;
    }
    const bool formatted = disk.IsFormatted();
    disk.Close();
    return formatted ? 0 : -1;
}

int32_t CKelvarManager::FormatHDD(uint16_t usHDDIndex, const char* szPath, uint32_t dwSectorLen, uint64_t ullCapacity,
                                  uint32_t* pdwProgress, int32_t nIndex, int32_t nDiskCnt) {
    const char* const method = "CKelvarManager::FormatHDD";
    DIAG_INFO(method, "usHDDIndex=%d,szPath=%s,dwSectorLen=%u,ullCapacity=%llu, nIndex=%d,nDiskCnt=%d,", usHDDIndex,
              szPath ? szPath : "(null)", dwSectorLen, static_cast<unsigned long long>(ullCapacity), nIndex, nDiskCnt);
    if (!pdwProgress) {
        DIAG_ERROR(method, "pdwProgress is null");
        return -1;
    }
    if (nDiskCnt <= 0 || nIndex < 0 || nIndex >= nDiskCnt) {
        DIAG_ERROR(method, "nIndex=%d,nDiskCnt=%d are out of range", nIndex, nDiskCnt);
        return -1;
    }
    auto fail = [&](const char* why) {
        if (why) DIAG_ERROR(method, why, usHDDIndex);
        SetFormatProgress(pdwProgress, nIndex, nDiskCnt, 100);
        return -1;
    };
    if (!CheckPath(method, szPath) || !CheckSectorLen(method, dwSectorLen)) return fail(nullptr);
    if (ullCapacity < kelvar::kMinCapacity) {
        DIAG_ERROR(method, "ullCapacity=%llu is too small,", static_cast<unsigned long long>(ullCapacity));
        return fail(nullptr);
    }
    plat::FileIdentity id;
    if (!IdentifyDisk(method, szPath, &id)) return fail("format fail usHDDIndex=%d,");

    // Claim the device for the format: never two writers on one disk.
    CHDDSpace& space = CHDDSpace::GetInstance();
    {
        kelvar::LockGuard spaceLock(space.GetLock());
        uint16_t other = 0;
        if (space.FindByIdentity(id, &other) && other != usHDDIndex) {
            DIAG_ERROR(method, "HDD %s is added as HDD %d; remove it first", szPath, other);
            return fail(nullptr);
        }
        {
            std::lock_guard<std::mutex> g(g_formatMutex);
            if (!g_formatting.insert(Key(id)).second) {
                DIAG_ERROR(method, "HDD %s is already being formatted", szPath);
                return fail(nullptr);
            }
        }
    }
    if (space.IsExist(usHDDIndex)) DetachAndUnregister(usHDDIndex);
    struct Release {
        std::pair<uint64_t, uint64_t> key;
        ~Release() {
            std::lock_guard<std::mutex> g(g_formatMutex);
            g_formatting.erase(key);
        }
    } release{Key(id)};

    SetFormatProgress(pdwProgress, nIndex, nDiskCnt, 10);
    CHDDInitial disk;
    if (!disk.Open(szPath, kelvar::kStartPos, dwSectorLen, true)) return fail("format fail usHDDIndex=%d,");
    uint64_t deviceSize = 0;
    if (!disk.GetDeviceSize(&deviceSize) || ullCapacity > deviceSize) {
        DIAG_ERROR(method, "ullCapacity=%llu is larger than the disk (%llu bytes),",
                   static_cast<unsigned long long>(ullCapacity), static_cast<unsigned long long>(deviceSize));
        disk.Close();
        return fail("format fail usHDDIndex=%d,");
    }
    if (!disk.ClearDiskHead()) {
        disk.Close();
        return fail("ClearDiskHead Fail usHDDIndex=%d,");
    }
    uint8_t guid[16];
    plat::NewGuid(guid);
    SetFormatProgress(pdwProgress, nIndex, nDiskCnt, 20);
    const bool ok = disk.Initial(ullCapacity, guid, pdwProgress, nIndex, nDiskCnt);
    disk.Close();
    if (!ok) return fail("format fail usHDDIndex=%d,");
    DIAG_INFO(method, "format success usHDDIndex=%d, bRet=%d,", usHDDIndex, 1);
    SetFormatProgress(pdwProgress, nIndex, nDiskCnt, 100);
    return 0;
}

int32_t CKelvarManager::GetHDDCapacity(uint16_t usHDDIndex, uint64_t* pullTotalCapacity, uint64_t* pullFreeCapacity) {
    const char* const method = "CKelvarManager::GetHDDCapacity";
    DIAG_INFO(method, "usHDDIndex=%d", usHDDIndex);
    if (!pullTotalCapacity || !pullFreeCapacity) {
        DIAG_ERROR(method, "a result pointer is null");
        if (pullTotalCapacity) *pullTotalCapacity = 0;
        if (pullFreeCapacity) *pullFreeCapacity = 0;
        return -1;
    }
    *pullTotalCapacity = 0;
    *pullFreeCapacity = 0;
    CHDDSpace& space = CHDDSpace::GetInstance();
    kelvar::LockGuard spaceLock(space.GetLock());
    if (!space.IsExist(usHDDIndex)) {
        DIAG_ERROR(method, "Get Capacity fail usHDDIndex=%d,", usHDDIndex);
        return -1;
    }
    const std::string path = space.GetPath(usHDDIndex);
    CHDDInitial disk;
    if (!disk.Open(path.c_str(), space.GetStartPos(usHDDIndex), space.GetSectorLen(usHDDIndex))) {
        DIAG_ERROR(method, "HDD %s open fail", path.c_str());
        return -1;
    }
    if (!disk.IsFormatted()) {
        disk.Close();
        DIAG_ERROR(method, "HDD %s open fail", path.c_str());
        return -1;
    }
    const kelvar::DiskHead& head = disk.GetHead();
    *pullTotalCapacity = kelvar::DataAreaLen(head);
    // Free space: the free sections the disk manager reports (with the expiration
    // cut-off); a disk the disk manager could not take has none.
    std::vector<uint32_t> vecFree;
    if (m_hddManager.GetFreeFileSectionIndex(usHDDIndex, vecFree)) {
        for (uint32_t i : vecFree) {
            if (i < head.dwFileSectionNum) *pullFreeCapacity += kelvar::SectionLen(head, i);
        }
    }
    disk.Close();
    return 0;
}

void CKelvarManager::SetExpirationTime(uint32_t dwExpirationTime) {
    DIAG_INFO("CKelvarManager::SetExpirationTime", "ExpirationTime=%u,", dwExpirationTime);
    m_hddManager.SetExpirationTime(dwExpirationTime);
}

void CKelvarManager::SetCover(uint8_t IsCover) {
    DIAG_INFO("CKelvarManager::SetCover", "IsCover=%u,", IsCover);
    m_hddManager.SetCover(IsCover);
}

int32_t CKelvarManager::GetChlRecordHDDIndex(uint32_t* pdwMainHDDIndex, uint32_t* pdwSubHDDIndex) {
    if (!pdwMainHDDIndex || !pdwSubHDDIndex) {
        DIAG_ERROR("CKelvarManager::GetChlRecordHDDIndex", "a result pointer is null");
        return -1;
    }
    m_hddManager.GetChlRecordHDDIndex(pdwMainHDDIndex, pdwSubHDDIndex);
    return 0;
}

// ---------------------------------------------------------------- channels, events, streams
int32_t CKelvarManager::AddChl(uint16_t usChlNo, const _chl_record_info_* pInfo) {
    const char* const method = "CKelvarManager::AddChl";
    DIAG_INFO(method, "usChlNo=%u,", usChlNo);
    if (!pInfo) {
        DIAG_ERROR(method, "usChlNo=%u: no channel record", usChlNo);
        return -1;
    }
    if (usChlNo == CReadWriteManager::kInvalidChl) {
        DIAG_ERROR(method, "usChlNo=%u is reserved", usChlNo);
        return -1;
    }
    kelvar::LockGuard lock(m_lock);
    // A channel added twice would get its write blocks and watches twice.
    if (!m_chlInfo.AddChl(usChlNo, *pInfo)) return -1;
    m_rwManager.AddChl(usChlNo);
    m_statusWatch.AddChlWatch(usChlNo, m_chlInfo.GetChlRecordTypeMask(usChlNo));
    if (pInfo->usPreRecordTime != 0) m_statusManager.QueuePreRecordTask(usChlNo);
    return 0;
}

bool CKelvarManager::IsChlAdded(const char* method, uint16_t usChlNo) {
    if (m_chlInfo.IsChlExist(usChlNo)) return true;
    DIAG_ERROR(method, "usChlNo=%u is not added", usChlNo);
    return false;
}

int32_t CKelvarManager::RemoveChl(uint16_t usChlNo) {
    const char* const method = "CKelvarManager::RemoveChl";
    DIAG_INFO(method, "usChlNo=%u,", usChlNo);
    kelvar::LockGuard lock(m_lock);
    if (!m_chlInfo.IsChlExist(usChlNo)) {
        DIAG_ERROR(method, "usChlNo=%u is not configured", usChlNo);
        return -1;
    }
    DIAG_INFO(method, "usChlNo=%d,begin", usChlNo);
    m_statusWatch.DelChlWatch(usChlNo, m_chlInfo.GetChlRecordTypeMask(usChlNo));
    m_rwManager.RemoveChl(usChlNo);
    m_logWrite.RemoveChl(usChlNo);
    m_statusManager.QueueRemoveChlTask(usChlNo);
    // Hook: the face store forgets the channel.
    m_chlInfo.RemoveChl(usChlNo);
    DIAG_INFO(method, "usChlNo=%d,end", usChlNo);
    return 0;
}

int32_t CKelvarManager::SetChlRecordSchedule(uint16_t usChlNo, uint32_t dwRecordType, const _schedule_period_* pPeriod,
                                             uint32_t dwPeriodNum) {
    DIAG_INFO("CKelvarManager::SetChlRecordSchedule", "usChlNo=%u, RecordType=%u, dwPeriodNum=%u", usChlNo, dwRecordType,
              dwPeriodNum);
    return m_chlInfo.SetChlRecordSchedule(usChlNo, dwRecordType, pPeriod, dwPeriodNum) ? 0 : -1;
}

int32_t CKelvarManager::SetChlRecordPreRecordTime(uint16_t usChlNo, uint16_t usPreRecordTime) {
    DIAG_INFO("CKelvarManager::SetChlRecordPreRecordTime", "usChlNo=%u, usPreRecordTime=%d,", usChlNo, usPreRecordTime);
    kelvar::LockGuard lock(m_lock);
    if (!IsChlAdded("CKelvarManager::SetChlRecordPreRecordTime", usChlNo)) return -1;
    const uint16_t usOld = m_chlInfo.GetChlPreRecordTime(usChlNo);
    if (usOld == usPreRecordTime) return -1;
    if (!m_chlInfo.SetChlRecordPreRecordTime(usChlNo, usPreRecordTime)) return -1;
    if (usOld == 0 || usPreRecordTime == 0) m_statusManager.QueuePreRecordTask(usChlNo);
    return 0;
}

int32_t CKelvarManager::SetChlRecordPostRecordTime(uint16_t usChlNo, uint32_t dwPostRecordTime) {
    DIAG_INFO("CKelvarManager::SetChlRecordPostRecordTime", "usChlNo=%u, dwPostRecordTime=%d,", usChlNo,
              static_cast<int>(dwPostRecordTime));
    return m_chlInfo.SetChlRecordPostRecordTime(usChlNo, dwPostRecordTime) ? 0 : -1;
}

int32_t CKelvarManager::SetChlRecordAudio(uint16_t usChlNo, uint8_t IsOpenAudio) {
    DIAG_INFO("CKelvarManager::SetChlRecordAudio", "usChlNo=%u, IsOpenAudio=%d,", usChlNo, IsOpenAudio);
    kelvar::LockGuard lock(m_lock);
    if (!IsChlAdded("CKelvarManager::SetChlRecordAudio", usChlNo)) return -1;
    const bool bNew = IsOpenAudio != 0;
    if (m_chlInfo.IsChlOpenAudio(usChlNo) == bNew) return -1;
    if (!m_chlInfo.SetChlRecordAudio(usChlNo, bNew)) return -1;
    m_statusManager.QueueAudioTask(usChlNo);
    return 0;
}

int32_t CKelvarManager::StartEvent(uint16_t usChlNo, uint32_t dwEventType) {
    DIAG_INFO("CKelvarManager::StartEvent", "usChlNo=%u, EventType=%u,", usChlNo, dwEventType);
    kelvar::LockGuard lock(m_lock);
    return m_statusWatch.StartEvent(usChlNo, dwEventType);
}

int32_t CKelvarManager::StopEvent(uint16_t usChlNo, uint32_t dwEventType) {
    DIAG_INFO("CKelvarManager::StopEvent", "usChlNo=%u, EventType=%u,", usChlNo, dwEventType);
    kelvar::LockGuard lock(m_lock);
    return m_statusWatch.StopEvent(usChlNo, dwEventType);
}

int32_t CKelvarManager::InputStream(uint16_t usChlNo, uint16_t usStreamType, const void* pFrame, int32_t nLen) {
    return m_rwManager.InputStream(usChlNo, usStreamType, pFrame, nLen);
}

uint8_t CKelvarManager::CloseStream(uint16_t usChlNo, uint16_t usStreamType) {
    m_rwManager.AbnormalCloseStream(usChlNo, usStreamType);
    return 1;
}

int32_t CKelvarManager::SetChlStreamOptCallBackFunc(KELVAR_STREAM_OPT_CALLBACK pfn) {
    return m_statusManager.GetStreamManager().SetChlStreamOptCallBackFunc(pfn) ? 0 : -1;
}

int32_t CKelvarManager::SetChlRecordStatusCallBackFunc(KELVAR_RECORD_STATUS_CALLBACK pfn) {
    return m_notify.SetChlRecordStatusCallBackFunc(pfn) ? 0 : -1;
}

int32_t CKelvarManager::GetChlRecordStatus(uint16_t usChlNo, uint32_t* pdwRecordStatusType, uint32_t* pdwRecordType) {
    if (!m_chlInfo.IsChlExist(usChlNo)) return -1;
    m_notify.GetChlRecordStatus(usChlNo, pdwRecordStatusType, pdwRecordType);
    return 0;
}

void CKelvarManager::NotifyRecordStateToDisplay() { m_notify.NotifyRecordStateToDisplay(); }
