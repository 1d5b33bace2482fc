// Sample streams and stream frame records for tests, benchmarks and tools.
//
// Splits H.264 / H.265 Annex B elementary streams into access units (parameter sets
// travel with the key picture that follows them, so a stream head starts with the
// SPS or VPS), wraps each into a stream frame record (36-byte head + payload) with
// times from a start time and a frame rate, and interleaves G.711 audio frames. A
// record's video payload always begins with the four-byte start code 00 00 00 01
// (a unit that starts with a three-byte start code gets a leading zero byte).
//
//   kts::FrameSource src;
//   kts::FrameSource::Options o;  o.startSec = 1700000000;  o.audioPath = kts::SamplePath("audio_mulaw.ul");
//   if (!src.Open(kts::SamplePath("main_h264.h264"), o, &err)) ...
//   std::vector<uint8_t> rec;
//   while (src.Next(&rec)) feed(rec.data(), rec.size());
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "KelvarFrame.h"

namespace kts {

// Video encode types of the frame head (byEncodeType).
enum class VideoCodec : uint8_t { H264 = 0, H265 = 3 };
// Audio encode types of the frame head.
constexpr uint8_t kAudioG711A = 1;
constexpr uint8_t kAudioG711U = 2;
constexpr size_t kFrameHeadLen = KELVAR_FRAME_HEAD_LEN;

// Fields of the 36-byte stream frame head that the producers fill.
struct FrameHead {
    uint8_t byMediaType = 0;   // 0 video, 1 audio
    uint32_t dwTimeSec = 0;
    uint32_t dwTimeUsec = 0;
    uint8_t byFrameType = 0;   // 1 key frame
    uint8_t byEncodeType = 0;  // VideoCodec for video, kAudioG711* for audio
    uint16_t wWidth = 0;       // offset 24
    uint16_t wHeight = 0;      // offset 26
    uint8_t byFrameRate = 0;   // offset 28
    uint32_t dwDataLen = 0;
};

// Builds a record: head followed by the payload (dwDataLen is set from len).
std::vector<uint8_t> MakeFrameRecord(const FrameHead& head, const uint8_t* payload, size_t len);
// Reads the head of a record. False when len is shorter than a head or dwDataLen
// does not match len - 36.
bool ParseFrameRecord(const uint8_t* rec, size_t len, FrameHead* head);
// The stream-head rule: a video record whose first NAL unit (record byte 40) is an
// SPS (H.264 family: encode type 0 or 4) or a VPS (H.265 family: 3 or 5).
bool IsStreamHead(const uint8_t* rec, size_t len);
// A key frame: a stream head or a video record with byFrameType 1.
bool IsKeyFrame(const uint8_t* rec, size_t len);

struct AccessUnit {
    size_t offset = 0;         // position in the elementary stream
    std::vector<uint8_t> bytes;
    bool key = false;          // holds an IDR / IRAP picture
    bool streamHead = false;   // begins with SPS (H.264) or VPS (H.265)
};

// Reads a whole file. False (with a message) on failure.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out, std::string* err);
// Guesses the codec from the file name (.h265/.hevc/.265 is H.265, else H.264).
VideoCodec CodecFromName(const std::string& path);
// Splits an Annex B elementary stream into access units with libavcodec's parser.
// The units concatenate back to the input. width/height receive the coded size
// (0 when unknown); either may be null.
bool SplitAccessUnits(const std::vector<uint8_t>& es, VideoCodec codec, std::vector<AccessUnit>* out,
                      int* width, int* height, std::string* err);

// The sample directory: $KELVAR_SAMPLES_DIR, else the build's samples directory.
std::string SamplesDir();
std::string SamplePath(const std::string& name);

// Frame records of one sample stream, in time order, optionally with audio.
class FrameSource {
public:
    struct Options {
        uint32_t startSec = 1700000000;  // time of the first frame
        uint32_t startUsec = 0;
        uint32_t fps = 25;
        bool loop = false;               // start again at the end, times continuing
        std::string audioPath;           // raw G.711 file; empty: no audio
        uint8_t audioEncodeType = kAudioG711U;
        uint32_t audioFrameBytes = 160;  // 20 ms at 8 kHz
    };

    bool Open(const std::string& videoPath, const Options& opt, std::string* err);
    // The next record. False at the end (never when looping).
    bool Next(std::vector<uint8_t>* record);
    // Video frames of one pass through the stream.
    size_t VideoFrameCount() const { return m_units.size(); }
    const std::vector<AccessUnit>& Units() const { return m_units; }
    VideoCodec Codec() const { return m_codec; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    uint64_t VideoFramesEmitted() const { return m_videoIndex; }

private:
    uint64_t VideoTimeUs(uint64_t index) const;
    uint64_t AudioTimeUs(uint64_t index) const;
    void FillTime(FrameHead* h, uint64_t offsetUs) const;

    Options m_opt;
    VideoCodec m_codec = VideoCodec::H264;
    std::vector<AccessUnit> m_units;
    std::vector<uint8_t> m_audio;
    int m_width = 0;
    int m_height = 0;
    uint64_t m_videoIndex = 0;
    uint64_t m_audioIndex = 0;
};

}  // namespace kts
