// What `kelvar info` shows of a disk's structures, read directly from the on-disk format
// (read-only): the disk head, the sections by type and state, the fill of the log areas
// and the recorded spans of each channel.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DiskFormat.h"

namespace kcheck {

struct DiskSummary {
    uint32_t version = 0, sectorLen = 0, sections = 0;
    uint64_t capacity = 0, sectionLen = 0, lastSectionLen = 0;
    std::string guid;
    // Sections by file type (0 unused .. 4 face) and status (0 free, 1 writing, 2 closed).
    uint32_t byType[5][3] = {};
    struct Log {
        const char* name;
        bool valid = false;
        uint64_t used = 0, slots = 0;
    } logs[3] = {{"main"}, {"sub"}, {"detail"}};
    struct Span {
        uint32_t spans = 0, first = 0, last = 0;
        bool open = false;
    };
    // Per channel: main and sub stream spans from the record logs.
    std::vector<std::pair<uint16_t, Span>> mainSpans, subSpans;
    // The section table's entries, and the items of the main and sub record logs.
    std::vector<SectionEntry> table;
    std::vector<LogItem> mainItems, subItems;
};

// False (err says why) when the disk has no recognised head whose regions fit the disk.
bool ReadDiskSummary(const std::string& path, uint32_t sectorLen, DiskSummary* out, std::string* err);

}  // namespace kcheck
