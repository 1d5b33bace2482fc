/*
 * Keeps the values each added disk was registered with and hands them out by index. Every access
 * to the map happens under one re-entrant lock, so a caller can hold it over several calls and see
 * one consistent registration. The accessors go through Find, which reports an absent index, and
 * return copies that outlive the lock. OpenSection goes further: it opens the disk itself, checks
 * the head and works out where a section lies.
 */
#include "HDDManager/HDDSpace.h"

#include <cstring>

#include "Diag.h"
#include "Format/DiskLayout.h"
#include "Platform/Platform.h"

static const char* const kModule = "src/HDDManager/HDDSpace";

// The object is never destroyed, so code running during process exit can still reach the registry.
CHDDSpace& CHDDSpace::GetInstance() {
    static CHDDSpace* s = new CHDDSpace();  // lives until the process ends
    return *s;
}

bool CHDDSpace::AddHDD(uint16_t usHDDIndex, const char* szPath, uint32_t dwSectorLen, uint64_t ullStartPos,
                       uint64_t ullCapacity, const plat::FileIdentity& id) {
    if (!szPath || !*szPath || std::strlen(szPath) > kelvar::kMaxPathLen || !kelvar::IsSupportedSectorLen(dwSectorLen)) {
        DIAG_ASSERT("CHDDSpace::AddHDD");
        return false;
    }
    kelvar::LockGuard lock(m_lock);
    // A present index is refused rather than overwritten; it must be removed before it can be
    // registered with other values. The entry is created only after this test, so a refused call
    // leaves the map unchanged.
    if (m_map.count(usHDDIndex)) {
        DIAG_ASSERT("CHDDSpace::AddHDD");
        return false;
    }
    Entry& e = m_map[usHDDIndex];
    e.szPath = szPath;
    e.dwSectorLen = dwSectorLen;
    e.ullStartPos = ullStartPos;
    e.ullCapacity = ullCapacity;
    e.id = id;
    return true;
}

bool CHDDSpace::RemoveHDD(uint16_t usHDDIndex) {
    kelvar::LockGuard lock(m_lock);
    return m_map.erase(usHDDIndex) != 0;
}

bool CHDDSpace::IsExist(uint16_t usHDDIndex) {
    kelvar::LockGuard lock(m_lock);
    return m_map.count(usHDDIndex) != 0;
}

// The pointer leads into the map and holds only while the caller keeps the lock and the entry is
// not erased.
const CHDDSpace::Entry* CHDDSpace::Find(uint16_t usHDDIndex, const char* method) {
    auto it = m_map.find(usHDDIndex);
    if (it == m_map.end()) {
        DIAG_ASSERT(method);
        return nullptr;
    }
    return &it->second;
}

std::string CHDDSpace::GetPath(uint16_t usHDDIndex) {
    kelvar::LockGuard lock(m_lock);
    const Entry* e = Find(usHDDIndex, "CHDDSpace::GetPath");
    return e ? e->szPath : std::string();
}

uint32_t CHDDSpace::GetSectorLen(uint16_t usHDDIndex) {
    kelvar::LockGuard lock(m_lock);
    const Entry* e = Find(usHDDIndex, "CHDDSpace::GetSectorLen");
    return e ? e->dwSectorLen : 0;
}

// A start position of 0 can also be a registered value, so the result alone does not show whether
// the index exists.
uint64_t CHDDSpace::GetStartPos(uint16_t usHDDIndex) {
    kelvar::LockGuard lock(m_lock);
    const Entry* e = Find(usHDDIndex, "CHDDSpace::GetStartPos");
    return e ? e->ullStartPos : 0;
}

uint64_t CHDDSpace::GetCapacity(uint16_t usHDDIndex) {
    kelvar::LockGuard lock(m_lock);
    const Entry* e = Find(usHDDIndex, "CHDDSpace::GetCapacity");
    return e ? e->ullCapacity : 0;
}

bool CHDDSpace::GetIdentity(uint16_t usHDDIndex, plat::FileIdentity* id) {
    kelvar::LockGuard lock(m_lock);
    const Entry* e = Find(usHDDIndex, "CHDDSpace::GetIdentity");
    if (!e || !id) return false;
    *id = e->id;
    return true;
}

// Searches in ascending index order, so the lowest index is given if several share the identity.
// usHDDIndex may be null when only the presence matters.
bool CHDDSpace::FindByIdentity(const plat::FileIdentity& id, uint16_t* usHDDIndex) {
    kelvar::LockGuard lock(m_lock);
    for (const auto& kv : m_map) {
        if (kv.second.id == id) {
            if (usHDDIndex) *usHDDIndex = kv.first;
            return true;
        }
    }
    return false;
}

std::vector<uint16_t> CHDDSpace::GetIndexes() {
    kelvar::LockGuard lock(m_lock);
    std::vector<uint16_t> v;
    v.reserve(m_map.size());
    for (const auto& kv : m_map) v.push_back(kv.first);
    return v;
}

bool CHDDSpace::OpenSection(uint16_t usHDDIndex, uint32_t dwIndex, bool bWrite, kelvar::SectionHandle* pOut,
                            const char* szMethod) {
    kelvar::LockGuard lock(m_lock);
    const Entry* e = Find(usHDDIndex, szMethod);
    if (!e || !pOut) {
        DIAG_ERROR(szMethod, "usHDDIndex=%d, dwIndex=%d,", usHDDIndex, int(dwIndex));
        return false;
    }
    // Sharing for read and write lets this open coexist with other handles on the same disk.
    // Unbuffered access needs sector-aligned transfers, which is why the head area is rounded up
    // to whole sectors and read into a PageBuffer.
    const uint32_t dwMode = plat::kModeRead | (bWrite ? uint32_t(plat::kModeWrite) : 0u) | plat::kModeShareRead |
                            plat::kModeShareWrite | plat::kModeOpenExisting | plat::kModeUnbuffered;
    std::shared_ptr<plat::File> pFile(plat::File::Open(e->szPath, dwMode));
    bool bOk = false;
    if (pFile && kelvar::IsSupportedSectorLen(e->dwSectorLen)) {
        const uint32_t dwHeadAreaLen = uint32_t(kelvar::RoundUpToSector(kelvar::kHeadAreaBase, e->dwSectorLen));
        plat::PageBuffer buf;
        uint64_t ullDeviceSize = 0;
        // When the device does not report its size, the registered capacity stands in for it in
        // the head check.
        if (!pFile->GetSize(&ullDeviceSize)) ullDeviceSize = e->ullCapacity;
        if (buf.Allocate(dwHeadAreaLen) && pFile->ReadAt(e->ullStartPos, buf.Data(), dwHeadAreaLen)) {
            kelvar::DiskHead head;
            std::memcpy(&head, buf.Data(), sizeof(head));
            // A recognised head that lists no sections gets its own report, then fails like the
            // other cases.
            if (kelvar::IsRecognizedHead(head, e->dwSectorLen) && head.dwFileSectionNum == 0) {
                DIAG_ASSERT(szMethod);
            } else if (kelvar::IsConsistentHead(head, e->dwSectorLen, ullDeviceSize) &&
                       dwIndex < head.dwFileSectionNum) {
                // The handle is filled only after the head and section number have passed, so a
                // failure leaves pOut untouched.
                pOut->pFile = pFile;
                // The index is widened to 64 bits before multiplying, since offsets on a large
                // disk exceed 32 bits. With start 0, data offset 1 MiB and sections of 256 MiB,
                // section 3 begins at 769 MiB.
                pOut->ullBase = e->ullStartPos + head.ullDataOffset + uint64_t(dwIndex) * head.ullFileSectionLen;
                pOut->ullLen = kelvar::SectionLen(head, dwIndex);
                pOut->dwSectorLen = e->dwSectorLen;
                pOut->diskId = e->id;
                pOut->usHDDIndex = usHDDIndex;
                pOut->dwIndex = dwIndex;
                pOut->bWritable = bWrite;
                bOk = true;
            }
        }
    }
    if (!bOk) DIAG_ERROR(szMethod, "usHDDIndex=%d, dwIndex=%d,szPath=%s.", usHDDIndex, int(dwIndex), e->szPath.c_str());
    return bOk;
}
