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
//   picture head mask    64 bytes  XOR over the head of a valid picture file
//   picture block index 128 bytes  XOR over its first 8 entries
//   picture index       320 bytes  XOR over its 5 entries
//   picture trailers    192 bytes  XOR over the trailers of data blocks 0 to 7
// With flags bit 1, section 0 holds a picture file of 64 blocks (four pictures of 100,
// 70,000, 65,512 and 1 bytes on data blocks 0 to 4) in place of the record file, and
// its table entry says so; flags bits 2-3 give the entry's status (1, 2, 3, 3).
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
    static constexpr size_t kPictureHead = kTrailers + 96;
    static constexpr size_t kPictureBlockIndex = kPictureHead + 64;
    static constexpr size_t kPictureIndex = kPictureBlockIndex + 128;
    static constexpr size_t kPictureTrailers = kPictureIndex + 320;
    static constexpr size_t kSize = kPictureTrailers + 192;
};

constexpr uint32_t kPictureFileBlocks = 64;
constexpr uint32_t kPictureCount = 4;
// The pictures of a valid picture file: channel i + 1, time kBaseTime + i seconds.
uint32_t PictureLen(uint32_t i);
uint64_t PictureTime(uint32_t i);
// Byte j of picture i.
inline uint8_t PictureByte(uint32_t i, uint32_t j) { return uint8_t(i * 31 + j * 7); }
inline bool IsPictureImage(const uint8_t* data, size_t size) { return size > 0 && (data[0] & 2) != 0; }

// The record file head a valid recording of the seed has (mask zero).
kelvar::_record_file_head_ BaseRecordHead();

// Writes the image for the input to path (a fresh sparse file). False on I/O failure.
bool BuildImage(const std::string& path, const uint8_t* data, size_t size);

}  // namespace fuzzimg
