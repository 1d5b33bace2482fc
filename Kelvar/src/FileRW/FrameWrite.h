// The writer of one open record file: starts the file in its section, writes full
// write blocks as data blocks, keeps the block index and the key frame index, and
// flushes indexes and head.
#pragma once

#include <cstdint>
#include <vector>

#include "Base/Mutex.h"
#include "BlockManager/WriteBlock.h"
#include "Format/RecordFileFormat.h"
#include "FileRW/RecordReadWrite.h"
#include "Format/DiskLayout.h"
#include "Platform/Platform.h"

// Results of CFrameWrite::WriteBlockDataToFile.
enum WriteBlockResult : int {
    WRITE_BLOCK_OK = 1,        // written
    WRITE_DEVICE_FAIL = 2,     // the device failed or vanished
    WRITE_FILE_FULL = 3,       // the file takes no more (data blocks or key frame index)
    WRITE_BLOCK_SKIPPED = 4,   // bad sector: the data block was skipped, write the block again
    WRITE_DISK_FAULT = 5,      // the device is full or write-protected: see GetLastFault
};

class CFrameWrite {
public:
    CFrameWrite();
    ~CFrameWrite();
    CFrameWrite(const CFrameWrite&) = delete;
    CFrameWrite& operator=(const CFrameWrite&) = delete;

    // Starts a record file of usFileType in the opened section.
    bool Open(const kelvar::SectionHandle& section, uint16_t usFileType) EXCLUDES(m_lock);
    // Writes a full block as the next data block; WriteBlockResult.
    int WriteBlockDataToFile(CWriteBlock* pBlock) EXCLUDES(m_lock);
    // Block index, key frame index, then the head, each made durable before the next.
    [[nodiscard]] bool Flush() EXCLUDES(m_lock);
    // Marks the head closed (2, or 0 without data), flushes, closes the file and
    // describes the section in *pInfo (may be null). False when the closing head could
    // not be written (the file is closed all the same).
    bool Close(kelvar::FileSectionInfo* pInfo) EXCLUDES(m_lock);
    // The error of the last write that failed with WRITE_DEVICE_FAIL or WRITE_DISK_FAULT.
    plat::LastError GetLastFault();
    // The file takes at most n data blocks from now on (a section shorter than its
    // table says; tests of section roll-over).
    void CapDataBlocks(uint32_t n) EXCLUDES(m_lock);

    bool IsOpen();
    // Section of the open file; changed only by Open and Close, which the file's one
    // writer calls.
    uint16_t GetHDDIndex() const { return m_usHDDIndex; }
    uint32_t GetIndex() const { return m_dwIndex; }
    uint32_t GetLastFlushTick();
    kelvar::_record_file_head_ GetHead();
    uint32_t GetDataBlockNum();
    uint32_t GetKeyFrameCapacity();

private:
    // Starts the file: keeps a valid head's use count, otherwise makes a new head and
    // clears both index regions; writes block 0.
    bool InitialFileHeadInfo(uint16_t usFileType) REQUIRES(m_lock);
    // Region fields from the section length, counters zero, no times, a new GUID.
    bool ResetFileHeadInfo() REQUIRES(m_lock);
    bool FlushLocked() REQUIRES(m_lock);
    void AddKeyFrameItems(CWriteBlock* pBlock, uint16_t usBlockNo) REQUIRES(m_lock);

    // The writer thread writes while playback readers refresh the head (Flush).
    kelvar::Mutex m_lock;
    CRecordReadWrite m_file GUARDED_BY(m_lock);
    uint16_t m_usHDDIndex = 0;
    uint32_t m_dwIndex = 0;
    uint32_t m_dwDataBlockNum GUARDED_BY(m_lock) = 0;
    uint32_t m_dwKeyFrameCapacity GUARDED_BY(m_lock) = 0;
    std::vector<kelvar::_block_index_item_> m_vecBlockIndex GUARDED_BY(m_lock);         // one per data block
    std::vector<kelvar::_key_frame_index_item_> m_vecKeyFrameIndex GUARDED_BY(m_lock);  // every entry since the start
    uint32_t m_dwFlushedKeyFrameNum GUARDED_BY(m_lock) = 0;  // entries already on disk
    uint32_t m_dwLastFlushTick GUARDED_BY(m_lock) = 0;
    uint32_t m_dwBadInRow GUARDED_BY(m_lock) = 0;  // consecutive bad-sector writes
    plat::LastError m_lastFault GUARDED_BY(m_lock);
    plat::PageBuffer m_buf GUARDED_BY(m_lock);     // one block for head and index I/O
};
