// Finding the recorder disk and the viewer's calls into the store.
//
// Every store call of the disk search is made here, so the way a disk is attached
// (and the order Initial, IsHDDFormat, AddHDDReadOnly, Start) is decided in one place.
#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

namespace DiskSearch {

// The store's number of the one disk the viewer attaches (usHDDIndex).
constexpr uint16_t kDiskIndex = 1;

struct DiskChoice {
    bool found = false;
    QString path;
    uint32_t sectorLen = 0;
    uint64_t capacity = 0;
    QString problem;  // why a disk given on the command line cannot be used
};

// Without a given path: the last whole disk without partitions that holds no mounted
// file system and is not claimed by another device. With a path (a device or an image
// file): that one.
DiskChoice chooseDisk(const QString& givenPath);

// Whether the current user can read the disk; when not, a message for the user.
bool canRead(const QString& path, QString* message);

// The playlist text of a recording period: "start -  channel  - end".
QString entryText(uint16_t chlNo, uint32_t startTime, uint32_t endTime);

// The store functions the viewer calls. They are the Kelvar library's; tests put
// their own in their place.
struct StoreApi {
    int32_t (*Initial)();
    int32_t (*Start)();
    void (*Stop)();
    void (*Quit)();
    int32_t (*IsHDDFormat)(const char*, uint32_t, uint64_t);
    int32_t (*AddHDDReadOnly)(uint16_t, const char*, uint32_t, uint64_t);
    int32_t (*RemoveHDD)(uint16_t);
    uint32_t (*CreateRecLogSearch)(const uint16_t*, int32_t, uint8_t, uint32_t, uint32_t, uint32_t, uint8_t, int32_t);
    uint32_t (*CreatePlayback)(uint16_t, uint8_t, uint32_t, uint32_t, uint32_t);
    int32_t (*GetTaskNextData)(uint32_t, void**);
    uint8_t (*DestoryTask)(uint32_t);
    int32_t (*NormalPlayback)(uint32_t, uint32_t, uint32_t);
    int32_t (*KeyframePlayback)(uint32_t, uint32_t, uint32_t);
    int32_t (*RewindPlayback)(uint32_t, uint32_t, uint32_t);
    uint32_t (*CreateRecDateSearch)(const uint16_t*, int32_t, uint8_t, uint32_t, uint32_t, uint32_t);
};
StoreApi& storeApi();
void resetStoreApi();

// Store calls. Logging goes to the program's log under "PlayList::Opensearch".
bool storeInitial();
// Checks that the disk is a store disk and adds it to the store read-only: looking
// never changes the disk. False (and logged) when it is not a store disk.
bool attachDisk(uint16_t index, const QString& path, uint32_t sectorLen, uint64_t capacity);
bool storeStart();
// Every channel number the store can hold: a search over all of them finds the channels
// that recorded without the viewer knowing them beforehand.
constexpr int kChannelCount = 65536;
// The record type of schedule (normal) recording.
constexpr uint32_t kScheduleType = 0x1;

// One recorded period as the store's record log search reports it.
struct Period {
    uint16_t chlNo = 0;
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t recordType = 0;
    bool mainStream = true;
};

// What a search asks for: a time window, the channels (empty: every channel), the
// stream and the record types (a mask of type bits).
struct SearchFilter {
    uint32_t from = 0;
    uint32_t to = 0xFFFFFFFFu;
    QVector<uint16_t> channels;
    bool mainStream = true;
    uint32_t typeMask = 0xFFFFFFFFu;
};

// Searches the record logs for periods that touch the filter's window, in start order;
// at most 1024 periods.
QVector<Period> searchRecordings(const SearchFilter& filter = SearchFilter());
// The days (their local midnight, seconds since 1970) on which the filter's channels,
// stream and types recorded, within its window.
QVector<uint32_t> recordedDays(const SearchFilter& filter);
// Channel numbers written as "1, 5, 9-12"; empty text is every channel. False when the
// text is not such a list.
bool parseChannels(const QString& text, QVector<uint16_t>* channels);
void storeStop();
void storeQuit();

void logLine(int level, const char* message);

}  // namespace DiskSearch

// Debug lines of the search (one per period) and of the play and export loops (one per
// frame): off unless FERROWIN_DEBUG_FRAMES=1 or QT_LOGGING_RULES turns them on.
Q_DECLARE_LOGGING_CATEGORY(lcSearch)
Q_DECLARE_LOGGING_CATEGORY(lcFrames)

namespace DiskSearch {

}  // namespace DiskSearch
