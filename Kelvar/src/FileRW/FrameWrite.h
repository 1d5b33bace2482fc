// The writer of one open record file: starts the file in its section, writes full
// write blocks as data blocks, keeps the block index and the key frame index, and
// flushes indexes and head.
#pragma once

#include <cstdint>
#include <vector>

#include "BlockManager/WriteBlock.h"
#include "Format/RecordFileFormat.h"
#include "FileRW/RecordReadWrite.h"
#include "Format/DiskLayout.h"
#include "Platform/Platform.h"

// Results of CFrameWrite::WriteBlockDataToFile.
enum WriteBlockResult : int {
    WRITE_BLOCK_OK = 1,        // written
    WRITE_DEVICE_FAIL = 2,     // the device failed or vanished
    WRITE_FILE_FULL = 3,       // the file takes no more (data blocks, key frame index, or disk full)
    WRITE_BLOCK_SKIPPED = 4,   // bad sector: the data block was skipped, write the block again
};

class CFrameWrite {
public:
    CFrameWrite();
    ~CFrameWrite();
    CFrameWrite(const CFrameWrite&) = delete;
    CFrameWrite& operator=(const CFrameWrite&) = delete;

    // Starts a record file of usFileType in the opened section.
    bool Open(const kelvar::SectionHandle& section, uint16_t usFileType);
    // Starts the file: keeps a valid head's use count, otherwise makes a new head and
    // clears both index regions; writes block 0.
    bool InitialFileHeadInfo(uint16_t usFileType);
    // Region fields from the section length, counters zero, no times, a new GUID.
    bool ResetFileHeadInfo();
    // Writes a full block as the next data block; WriteBlockResult.
    int WriteBlockDataToFile(CWriteBlock* pBlock);
    // Block index, key frame index, then the head, each made durable before the next.
    bool Flush();
    // Marks the head closed (2, or 0 without data), flushes, closes the file and
    // describes the section in *pInfo (may be null).
    void Close(kelvar::FileSectionInfo* pInfo);

    bool IsOpen();
    uint16_t GetHDDIndex() const { return m_usHDDIndex; }
    uint32_t GetIndex() const { return m_dwIndex; }
    uint32_t GetLastFlushTick();
    kelvar::_record_file_head_ GetHead();
    uint32_t GetDataBlockNum() const { return m_dwDataBlockNum; }
    uint32_t GetKeyFrameCapacity() const { return m_dwKeyFrameCapacity; }
    // The writer's lock, for callers that combine several operations.
    plat::Lock& GetLock() { return m_lock; }

private:
    bool FlushLocked();
    void AddKeyFrameItems(CWriteBlock* pBlock, uint16_t usBlockNo);

    plat::Lock m_lock;
    CRecordReadWrite m_file;
    uint16_t m_usHDDIndex = 0;
    uint32_t m_dwIndex = 0;
    uint32_t m_dwDataBlockNum = 0;
    uint32_t m_dwKeyFrameCapacity = 0;
    std::vector<kelvar::_block_index_item_> m_vecBlockIndex;         // one per data block
    std::vector<kelvar::_key_frame_index_item_> m_vecKeyFrameIndex;  // every entry since the start
    uint32_t m_dwFlushedKeyFrameNum = 0;  // entries already on disk
    uint32_t m_dwLastFlushTick = 0;
    uint32_t m_dwBadInRow = 0;  // consecutive bad-sector writes
    plat::PageBuffer m_buf;     // one block for head and index I/O
};
