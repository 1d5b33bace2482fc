// Positioned access to the regions of one face file: the file head, the session index,
// and per session its head, data block index, feature index and data blocks.
//
// Every region is checked against the head (session and block numbers, counts) before
// it is touched. Transfers that do not cover whole 4096-byte units (the 1024-byte head
// areas, the indexes behind them, a few feature items) go through a page-aligned bounce
// buffer with a read-modify-write of the units they touch, so they work with unbuffered
// I/O on disks of every supported sector length.
#pragma once

#include <cstdint>
#include <vector>

#include "FileRW/ReadWriteBase.h"
#include "Format/FaceFileFormat.h"
#include "Platform/Platform.h"

class CFaceReadWrite : public CReadWriteBase {
public:
    CFaceReadWrite();
    ~CFaceReadWrite() override;

    // Takes the section; nothing is read. Prints why it fails.
    bool Open(const kelvar::SectionHandle& section);
    // Reads the head and checks it (IsValidFaceHead); false when unreadable or invalid.
    bool ReadHead(kelvar::_face_file_head_* pHead);
    [[nodiscard]] bool WriteHead(const kelvar::_face_file_head_& head);

    bool ReadSessionIndex(const kelvar::_face_file_head_& head, std::vector<kelvar::_face_session_index_item_>& out);
    [[nodiscard]] bool WriteSessionIndex(const kelvar::_face_file_head_& head,
                                         const std::vector<kelvar::_face_session_index_item_>& items);
    bool ReadSessionHead(const kelvar::_face_file_head_& head, uint32_t s, kelvar::_face_session_head_* pOut);
    [[nodiscard]] bool WriteSessionHead(const kelvar::_face_file_head_& head, uint32_t s,
                                        const kelvar::_face_session_head_& sh);
    // All entries of the session (dwDataBlockNum, or dwLastDataBlockNum for the last).
    bool ReadBlockIndex(const kelvar::_face_file_head_& head, uint32_t s,
                        std::vector<kelvar::_face_block_index_item_>& out);
    [[nodiscard]] bool WriteBlockIndex(const kelvar::_face_file_head_& head, uint32_t s,
                                       const std::vector<kelvar::_face_block_index_item_>& items);
    // Items [dwFirst, dwFirst + dwCount) of the session's feature index.
    bool ReadFeatureIndex(const kelvar::_face_file_head_& head, uint32_t s, uint32_t dwFirst, uint32_t dwCount,
                          std::vector<kelvar::_face_feature_item_>& out);
    [[nodiscard]] bool WriteFeatureIndex(const kelvar::_face_file_head_& head, uint32_t s, uint32_t dwFirst,
                                         const kelvar::_face_feature_item_* pItems, uint32_t dwCount);
    // Items [dwFirst, dwFirst + dwCount) of the session's feature index straight into a
    // page-aligned buffer (at least dwCount items rounded up to 4096 bytes), in one read
    // and without a copy, for searches over whole sessions. dwFirst must be a multiple of
    // kFeatureRun, so that the read starts on a 4096-byte unit.
    static constexpr uint32_t kFeatureRun = 512;  // 512 items = 260 units of 4096 bytes
    bool ReadFeatureIndexInto(const kelvar::_face_file_head_& head, uint32_t s, uint32_t dwFirst, uint32_t dwCount,
                              uint8_t* pBuf, uint64_t ullBufLen);
    // One whole data block; pBlock is a page-aligned buffer of kFaceBlockLen bytes.
    bool ReadDataBlock(const kelvar::_face_file_head_& head, uint32_t s, uint32_t k, uint8_t* pBlock);
    [[nodiscard]] bool WriteDataBlock(const kelvar::_face_file_head_& head, uint32_t s, uint32_t k,
                                      const uint8_t* pBlock);

    // Any span of the file, whole units or not.
    bool ReadSpan(uint64_t ullOffset, void* pDst, uint64_t ullLen);
    [[nodiscard]] bool WriteSpan(uint64_t ullOffset, const void* pSrc, uint64_t ullLen);

private:
    bool CheckSession(const kelvar::_face_file_head_& head, uint32_t s, const char* szMethod) const;
    plat::PageBuffer m_buf;  // bounce buffer, one face block
};
