// Positioned, unbuffered access to one file inside a file section of a disk.
//
// Every transfer is relative to the start of the file (ullFileBase) and must lie
// wholly inside it (ullFileLen): a request that would reach past the file is refused
// before it reaches the disk. Record, picture and face files share this access.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <memory>
#include <vector>

#include "HDDManager/SectionHandle.h"
#include "Platform/Platform.h"

class CReadWriteBase {
public:
    CReadWriteBase();
    virtual ~CReadWriteBase();
    CReadWriteBase(const CReadWriteBase&) = delete;
    CReadWriteBase& operator=(const CReadWriteBase&) = delete;

    // Takes the file of an opened section (the disk layer's handle); nothing is read.
    bool OpenSection(const kelvar::SectionHandle& section);
    void CloseFile();
    bool IsOpen() const { return m_section.pFile != nullptr; }

    // Moves exactly dwLen bytes at file offset ullOffset; false on any failure, with
    // the platform's last error set.
    bool ReadAt(uint64_t ullOffset, void* pBuf, uint32_t dwLen);
    [[nodiscard]] bool WriteAt(uint64_t ullOffset, const void* pBuf, uint32_t dwLen);
    // Makes everything written so far durable.
    [[nodiscard]] bool Flush();

    // Reads the block at the start of the file into pBuf and copies its first
    // dwHeadLen bytes to pHead.
    bool ReadFileHeadInfo(void* pHead, uint32_t dwHeadLen, uint8_t* pBuf, uint32_t dwBufLen);
    // Writes the head at the start of a zero-filled block.
    [[nodiscard]] bool WriteFileHeadInfo(const void* pHead, uint32_t dwHeadLen, uint8_t* pBuf, uint32_t dwBufLen);

    // Reads dwCount entries of dwItemLen bytes at ullOffset, whole buffers at a time,
    // into arr, which must be empty. On failure arr stays empty. A count of 0 reads
    // nothing and fails.
    bool ReadIndexInfo(uint64_t ullOffset, std::vector<uint8_t>& arr, uint32_t dwCount, uint32_t dwItemLen,
                       uint8_t* pBuf, uint32_t dwBufLen);
    template <class T>
    bool ReadIndexInfo(uint64_t ullOffset, std::vector<T>& arr, uint32_t dwCount, uint8_t* pBuf, uint32_t dwBufLen);
    // Writes dwCount entries of dwItemLen bytes at ullOffset as whole buffers, the last
    // one padded with zeros. A count of 0 writes nothing and succeeds.
    [[nodiscard]] bool WriteIndexInfo(uint64_t ullOffset, const void* pArray, uint32_t dwCount, uint32_t dwItemLen, uint8_t* pBuf,
                        uint32_t dwBufLen);

    uint64_t GetFileBase() const { return m_section.ullBase; }
    uint64_t GetFileLen() const { return m_section.ullLen; }
    const kelvar::SectionHandle& GetSection() const { return m_section; }

protected:
    // Checks an index read before its array is allocated: an empty array, a count
    // above 0, a usable buffer and whole buffers that stay inside the file.
    bool CheckIndexRead(uint64_t ullOffset, bool bArrayEmpty, uint64_t ullBytes, const uint8_t* pBuf,
                        uint32_t dwBufLen) const;
    bool ReadIndexBytes(uint64_t ullOffset, uint8_t* pDst, uint64_t ullBytes, uint8_t* pBuf, uint32_t dwBufLen);
    bool InFile(uint64_t ullOffset, uint64_t ullLen, const char* szMethod) const;

    kelvar::SectionHandle m_section;  // the disk's file, the file's start and length on it
};

template <class T>
bool CReadWriteBase::ReadIndexInfo(uint64_t ullOffset, std::vector<T>& arr, uint32_t dwCount, uint8_t* pBuf,
                                   uint32_t dwBufLen) {
    static_assert(std::is_trivially_copyable<T>::value, "index entries are plain records");
    const uint64_t ullBytes = uint64_t(dwCount) * sizeof(T);
    if (!CheckIndexRead(ullOffset, arr.empty(), ullBytes, pBuf, dwBufLen)) return false;
    arr.resize(dwCount);
    if (!ReadIndexBytes(ullOffset, reinterpret_cast<uint8_t*>(arr.data()), ullBytes, pBuf, dwBufLen)) {
        std::vector<T>().swap(arr);
        return false;
    }
    return true;
}
