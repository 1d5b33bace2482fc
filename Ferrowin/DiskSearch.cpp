/*
 * Picks the disk or image that holds the recordings and searches it through a replaceable table of
 * store functions. chooseDisk settles the path, sector length and capacity, the same values that
 * attachDisk passes to the store, and canRead turns a refused open into a message. Both searches
 * create a task, poll it for data and destroy it, turning raw little-endian bytes into days or
 * Period entries.
 */
#include "DiskSearch.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Export.h"
#include "Kelvar.h"
#include "Norlix.h"
#include "Platform.h"

// Both categories start at info level, so the qCDebug line in searchRecordings prints only once a
// logging rule enables it.
Q_LOGGING_CATEGORY(lcSearch, "ferrowin.search", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFrames, "ferrowin.frames", QtInfoMsg)

namespace DiskSearch {

namespace {

constexpr int kMaxItems = 1024;
constexpr size_t kItemLen = 20;  // _rec_log_search_item_

uint16_t readU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
// Builds the value from single bytes, so neither alignment nor host byte order matters: the bytes
// 78 56 34 12 give 0x12345678. The casts come before the shifts because a top byte of 0x80 or
// more, shifted by 24, would not fit a signed int.
uint32_t readU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

StoreApi kelvarApi() {
    // The entries are matched by position, so their order must follow StoreApi's members.
    return StoreApi{KELVAR_Initial,      KELVAR_Start,          KELVAR_Stop,           KELVAR_Quit,
                    KELVAR_IsHDDFormat,  KELVAR_AddHDDReadOnly, KELVAR_RemoveHDD, KELVAR_CreateRecLogSearch,
                    KELVAR_CreatePlayback, KELVAR_GetTaskNextData, KELVAR_DestoryTask,
                    KELVAR_NormalPlayback, KELVAR_KeyframePlayback, KELVAR_RewindPlayback,
                    KELVAR_CreateRecDateSearch};
}

}  // namespace

StoreApi& storeApi() {
    // Filled on first use. Callers get a reference and can swap single entries; resetStoreApi puts
    // the KELVAR functions back into the same object.
    static StoreApi api = kelvarApi();
    return api;
}

void resetStoreApi() { storeApi() = kelvarApi(); }

// The message goes in as the argument of %s, so a percent sign in it is not taken as a format.
void logLine(int level, const char* message) { Tz_Write_Log(level, "PlayList::Opensearch", "%s", message); }

DiskChoice chooseDisk(const QString& givenPath) {
    DiskChoice choice;
    const std::vector<plat::DiskInfo> disks = plat::ListDisks();
    if (givenPath.isEmpty()) {
        for (const plat::DiskInfo& d : disks) {
            // Without a given path, only a disk with no partitions, no mount or claim and a size
            // above 0 qualifies.
            if (d.partitionCount != 0 || d.mountedOrClaimed || d.sizeBytes == 0) continue;
            choice.found = true;  // later candidates replace earlier ones
            choice.path = QString::fromStdString(d.devicePath);
            choice.sectorLen = d.logicalSectorLen;
            choice.capacity = d.sizeBytes;
        }
        return choice;
    }

    const std::string path = givenPath.toStdString();
    plat::FileIdentity id;
    if (!plat::IdentifyPath(path, &id)) {
        choice.problem = QCoreApplication::translate("PlayList", "The disk %1 does not exist.").arg(Export::shownPath(givenPath));
        return choice;
    }
    choice.path = givenPath;
    if (id.blockDevice) {
        for (const plat::DiskInfo& d : disks) {
            plat::FileIdentity diskId;
            // Compares file identity and not names, so another path to the same device can match
            // too.
            if (!plat::IdentifyPath(d.devicePath, &diskId) || diskId != id) continue;
            if (d.mountedOrClaimed) {
                choice.problem =
                    QCoreApplication::translate("PlayList", "The disk %1 holds a mounted file system or is in use by the system.").arg(Export::shownPath(givenPath));
                return choice;
            }
            choice.found = true;
            choice.sectorLen = d.logicalSectorLen;
            choice.capacity = d.sizeBytes;
            return choice;
        }
    }
    // An image file, or a device that is not a whole disk: its size, 512-byte sectors.
    std::unique_ptr<plat::File> f = plat::File::Open(path, plat::kModeRead | plat::kModeShareRead |
                                                               plat::kModeShareWrite | plat::kModeOpenExisting);
    uint64_t size = 0;
    if (f && f->GetSize(&size)) {
        choice.found = true;
        choice.sectorLen = 512;
        choice.capacity = size;
    } else if (!f && (plat::GetLastError().sysErrno == EACCES || plat::GetLastError().sysErrno == EPERM)) {
        // Found, so that the read check below explains the refusal.
        choice.found = true;
        choice.sectorLen = 512;
    } else {
        choice.problem = QCoreApplication::translate("PlayList", "The disk %1 cannot be opened.").arg(Export::shownPath(givenPath));
    }
    return choice;
}

bool canRead(const QString& path, QString* message) {
    std::unique_ptr<plat::File> f = plat::File::Open(
        path.toStdString(), plat::kModeRead | plat::kModeShareRead | plat::kModeShareWrite | plat::kModeOpenExisting);
    if (f) return true;
    const int err = plat::GetLastError().sysErrno;
    if (err == EACCES || err == EPERM)
        *message = QCoreApplication::translate("PlayList", "You have no permission to read %1. Add your user to the group \"disk\" "
                               "or give it read access with a udev rule, then log in again; or start the viewer "
                               "with an image of the disk: Ferrowin disk.img")
                       .arg(Export::shownPath(path));
    else
        *message = QCoreApplication::translate("PlayList", "The disk %1 cannot be opened: %2").arg(Export::shownPath(path), QString::fromLocal8Bit(strerror(err)));
    return false;
}

// Puts start, channel number and end on one line, with both times converted from seconds since
// 1970 to local time.
QString entryText(uint16_t chlNo, uint32_t startTime, uint32_t endTime) {
    const QString format = "yyyy-MM-dd hh:mm:ss";
    return QDateTime::fromSecsSinceEpoch(startTime).toString(format) + " -  " + QString::number(chlNo) + "  - " +
           QDateTime::fromSecsSinceEpoch(endTime).toString(format);
}

bool storeInitial() {
    if (storeApi().Initial() != 0) {
        logLine(300, "KELVAR_Initial failed!");
        return false;
    }
    logLine(700, "KELVAR_Initial successed!");
    return true;
}

bool attachDisk(uint16_t index, const QString& path, uint32_t sectorLen, uint64_t capacity) {
    // Kept in a variable so that the pointer from constData() stays valid for both store calls.
    const QByteArray devicePath = path.toLocal8Bit();
    if (storeApi().IsHDDFormat(devicePath.constData(), sectorLen, capacity) == -1) {
        logLine(300, "KELVAR_IsHDDFormat failed!");
        return false;
    }
    logLine(700, "KELVAR_IsHDDFormat successed!");
    // Read-only: no repair of open record files, no writer, nothing written.
    storeApi().AddHDDReadOnly(index, devicePath.constData(), sectorLen, capacity);
    return true;
}

bool storeStart() { return storeApi().Start() == 0; }

namespace {

// An empty channel list in the filter stands for all channels, 0 to kChannelCount - 1.
QVector<uint16_t> channelsOf(const SearchFilter& filter) {
    QVector<uint16_t> channels = filter.channels;
    if (channels.isEmpty()) {
        channels.resize(kChannelCount);
        for (int c = 0; c < kChannelCount; ++c) channels[c] = uint16_t(c);
    }
    return channels;
}

}  // namespace

QVector<uint32_t> recordedDays(const SearchFilter& filter) {
    const QVector<uint16_t> channels = channelsOf(filter);
    const uint32_t task = storeApi().CreateRecDateSearch(channels.constData(), int32_t(channels.size()),
                                                         filter.mainStream ? 1 : 0, filter.typeMask, filter.from, filter.to);
    QVector<uint32_t> days;
    // Task 0 is taken as no search created, so there is nothing to poll or destroy.
    if (task == 0) return days;
    // The limit ends the loop even if the store keeps answering 0, since empty answers count
    // towards the 1024.
    for (int guard = 0; guard < 1024; ++guard) {
        void* data = nullptr;
        const int32_t n = storeApi().GetTaskNextData(task, &data);
        if (n < 0) break;
        if (n == 0 || !data) continue;
        // Whole 4-byte values only; a day list holds no more than a few thousand.
        const auto* p = static_cast<const uint8_t*>(data);
        // With n = 10 this reads the values at offsets 0 and 4 and drops the last 2 bytes.
        for (int i = 0; i + 4 <= n && days.size() < 100000; i += 4) days << readU32(p + i);
    }
    storeApi().DestoryTask(task);
    return days;
}

// Reads a list such as "5, 1-3" into 1, 2, 3, 5, sorted and without duplicates. Empty parts are
// skipped, so an empty text succeeds with an empty list. A reversed range, a number outside 0 to
// kChannelCount - 1 or a part like "1-2-3" returns false, with the parts read before it still in
// the list.
bool parseChannels(const QString& text, QVector<uint16_t>* channels) {
    channels->clear();
    for (QString part : text.split(',', Qt::SkipEmptyParts)) {
        part = part.trimmed();
        if (part.isEmpty()) continue;
        const QStringList ends = part.split('-');
        bool ok1 = false, ok2 = false;
        const int a = ends.value(0).trimmed().toInt(&ok1);
        const int b = ends.size() == 2 ? ends[1].trimmed().toInt(&ok2) : a;
        if (ends.size() == 1) ok2 = ok1;
        if (!ok1 || !ok2 || ends.size() > 2 || a < 0 || b < a || b >= kChannelCount) return false;
        for (int c = a; c <= b; ++c)
            if (!channels->contains(uint16_t(c))) *channels << uint16_t(c);
    }
    std::sort(channels->begin(), channels->end());
    return true;
}

// Polls in the calling thread with pauses of 10 ms, so the caller is blocked until the store ends
// the search with a negative result.
QVector<Period> searchRecordings(const SearchFilter& filter) {
    const QVector<uint16_t> channels = channelsOf(filter);
    const uint32_t task = storeApi().CreateRecLogSearch(channels.constData(), int32_t(channels.size()),
                                                        filter.mainStream ? 1 : 0, filter.typeMask, filter.from,
                                                        filter.to, 0, -1);

    QByteArray items(kMaxItems * static_cast<int>(kItemLen), '\0');
    int count = 0;
    int32_t result = 0;
    do {
        void* data = nullptr;
        result = storeApi().GetTaskNextData(task, &data);
        // -1 ends the search without a look at data; with another negative result the data is
        // still copied before the loop ends.
        if (result == -1) break;
        if (data) {
            const auto* p = static_cast<const uint8_t*>(data);
            // A batch carries no item count here, so an item whose start time is 0 must close it.
            // Items beyond kMaxItems are dropped, though polling goes on to the end.
            while (count < kMaxItems && readU32(p + 4) != 0) {
                // Copied out, so nothing reads the store's memory after the task is destroyed.
                memcpy(items.data() + count * kItemLen, p, kItemLen);
                ++count;
                p += kItemLen;
            }
        }
        QThread::msleep(10);
    } while (result >= 0);
    storeApi().DestoryTask(task);

    QVector<Period> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto* item = reinterpret_cast<const uint8_t*>(items.constData()) + i * kItemLen;
        Period p;
        // The channel is in bytes 0 and 1, the start at 4, the end at 8 and the record type at 12;
        // the other bytes of the 20 are not read.
        p.chlNo = readU16(item);
        p.start = readU32(item + 4);
        p.end = readU32(item + 8);
        p.recordType = readU32(item + 12);
        p.mainStream = filter.mainStream;
        qCDebug(lcSearch).noquote() << entryText(p.chlNo, p.start, p.end);
        list << p;
    }
    return list;
}

void storeStop() { storeApi().Stop(); }
void storeQuit() { storeApi().Quit(); }

}  // namespace DiskSearch
