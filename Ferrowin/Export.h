// Export of a recording period into a video file: naming, folder checks and the file
// writer (the player library's muxer, stream copy into AVI, MP4 or Matroska).
#pragma once

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <memory>

namespace zr {
class Mux;
}

namespace Export {

// A playlist entry text: "yyyy-MM-dd hh:mm:ss -  N  - yyyy-MM-dd hh:mm:ss".
struct Entry {
    bool valid = false;
    uint16_t chlNo = 0;
    uint32_t start = 0;
    uint32_t end = 0;
};
Entry parseEntry(const QString& text);

// A path as messages show it: native separators, and kept left to right inside
// right-to-left text (Hebrew, Persian).
QString shownPath(const QString& path);

enum class Format { Avi = 0, Mp4 = 1, Mkv = 2 };
constexpr int kFormatCount = 3;
QString suffix(Format f);  // "avi", "mp4", "mkv"
Format formatOf(int index);  // an index out of range gives AVI

// What one export writes: channel, main stream, a time window, into a folder.
struct Request {
    uint16_t chlNo = 0;
    uint32_t start = 0;
    uint32_t end = 0;
    QString folder;
    Format format = Format::Avi;
    bool mainStream = true;  // the sub stream otherwise
    // Where the file starts: false, at the first key frame at or after start (by
    // time stamp); true, at the key frame before start, so the first pictures are
    // whole from the chosen time on (by frame).
    bool fromKeyFrameBefore = false;
};

// "ch01_main_20190301-080000_20190301-090000": channel, stream, start and end.
QString baseName(uint16_t chlNo, uint32_t start, uint32_t end, bool mainStream = true);

// Checks that the folder can take an export. The default folder is created when it is
// missing; any other folder must exist. False with a message for the user otherwise.
bool prepareFolder(const QString& folder, QString* error);

// Creates a new, empty file folder/base.ext, or folder/base (2).ext and so on when that
// name is taken: an existing file is never replaced. Empty with a message on failure.
QString reserveFile(const QString& folder, const QString& base, const QString& ext, QString* error);

// Writes stream frame records (36-byte head + payload) of one period into the file.
// Whatever ends the export unsuccessfully removes the file.
class Writer {
    Q_DECLARE_TR_FUNCTIONS(Export)
public:
    Writer();
    ~Writer();
    // The file must exist (reserveFile); it is written from the start. Records outside
    // the request's time window are passed over.
    bool open(const QString& path, const Request& request);
    // False when the file could not be written (error() says why); records that are
    // not video or sound the file takes are passed over.
    bool add(const uint8_t* rec, int len);
    // Completes the file. False (and the file removed) when it could not be completed
    // or holds no picture.
    bool finish();
    // Stops writing and removes the file.
    void abandon();
    QString error() const { return m_error; }
    QString path() const { return m_path; }
    uint64_t videoFrames() const;
    // A record after the end of the window has arrived: nothing more is wanted.
    bool pastEnd() const { return m_pastEnd; }

private:
    std::unique_ptr<zr::Mux> m_mux;
    QString m_path;
    QString m_error;
    bool m_open = false;
    bool m_pastEnd = false;
    Request m_request;
};

}  // namespace Export
