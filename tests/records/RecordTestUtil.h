// Helpers of the record file tests: stream frame records, a formatted sparse disk
// image registered in the disk registry, and an independent reader of the image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Format/RecordFileFormat.h"
#include "Format/DiskLayout.h"

namespace rectest {

enum class Kind { Video, KeyByType, H264Head, H265Head, Audio };

// A frame record of len bytes in total (at least 36): head fields for the kind, the
// payload filled with a pattern that starts at `seed`.
std::vector<uint8_t> MakeFrame(Kind kind, uint32_t len, uint32_t timeSec, uint8_t seed = 1);

// A formatted sparse image in a temporary directory, registered under an index.
class TestDisk {
public:
    // Capacity chosen so the disk has a 4 GiB section 0 and a 1 GiB last section 1.
    static constexpr uint64_t kCapacity = kelvar::kStartPos + 352325632ULL + (5ULL << 30) + 4096;
    static constexpr uint16_t kHDDIndex = 7;

    TestDisk();
    ~TestDisk();
    bool Ok() const { return m_ok; }
    const std::string& Path() const { return m_path; }
    const kelvar::DiskHead& Head() const { return m_head; }
    uint64_t SectionBase(uint32_t i) const { return kelvar::SectionBase(m_head, i); }
    uint64_t SectionLen(uint32_t i) const { return kelvar::SectionLen(m_head, i); }

    // Independent access to the image (buffered reads and writes of the file).
    std::vector<uint8_t> Read(uint64_t off, size_t len) const;
    void Write(uint64_t off, const void* data, size_t len) const;
    void Zero(uint64_t off, size_t len) const;
    kelvar::_record_file_head_ ReadRecordHead(uint32_t section) const;
    std::vector<uint8_t> ReadFileBlock(uint32_t section, uint32_t block) const;
    std::vector<uint8_t> ReadDataBlock(uint32_t section, uint32_t dataBlock) const;

private:
    bool m_ok = false;
    std::string m_dir, m_path;
    kelvar::DiskHead m_head{};
};

}  // namespace rectest
