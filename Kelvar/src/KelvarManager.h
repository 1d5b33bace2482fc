// The store manager: owns every part of the store and brings them up and down.
// Reached through CSingleTon<CKelvarManager>::GetInstance().
#pragma once

#include <cstdint>
#include <mutex>
#include <set>

#include "HDDManager.h"
#include "Platform.h"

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

private:
    // Takes a registered disk out of every member (steps shared by RemoveHDD and
    // FormatHDD); the caller holds the CHDDSpace lock and erases the entry itself.
    bool DetachHDD(uint16_t usHDDIndex);
    int32_t AddHDDImpl(const char* method, uint16_t usHDDIndex, const char* szPath, uint32_t dwSectorLen,
                       uint64_t ullCapacity, bool bReadOnly);

    plat::Lock m_lock;           // manager lock (re-entrant)
    CHDDManager m_hddManager;    // the added disks, expiration and cover
    bool m_bStarted = false;     // between Start and Stop
    bool m_bInitialized = false;
};
