// An opened file section of an added disk: the disk's file, opened once when the disk
// was added and shared by every reader and writer of its sections, and where the
// section lies on it. The disk layer hands it out from what it already holds (the
// validated disk head), so opening a section reads nothing.
//
// Transfers through the file are positioned (no shared file position), so any number
// of threads may use handles of one disk at once. A handle keeps the file open after
// the disk left the store; its transfers then fail as the device does.
#pragma once

#include <cstdint>
#include <memory>

#include "Platform/Platform.h"

namespace kelvar {

struct SectionHandle {
    std::shared_ptr<plat::File> pFile;  // the disk (device or image file)
    uint64_t ullBase = 0;               // absolute start of the section on the disk
    uint64_t ullLen = 0;                // length of the section
    uint32_t dwSectorLen = 0;           // the disk's sector length
    plat::FileIdentity diskId;          // the disk's identity
    uint16_t usHDDIndex = 0;
    uint32_t dwIndex = 0;               // section number
    bool bWritable = false;             // the disk was added for writing

    explicit operator bool() const { return pFile != nullptr; }
};

}  // namespace kelvar
