// Reads the video of a file exported before (AVI, MP4, Matroska, raw H.264/H.265) as
// store frame records (frame head + Annex B payload), so the play windows play it
// like a recording: their worker feeds it to the player, and seeking, speed, pause
// and step work the same way.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

struct AVFormatContext;
struct AVBSFContext;
struct AVPacket;

class FileReader {
public:
    FileReader() = default;
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Opens the file; false with a reason the user can read.
    bool open(const QString& path, QString* error);
    // The frame times are base + the file's own time (seconds since 1970).
    void setBase(uint32_t baseSec) { base = baseSec; }
    // Length in seconds (0 when the file does not say, as raw streams).
    uint32_t durationSec() const { return duration; }
    // The next video frame as a record; false at the end of the file.
    bool next(QByteArray* record);
    // Goes to the key frame at or before base + sec.
    bool seek(uint32_t sec);

private:
    bool toRecord(AVPacket* pkt, QByteArray* record);
    bool restart();

    AVFormatContext* fmt = nullptr;
    AVBSFContext* bsf = nullptr;
    AVPacket* packet = nullptr;
    int stream = -1;
    bool h265 = false;
    bool raw = false;  // an elementary stream: no index, no times
    uint32_t base = 0;
    uint32_t duration = 0;
    int64_t frames = 0;       // frames read, for streams without time stamps
    double frameSec = 0.04;   // their distance
};
