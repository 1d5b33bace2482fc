// Reads a file exported before (AVI, MP4, Matroska, raw H.264/H.265) as store frame
// records (frame head + payload), so the play windows play it like a recording:
// their worker feeds it to the player, and seeking, speed, pause, step and backward
// play work the same way.
//
// Pictures come out as Annex B access units. Sound comes out as the player takes it:
// G.711 at 8 kHz as it is, AAC as ADTS frames (a header is put before raw AAC), any
// other sound decoded and turned into G.711 mu-law at 8 kHz mono.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <deque>

struct AVCodecContext;
struct AVFormatContext;
struct AVBSFContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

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
    bool hasSound() const { return soundKind != Sound::None; }
    // The next frame (picture or sound) as a record; false at the end of the file.
    bool next(QByteArray* record);
    // From now on next() gives key pictures only and no sound (fast play).
    void setKeyFramesOnly(bool on) { keyOnly = on; }
    // Goes to the key frame at or before base + sec.
    bool seek(uint32_t sec);
    // The last key picture that lies before the time (microseconds since 1970, the
    // times of the records); false when there is none (the start of the file). Backward
    // play asks for it again with the time of the picture it got.
    bool keyBefore(uint64_t beforeUs, QByteArray* record);

private:
    enum class Sound { None, G711A, G711U, Adts, RawAac, Convert };

    bool readPacket();
    void videoRecord(AVPacket* pkt);
    void soundRecords(AVPacket* pkt);
    void pushRecord(bool video, int64_t fileUs, bool key, const uint8_t* data, int len, uint8_t encodeType);
    bool openSound();
    bool measureLength();
    void convertSound(AVPacket* pkt, int64_t fileUs);
    int64_t fileUsOf(const AVPacket* pkt, int streamIndex) const;
    bool seekFileUs(int64_t us);
    bool restart();
    void dropReady();

    AVFormatContext* fmt = nullptr;
    AVBSFContext* bsf = nullptr;
    AVPacket* packet = nullptr;
    int stream = -1;
    bool h265 = false;
    bool raw = false;  // an elementary stream: no index, no times
    bool keyOnly = false;
    uint32_t base = 0;
    uint32_t duration = 0;
    int64_t originUs = 0;     // the file's own start time
    int64_t frames = 0;       // frames read, for streams without time stamps
    double frameSec = 0.04;   // their distance
    std::deque<QByteArray> ready;  // records made and not handed out yet

    // Sound.
    Sound soundKind = Sound::None;
    int soundStream = -1;
    uint8_t adtsHead[4] = {0, 0, 0, 0};  // profile, rate index and channels for ADTS headers
    AVCodecContext* soundDec = nullptr;
    AVCodecContext* soundEnc = nullptr;  // G.711 mu-law
    SwrContext* swr = nullptr;
    AVFrame* soundFrame = nullptr;
    AVFrame* convFrame = nullptr;
    AVPacket* encPacket = nullptr;
};
