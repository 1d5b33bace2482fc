// Record file readers: open one record file, choose from its key frame index and block
// index which data blocks of one channel a span of time needs, and hand them out one
// at a time, read into read blocks. Blocks whose identity bytes differ from the file
// head's belong to a newer recording that reused the section.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "BlockManager/ReadBlock.h"
#include "Format/RecordFileFormat.h"
#include "FileRW/RecordReadWrite.h"
#include "Platform/Platform.h"

// One data block to read: usSeqNo 0 where a run of reading starts at a key frame,
// 1, 2, ... for the further blocks of a multi-block key frame, 0xFFFF otherwise.
struct _read_block_item_ {
    uint16_t usBlockNo;
    uint16_t usSeqNo;
    uint32_t dwBlockOffset;
};
constexpr uint16_t kSeqNoNone = 0xFFFF;

// The buffer of head and index reads. The head needs one sector and the indexes are
// read a buffer at a time; 64 KiB keeps the head reads of a playback (at open and at
// every refresh of a growing file) small beside its data blocks.
constexpr uint32_t kReaderBufLen = 0x10000;

enum ReadBlockStatus : int {
    READ_LIST_EMPTY = 1,
    READ_COVER = 2,
    READ_FAIL = 3,
    READ_BLOCK_OK = 4,
};

class CRecordReadBase {
public:
    explicit CRecordReadBase(uint16_t usChlNo);
    virtual ~CRecordReadBase();
    CRecordReadBase(const CRecordReadBase&) = delete;
    CRecordReadBase& operator=(const CRecordReadBase&) = delete;

    // Opens the record file of the section and checks its head.
    bool Open(const kelvar::SectionHandle& section);
    // Closes the file; closing a closed reader is reported.
    void CloseFile();
    bool IsOpen() const { return m_file.IsOpen(); }

    // Reads the next listed block into pBlock (ReadBlockStatus).
    int GetNextBlock(CReadBlock* pBlock);

    const std::deque<_read_block_item_>& GetReadList() const { return m_listRead; }
    const kelvar::_record_file_head_& GetHead() const { return m_file.m_head; }
    uint16_t GetChlNo() const { return m_usChlNo; }
    uint16_t GetHDDIndex() const { return m_usHDDIndex; }
    uint32_t GetIndex() const { return m_dwIndex; }
    bool IsFoundEnd() const { return m_bFoundEnd; }

protected:
    static constexpr int kNone = -1;

    // Loads the key frame index as far as the head counts it. Entries that point
    // outside the used data blocks are given up (they never match a channel).
    bool LoadKeyFrameIndex();
    bool LoadBlockIndex();
    // Re-reads the head into *pHead; false when unreadable or inconsistent.
    bool ReadHeadAgain(kelvar::_record_file_head_* pHead);
    bool SameIdentity(const kelvar::_record_file_head_& head) const;
    bool IsMine(const kelvar::_key_frame_index_item_& e) const { return e.usChlNo == m_usChlNo; }
    bool BlockIsMine(uint32_t dwBlockNo) const {
        return dwBlockNo < m_vecBlockIndex.size() && m_vecBlockIndex[dwBlockNo].usChlNo == m_usChlNo;
    }
    uint32_t UsedBlocks() const { return m_file.m_head.usUsedDataBlockNum; }

    // Start lookups; each returns an entry position or kNone.
    int FindStartKeyFrameAll(uint32_t t, uint32_t* pdwKeyWaitTime) const;
    int FindStartKeyFrameKey(uint32_t s, uint32_t* pdwKeyWaitTime) const;
    int FindStartKeyFrameBack(uint32_t s) const;
    // First entry of the channel at or after p whose time is after e; sets m_bFoundEnd.
    int FindEndKeyFrame(uint32_t e, size_t p);
    // Appends the channel's blocks f..l (inclusive, bounded by the used blocks) from
    // the loaded block index.
    void AppendChannelBlocks(uint32_t f, uint32_t l);
    // Last block of a span: the end entry's block, or the last used block.
    uint32_t SpanLastBlock(int nEnd) const;

    CRecordReadWrite m_file;
    plat::PageBuffer m_buf;  // kReaderBufLen bytes for head and index reads
    std::deque<_read_block_item_> m_listRead;
    std::vector<kelvar::_key_frame_index_item_> m_vecKeyFrame;
    std::vector<kelvar::_block_index_item_> m_vecBlockIndex;
    uint16_t m_usHDDIndex = 0;
    uint32_t m_dwIndex = 0;
    const uint16_t m_usChlNo;
    bool m_bFoundEnd = false;
    uint32_t m_dwSpanEndTime = 0;
};
