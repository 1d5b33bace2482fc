// Mending face files: the repair of a face file left being written (a crash, a power
// cut, a disk pulled) when its disk is added again, and the removal of what a face file
// holds after a time when the clock was set back. Both read the file as untrusted: every
// count, session and block number is checked against the file's geometry.
#pragma once

#include <cstdint>
#include <vector>

#include "FaceStore/FaceBlock.h"
#include "FaceStore/FaceReadWrite.h"
#include "Format/DiskLayout.h"
#include "Format/FaceFileFormat.h"

class CFaceRepair {
public:
    // Repairs the face file of a section whose table entry says "being written" and
    // fills *pInfo with the entry it gets: closed (status 2 or 3) with the file's times,
    // or free when the file cannot be opened. True when repaired.
    bool GetFileInfo(const kelvar::SectionHandle& section, kelvar::FileSectionInfo* pInfo);

private:
    bool Repair();

    CFaceReadWrite m_rw;
    kelvar::_face_file_head_ m_head{};
    CFaceBlock m_block;
};

class CFaceClear {
public:
    // Opens the file and reads and checks its head.
    bool Open(const kelvar::SectionHandle& section);
    // The whole file goes: its head is marked free.
    bool ClearAllFace();
    // Everything from t on goes; *pInfo takes the file's new times. False when the
    // session index cannot be read or the file's head not written.
    bool ClearAheadFace(uint32_t t, kelvar::FileSectionInfo* pInfo);

private:
    CFaceReadWrite m_rw;
    kelvar::_face_file_head_ m_head{};
};
