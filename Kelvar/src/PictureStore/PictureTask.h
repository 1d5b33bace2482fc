// The picture task: adds, removes, reads and searches pictures, and keeps the one
// picture file open for writing. It has no lock of its own: every call runs under the
// picture lock of the store (CPictureStore).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Format/PictureFileFormat.h"
#include "HDDManager/HDDManager.h"
#include "PictureStore/PictureFile.h"

class CPictureTask {
public:
    CPictureTask(CHDDManager* pHDDManager, CPictureBlock* pBlock);
    ~CPictureTask();
    CPictureTask(const CPictureTask&) = delete;
    CPictureTask& operator=(const CPictureTask&) = delete;

    bool AddPicture(uint16_t usChlNo, uint64_t ullTime, uint32_t dwPictureType, uint8_t bySubType,
                    uint8_t byAttribute, const void* pData, uint32_t dwLen);
    bool RemovePicture(uint16_t usChlNo, uint64_t ullTime);
    // Bytes copied; -1 no such picture; 0 its data could not be read whole or does not
    // fit (also for a missing buffer or a length <= 0, which are never touched).
    int32_t GetPictureData(uint16_t usChlNo, uint64_t ullTime, void* pBuf, int32_t nBufLen);
    // Pictures of the channel within [ullBegin, ullEnd] µs, in the order of the path
    // list and by time within a file.
    void SearchPicture(uint16_t usChlNo, uint32_t dwPictureType, uint32_t dwSubTypeMask, uint64_t ullBegin,
                       uint64_t ullEnd, std::vector<kelvar::_picture_log_item_>& out);

    // Closes the write file with the status reason (2 moved on, 3 stopped).
    void CloseWriteFile(kelvar::SectionStatus reason);
    bool HasWriteFile() const { return m_pWriteFile != nullptr; }
    uint16_t GetWriteFileHDDIndex() const { return m_pWriteFile ? m_pWriteFile->GetHDDIndex() : 0; }
    const CPictureFile* GetWriteFile() const { return m_pWriteFile.get(); }

    // Where the next picture file is: a registry path (*pbKnown, marked in use) or a
    // section taken from the disk manager (marked picked). False when there is none.
    bool GetWritePath(uint16_t* pusHDDIndex, uint32_t* pdwIndex, bool* pbKnown);

    // Tests and tools: new picture files take at most this many bytes of their
    // section (0: the whole section).
    static void SetMaxFileLen(uint64_t ullLen);

private:
    // Opens (or formats) the file at the next write path, or at the path given. False
    // when there is no path; true with no file open when the path failed (the section
    // then leaves the disk's list and a known path is marked not valid).
    bool OpenCurWriteFile(bool bHavePath = false, uint16_t usHDDIndex = 0, uint32_t dwIndex = 0, bool bKnown = false);
    // Opens the write file as step 1 of an addition does; false when none can be had.
    bool EnsureWriteFile();
    // *pbDamaged: the section was read but holds no usable picture file head.
    std::unique_ptr<CPictureFile> OpenWritePictureFile(uint16_t usHDDIndex, uint32_t dwIndex,
                                                       bool* pbDamaged = nullptr, bool bHeadOnly = false);
    std::unique_ptr<CPictureFile> ResetWritePictureFile(uint16_t usHDDIndex, uint32_t dwIndex);
    // A file on the section, made by fn (open or format); none, with the prints of
    // szMethod, when the section or fn fails.
    std::unique_ptr<CPictureFile> MakeFile(uint16_t usHDDIndex, uint32_t dwIndex, const char* szMethod,
                                           const std::function<bool(CPictureFile&, const kelvar::SectionHandle&)>& fn);
    bool FlushPictureFileHead(CPictureFile& file);
    // The write file is dropped without writing anything (its device failed); the
    // section stays open in the table and is repaired when the disk is added again.
    void DropWriteFile();
    // Runs fn on every usable picture file (the write file in place, the others opened
    // and closed) until it answers true.
    // bHeadOnly: files other than the write file are opened with their head alone (a
    // search reads only the index blocks it needs).
    template <class F>
    bool ForEachFile(F fn, bool bHeadOnly = false);
    bool OpenSection(uint16_t usHDDIndex, uint32_t dwIndex, kelvar::SectionHandle* pOut);

    CHDDManager* m_pHDDManager;
    CPictureBlock* m_pBlock;
    std::unique_ptr<CPictureFile> m_pWriteFile;
};
