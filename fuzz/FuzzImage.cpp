/*
 * Builds a small sparse disk image for the fuzz targets out of valid structures and bytes of the
 * input. Each structure has a fixed offset in the input: heads are XORed over valid values, while
 * the section table, log slots, block index, key frames and trailers come mostly as raw bytes.
 * Input that ends early counts as zeros, so even an empty input gives valid heads. Write positions
 * come from the unmasked layout, so a damaged head never moves the data it describes. A picture
 * file, when the input asks for one, goes over section 0 last.
 */
#include "FuzzImage.h"

#include <cstring>
#include <vector>

#include "Format/PictureFileFormat.h"
#include "HDDManager/RecordInfoManager/LogInfoRW.h"
#include "Platform/Platform.h"

namespace fuzzimg {

using namespace kelvar;

namespace {

// The field at off of the input, zero-extended to len bytes.
std::vector<uint8_t> Field(const uint8_t* data, size_t size, size_t off, size_t len) {
    std::vector<uint8_t> f(len, 0);
    // Input ending inside the field still counts: with size 100, off 90 and len 40, ten bytes are
    // copied and thirty stay zero. With size 0 nothing is read, so data may be null.
    if (off < size) std::memcpy(f.data(), data + off, std::min(len, size - off));
    return f;
}

template <class T>
void XorInto(T& v, const std::vector<uint8_t>& mask) {
    // A zero mask byte keeps the valid byte, so the fuzzer reaches deep code first and damages
    // single fields from there.
    uint8_t* p = reinterpret_cast<uint8_t*>(&v);
    for (size_t i = 0; i < sizeof(T) && i < mask.size(); ++i) p[i] ^= mask[i];
}

// Section 0 as a picture file, its table entry of type 3.
bool BuildPictureFile(plat::File& f, const DiskHead& dh, const uint8_t* data, size_t size) {
    bool ok = true;
    const uint64_t sec = SectionBase(dh, 0);
    _picture_file_head_ h = InitPictureFileHead(uint64_t(kPictureFileBlocks) * kPictureBlockLen);
    h.usStatus = 3;
    h.dwValidIndexNum = kPictureCount;
    h.dwStartTime = kBaseTime;
    h.dwEndTime = kBaseTime + kPictureCount - 1;
    std::vector<uint8_t> blockIndex(size_t(h.dwDataBlockNum) * 16, 0);
    // The five entries must span at least the 320 mask bytes XORed over them below.
    std::vector<_picture_index_item_> items(5);
    std::vector<_block_trailer_> trailers(8);
    // k counts blocks across all pictures and is not reset, so their blocks lie one after another.
    // It must stay below the eight trailers.
    uint32_t k = 0;
    for (uint32_t i = 0; i < kPictureCount; ++i) {
        _picture_index_item_& e = items[i];
        for (int b = 0; b < 16; ++b) e.abyPictureGuid[b] = uint8_t(0x40 + i * 16 + b);
        e.ullTime = PictureTime(i);
        e.usChlNo = uint16_t(i + 1);
        e.dwLen = PictureLen(i);
        e.usPictureBlockNum = uint16_t(PictureBlockCount(e.dwLen));
        e.dwPictureType = 0x800;
        e.byValid = 1;
        e.bySubType = uint8_t(1u << i);
        // w advances in the body by the bytes placed, so a picture of exactly kPictureBlockDataLen
        // bytes takes one block.
        for (uint32_t w = 0; w < e.dwLen; ++k) {
            std::memcpy(&blockIndex[size_t(k) * 16], e.abyPictureGuid, 16);
            const uint32_t n = std::min(e.dwLen - w, kPictureBlockDataLen);
            std::vector<uint8_t> block(kPictureBlockLen, 0);
            for (uint32_t j = 0; j < n; ++j) block[j] = PictureByte(i, w + j);
            trailers[k].dwValidDataLen = n;
            std::memcpy(trailers[k].abyFileGuid, e.abyPictureGuid, 16);
            XorInto(trailers[k], Field(data, size, Layout::kPictureTrailers + k * 24, 24));
            std::memcpy(block.data() + kPictureBlockDataLen, &trailers[k], sizeof(_block_trailer_));
            ok &= f.WriteAt(sec + (uint64_t(h.byDataStartBlock) + k) * kPictureBlockLen, block.data(), kPictureBlockLen);
            w += n;
        }
    }
    // Masked only now, because the block positions above use the valid byDataStartBlock.
    XorInto(h, Field(data, size, Layout::kPictureHead, 64));
    ok &= f.WriteAt(sec, &h, sizeof(h));
    const std::vector<uint8_t> biMask = Field(data, size, Layout::kPictureBlockIndex, 128);
    for (size_t i = 0; i < biMask.size(); ++i) blockIndex[i] ^= biMask[i];
    ok &= f.WriteAt(sec + kPictureBlockLen, blockIndex.data(), blockIndex.size());
    const std::vector<uint8_t> piMask = Field(data, size, Layout::kPictureIndex, 320);
    uint8_t* pi = reinterpret_cast<uint8_t*>(items.data());
    for (size_t i = 0; i < piMask.size(); ++i) pi[i] ^= piMask[i];
    ok &= f.WriteAt(sec + 2ULL * kPictureBlockLen, items.data(), items.size() * sizeof(_picture_index_item_));

    FileSectionEntry e{};
    e.usFileType = ValueOf(FileType::Picture);
    static const uint16_t kStatus[4] = {1, 2, 3, 3};
    // Bits 2 and 3 of the first byte choose the status: 0x04 gives 2, while 0x08 and 0x0C both
    // give 3. This reads data directly, so the input must not be empty.
    e.usStatus = kStatus[(data[0] >> 2) & 3];
    e.dwStartTime = kBaseTime;
    e.dwEndTime = kBaseTime + kPictureCount - 1;
    // Replaces table entry 0, which BuildImage has already filled from the input.
    ok &= f.WriteAt(kStartPos + dh.ullFileSectionTableOffset, &e, sizeof(e));
    return ok;
}

}  // namespace

uint32_t PictureLen(uint32_t i) {
    // The lengths cover a short picture, one of 70000 bytes, one that fills a block's data area
    // exactly, and a single byte.
    static const uint32_t kLen[kPictureCount] = {100, 70000, kPictureBlockDataLen, 1};
    return i < kPictureCount ? kLen[i] : 0;
}

// Microseconds, a quarter second into second kBaseTime + i; widened before multiplying so that 32
// bits don't overflow.
uint64_t PictureTime(uint32_t i) { return (uint64_t(kBaseTime) + i) * 1000000ULL + 250000; }

_record_file_head_ BaseRecordHead() {
    _record_file_head_ h{};
    const uint32_t magic = kRecordFileMagic;
    std::memcpy(h.abyMagic, &magic, 4);
    h.usVersion = kRecordFileVersion;
    h.usHeadSize = kRecordHeadSize;
    // Left as still being written, so that adding the disk takes the repair path.
    h.usStatus = kRecordStatusWriting;
    h.usFileType = 1;
    h.usHeadBlockNum = kRecordHeadBlockNum;
    h.dwBlockLen = kRecordBlockLen;
    h.byTrailerLen = kBlockTrailerLen;
    h.byBlockIndexItemLen = kBlockIndexItemLen;
    h.byKeyFrameIndexItemLen = kKeyFrameIndexItemLen;
    const DiskHead dh = ComputeDiskHead(kSectorLen, kCapacity);
    // Uses the same section length as BuildImage, so the head agrees with where the indexes and
    // trailers are written.
    ApplyRecordFileLayout(h, ComputeRecordFileLayout(SectionLen(dh, 0)));
    h.usUsedDataBlockNum = 4;
    h.dwValidKeyFrameIndexNum = 4;
    h.dwStartTime = kBaseTime;
    h.dwEndTime = kBaseTime + 4;
    for (int i = 0; i < 16; ++i) h.abyFileGuid[i] = uint8_t(0xA0 + i);
    return h;
}

bool BuildImage(const std::string& path, const uint8_t* data, size_t size) {
    // Starting from a new file keeps one input's bytes out of the next run; ranges not written
    // read as zero.
    plat::RemoveFile(path);
    if (!plat::CreateSparseFile(path, kCapacity)) return false;
    auto f = plat::File::Open(path, plat::kModeRead | plat::kModeWrite | plat::kModeOpenExisting);
    if (!f) return false;
    bool ok = true;

    const DiskHead valid = ComputeDiskHead(kSectorLen, kCapacity);
    DiskHead head = valid;
    XorInto(head, Field(data, size, Layout::kDiskHead, 160));
    ok &= f->WriteAt(kStartPos, &head, sizeof(head));

    // The table: entry i carries its index unless the input says otherwise.
    const std::vector<uint8_t> table = Field(data, size, Layout::kTable, 64);
    for (uint32_t i = 0; i < valid.dwFileSectionNum && i < 2; ++i) {
        FileSectionEntry e;
        std::memcpy(&e, table.data() + i * 32, 32);
        // A zero mask gives entry 1 index 1; a mask of 1 there gives index 0, a duplicate of entry
        // 0.
        e.dwIndex ^= i;
        ok &= f->WriteAt(kStartPos + valid.ullFileSectionTableOffset + i * 32ULL, &e, sizeof(e));
    }

    LogHead lh{};
    ComputeLogHead(kLogItemSize, valid.dwMainLogLen, kSectorLen, &lh);
    const uint64_t logBase = kStartPos + valid.ullMainLogOffset;
    const std::vector<uint8_t> logMask = Field(data, size, Layout::kLogHead, 40);
    bool anyLog = false;
    for (uint8_t b : Field(data, size, Layout::kLogFlags, 64)) anyLog |= b != 0;
    for (uint8_t b : logMask) anyLog |= b != 0;
    // Slot bytes alone don't count: without a nonzero head mask or flag byte the log area stays
    // unwritten.
    if (anyLog) {
        XorInto(lh, logMask);
        ok &= f->WriteAt(logBase, &lh, sizeof(lh));
        // A second, unmasked head supplies the offsets, since lh may now hold damaged ones.
        LogHead good{};
        ComputeLogHead(kLogItemSize, valid.dwMainLogLen, kSectorLen, &good);
        const std::vector<uint8_t> flags = Field(data, size, Layout::kLogFlags, 64);
        ok &= f->WriteAt(logBase + good.dwFlagOffset, flags.data(), flags.size());
        // Slots are 32 bytes with the 16-byte item first.
        const std::vector<uint8_t> slots = Field(data, size, Layout::kLogSlots, 1024);
        ok &= f->WriteAt(logBase + good.dwItemOffset, slots.data(), slots.size());
    }

    const uint64_t sec = SectionBase(valid, 0);
    _record_file_head_ rh = BaseRecordHead();
    const RecordFileLayout l = ComputeRecordFileLayout(SectionLen(valid, 0));
    XorInto(rh, Field(data, size, Layout::kRecordHead, 128));
    ok &= f->WriteAt(sec, &rh, sizeof(rh));
    const std::vector<uint8_t> bi = Field(data, size, Layout::kBlockIndex, 256);
    ok &= f->WriteAt(sec + uint64_t(l.byBlockIndexStartBlock) * kRecordBlockLen, bi.data(), bi.size());
    const std::vector<uint8_t> kf = Field(data, size, Layout::kKeyFrames, 512);
    ok &= f->WriteAt(sec + uint64_t(l.byKeyFrameIndexStartBlock) * kRecordBlockLen, kf.data(), kf.size());
    const std::vector<uint8_t> tr = Field(data, size, Layout::kTrailers, 96);
    for (uint32_t b = 0; b < 4; ++b) {
        // A trailer ends its data block: for b = 0 that is kBlockTrailerLen bytes before the start
        // of the second data block.
        const uint64_t pos = sec + (uint64_t(l.byDataStartBlock) + b + 1) * kRecordBlockLen - kBlockTrailerLen;
        ok &= f->WriteAt(pos, tr.data() + b * kBlockTrailerLen, kBlockTrailerLen);
    }
    // Has to come last, since it overwrites the record head and table entry written above.
    if (IsPictureImage(data, size)) ok &= BuildPictureFile(*f, valid, data, size);
    return ok;
}

}  // namespace fuzzimg
