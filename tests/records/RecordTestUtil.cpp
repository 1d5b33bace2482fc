/*
 * Builds synthetic frame records and a temporary formatted disk image for tests. The constructor
 * creates the image, formats it and registers it under a fixed index, and only the last step can
 * set the ok flag. Section offsets come from the head kept after formatting, so the block readers
 * depend on that step. Reads and writes open the image file directly instead of going through the
 * registry.
 */
#include "RecordTestUtil.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "HDDManager/HDDInitial.h"
#include "HDDManager/HDDSpace.h"
#include "Platform/Platform.h"

namespace rectest {

std::vector<uint8_t> MakeFrame(Kind kind, uint32_t len, uint32_t timeSec, uint8_t seed) {
    if (len < 36) len = 36;
    std::vector<uint8_t> f(len);
    // The byte wraps modulo 256: with seed 1, offset 36 gets 253 and offset 37 gets 4.
    for (uint32_t i = 36; i < len; ++i) f[i] = uint8_t(seed + i * 7);
    f[0] = kind == Kind::Audio ? 1 : 0;
    std::memcpy(&f[4], &timeSec, 4);
    f[16] = kind == Kind::KeyByType ? 1 : 0;
    f[20] = kind == Kind::H265Head ? 3 : 0;
    // The stored length leaves out the 36-byte head, so a 1000-byte frame records 964.
    const uint32_t dataLen = len - 36;
    std::memcpy(&f[32], &dataLen, 4);
    // Byte 40 must exist, so frames of 40 bytes or fewer keep the plain pattern; longer ones have
    // it overwritten by a start code and NAL header, audio included.
    if (len > 40) {
        f[36] = 0, f[37] = 0, f[38] = 0, f[39] = 1;
        switch (kind) {
            case Kind::H264Head: f[40] = 0x67; break;
            case Kind::H265Head: f[40] = 0x40; break;
            default: f[40] = 0x41; break;  // a non-IDR slice
        }
    }
    return f;
}

TestDisk::TestDisk() {
    std::error_code ec;
    std::random_device rd;
    const auto base = std::filesystem::temp_directory_path(ec);
    for (int i = 0; i < 16 && m_dir.empty(); ++i) {
        auto dir = base / ("records_test_" + std::to_string(rd()));
        // False for a directory that already exists, so another run's directory is not adopted and
        // a new random name is tried.
        if (std::filesystem::create_directory(dir, ec)) m_dir = dir.string();
    }
    if (m_dir.empty()) return;
    m_path = m_dir + "/disk.img";
    if (!plat::CreateSparseFile(m_path, kCapacity)) return;
    CHDDInitial init;
    if (!init.Open(m_path.c_str(), kelvar::kStartPos, 512)) return;
    uint8_t guid[16];
    plat::NewGuid(guid);
    const bool formatted = init.Initial(kCapacity, guid, nullptr, 0, 1);
    if (formatted) m_head = init.GetHead();
    init.Close();
    if (!formatted) return;
    plat::FileIdentity id;
    plat::IdentifyPath(m_path, &id);
    // Clears an entry left under this index before the new image takes it.
    CHDDSpace::GetInstance().RemoveHDD(kHDDIndex);
    m_ok = CHDDSpace::GetInstance().AddHDD(kHDDIndex, m_path.c_str(), 512, kelvar::kStartPos, kCapacity, id);
}

TestDisk::~TestDisk() {
    if (CHDDSpace::GetInstance().IsExist(kHDDIndex)) CHDDSpace::GetInstance().RemoveHDD(kHDDIndex);
    std::error_code ec;
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
}

std::vector<uint8_t> TestDisk::Read(uint64_t off, size_t len) const {
    std::vector<uint8_t> out(len);
    std::ifstream f(m_path, std::ios::binary);
    f.seekg(std::streamoff(off));
    f.read(reinterpret_cast<char*>(out.data()), std::streamsize(len));
    // A failed open or short read gives an empty vector, not partial data.
    if (!f || size_t(f.gcount()) != len) out.clear();
    return out;
}

void TestDisk::Write(uint64_t off, const void* data, size_t len) const {
    // Opening with in as well as out keeps the existing contents; out alone would truncate the
    // image.
    std::fstream f(m_path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(std::streamoff(off));
    f.write(static_cast<const char*>(data), std::streamsize(len));
    f.flush();
}

void TestDisk::Zero(uint64_t off, size_t len) const {
    std::vector<uint8_t> zeros(len);
    Write(off, zeros.data(), len);
}

kelvar::_record_file_head_ TestDisk::ReadRecordHead(uint32_t section) const {
    kelvar::_record_file_head_ h{};
    std::vector<uint8_t> b = Read(SectionBase(section), sizeof(h));
    // If the read fails, the head stays zeroed.
    if (b.size() == sizeof(h)) std::memcpy(&h, b.data(), sizeof(h));
    return h;
}

std::vector<uint8_t> TestDisk::ReadFileBlock(uint32_t section, uint32_t block) const {
    // Widened to 64 bits before multiplying, since section 0 spans 4 GiB.
    return Read(SectionBase(section) + uint64_t(block) * kelvar::kRecordBlockLen, kelvar::kRecordBlockLen);
}

std::vector<uint8_t> TestDisk::ReadDataBlock(uint32_t section, uint32_t dataBlock) const {
    const kelvar::RecordFileLayout l = kelvar::ComputeRecordFileLayout(SectionLen(section));
    // Data block 0 is the file block at byDataStartBlock.
    return ReadFileBlock(section, l.byDataStartBlock + dataBlock);
}

}  // namespace rectest
