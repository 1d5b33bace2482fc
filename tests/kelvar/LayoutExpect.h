// The expected disk head, built field by field from the documented layout table
// (independently of the store's own layout code).
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

// One image size and sector length with the section split expected for it: every section is 4 GiB
// except the last, which has lastLen bytes. A 2 GiB image has 1,660,940,288 bytes left behind both
// offsets, and the expected last length is 0x60000000, three times 512 MiB.
struct LayoutCase {
    const char* name;
    uint32_t sectorLen;
    uint64_t capacity;
    uint32_t sections;
    uint64_t lastLen;
};

// Region lengths are the same for every supported sector length (all divide 4096).
constexpr uint64_t kExpHeadArea = 4096;
// The area offsets count from kExpStart, not from the start of the image.
constexpr uint64_t kExpTableOff = 4096;
constexpr uint64_t kExpTableLen = 16ull << 20;
constexpr uint64_t kExpMainOff = kExpTableOff + kExpTableLen;
constexpr uint64_t kExpLogLen = 64ull << 20;
constexpr uint64_t kExpSubOff = kExpMainOff + kExpLogLen;
constexpr uint64_t kExpDetailOff = kExpSubOff + kExpLogLen;
constexpr uint64_t kExpReserveOff = kExpDetailOff + kExpLogLen;
constexpr uint64_t kExpReserveLen = 128ull << 20;
constexpr uint64_t kExpDataOff = 352325632;  // 336 MiB + 4 KiB
static_assert(kExpReserveOff + kExpReserveLen == kExpDataOff, "layout table");
constexpr uint64_t kExpStart = 0x8000000;

// Writes the lowest byte first whatever the host's byte order; b must already reach off + 4, since
// nothing grows it.
inline void Put32(std::vector<uint8_t>& b, size_t off, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[off + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void Put64(std::vector<uint8_t>& b, size_t off, uint64_t v) {
    for (int i = 0; i < 8; ++i) b[off + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Bytes that no line sets, such as 0x94 to 0x9F, stay zero, and so does the GUID when guid is
// null. Some 64-bit fields sit at offsets not divisible by 8, such as 0x34, so the head is packed.
inline std::vector<uint8_t> ExpectedHead(const LayoutCase& c, const uint8_t* guid) {
    static const uint8_t sig[16] = {0x8B, 0x3A, 0x13, 0xCC, 0x14, 0x34, 0x12, 0x40,
                                    0x80, 0x5F, 0xB2, 0x21, 0x44, 0xB3, 0xDB, 0x71};
    std::vector<uint8_t> b(160, 0);
    Put32(b, 0x00, 160);
    std::memcpy(&b[0x04], sig, 16);
    Put32(b, 0x14, 3);
    Put32(b, 0x18, 1);
    if (guid) std::memcpy(&b[0x1C], guid, 16);
    Put32(b, 0x2C, kExpHeadArea);
    Put32(b, 0x30, c.sectorLen);
    Put64(b, 0x34, c.capacity);
    Put64(b, 0x3C, kExpTableOff);
    Put32(b, 0x44, kExpTableLen);
    Put64(b, 0x48, kExpMainOff);
    Put32(b, 0x50, kExpLogLen);
    Put64(b, 0x54, kExpSubOff);
    Put32(b, 0x5C, kExpLogLen);
    Put64(b, 0x60, kExpDetailOff);
    Put32(b, 0x68, kExpLogLen);
    Put64(b, 0x6C, kExpReserveOff);
    Put32(b, 0x74, kExpReserveLen);
    Put64(b, 0x78, kExpDataOff);
    Put64(b, 0x80, 0x100000000ull);
    Put64(b, 0x88, c.lastLen);
    Put32(b, 0x90, c.sections);
    return b;
}

// 2 GiB; a size leaving exactly 512 MiB over one section; one byte more; 500 GB.
constexpr uint64_t kCap2G = 2147483648ull;
// A remainder of exactly 512 MiB gets no section of its own; one byte more yields a second section
// of 512 MiB.
constexpr uint64_t kCapRem512 = kExpDataOff + kExpStart + 0x100000000ull + 0x20000000ull;  // 5,318,381,568
constexpr uint64_t kCap500G = 500000000000ull;

// Tests pick cases by position, such as [0] and [7], so new ones belong at the end.
inline const std::vector<LayoutCase>& LayoutCases() {
    static const std::vector<LayoutCase> cases = {
        {"2GiB_512", 512, kCap2G, 1, 0x60000000ull},
        {"2GiB_4096", 4096, kCap2G, 1, 0x60000000ull},
        {"rem512MiB_512", 512, kCapRem512, 1, 0x100000000ull},
        {"rem512MiB_4096", 4096, kCapRem512, 1, 0x100000000ull},
        {"rem512MiBplus1_512", 512, kCapRem512 + 1, 2, 0x20000000ull},
        {"rem512MiBplus1_4096", 4096, kCapRem512 + 1, 2, 0x20000000ull},
        {"500GB_512", 512, kCap500G, 117, 0x40000000ull},
        {"500GB_4096", 4096, kCap500G, 117, 0x40000000ull},
    };
    return cases;
}
