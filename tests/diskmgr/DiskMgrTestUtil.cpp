/*
 * Builds sparse disk images in a temporary directory, fills them with recordings and logs, and
 * reads the raw structures back for the tests to compare. TestImage finds positions from the disk
 * head it computed at construction and opens the image file anew for each access. WriteRecordFile
 * and AddRecordLogs go through the disk manager's own writing classes and reach an image by its
 * index in CHDDSpace, so it must be registered when they are called. PrintCapture separately
 * collects log lines under a mutex.
 */
#include "DiskMgrTestUtil.h"

#include <cstring>
#include <filesystem>
#include <list>
#include <random>

#include "BlockManager/WriteBlock.h"
#include "FileRW/FrameWrite.h"
#include "HDDManager/HDDSpace.h"
#include "HDDManager/RecordInfoManager/RecordInfoManager.h"

namespace dmtest {

using namespace kelvar;

uint32_t T(int year, int month, int day, int hour, int minute, int second) {
    plat::LocalTime lt{year, month, day, hour, minute, second, 0};
    return plat::FromLocal(lt);
}

// The text may stand anywhere in the message, but a method name must match in full; an empty one
// matches lines from every method.
bool PrintCapture::Has(const std::string& text, const std::string& method) const {
    std::lock_guard<std::mutex> g(m_mutex);
    for (const Line& l : m_lines) {
        if ((method.empty() || l.fn == method) && l.msg.find(text) != std::string::npos) return true;
    }
    return false;
}

std::string PrintCapture::Dump() const {
    std::lock_guard<std::mutex> g(m_mutex);
    std::string s;
    for (const Line& l : m_lines) s += std::to_string(l.level) + " " + l.fn + ": " + l.msg + "\n";
    return s;
}

// The callback has no object of its own, so user must point to a PrintCapture that is still alive.
// Null names and messages become empty strings, because a std::string cannot be built from null.
void PrintCapture::Sink(void* user, int32_t level, const char*, const char*, int32_t, const char* fn, const char* msg) {
    auto* self = static_cast<PrintCapture*>(user);
    std::lock_guard<std::mutex> g(self->m_mutex);
    self->m_lines.push_back(Line{level, fn ? fn : "", msg ? msg : ""});
}

TestImage::TestImage(uint16_t usHDDIndex, uint64_t ullCapacity, bool bRegister) : m_usHDDIndex(usHDDIndex) {
    std::error_code ec;
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path(ec);
    for (int i = 0; i < 16 && m_dir.empty(); ++i) {
        auto dir = base / ("diskmgr_test_" + std::to_string(rd()));
        // create_directory returns false for a name that already exists, so a directory left by
        // another run is not shared; another random name is tried, up to 16 times.
        if (std::filesystem::create_directory(dir, ec)) m_dir = dir.string();
    }
    EXPECT_FALSE(m_dir.empty());
    m_path = m_dir + "/disk" + std::to_string(usHDDIndex) + ".img";
    EXPECT_TRUE(plat::CreateSparseFile(m_path, ullCapacity));
    m_head = ComputeDiskHead(512, ullCapacity);
    plat::NewGuid(m_head.abyDiskGuid);
    Write(kStartPos, &m_head, sizeof(m_head));
    // Every entry starts zeroed apart from its own index, which makes all sections free.
    for (uint32_t i = 0; i < m_head.dwFileSectionNum; ++i) {
        FileSectionEntry e{};
        e.dwIndex = i;
        WriteEntry(e);
    }
    if (bRegister) {
        plat::FileIdentity id;
        plat::IdentifyPath(m_path, &id);
        // Drops a disk still registered under this index, so that the index is open for the new
        // image.
        CHDDSpace::GetInstance().RemoveHDD(usHDDIndex);
        m_bRegistered = CHDDSpace::GetInstance().AddHDD(usHDDIndex, m_path.c_str(), 512, kStartPos, ullCapacity, id);
        EXPECT_TRUE(m_bRegistered);
    }
}

TestImage::~TestImage() {
    if (m_bRegistered && CHDDSpace::GetInstance().IsExist(m_usHDDIndex)) {
        plat::FileIdentity id, mine;
        plat::IdentifyPath(m_path, &mine);
        // The index may meanwhile belong to another image, so the registration is removed only if
        // its file identity is this image's own.
        if (CHDDSpace::GetInstance().GetIdentity(m_usHDDIndex, &id) && id == mine) {
            CHDDSpace::GetInstance().RemoveHDD(m_usHDDIndex);
        }
    }
    std::error_code ec;
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
}

// A failed open or read gives an empty vector, which callers can tell from data by its size.
std::vector<uint8_t> TestImage::Read(uint64_t pos, size_t len) const {
    std::vector<uint8_t> v(len);
    auto f = plat::File::Open(m_path, plat::kModeRead | plat::kModeOpenExisting);
    if (!f || !f->ReadAt(pos, v.data(), len)) v.clear();
    return v;
}

// ASSERT_TRUE needs a void function and ends only this call on failure; the calling test runs on,
// marked as failed.
void TestImage::Write(uint64_t pos, const void* p, size_t len) const {
    auto f = plat::File::Open(m_path, plat::kModeRead | plat::kModeWrite | plat::kModeOpenExisting);
    ASSERT_TRUE(f && f->WriteAt(pos, p, len)) << m_path << " @" << pos;
}

// The position comes from m_head and not from the disk, so entries can still be read after a test
// has damaged the head in the image.
FileSectionEntry TestImage::ReadEntry(uint32_t i) const {
    return ReadAs<FileSectionEntry>(kStartPos + m_head.ullFileSectionTableOffset + uint64_t(i) * kSectionEntrySize);
}

void TestImage::WriteEntry(const FileSectionEntry& e) const {
    WriteAs(kStartPos + m_head.ullFileSectionTableOffset + uint64_t(e.dwIndex) * kSectionEntrySize, e);
}

// Status 1 with end time 0 describes a recording still open, status 2 a closed one. The use count
// is fixed at 1.
void TestImage::SetEntry(uint32_t i, uint16_t type, uint16_t status, uint16_t preFlag, uint32_t start,
                         uint32_t end) const {
    FileSectionEntry e{};
    e.dwIndex = i;
    e.usFileType = type;
    e.usStatus = status;
    e.usPreRecordFlag = preFlag;
    e.usUseCount = 1;
    e.dwStartTime = start;
    e.dwEndTime = end;
    WriteEntry(e);
}

_record_file_head_ TestImage::RecordHead(uint32_t s) const { return ReadAs<_record_file_head_>(SectionBase(s)); }

_block_index_item_ TestImage::BlockIndex(uint32_t s, uint32_t block) const {
    const RecordFileLayout l = ComputeRecordFileLayout(SectionLen(m_head, s));
    return ReadAs<_block_index_item_>(SectionBase(s) + uint64_t(l.byBlockIndexStartBlock) * kRecordBlockLen +
                                      uint64_t(block) * kBlockIndexItemLen);
}

_key_frame_index_item_ TestImage::KeyFrame(uint32_t s, uint32_t n) const {
    const RecordFileLayout l = ComputeRecordFileLayout(SectionLen(m_head, s));
    return ReadAs<_key_frame_index_item_>(SectionBase(s) + uint64_t(l.byKeyFrameIndexStartBlock) * kRecordBlockLen +
                                          uint64_t(n) * kKeyFrameIndexItemLen);
}

// dataBlock counts from the first data block, not from the start of the section: with a data
// region starting at block 3, data block 2 is block 5 of the section.
uint64_t TestImage::DataBlockPos(uint32_t s, uint32_t dataBlock) const {
    const RecordFileLayout l = ComputeRecordFileLayout(SectionLen(m_head, s));
    return SectionBase(s) + (uint64_t(l.byDataStartBlock) + dataBlock) * kRecordBlockLen;
}

_block_trailer_ TestImage::Trailer(uint32_t s, uint32_t dataBlock) const {
    return ReadAs<_block_trailer_>(DataBlockPos(s, dataBlock) + kBlockDataCapacity);
}

// Collects the items whose flag bit is set, in slot order; log 1 is the main log, 2 the sub log
// and any other number the detail log. A log head that fails validation gives the same empty list
// as a log without items.
std::vector<_record_log_item_> TestImage::LogItems(int log) const {
    std::vector<_record_log_item_> out;
    const uint64_t base = kStartPos + (log == 1   ? m_head.ullMainLogOffset
                                       : log == 2 ? m_head.ullSubLogOffset
                                                  : m_head.ullDetailLogOffset);
    const LogHead h = ReadAs<LogHead>(base);
    if (!IsValidLogHead(h, kLogItemSize, m_head.dwMainLogLen, 512)) return out;
    // The tests use the first 4096 slots only.
    const uint32_t words = std::min<uint32_t>(h.dwFlagWordNum, 64);
    std::vector<uint8_t> flags = Read(base + h.dwFlagOffset, words * 8);
    std::vector<uint8_t> slots = Read(base + h.dwItemOffset, size_t(words) * 64 * kLogItemSize);
    for (uint32_t i = 0; i < words * 64; ++i) {
        // Bits count from the lowest of each byte: slot 10 is bit 2 of flags[1].
        if (flags[i / 8] >> (i % 8) & 1) {
            _record_log_item_ it;
            std::memcpy(&it, slots.data() + size_t(i) * kLogItemSize, sizeof(it));
            out.push_back(it);
        }
    }
    return out;
}

// Fingerprint of the whole image for before-and-after comparison. It returns 0 when the file can't
// be read, so a caller should check that the first hash is not 0, or two failures would look
// equal.
uint64_t TestImage::Hash() const {
    auto f = plat::File::Open(m_path, plat::kModeRead | plat::kModeOpenExisting);
    uint64_t size = 0;
    if (!f || !f->GetSize(&size)) return 0;
    uint64_t h = 1469598103934665603ULL;
    std::vector<uint8_t> buf(8u << 20);
    for (uint64_t pos = 0; pos < size; pos += buf.size()) {
        const size_t n = size_t(std::min<uint64_t>(buf.size(), size - pos));
        if (!f->ReadAt(pos, buf.data(), n)) return 0;
        // The 8 MiB pieces divide evenly into 8-byte words, so no word is split between two
        // pieces.
        const uint64_t* w = reinterpret_cast<const uint64_t*>(buf.data());
        for (size_t i = 0; i < n / 8; ++i) h = (h ^ w[i]) * 1099511628211ULL;
    }
    return h ^ size;
}

bool WriteRecordFile(uint16_t usHDDIndex, uint32_t dwIndex, uint16_t usFileType, const std::vector<BlockSpec>& blocks,
                     bool bClose, FileSectionInfo* pClosed) {
    // One block is enough, as each turn of the loop returns it before the next asks for it.
    CWriteBlockPool pool;
    if (pool.AddBlocks(1) != 1) return false;
    auto fw = std::make_unique<CFrameWrite>();
    if (!fw->Open(OpenRegisteredSection(usHDDIndex, dwIndex), usFileType)) return false;
    bool ok = true;
    uint8_t seed = 1;
    for (const BlockSpec& b : blocks) {
        std::list<CWriteBlock*> got;
        if (!pool.GetFreeBlocks(1, got)) return false;
        CWriteBlock* wb = got.front();
        // Gives each block its own pattern: the first starts 1, 14, 27, the second 2, 15, 28, each
        // value cut to a byte.
        for (uint32_t i = 0; i < kBlockDataCapacity; ++i) wb->m_pBuf[i] = uint8_t(seed + i * 13);
        ++seed;
        wb->m_pTrailer->dwChlNo = b.usChlNo;
        wb->m_pTrailer->dwValidDataLen = kBlockDataCapacity;
        wb->m_dwFirstTime = b.dwFirst;
        wb->m_dwLastTime = b.dwLast;
        for (const auto& k : b.keys) {
            _key_frame_index_item_ it{};
            it.dwTimeSec = k.first;
            it.dwFrameOffset = k.second;
            it.usBlockNum = 1;
            it.usChlNo = b.usChlNo;
            wb->m_vecKeyFrameIndex.push_back(it);
        }
        pool.BlockQueued();
        // A failed write is remembered in ok without leaving the loop, so the block still goes
        // back to the pool.
        ok &= fw->WriteBlockDataToFile(wb) == WRITE_BLOCK_OK;
        pool.ReturnBlock(wb);
    }
    ok &= fw->Flush();
    // pClosed is passed on only here; without bClose it stays untouched.
    if (bClose) {
        fw->Close(pClosed);
    } else {
        fw.reset();  // left being written
    }
    return ok;
}

bool AddRecordLogs(uint16_t usHDDIndex, int log, const std::vector<_record_log_item_>& items) {
    CHDDSpace& space = CHDDSpace::GetInstance();
    CRecordInfoManager logs;
    if (!logs.InitialHDDInfo(space.GetPath(usHDDIndex), space.GetStartPos(usHDDIndex), space.GetSectorLen(usHDDIndex)))
        return false;
    bool ok = true;
    // The log number goes to GetRecordLog unchanged. A failed item does not stop the later ones,
    // but makes the result false.
    for (const _record_log_item_& it : items) ok &= logs.GetRecordLog(uint32_t(log))->AddLog(it);
    logs.Close();
    return ok;
}

}  // namespace dmtest
