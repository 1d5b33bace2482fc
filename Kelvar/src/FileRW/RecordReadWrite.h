// Access to the record file of one file section: the head copy and the data blocks.
#pragma once

#include <cstdint>
#include <vector>

#include "FileRW/ReadWriteBase.h"
#include "Format/RecordFileFormat.h"

class CRecordReadWrite : public CReadWriteBase {
public:
    CRecordReadWrite();
    ~CRecordReadWrite() override;

    // Takes the record file of an opened section.
    bool Open(const kelvar::SectionHandle& section);
    void Close();

    // Block 0 into m_head (pBuf holds one block).
    bool ReadHead(uint8_t* pBuf, uint32_t dwBufLen);
    // m_head into block 0, rest of the block zero.
    [[nodiscard]] bool WriteHead(uint8_t* pBuf, uint32_t dwBufLen);

    // The head copy passes every check against this section's length; nothing it
    // counts may be used before this holds.
    bool IsHeadConsistent() const { return kelvar::IsConsistentRecordHead(m_head, GetFileLen()); }

    // The indexes as far as the head copy counts them (arr must be empty; pBuf holds
    // one block). The head copy must be consistent.
    bool ReadBlockIndex(std::vector<kelvar::_block_index_item_>& arr, uint8_t* pBuf, uint32_t dwBufLen);
    bool ReadKeyFrameIndex(std::vector<kelvar::_key_frame_index_item_>& arr, uint8_t* pBuf, uint32_t dwBufLen);
    [[nodiscard]] bool WriteBlockIndex(const std::vector<kelvar::_block_index_item_>& arr, uint8_t* pBuf, uint32_t dwBufLen);
    [[nodiscard]] bool WriteKeyFrameIndex(const std::vector<kelvar::_key_frame_index_item_>& arr, uint8_t* pBuf,
                            uint32_t dwBufLen);

    // Data block n of the file (file block byDataStartBlock + n of m_head), whole blocks.
    bool ReadDataBlock(uint32_t dwDataBlockNo, uint8_t* pBuf, uint32_t dwBufLen);
    [[nodiscard]] bool WriteDataBlock(uint32_t dwDataBlockNo, const uint8_t* pBuf, uint32_t dwBufLen);

    uint16_t GetHDDIndex() const { return GetSection().usHDDIndex; }
    uint32_t GetIndex() const { return GetSection().dwIndex; }

    kelvar::_record_file_head_ m_head{};
};
