// Helpers of the disk manager tests: a sparse store image registered in the disk
// registry, record files written by the real writer and cut short as a crash leaves
// them, log entries placed through the logs, and an independent reader of the image.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Format/RecordFileFormat.h"
#include "Grindel.h"
#include "Format/DiskLayout.h"
#include "HDDManager/RecordInfoManager/LogInfoRW.h"
#include "Platform/Platform.h"

namespace dmtest {

using kelvar::FileSectionEntry;
using kelvar::FileSectionInfo;

// Store time of a local date and time.
uint32_t T(int year, int month, int day, int hour, int minute, int second = 0);
// A fixed day for the tests: 2026-03-10 hh:mm:ss.
inline uint32_t Day(int hour, int minute, int second = 0) { return T(2026, 3, 10, hour, minute, second); }

// Capacity of a disk with n full 4 GiB sections (512-byte sectors).
constexpr uint64_t CapacityFor(uint32_t n) { return kelvar::kStartPos + 352325632ULL + n * kelvar::kFileSectionLen + (128ULL << 20); }

class PrintCapture {
public:
    PrintCapture() { GRINDEL_SetPrintSink(&PrintCapture::Sink, this); }
    ~PrintCapture() { GRINDEL_SetPrintSink(nullptr, nullptr); }
    // A print whose message contains text (and, if given, from that method).
    bool Has(const std::string& text, const std::string& method = "") const;
    std::string Dump() const;

private:
    static void Sink(void* user, int32_t level, const char*, const char*, int32_t, const char* fn, const char* msg);
    struct Line {
        int level;
        std::string fn, msg;
    };
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};

// A store disk image: head and section table as a format leaves them, zero logs.
class TestImage {
public:
    // Registers the image in CHDDSpace under usHDDIndex when bRegister.
    TestImage(uint16_t usHDDIndex, uint64_t ullCapacity, bool bRegister = true);
    ~TestImage();
    TestImage(const TestImage&) = delete;
    TestImage& operator=(const TestImage&) = delete;

    uint16_t Index() const { return m_usHDDIndex; }
    const std::string& Path() const { return m_path; }
    const kelvar::DiskHead& Head() const { return m_head; }
    uint64_t SectionBase(uint32_t i) const { return kelvar::SectionBase(m_head, i); }

    std::vector<uint8_t> Read(uint64_t pos, size_t len) const;
    void Write(uint64_t pos, const void* p, size_t len) const;
    template <class T>
    T ReadAs(uint64_t pos) const {
        T v{};
        std::vector<uint8_t> b = Read(pos, sizeof(T));
        if (b.size() == sizeof(T)) std::memcpy(&v, b.data(), sizeof(T));
        return v;
    }
    template <class T>
    void WriteAs(uint64_t pos, const T& v) const {
        Write(pos, &v, sizeof(T));
    }

    FileSectionEntry ReadEntry(uint32_t i) const;
    void WriteEntry(const FileSectionEntry& e) const;
    // A table entry of a section: type, status, pre-record flag and times.
    void SetEntry(uint32_t i, uint16_t type, uint16_t status, uint16_t preFlag, uint32_t start, uint32_t end) const;

    // Record file parts of section s, read raw.
    kelvar::_record_file_head_ RecordHead(uint32_t s) const;
    kelvar::_block_index_item_ BlockIndex(uint32_t s, uint32_t block) const;
    kelvar::_key_frame_index_item_ KeyFrame(uint32_t s, uint32_t n) const;
    kelvar::_block_trailer_ Trailer(uint32_t s, uint32_t dataBlock) const;
    uint64_t DataBlockPos(uint32_t s, uint32_t dataBlock) const;

    // Every flagged item of a log (1 main, 2 sub, 3 detail) read raw; empty when the
    // log head is not valid.
    std::vector<kelvar::_record_log_item_> LogItems(int log) const;

    // FNV-1a of the whole image.
    uint64_t Hash() const;

private:
    uint16_t m_usHDDIndex;
    bool m_bRegistered = false;
    std::string m_dir, m_path;
    kelvar::DiskHead m_head{};
};

// One data block to write: its channel, frame times and key frames (time, offset).
struct BlockSpec {
    uint16_t usChlNo;
    uint32_t dwFirst, dwLast;
    std::vector<std::pair<uint32_t, uint32_t>> keys;
};

// Writes the blocks as a record file of usFileType into a section of a registered disk
// with the real writer and flushes. bClose closes it properly; otherwise the writer is
// dropped with the file open, as a crash leaves it. Returns false on failure.
bool WriteRecordFile(uint16_t usHDDIndex, uint32_t dwIndex, uint16_t usFileType, const std::vector<BlockSpec>& blocks,
                     bool bClose, FileSectionInfo* pClosed = nullptr);

// Adds items to a log (1 main, 2 sub) of a registered disk through the disk's logs.
bool AddRecordLogs(uint16_t usHDDIndex, int log, const std::vector<kelvar::_record_log_item_>& items);

}  // namespace dmtest
