// The process-wide registry of added disks: for each usHDDIndex the path, sector
// length, start position and capacity, and the identity of the device or image file.
//
// Callers take GetLock() around a lookup and everything they do with the values
// (opening the disk included). The lock is re-entrant; the accessors take it too, so a
// single call is safe on its own.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Base/Mutex.h"
#include "HDDManager/SectionHandle.h"
#include "Platform/Platform.h"

class CHDDSpace {
public:
    static CHDDSpace& GetInstance();

    kelvar::RecursiveMutex& GetLock() RETURN_CAPABILITY(m_lock) { return m_lock; }

    // False when the index is present or the values are unusable (null/empty/overlong
    // path, sector length not 512/1024/2048/4096).
    bool AddHDD(uint16_t usHDDIndex, const char* szPath, uint32_t dwSectorLen, uint64_t ullStartPos,
                uint64_t ullCapacity, const plat::FileIdentity& id);
    bool RemoveHDD(uint16_t usHDDIndex);
    bool IsExist(uint16_t usHDDIndex);

    // Absent index: an "ASSERT" print and an empty/zero value. Callers test IsExist first.
    std::string GetPath(uint16_t usHDDIndex);
    uint32_t GetSectorLen(uint16_t usHDDIndex);
    uint64_t GetStartPos(uint16_t usHDDIndex);
    uint64_t GetCapacity(uint16_t usHDDIndex);
    bool GetIdentity(uint16_t usHDDIndex, plat::FileIdentity* id);

    // The index under which the device or file with this identity is registered.
    bool FindByIdentity(const plat::FileIdentity& id, uint16_t* usHDDIndex);
    std::vector<uint16_t> GetIndexes();

    // Section dwIndex of a registered disk, on a file of its own: opens the disk, checks
    // its head in full and the section number. For tools and tests that hold no disk
    // manager; the store takes its handles from the disk manager, which opened the disk
    // once. Failures print naming szMethod and answer false.
    bool OpenSection(uint16_t usHDDIndex, uint32_t dwIndex, bool bWrite, kelvar::SectionHandle* pOut,
                     const char* szMethod = "CHDDSpace::OpenSection");

private:
    CHDDSpace() = default;
    struct Entry {
        std::string szPath;
        uint32_t dwSectorLen = 0;
        uint64_t ullStartPos = 0;
        uint64_t ullCapacity = 0;
        plat::FileIdentity id;
    };
    const Entry* Find(uint16_t usHDDIndex, const char* method) REQUIRES(m_lock);

    // Re-entrant: callers hold it around a lookup and the open that uses it, and the
    // accessors take it again.
    kelvar::RecursiveMutex m_lock;
    std::map<uint16_t, Entry> m_map GUARDED_BY(m_lock);
};

// CHDDSpace::OpenSection of the process-wide registry as a value: empty when the section
// cannot be had. For tools and tests.
inline kelvar::SectionHandle OpenRegisteredSection(uint16_t usHDDIndex, uint32_t dwIndex, bool bWrite = true) {
    kelvar::SectionHandle h;
    if (!CHDDSpace::GetInstance().OpenSection(usHDDIndex, dwIndex, bWrite, &h)) h = kelvar::SectionHandle{};
    return h;
}
