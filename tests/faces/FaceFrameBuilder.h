// Builds valid face frames for tests, benchmarks and tools: the 448-byte header (time at
// 8, area length A at 16, entry count E at 20, face count n at 24, the n record lengths
// at 28), area A, E x 20 bytes, then the face records, each with its feature length at
// 164 and its feature bytes at 192. Every byte not fixed by the layout comes from a
// seed, so a frame can be built again to compare what the store gives back.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace facetest {

struct FaceSpec {
    uint32_t dwFeatureLen = 256;  // at most 2048
    uint32_t dwRecordLen = 0;     // 0: just the feature (192 + dwFeatureLen)
};

struct FrameSpec {
    std::vector<FaceSpec> faces;  // 1 to 105
    uint32_t dwAreaLen = 0;       // A
    uint32_t dwEntryNum = 0;      // E
    uint64_t ullSeed = 1;         // the bytes; also stored in the frame's first 8 bytes
};

inline void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

inline uint64_t SeedOf(const std::vector<uint8_t>& frame) {
    uint64_t v = 0;
    if (frame.size() >= 8) std::memcpy(&v, frame.data(), 8);
    return v;
}

inline std::vector<uint8_t> BuildFaceFrame(const FrameSpec& spec) {
    size_t len = 448 + size_t(spec.dwAreaLen) + size_t(spec.dwEntryNum) * 20;
    for (const FaceSpec& f : spec.faces) len += f.dwRecordLen ? f.dwRecordLen : 192 + f.dwFeatureLen;
    std::vector<uint8_t> b(len);
    uint64_t x = spec.ullSeed * 0x9E3779B97F4A7C15ull + 1;
    for (size_t i = 0; i < len; ++i) {  // xorshift fill
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        b[i] = uint8_t(x);
    }
    std::memcpy(b.data(), &spec.ullSeed, 8);
    std::memset(b.data() + 8, 0, 8);  // the time: the store writes the arrival time here
    Put32(b, 16, spec.dwAreaLen);
    Put32(b, 20, spec.dwEntryNum);
    Put32(b, 24, uint32_t(spec.faces.size()));
    size_t pos = 448 + size_t(spec.dwAreaLen) + size_t(spec.dwEntryNum) * 20;
    for (size_t i = 0; i < spec.faces.size() && i < 105; ++i) {
        const FaceSpec& f = spec.faces[i];
        const uint32_t rec = f.dwRecordLen ? f.dwRecordLen : 192 + f.dwFeatureLen;
        Put32(b, 28 + 4 * i, rec);
        Put32(b, pos + 164, f.dwFeatureLen);
        pos += rec;
    }
    return b;
}

// n faces with features of dwFeatureLen bytes, padded with area A to reach dwTotalLen
// bytes when that is larger.
inline std::vector<uint8_t> BuildFaceFrame(uint64_t ullSeed, uint32_t n, uint32_t dwFeatureLen,
                                           uint32_t dwTotalLen = 0) {
    FrameSpec s;
    s.ullSeed = ullSeed;
    s.faces.assign(n, FaceSpec{dwFeatureLen, 0});
    const uint64_t base = 448 + uint64_t(n) * (192 + dwFeatureLen);
    if (dwTotalLen > base) s.dwAreaLen = uint32_t(dwTotalLen - base);
    return BuildFaceFrame(s);
}

// The frame as the store gives it back: the same bytes with the time field replaced.
inline bool SameExceptTime(const std::vector<uint8_t>& a, const uint8_t* b, size_t bLen) {
    if (a.size() != bLen || bLen < 16) return false;
    return std::memcmp(a.data(), b, 8) == 0 && std::memcmp(a.data() + 16, b + 16, bLen - 16) == 0;
}

// The feature bytes of face i of a frame built here.
inline std::vector<uint8_t> FeatureOf(const std::vector<uint8_t>& frame, uint32_t i) {
    uint32_t A, E;
    std::memcpy(&A, frame.data() + 16, 4);
    std::memcpy(&E, frame.data() + 20, 4);
    size_t pos = 448 + size_t(A) + size_t(E) * 20;
    for (uint32_t k = 0; k < i; ++k) {
        uint32_t rec;
        std::memcpy(&rec, frame.data() + 28 + 4 * k, 4);
        pos += rec;
    }
    uint32_t fl;
    std::memcpy(&fl, frame.data() + pos + 164, 4);
    return std::vector<uint8_t>(frame.begin() + long(pos + 192), frame.begin() + long(pos + 192 + fl));
}

}  // namespace facetest
