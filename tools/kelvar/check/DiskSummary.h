// What `kelvar info` shows of a disk's structures, read directly from the on-disk format
// (read-only): the disk head, the sections by type and state, the fill of the log areas,
// the recorded spans of each channel, and the picture and face files. ReadPictureIndexes
// gives the pictures every picture file indexes (how `kelvar pictures` finds channels),
// ReadFaceFeatures the features of the face files.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "MediaFormat.h"
#include "DiskFormat.h"

namespace kcheck {

struct DiskSummary {
    uint32_t version = 0, sectorLen = 0, sections = 0;
    uint64_t capacity = 0, sectionLen = 0, lastSectionLen = 0;
    std::string guid;
    // Sections by file type (0 unused .. 4 face) and status (0 free, 1 writing, 2 closed,
    // 3 closed and reusable: a picture file closed at stop, a face file with room left).
    uint32_t byType[5][4] = {};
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
    // Files of the picture and face sections in use; valid false when the head is unreadable.
    struct PictureFile {
        uint32_t section = 0;
        uint16_t status = 0;
        bool valid = false;
        uint32_t pictures = 0, first = 0, last = 0;
    };
    struct FaceFile {
        uint32_t section = 0;
        uint16_t status = 0;
        bool valid = false;
        uint32_t sessions = 0, written = 0, current = 0;  // sessions in all, sessions written, being written
        uint64_t features = 0;
        uint32_t first = 0, last = 0;
        struct Session {
            uint32_t number = 0, first = 0, last = 0, features = 0;
        };
        std::vector<Session> writtenSessions;  // from their heads, in session order
    };
    std::vector<PictureFile> pictureFiles;
    std::vector<FaceFile> faceFiles;
    // The section table's entries, and the items of the main and sub record logs.
    std::vector<SectionEntry> table;
    std::vector<LogItem> mainItems, subItems;
};

// False (err says why) when the disk has no recognised head whose regions fit the disk.
bool ReadDiskSummary(const std::string& path, uint32_t sectorLen, DiskSummary* out, std::string* err);

// The feature items of every session written in every readable face file (cleared
// items left out).
bool ReadFaceFeatures(const std::string& path, uint32_t sectorLen, std::vector<FaceFeature>* out, std::string* err);

// The index entries of every readable picture file, with their sections.
bool ReadPictureIndexes(const std::string& path, uint32_t sectorLen, std::vector<std::pair<uint32_t, PictureEntry>>* out,
                        std::string* err);

}  // namespace kcheck
