// One picture file in the store's memory: positioned access to its section, the head
// copy, the block index and the picture index ordered by time. The picture task keeps
// its write file open in one; removals, reads, searches, clearing and repair open
// their own and close them at their end.
//
// Everything counted by a file read from disk is checked against the section before
// it is used: a head whose geometry does not fit is refused, index entries that cannot
// belong to a picture are dropped, and a picture is only handed back when every one of
// its blocks carries its GUID and the lengths add up.
#pragma once

#include <cstdint>
#include <vector>

#include "FileRW/ReadWriteBase.h"
#include "Format/PictureFileFormat.h"
#include "Format/RecordFileFormat.h"
#include "Platform/Platform.h"

// The 64 KiB buffer of every picture file transfer, with the trailer in its last 24
// bytes.
class CPictureBlock {
public:
    CPictureBlock();
    uint8_t* Data() const { return m_buf.Data(); }
    uint32_t Size() const { return uint32_t(m_buf.Size()); }
    kelvar::_block_trailer_* Trailer() const;
    void Zero();
    explicit operator bool() const { return bool(m_buf); }

    // Room for kRunBlocks consecutive data blocks written in one transfer (allocated on
    // first use; null when that failed).
    static constexpr uint32_t kRunBlocks = 16;
    uint8_t* Run();

private:
    plat::PageBuffer m_buf;
    plat::PageBuffer m_run;
};

struct PictureGuid {
    uint8_t ab[16];
    bool operator==(const PictureGuid& o) const;
    bool IsZero() const;
};
static_assert(sizeof(PictureGuid) == 16, "a block index entry is 16 bytes");

class CPictureFile {
public:
    CPictureFile() = default;
    CPictureFile(const CPictureFile&) = delete;
    CPictureFile& operator=(const CPictureFile&) = delete;

    // Takes the section and reads and checks the head (valid and consistent with the
    // section). Nothing else is read.
    bool OpenHead(const kelvar::SectionHandle& section, CPictureBlock& blk);
    // OpenHead, then both indexes. Entries that cannot belong to a picture (bad flag,
    // length, block count, no GUID) are dropped and counted in *pDropped; entries out
    // of time order are put in place. False when the head or an index cannot be read.
    // With bPictureIndexOnly the block index is not read (a search needs only the
    // picture index); such a file must not be written.
    bool Open(const kelvar::SectionHandle& section, CPictureBlock& blk, uint32_t* pDropped = nullptr,
              bool bPictureIndexOnly = false);
    // After OpenHead: reads both indexes (or, with bPictureIndexOnly, the picture index
    // alone) as Open does.
    bool LoadIndexes(CPictureBlock& blk, uint32_t* pDropped = nullptr, bool bPictureIndexOnly = false);
    // The indexes were read (Open, Format): the index in memory is the file's.
    bool IsIndexLoaded() const { return m_bIndexLoaded; }
    // Formats the section as an empty open picture file of at most ullMaxLen bytes
    // (0: the whole section): head, zeroed index blocks. Whatever the section held is
    // not read.
    bool Format(const kelvar::SectionHandle& section, uint64_t ullMaxLen, CPictureBlock& blk);
    void Close();
    bool IsOpen() const { return m_rw.IsOpen(); }
    // The last open failed because the head read is not that of a picture file that
    // fits the section (not because the disk could not be read).
    bool IsDamaged() const { return m_bDamaged; }

    // Writes the sectors of both indexes that changed since the last flush, then (when
    // they were written) the head.
    bool Flush(CPictureBlock& blk);
    // Head only.
    bool WriteHead(CPictureBlock& blk);

    // Position of the first entry not earlier than t (the index size when none).
    size_t LowerBound(uint64_t t) const;
    // The first entry of the channel at exactly t, or -1.
    long Find(uint16_t usChlNo, uint64_t ullTime) const;
    // The entry of the picture with this GUID, or -1.
    long FindGuid(const uint8_t abyGuid[16]) const;
    // Adds to vecBlocks, from data block 0 upward, the blocks whose entry is guid until
    // it holds m numbers (true) or the index ends (false).
    bool FindBlocks(const PictureGuid& guid, uint32_t m, std::vector<uint32_t>& vecBlocks) const;
    // Removes the oldest picture and adds its blocks (now free) to vecBlocks. False when
    // the file holds none.
    bool RemoveFirst(std::vector<uint32_t>& vecBlocks);
    // Removes entry i and frees its blocks.
    void RemoveAt(size_t i);

    // Writes the data into the blocks (ascending) and puts the entry in the index after
    // any entry of the same time; nothing is flushed. On a failed block write the
    // blocks written are freed again, the index is unchanged and *pErr holds the
    // fault. vecBlocks must hold item.usPictureBlockNum free blocks.
    bool WritePicture(const kelvar::_picture_index_item_& item, const uint8_t* pData,
                      const std::vector<uint32_t>& vecBlocks, CPictureBlock& blk, plat::LastError* pErr);
    // Copies the data of entry i into pBuf: its length; 0 when a block is missing,
    // unreadable, carries another GUID or the lengths do not add up, or the buffer is
    // too short.
    int32_t ReadPicture(size_t i, uint8_t* pBuf, uint32_t dwBufLen, CPictureBlock& blk, const char* szMethod);

    // Appends the entries of the channel within [ullBegin, ullEnd] whose type matches:
    // with type 0x800, type 0x800 and a sub-type sharing a bit with the mask's low byte;
    // otherwise a type sharing a bit with dwPictureType.
    void Search(uint16_t usChlNo, uint32_t dwPictureType, uint32_t dwSubTypeMask, uint64_t ullBegin, uint64_t ullEnd,
                std::vector<kelvar::_picture_log_item_>& out) const;

    // Search of a file opened with OpenHead alone: the picture index is ordered by time,
    // so it is bisected on disk and only the blocks that hold the window are read. Every
    // entry read is checked; when one cannot belong to a picture or the entries read are
    // out of time order, the whole index is read as Open does and searched in memory.
    // The bisection reads one sector per step. False when the disk cannot be read.
    // *pBytesRead (when given) counts the index bytes read.
    bool SearchOnDisk(uint16_t usChlNo, uint32_t dwPictureType, uint32_t dwSubTypeMask, uint64_t ullBegin,
                      uint64_t ullEnd, std::vector<kelvar::_picture_log_item_>& out, CPictureBlock& blk,
                      uint64_t* pBytesRead = nullptr);

    // Data blocks that are free.
    uint32_t FreeBlockCount() const;

    uint16_t GetHDDIndex() const { return m_rw.GetSection().usHDDIndex; }
    uint32_t GetIndex() const { return m_rw.GetSection().dwIndex; }
    const kelvar::_picture_file_head_& Head() const { return m_head; }
    kelvar::_picture_file_head_& Head() { return m_head; }
    const std::vector<kelvar::_picture_index_item_>& Index() const { return m_vecIndex; }
    const std::vector<PictureGuid>& BlockIndex() const { return m_vecBlock; }
    CReadWriteBase& Access() { return m_rw; }
    // Frees the blocks whose GUID no index entry names; the next flush writes them.
    void ReclaimOrphanBlocks();

private:
    // Inserts after every entry of the same time.
    size_t Insert(const kelvar::_picture_index_item_& item);
    void SetBlock(uint32_t k, const PictureGuid& g);
    void IndexChangedFrom(size_t i);
    void UpdateTimes();
    // Sector length of the disk: the unit of index and head writes.
    uint32_t WriteUnit() const;
    // Writes the whole sectors of an index region that hold bytes [nFrom, nTo) of the
    // array (zero past its end).
    bool WriteIndexRange(uint64_t ullRegion, const void* pArray, size_t nArrayBytes, size_t nFrom, size_t nTo,
                         CPictureBlock& blk);
    uint64_t BlockIndexOffset() const { return uint64_t(m_head.byBlockIndexStartBlock) * kelvar::kPictureBlockLen; }
    uint64_t PictureIndexOffset() const {
        return uint64_t(m_head.byPictureIndexStartBlock) * kelvar::kPictureBlockLen;
    }
    uint64_t DataOffset(uint32_t k) const {
        return (uint64_t(m_head.byDataStartBlock) + k) * kelvar::kPictureBlockLen;
    }

    enum class RunRead { Ok, ReadFailed, Disorder };
    // Reads the picture index entries [first, last) (whole sectors, at most
    // CPictureBlock::kRunBlocks blocks) into vec and checks each entry and their order;
    // *pBytes counts the bytes read.
    RunRead ReadIndexRange(uint64_t first, uint64_t last, CPictureBlock& blk,
                           std::vector<kelvar::_picture_index_item_>& vec, uint64_t* pBytes);

    CReadWriteBase m_rw;
    bool m_bIndexLoaded = false;
    kelvar::_picture_file_head_ m_head{};
    std::vector<PictureGuid> m_vecBlock;                  // dwDataBlockNum entries
    std::vector<kelvar::_picture_index_item_> m_vecIndex;  // ordered by ullTime
    // What the next flush writes: block index entries [lo, hi], picture index from.
    uint32_t m_dwDirtyBlockLo = UINT32_MAX, m_dwDirtyBlockHi = 0;
    size_t m_nDirtyIndexFrom = SIZE_MAX;
    size_t PictureIndexCapacity() const {
        return size_t(m_head.byPictureIndexBlockNum) * kelvar::kPictureBlockLen / kelvar::kPictureIndexItemLen;
    }
    // Index slots from the start that may hold bytes on disk: a flush zeroes those past the
    // last entry (after removals, or an entry written before a cut that its head never counted).
    size_t m_nIndexOnDisk = 0;
    bool m_bDamaged = false;
};
