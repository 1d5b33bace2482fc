// The store's picture block: the picture lock, the started flag and the picture
// control (the picture block buffer and the picture task). Every picture export and the
// start of a picture search run under the picture lock; inside it the disk manager's
// lock and then the quota registry's lock may be taken, never the other way round.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Base/Mutex.h"
#include "Format/PictureFileFormat.h"
#include "HDDManager/HDDManager.h"
#include "PictureStore/PictureFile.h"
#include "PictureStore/PictureTask.h"

class CPictureControl {
public:
    explicit CPictureControl(CHDDManager* pHDDManager) : m_pHDDManager(pHDDManager) {}
    ~CPictureControl();
    CPictureControl(const CPictureControl&) = delete;
    CPictureControl& operator=(const CPictureControl&) = delete;

    // Makes the picture task (no write file) unless it exists.
    void Initial();
    // Ends the picture task and empties the quota registry.
    void Quit();
    CPictureTask* GetTask() { return m_pTask.get(); }

private:
    CHDDManager* m_pHDDManager;
    CPictureBlock m_block;
    std::unique_ptr<CPictureTask> m_pTask;
};

class CPictureStore {
public:
    explicit CPictureStore(CHDDManager* pHDDManager) : m_control(pHDDManager) {}

    // KELVAR_Initial: the picture task and the quota registry.
    void Initial();
    void Start();
    // Clears the started flag and closes the write file (status 3).
    void Stop();
    void Quit();
    // A writable disk was registered: the registry counts it.
    void AddHDD();
    // The disk leaves: a write file on it is closed (status 2) and the registry forgets it.
    void RemoveHDD(uint16_t usHDDIndex);

    int32_t AddPicture(uint16_t usChlNo, uint64_t ullTime, uint32_t dwPictureType, uint8_t bySubType,
                       uint8_t byAttribute, const void* pData, uint32_t dwLen);
    int32_t RemovePicture(uint16_t usChlNo, uint64_t ullTime);
    int32_t GetPictureData(uint16_t usChlNo, uint64_t ullTime, void* pBuf, int32_t nBufLen);
    // False when the store is not started.
    bool SearchPicture(uint16_t usChlNo, uint32_t dwPictureType, uint32_t dwSubTypeMask, uint64_t ullBegin,
                       uint64_t ullEnd, std::vector<kelvar::_picture_log_item_>& out);

    bool IsStarted();
    // Tests: the write file's place (false when none is open).
    bool GetWriteFile(uint16_t* pusHDDIndex, uint32_t* pdwIndex);

private:
    kelvar::Mutex m_lock;
    bool m_bStarted GUARDED_BY(m_lock) = false;
    CPictureControl m_control GUARDED_BY(m_lock);
};
