// Layout formulas and head validation, without any disk.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "Format/DiskLayout.h"
#include "LayoutExpect.h"

namespace {

// Copies the head's raw object bytes, so comparing them with the expected vector checks the place
// and width of each field, not just its value.
std::vector<uint8_t> Bytes(const kelvar::DiskHead& h) {
    std::vector<uint8_t> v(sizeof(h));
    std::memcpy(v.data(), &h, sizeof(h));
    return v;
}

TEST(DiskLayout, HeadMatchesTheLayoutTableForEveryCase) {
    for (const LayoutCase& c : LayoutCases()) {
        SCOPED_TRACE(c.name);
        const kelvar::DiskHead h = kelvar::ComputeDiskHead(c.sectorLen, c.capacity);
        EXPECT_EQ(Bytes(h), ExpectedHead(c, nullptr));
        // The data area ends inside the capacity, 128 MiB and the unused remainder before it.
        EXPECT_LE(kExpStart + kExpDataOff + kelvar::DataAreaLen(h), c.capacity);
        EXPECT_TRUE(kelvar::IsConsistentHead(h, c.sectorLen, c.capacity));
        // The inner bracket is the unused remainder behind the data area. Taking it and one more
        // byte off the capacity leaves a device exactly one byte shorter than the head needs,
        // which must already be refused.
        EXPECT_FALSE(kelvar::IsConsistentHead(h, c.sectorLen, c.capacity - 1 - (c.capacity - kExpStart - kExpDataOff -
                                                                                kelvar::DataAreaLen(h))));
    }
}

TEST(DiskLayout, SectionPositions) {
    // This capacity gives 117 sections, numbered 0 to 116. All but the last are 4 GiB long, so
    // section 116 starts 116 * 4 GiB into the data area, and it holds the remaining 1 GiB
    // (0x40000000).
    const kelvar::DiskHead h = kelvar::ComputeDiskHead(512, kCap500G);
    EXPECT_EQ(kelvar::SectionBase(h, 0), kExpStart + kExpDataOff);
    EXPECT_EQ(kelvar::SectionBase(h, 116), kExpStart + kExpDataOff + 116ull * 0x100000000ull);
    EXPECT_EQ(kelvar::SectionLen(h, 0), 0x100000000ull);
    EXPECT_EQ(kelvar::SectionLen(h, 116), 0x40000000ull);
}

TEST(DiskLayout, RecognitionComparesSignatureVersionSizeAndSectorLength) {
    kelvar::DiskHead h = kelvar::ComputeDiskHead(512, kCap2G);
    EXPECT_TRUE(kelvar::IsRecognizedHead(h, 512));
    EXPECT_FALSE(kelvar::IsRecognizedHead(h, 4096));
    h.ullCapacity = 1;  // not part of recognition
    EXPECT_TRUE(kelvar::IsRecognizedHead(h, 512));
    h.dwVersion = 2;
    EXPECT_FALSE(kelvar::IsRecognizedHead(h, 512));
}

TEST(DiskLayout, ConsistencyRefusesEveryDamagedField) {
    const kelvar::DiskHead good = kelvar::ComputeDiskHead(4096, kCap500G);
    ASSERT_TRUE(kelvar::IsConsistentHead(good, 4096, kCap500G));
    struct Damage {
        const char* name;
        std::function<void(kelvar::DiskHead&)> apply;
    };
    // Each entry spoils a single field of a valid head, so a head that still passes points to the
    // one check that failed. Some values sit near the top of their type to provoke wraparound:
    // 0xFFFFFFFFFFFF0000 plus 0x10000 is 0 in 64 bits, and 0xFFFFF000 plus 0x1000 is 0 in 32 bits,
    // so a plain end-of-area sum could look small.
    const Damage damages[] = {
        {"signature", [](kelvar::DiskHead& h) { h.abySignature[15] ^= 1; }},
        {"version", [](kelvar::DiskHead& h) { h.dwVersion = 4; }},
        {"head size", [](kelvar::DiskHead& h) { h.dwHeadSize = 161; }},
        {"head area", [](kelvar::DiskHead& h) { h.dwHeadAreaLen = 8192; }},
        {"table offset", [](kelvar::DiskHead& h) { h.ullFileSectionTableOffset += 4096; }},
        {"table length", [](kelvar::DiskHead& h) { h.dwFileSectionTableLen = 4096; }},
        {"main log", [](kelvar::DiskHead& h) { h.ullMainLogOffset = 0xFFFFFFFFFFFF0000ull; }},
        {"sub log length", [](kelvar::DiskHead& h) { h.dwSubLogLen = 0xFFFFF000u; }},
        {"detail log", [](kelvar::DiskHead& h) { h.ullDetailLogOffset -= 4096; }},
        {"reserve log", [](kelvar::DiskHead& h) { h.dwReserveLogLen = 0; }},
        {"data offset", [](kelvar::DiskHead& h) { h.ullDataOffset = 0; }},
        {"section length", [](kelvar::DiskHead& h) { h.ullFileSectionLen = 1; }},
        {"last length", [](kelvar::DiskHead& h) { h.ullLastFileSectionLen = 0x100000000ull; }},
        {"section count high", [](kelvar::DiskHead& h) { h.dwFileSectionNum = 0xFFFFFFFFu; }},
        {"section count zero", [](kelvar::DiskHead& h) { h.dwFileSectionNum = 0; }},
        {"capacity grown", [](kelvar::DiskHead& h) { h.ullCapacity += 0x100000000ull; }},
        {"capacity tiny", [](kelvar::DiskHead& h) { h.ullCapacity = 4096; }},
        {"sector length", [](kelvar::DiskHead& h) { h.dwSectorLen = 512; }},
    };
    for (const Damage& d : damages) {
        // Starts from a fresh copy each time, otherwise the damage would add up and hide which
        // field was refused.
        kelvar::DiskHead h = good;
        d.apply(h);
        EXPECT_FALSE(kelvar::IsConsistentHead(h, 4096, kCap500G)) << d.name;
    }
    // A device smaller than the head claims, and an unsupported sector length.
    EXPECT_FALSE(kelvar::IsConsistentHead(good, 4096, kCap2G));
    // Head and argument agree on 520 here, so the refusal has to come from the sector length
    // itself and not from a mismatch.
    kelvar::DiskHead odd = kelvar::ComputeDiskHead(520, kCap500G);
    EXPECT_FALSE(kelvar::IsConsistentHead(odd, 520, kCap500G));
}

TEST(DiskLayout, CapacitiesBeyondTheSectionTableAreNotConsistent) {
    // 16 MiB of 32-byte entries hold 524,288 sections (2 PiB); one more section must not
    // pass, or its table entry would overwrite the main log.
    const uint64_t fits = kExpDataOff + kExpStart + 524288ull * 0x100000000ull;
    const kelvar::DiskHead ok = kelvar::ComputeDiskHead(512, fits);
    EXPECT_EQ(ok.dwFileSectionNum, 524288u);
    EXPECT_TRUE(kelvar::IsConsistentHead(ok, 512, fits));
    // The capacity in fits ends exactly at a section boundary, so adding 4 GiB gives one whole
    // extra section. ComputeDiskHead still counts it, and 524,289 entries of 32 bytes take 32
    // bytes more than 16 MiB, so IsConsistentHead is what enforces the limit.
    const uint64_t over = fits + 0x100000000ull;
    const kelvar::DiskHead bad = kelvar::ComputeDiskHead(512, over);
    EXPECT_EQ(bad.dwFileSectionNum, 524289u);
    EXPECT_FALSE(kelvar::IsConsistentHead(bad, 512, over));
}

}  // namespace
