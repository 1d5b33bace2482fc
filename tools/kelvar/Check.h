// Structural verification of a store disk, read-only: the disk head, the file section
// table, the three index logs against the sections they point at, and every record file
// (head, block index against the data block trailers, key frame index against the
// blocks). Each problem is one line that names its place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kcli {

// 0: clean; 1: problems (listed); 2: not readable as a store disk (err says why).
int CheckDisk(const std::string& path, uint32_t sectorLen, std::vector<std::string>* problems, std::string* err);

}  // namespace kcli
