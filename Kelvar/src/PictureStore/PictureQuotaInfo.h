// The picture quota registry: every picture section of the added disks and the number
// of added disks, one per process. From these it decides where the picture task writes
// next (a new section while it knows fewer picture sections than disks, else one of its
// own files, oldest pictures first) and which surplus picture section goes back to
// recording. Every operation takes the registry's lock briefly; the disk manager's lock
// may be held around it, never the reverse.
#pragma once

#include <cstdint>
#include <vector>

#include "Base/Mutex.h"
#include "Format/DiskLayout.h"

struct _picture_store_path_ {
    uint16_t usHDDIndex;
    uint16_t usStatus;  // 1 open for writing, 2 closed to move on, 3 closed at stop or repaired
    uint32_t dwIndex;
    uint32_t dwStartTime;  // the oldest picture in seconds, 0 for a new file
    uint8_t bValid;        // 0: the file could not be opened for writing
    uint8_t bInUse;        // handed out as the next write path, or being given up
};

class CPictureQuotaInfo {
public:
    static CPictureQuotaInfo& Instance();

    // Makes the registry (empty, no disk) unless it exists.
    void Create();
    // An added disk counts.
    void AddHDD();
    // Forgets every path of the disk and counts one disk less (never below 0).
    void RemoveHDD(uint16_t usHDDIndex);
    // Empties the registry; the next Create makes it anew.
    void Destroy();

    void AddPictureStorePath(const kelvar::FileSectionInfo& info);
    bool DelPictureStorePath(uint16_t usHDDIndex, uint32_t dwIndex);
    void ModifyPictureStorePath(const kelvar::FileSectionInfo& info);
    void SetPictureStorePathInUse(uint16_t usHDDIndex, uint32_t dwIndex, bool bInUse);
    void SetPictureStorePathInvalid(uint16_t usHDDIndex, uint32_t dwIndex);
    bool IsExistPictureStorePath(uint16_t usHDDIndex, uint32_t dwIndex);
    // Copies of the usable entries (valid, not in use), in list order; true when the
    // list is then not empty.
    bool GetPictureStorePathList(std::vector<_picture_store_path_>& out);
    // The file the task reuses next (status 3 first, then the closed file with the
    // oldest pictures, then the open one with the oldest); marks it in use.
    bool GetCoverPictureStorePath(uint16_t* pusHDDIndex, uint32_t* pdwIndex);
    // With more paths than disks: the closed (status 2) path not in use with the oldest
    // pictures, marked in use, for recording to take.
    bool GetEarliestCoverPictureStorePath(uint16_t* pusHDDIndex, uint32_t* pdwIndex);

    // The disk count and the number of paths.
    void GetCounts(int32_t* pnHDD, size_t* pnPaths);
    std::vector<_picture_store_path_> GetAll();

private:
    void CreateLocked() REQUIRES(m_lock);
    _picture_store_path_* FindLocked(uint16_t usHDDIndex, uint32_t dwIndex) REQUIRES(m_lock);

    kelvar::Mutex m_lock;
    bool m_bCreated GUARDED_BY(m_lock) = false;
    int32_t m_nHDDNum GUARDED_BY(m_lock) = 0;
    std::vector<_picture_store_path_> m_vecPath GUARDED_BY(m_lock);
};
