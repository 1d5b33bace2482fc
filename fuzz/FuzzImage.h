// The input of the disk fuzz target and how it becomes a small store image.
//
// The input is a sequence of fields at fixed offsets (missing bytes are zero):
//   flags                 1 byte   bit 0: attach read-only
//   disk head mask      160 bytes  XOR over the head a format writes
//   table entries 0, 1   64 bytes  raw
//   main log head mask   40 bytes  XOR over a valid log head
//   main log flags       64 bytes  the first flag words
//   main log slots     1024 bytes  the first 32 slots
//   record head mask    128 bytes  XOR over the head of a valid record file
//   block index         256 bytes  the first 64 entries
//   key frame index     512 bytes  the first 32 entries
//   trailers             96 bytes  the trailers of data blocks 0 to 3
// An input of zeros except for the raw fields describes a valid disk; the seed
// generator fills the raw fields from what the writer produces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Format/RecordFileFormat.h"
#include "Format/DiskLayout.h"

namespace fuzzimg {

constexpr uint64_t kCapacity = kelvar::kMinCapacity;  // one section of 1536 MiB
constexpr uint32_t kSectorLen = 512;
constexpr uint16_t kHDDIndex = 1;
// The recording's times: the clock stands one hour after them.
constexpr uint32_t kBaseTime = 1773129600u;  // 2026-03-10 08:00:00 UTC
constexpr uint32_t kNow = kBaseTime + 3600;

struct Layout {
    static constexpr size_t kFlags = 0;
    static constexpr size_t kDiskHead = 1;
    static constexpr size_t kTable = kDiskHead + 160;
    static constexpr size_t kLogHead = kTable + 64;
    static constexpr size_t kLogFlags = kLogHead + 40;
    static constexpr size_t kLogSlots = kLogFlags + 64;
    static constexpr size_t kRecordHead = kLogSlots + 1024;
    static constexpr size_t kBlockIndex = kRecordHead + 128;
    static constexpr size_t kKeyFrames = kBlockIndex + 256;
    static constexpr size_t kTrailers = kKeyFrames + 512;
    static constexpr size_t kSize = kTrailers + 96;
};

// The record file head a valid recording of the seed has (mask zero).
kelvar::_record_file_head_ BaseRecordHead();

// Writes the image for the input to path (a fresh sparse file). False on I/O failure.
bool BuildImage(const std::string& path, const uint8_t* data, size_t size);

}  // namespace fuzzimg
