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
                               // (a block written early keeps only its frames not yet on the disk)
    WRITE_DISK_FAULT = 5,      // the device is full or write-protected: see GetLastFault
};

// A block written early into a file leaves it (the file cannot take the rest, or it is
// closed): the frames already there stay there; the block keeps only those not yet
// written, moved to its start with their key frame items, and belongs to no file.
void DropWrittenPart(CWriteBlock* pBlock);

class CFrameWrite {
public:
    CFrameWrite();
    ~CFrameWrite();
    CFrameWrite(const CFrameWrite&) = delete;
    CFrameWrite& operator=(const CFrameWrite&) = delete;

    // Starts a record file of usFileType in the opened section.
    bool Open(const kelvar::SectionHandle& section, uint16_t usFileType) EXCLUDES(m_lock);
    // Writes a full block as the next data block, or over the data block that holds it
    // since an early write (WritePartialBlock); WriteBlockResult. A bad sector while a
    // block written early is completed leaves the frames already there in place
    // (DropWrittenPart): SKIPPED, the rest goes into the next data block (OK when
    // nothing is left).
    int WriteBlockDataToFile(CWriteBlock* pBlock) EXCLUDES(m_lock);
    // Writes a channel's partly filled block early, as a valid block of this file: the
    // sectors filled since its last write here and the sector with its trailer (valid
    // length, GUID). The first such write gives it the next data block, its block index
    // entry and its key frame entries; later ones extend it in place. Not durable until
    // Flush. WRITE_BLOCK_SKIPPED: a bad sector; a fresh data block is marked bad, a data
    // block that already holds the block's first frames keeps them and is not written
    // again (DropWrittenPart); the next write goes into the next data block.
    int WritePartialBlock(CWriteBlock* pBlock) EXCLUDES(m_lock);
    // WritePartialBlock for several blocks with one sync between their data and their
    // trailers. (*pResults)[i] is the result of blocks[i]; the results end early after the
    // first block that is not OK or SKIPPED, or a trailer that failed (the blocks after it
    // are left for the next call, their data not yet counted by a trailer).
    void WritePartialBlocks(const std::vector<CWriteBlock*>& blocks, std::vector<int>* pResults) EXCLUDES(m_lock);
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
    // This opening of the file (0 when closed); blocks written early into it carry it.
    uint64_t GetFileId();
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
    // Writes the sectors of an index region that hold bytes [dwFrom, dwTo) of pData
    // (dwLen bytes; the rest of a sector is zero).
    bool WriteIndexSectors(uint64_t ullRegion, const void* pData, uint64_t ullLen, uint64_t ullFrom, uint64_t ullTo)
        REQUIRES(m_lock);
    // Appends the block's key frame items from dwFrom on, in data block usBlockNo.
    void AddKeyFrameItems(CWriteBlock* pBlock, uint16_t usBlockNo, uint32_t dwFrom) REQUIRES(m_lock);
    // Next free data block not marked bad, or false when the file is full.
    bool NextDataBlock(uint16_t* pusBlockNo) REQUIRES(m_lock);
    // A data write into usBlockNo hit a bad sector: a fresh data block is marked bad, a
    // block written early there before keeps its written part (DropWrittenPart).
    // WRITE_BLOCK_SKIPPED, or a device failure after too many in a row.
    int BadSector(CWriteBlock* pBlock, uint16_t usBlockNo, bool bPlaced) REQUIRES(m_lock);
    // Result of a failed data write, from the last error (prints once per failure).
    int WriteFailure(const char* pszWhat) REQUIRES(m_lock);
    // A write of a block written early (at usBlockNo) that failed with err: the data
    // block goes bad (or keeps what it held) on a bad sector, otherwise the device failed.
    int EarlyWriteFailed(CWriteBlock* pBlock, uint16_t usBlockNo, bool bPlaced, const plat::LastError& err) REQUIRES(m_lock);
    // The block's times widen the file's span.
    void NoteBlockTimes(const CWriteBlock* pBlock) REQUIRES(m_lock);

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
    uint32_t m_dwBlockIndexFrom GUARDED_BY(m_lock) = 0;      // first block index entry changed since the flush
    uint64_t m_ullFileId GUARDED_BY(m_lock) = 0;             // this opening of the file, unique in the process
    uint32_t m_dwLastFlushTick GUARDED_BY(m_lock) = 0;
    uint32_t m_dwBadInRow GUARDED_BY(m_lock) = 0;  // consecutive bad-sector writes
    plat::LastError m_lastFault GUARDED_BY(m_lock);
    plat::PageBuffer m_buf GUARDED_BY(m_lock);     // one block for head and index I/O
};
