// Writes recorded stream frames (36-byte head + payload) into an AVI, MP4 or Matroska
// file by stream copy with libavformat.
//
// The file starts at the first video frame that opens a stream (parameter sets and a
// key picture); what comes before it is dropped. Video time stamps come from the frame
// heads on a time base of one frame (the usual spacing of the first frames); pauses in
// the recording longer than two seconds are closed up, so the file plays on with the
// next frame and holds no padding. H.265 is tagged HEVC in AVI. G.711 audio is copied
// where the container takes it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVStream;

namespace kcli {

class Muxer {
public:
    Muxer() = default;
    ~Muxer();
    Muxer(const Muxer&) = delete;
    Muxer& operator=(const Muxer&) = delete;

    // The container from the file name's extension (.avi, .mp4, .mkv); false otherwise.
    static bool FormatFor(const std::string& path, std::string* format);
    // Creates the file. False (with a message) when it cannot be created.
    bool Open(const std::string& path, std::string* err);
    // Adds one frame record. False (with a message) on a failed write.
    bool Add(const uint8_t* rec, size_t len, std::string* err);
    // Completes the file. A file without a decodable start is removed and reported.
    bool Close(std::string* err);

    uint64_t VideoFrames() const { return m_videoWritten; }
    uint64_t AudioFrames() const { return m_audioWritten; }
    uint64_t SkippedFrames() const { return m_skipped; }
    // Play length of the written video in microseconds.
    int64_t DurationUs() const { return m_lastPts < 0 ? 0 : (m_lastPts + 1) * m_frameUs; }
    bool HasAudio() const { return m_audio != nullptr; }
    bool IsHevc() const { return m_hevc; }

private:
    struct Pending {
        bool audio = false;
        bool key = false;
        int64_t timeUs = 0;
        std::vector<uint8_t> data;
    };
    bool Start(std::string* err);
    bool Write(const Pending& p, std::string* err);

    std::string m_path;
    std::string m_format;
    AVFormatContext* m_oc = nullptr;
    AVStream* m_video = nullptr;
    AVStream* m_audio = nullptr;
    bool m_started = false;
    bool m_seenHead = false;
    bool m_hevc = false;
    int m_audioEncodeType = -1;
    size_t m_pendingVideo = 0;
    std::deque<Pending> m_pending;
    uint16_t m_width = 0, m_height = 0;
    int64_t m_frameUs = 40000;
    int64_t m_origin = 0;
    int64_t m_lastPts = -1;
    int64_t m_audioSamples = 0;
    uint64_t m_videoWritten = 0, m_audioWritten = 0, m_skipped = 0;
};

}  // namespace kcli
