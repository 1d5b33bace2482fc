#include "FuzzImage.h"

#include <cstring>
#include <vector>

#include "HDDManager/RecordInfoManager/LogInfoRW.h"
#include "Platform/Platform.h"

namespace fuzzimg {

using namespace kelvar;

namespace {

// The field at off of the input, zero-extended to len bytes.
std::vector<uint8_t> Field(const uint8_t* data, size_t size, size_t off, size_t len) {
    std::vector<uint8_t> f(len, 0);
    if (off < size) std::memcpy(f.data(), data + off, std::min(len, size - off));
    return f;
}

template <class T>
void XorInto(T& v, const std::vector<uint8_t>& mask) {
    uint8_t* p = reinterpret_cast<uint8_t*>(&v);
    for (size_t i = 0; i < sizeof(T) && i < mask.size(); ++i) p[i] ^= mask[i];
}

}  // namespace

_record_file_head_ BaseRecordHead() {
    _record_file_head_ h{};
    const uint32_t magic = kRecordFileMagic;
    std::memcpy(h.abyMagic, &magic, 4);
    h.usVersion = kRecordFileVersion;
    h.usHeadSize = kRecordHeadSize;
    h.usStatus = kRecordStatusWriting;
    h.usFileType = 1;
    h.usHeadBlockNum = kRecordHeadBlockNum;
    h.dwBlockLen = kRecordBlockLen;
    h.byTrailerLen = kBlockTrailerLen;
    h.byBlockIndexItemLen = kBlockIndexItemLen;
    h.byKeyFrameIndexItemLen = kKeyFrameIndexItemLen;
    const DiskHead dh = ComputeDiskHead(kSectorLen, kCapacity);
    ApplyRecordFileLayout(h, ComputeRecordFileLayout(SectionLen(dh, 0)));
    h.usUsedDataBlockNum = 4;
    h.dwValidKeyFrameIndexNum = 4;
    h.dwStartTime = kBaseTime;
    h.dwEndTime = kBaseTime + 4;
    for (int i = 0; i < 16; ++i) h.abyFileGuid[i] = uint8_t(0xA0 + i);
    return h;
}

bool BuildImage(const std::string& path, const uint8_t* data, size_t size) {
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
    if (anyLog) {
        XorInto(lh, logMask);
        ok &= f->WriteAt(logBase, &lh, sizeof(lh));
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
        const uint64_t pos = sec + (uint64_t(l.byDataStartBlock) + b + 1) * kRecordBlockLen - kBlockTrailerLen;
        ok &= f->WriteAt(pos, tr.data() + b * kBlockTrailerLen, kBlockTrailerLen);
    }
    return ok;
}

}  // namespace fuzzimg
