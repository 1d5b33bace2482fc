// kelvar check: verifies every structure of a store disk and every cross-reference
// between them, read-only, from the on-disk format (DiskFormat.h) alone:
//   disk head        against the layout its sector length and capacity give
//   section table    entries, their states, against the record file heads
//   log areas        heads, flag bitmaps, items; record log items against the sections
//                    they point at; per channel, items that overlap; detail spans
//                    against sections marked as holding only pre-record data
//   record files     head against the section table, block index against the data block
//                    trailers, key frame index against the blocks and the frame heads it
//                    points at; padding after the indexes
//   --deep           every frame of every record file, following each channel's frames
//                    from block to block
// Each problem is one line that begins with its place ("section table entry 3",
// "record file in section 0, data block 12", ...).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kcheck {

struct CheckOptions {
    bool deep = false;
    // Called now and then with the work done and the work in all (same unit).
    std::function<void(uint64_t done, uint64_t total)> progress;
};

enum CheckResult { kClean = 0, kDamaged = 1, kUnreadable = 2 };

// kUnreadable: err says why (cannot open, not a store disk for this sector length).
CheckResult CheckDisk(const std::string& path, uint32_t sectorLen, const CheckOptions& options,
                      std::vector<std::string>* problems, std::string* err);

}  // namespace kcheck
