// The picture quota registry: every picture section of the added disks and the number
// of added disks, one per process. From these it decides where the picture task writes
// next (a new section while it knows fewer picture sections than disks, else one of its
// own files, oldest pictures first) and which surplus picture section goes back to
// recording. Every operation takes the registry's lock briefly; the disk manager's lock
// may be held around it, never the reverse.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Base/Mutex.h"
#include "Format/DiskLayout.h"

struct _picture_store_path_ {
    uint16_t usHDDIndex;
    uint16_t usStatus;  // 1 open for writing, 2 closed to move on, 3 closed at stop or repaired
    uint32_t dwIndex;
    uint32_t dwStartTime;  // the oldest picture in seconds, 0 for a new file
    uint8_t bValid;        // 0: the file could not be opened for writing
    uint8_t bInUse;        // handed out as the next write path, being given up, or held
                           // open by a removal, read or search
    uint8_t bOpen;         // the picture task's write file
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
    // Marks a known path in use unless it is gone or in use already (recording may take
    // a surplus section at any time; a path in use is never given up).
    bool TryTakePictureStorePath(uint16_t usHDDIndex, uint32_t dwIndex);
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

    // The write file of the picture task is open on the path (or no more).
    void SetPictureStorePathOpen(uint16_t usHDDIndex, uint32_t dwIndex, bool bOpen);

    // Clearing a picture section (after the clock went back) and the picture side never
    // have the same file open. BeginClear is refused while the picture side holds the
    // path (its write file, a removal, read or search); otherwise the path is barred to
    // the picture side until EndClear. A clear that failed keeps it barred (pending)
    // until a later clear ends well. Called under the disk manager's lock: this takes
    // only the registry's.
    bool BeginClear(uint16_t usHDDIndex, uint32_t dwIndex);
    void EndClear(uint16_t usHDDIndex, uint32_t dwIndex, bool bCleared);
    // A clear of the path runs or failed and waits to be tried again.
    bool IsClearPending(uint16_t usHDDIndex, uint32_t dwIndex);
    bool HasClearPending();

    // The disk count and the number of paths.
    void GetCounts(int32_t* pnHDD, size_t* pnPaths);
    std::vector<_picture_store_path_> GetAll();

private:
    void CreateLocked() REQUIRES(m_lock);
    _picture_store_path_* FindLocked(uint16_t usHDDIndex, uint32_t dwIndex) REQUIRES(m_lock);
    // Not to be opened by the picture side: a clear of it runs or failed.
    bool IsBarredLocked(const _picture_store_path_& p) REQUIRES(m_lock);

    kelvar::Mutex m_lock;
    bool m_bCreated GUARDED_BY(m_lock) = false;
    int32_t m_nHDDNum GUARDED_BY(m_lock) = 0;
    std::vector<_picture_store_path_> m_vecPath GUARDED_BY(m_lock);
    // Sections whose clear runs (false) or failed and is pending (true); kept across a
    // path's removal from the list, so that a path added again stays barred.
    std::map<std::pair<uint16_t, uint32_t>, bool> m_mapClear GUARDED_BY(m_lock);
};
