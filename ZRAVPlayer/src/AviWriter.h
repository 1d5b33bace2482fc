// Writes one stream into an AVI file by stream copy (libavformat).
//
// The file starts at the first access unit with parameter sets and a key picture;
// what comes before it is dropped. The header is written once a second of pictures has
// been seen and either a sound frame has come or three seconds of the stream have
// passed (so the frame rate and the presence of audio are known); until then the frames
// are held back, within a bound on their count and size, and Close writes what is held.
// Video is stored with the fourcc H264 or HEVC, G.711 audio as it is. Gaps in the
// recording are closed up: the file plays on with the next frame.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "StreamData.h"

struct AVFormatContext;
struct AVStream;

namespace zr {

class AviWriter {
public:
    AviWriter() = default;
    ~AviWriter();
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // Creates (or replaces) the file. False when it cannot be created.
    bool Open(const std::string& path, const ZR_STREAM_INFO* info);
    // Adds one frame. False for a frame that cannot be taken or a failed write.
    bool Input(const InputFrame& f);
    // Writes what is pending and the index. A file that never got a key picture
    // is removed. Returns false when the file could not be completed.
    bool Close();

private:
    struct Pending {
        bool audio = false;
        std::vector<uint8_t> data;
        int64_t timeUs = 0;
        bool timed = false;
        bool key = false;
    };
    bool Start();
    bool WritePending(const Pending& p);
    bool WriteVideo(const Pending& p);
    bool WriteAudio(const Pending& p);

    std::string m_path;
    AVFormatContext* m_oc = nullptr;
    AVStream* m_video = nullptr;
    AVStream* m_audio = nullptr;
    bool m_started = false;
    bool m_failed = false;
    bool m_seenKey = false;
    VideoCodec m_codec = VideoCodec::Unknown;
    AudioCodec m_audioCodec = AudioCodec::Unknown;
    int m_encodeType = -1;
    uint32_t m_fpsHint = 0;
    uint16_t m_infoWidth = 0, m_infoHeight = 0;
    StreamClock m_clock;
    std::deque<Pending> m_pending;
    size_t m_pendingBytes = 0;
    size_t m_videoAfterKey = 0;
    bool m_soundPending = false;
    // Video time line of the file.
    int64_t m_frameUs = 40000;
    int m_tbNum = 1, m_tbDen = 25;  // video time base: one frame
    int64_t m_origin = 0;     // stream time of pts 0 (moves forward over gaps)
    int64_t m_lastPts = -1;
    int64_t m_audioSamples = 0;
};

}  // namespace zr
