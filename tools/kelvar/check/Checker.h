// The checker behind kelvar check (DiskCheck.h), shared by its parts: DiskCheck.cpp
// (disk head, section table, logs and what refers to them), RecordFileCheck.cpp (record
// file heads, block index, trailers, key frame index), FrameWalk.cpp (--deep),
// PictureFileCheck.cpp and FaceFileCheck.cpp.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DiskCheck.h"
#include "DiskFormat.h"
#include "MediaFormat.h"
#include "Platform.h"

namespace kcheck {

inline constexpr uint32_t kNoTime = 0xFFFFFFFF;  // a record head's start time before its first block
inline constexpr uint32_t kDeepRunBlocks = 16;   // data blocks read at once by --deep (8 MiB)
// A file's head times are its blocks' first and last frame times; a frame inside a block
// may lie up to this many seconds outside them when its source's stamps step back a little.
inline constexpr uint64_t kTimeSlack = 1;
// A frame head and the first bytes of its payload: the start code and the first NAL unit header.
inline constexpr uint32_t kFrameProbeLen = KELVAR_FRAME_MIN_LEN;

// printf into a string (a problem line is at most 511 characters).
std::string Printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
inline unsigned long long U(uint64_t v) { return static_cast<unsigned long long>(v); }
// A time as the tool prints times (local); 0 (still open) and 0xFFFFFFFF (none yet) as numbers.
std::string Tm(uint32_t t);

struct Log {
    Log(const char* n, uint16_t t) : name(n), fileType(t) {}
    const char* name;
    uint16_t fileType;  // 1 main, 2 sub, 0 detail
    uint64_t offset = 0;
    uint32_t len = 0;
    bool loaded = false;  // head valid and items read
    std::vector<std::pair<uint32_t, LogItem>> items;  // slot, item
};

// One record file as the checks of its indexes and the deep walk see it.
struct RecordFile {
    uint32_t section = 0;
    uint64_t base = 0;
    RecordHead head;
    std::vector<uint16_t> blockChl;      // block index: channel or kBadBlock
    std::vector<Trailer> trailers;       // per data block (valid where trailerOk)
    std::vector<uint8_t> trailerOk;      // trailer read and consistent
    std::vector<KeyFrameItem> keys;
    bool hasCleared = false;             // key frame entries given up (repair, clock set back)
    std::map<uint16_t, std::vector<uint32_t>> chlBlocks;  // channel -> its usable data blocks, in order
    std::set<std::pair<uint32_t, uint32_t>> keyAt;         // (block, offset) of indexed key frames
    std::string Place() const { return Printf("record file in section %u", section); }
    std::string BlockPlace(uint32_t b) const { return Printf("record file in section %u, data block %u", section, b); }
    std::string KeyPlace(uint32_t k) const { return Printf("record file in section %u, key frame %u", section, k); }
};

class Checker {
public:
    // direct: the disk opened for direct I/O (reads need not be aligned), or null;
    // buffered: the same disk through the page cache.
    Checker(plat::File* direct, plat::File* buffered, uint64_t size, uint32_t sectorLen, const CheckOptions& o)
        : m_direct(direct), m_f(buffered), m_size(size), m_sectorLen(sectorLen), m_opt(o) {}
    CheckResult Run(std::vector<std::string>* problems);

private:
    void Problem(const std::string& place, const std::string& what) { m_problems->push_back(place + ": " + what); }
    // Reads within the disk. With direct I/O, whole aligned pages through a bounce buffer:
    // a trailer or a frame head costs one page, not the read-ahead of the page cache.
    bool Read(uint64_t pos, void* out, size_t len);
    void Progress() {
        if (m_opt.progress) m_opt.progress(m_done, m_total);
    }

    bool CheckDiskHead(const std::vector<uint8_t>& area);
    void CheckTable();
    void LoadLog(Log& log);
    void CheckLogItems(const Log& log);
    void CheckCrossLogs();
    void CheckReserveLog();
    void CheckSection(uint32_t i);
    bool LoadRecordFile(uint32_t i, RecordFile& rf);
    bool ReadIndex(const RecordFile& rf, uint8_t startBlock, uint32_t count, uint32_t itemLen, const char* what,
                   std::vector<uint8_t>* raw);
    void CheckBlocks(RecordFile& rf);
    void CheckKeyFrames(RecordFile& rf);
    bool ReadChained(const RecordFile& rf, uint16_t chl, uint32_t block, uint32_t offset, uint8_t* out, uint32_t len);
    void DeepWalk(RecordFile& rf);
    void CheckPictureFile(uint32_t i);
    void CheckFaceFile(uint32_t i);
    void CheckFaceSession(uint32_t i, const FaceHead& h, uint32_t s, const uint8_t* indexEntry);

    plat::File* m_direct;
    plat::File* m_f;
    std::unique_ptr<uint8_t, void (*)(void*)> m_bounce{nullptr, &std::free};
    uint64_t m_size;
    uint32_t m_sectorLen;
    const CheckOptions& m_opt;
    std::vector<std::string>* m_problems = nullptr;
    DiskHead m_head;
    std::vector<SectionEntry> m_table;
    Log m_logs[3] = {{"main log", kTypeMain}, {"sub log", kTypeSub}, {"detail log", 0}};
    uint64_t m_done = 0, m_total = 0;
};

}  // namespace kcheck
