// Helpers of the picture store tests: a store brought up on sparse disk images through
// the exports, pictures of known bytes, searches collected from every batch, and raw
// access to the picture files of an image.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DiskMgrTestUtil.h"
#include "Format/PictureFileFormat.h"

namespace pictest {

using dmtest::TestImage;

// Bytes of a picture: a pseudo-random run from seed.
std::vector<uint8_t> Bytes(uint32_t seed, size_t len);

// KELVAR_GetPictureData into a buffer of exactly len bytes (or, with len < 0, the
// picture's length as the search gives it is not known: 1 MiB). *pResult gets the answer.
std::vector<uint8_t> Get(uint16_t chl, uint64_t t, int32_t* pResult = nullptr, int32_t nBufLen = 1 << 22);
int32_t Add(uint16_t chl, uint64_t t, const std::vector<uint8_t>& data, uint32_t type = 1, uint8_t sub = 0,
            uint8_t attr = 0);
// Every item of a picture search (all batches); *pBatches counts the batches.
std::vector<kelvar::_picture_log_item_> Search(uint16_t chl, uint32_t type, uint32_t mask, uint32_t from,
                                               uint32_t to, int* pBatches = nullptr);

// A store with `disks` images of `sections` full sections each, added and started.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Creates the images (not yet added).
    void MakeDisks(int disks, uint32_t sections);
    void AddDisk(int i);
    void StartStore();
    // Stop, quit, initial, start and add every disk again.
    void Restart();

    std::vector<std::unique_ptr<TestImage>> m_disks;
    uint32_t m_dwSections = 3;
};

// The picture file head of section s of an image, read raw.
kelvar::_picture_file_head_ PictureHead(const TestImage& img, uint32_t s);
kelvar::_picture_index_item_ PictureIndexItem(const TestImage& img, uint32_t s, uint32_t i);
uint64_t PictureBlockPos(const TestImage& img, uint32_t s, uint32_t block);

}  // namespace pictest

namespace pictest {

// An index entry with a fresh GUID.
kelvar::_picture_index_item_ MakeItem(uint16_t chl, uint64_t t, uint32_t len, uint32_t type = 1, uint8_t sub = 0);
// Writes a picture file into section s of an image, bypassing the store: a head for a
// file of ullLen bytes (0: the whole section) with the status, the items in the given
// order with consecutive data blocks, and the section's table entry (type 3). Data
// blocks get their trailer and, with pData, the bytes of pData[i].
void WriteRawPictureFile(const TestImage& img, uint32_t s, uint64_t ullLen, uint16_t status,
                         const std::vector<kelvar::_picture_index_item_>& items,
                         const std::vector<std::vector<uint8_t>>* pData = nullptr);

}  // namespace pictest
