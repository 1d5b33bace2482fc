// How the player reads the data handed to it: bare payloads or whole stream frame
// records, Annex B scanning and codec recognition.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "KelvarFrame.h"
#include "ZRAVPlayer.h"

namespace zr {

constexpr size_t kFrameHeadLen = KELVAR_FRAME_HEAD_LEN;  // the store's frame record (KelvarFrame.h)
// Upper bound of one frame handed in (a 4K key picture stays far below it).
constexpr uint32_t kMaxFrameLen = 16u << 20;

enum class VideoCodec { Unknown, H264, H265 };
enum class AudioCodec { Unknown, G711U, G711A, AAC };

enum class TimeKind {
    None,      // no time with the frame: derived from the frame rate
    Absolute,  // seconds and microseconds from a frame head
    UsecOnly,  // microseconds within the second only (stream information record)
};

struct InputFrame {
    bool audio = false;
    const uint8_t* data = nullptr;  // points into the caller's buffer
    size_t len = 0;
    TimeKind timeKind = TimeKind::None;
    uint64_t timeUs = 0;      // Absolute: sec * 1e6 + usec; UsecOnly: usec
    int encodeType = -1;      // the head's byEncodeType, -1 when unknown
    bool keyFlag = false;     // the head's byFrameType == 1
    uint32_t frameRateHint = 0;
    uint16_t width = 0, height = 0;  // from the head or the information record, 0 unknown
};

// Interprets one piece of input. False for data that is neither a frame record nor a
// usable payload (empty, oversized, video without any start code).
bool ParseInput(const uint8_t* data, uint32_t len, const ZR_STREAM_INFO* info, InputFrame* out);

// Offset of the first three-byte start code (00 00 01) at or after from whose NAL header
// byte lies inside the buffer, or n. memchr finds the 01 bytes: a picture's slice data
// is passed at memory speed rather than byte by byte.
inline size_t NextStartCode(const uint8_t* p, size_t n, size_t from) {
    size_t j = from + 2;  // where the 01 of the code would be
    while (j + 1 < n) {
        const void* hit = std::memchr(p + j, 1, n - 1 - j);
        if (!hit) return n;
        j = size_t(static_cast<const uint8_t*>(hit) - p);
        if (p[j - 1] == 0 && p[j - 2] == 0) return j - 2;
        ++j;
    }
    return n;
}

// Calls fn(offsetOfNalHeader) for every NAL unit of an Annex B buffer.
template <typename Fn>
void ForEachNal(const uint8_t* p, size_t n, Fn fn) {
    for (size_t i = NextStartCode(p, n, 0); i < n; i = NextStartCode(p, n, i + 3)) fn(i + 3);
}

// The codec of an Annex B access unit from its parameter sets; Unknown when none.
VideoCodec DetectVideoCodec(const uint8_t* p, size_t n);
// One access unit of a stream whose codec is known, scanned up to its first slice (the
// slices of a picture are all of one kind and parameter sets come before them), so the
// slice data is not read: the codec of parameter sets found there (Unknown when none)
// and whether the picture is a key picture.
struct PictureScan {
    VideoCodec paramSetCodec = VideoCodec::Unknown;
    bool key = false;
};
PictureScan ScanPicture(VideoCodec codec, const uint8_t* p, size_t n);
// The codec family of a head's encode type (0/4 H.264, 3/5 H.265).
VideoCodec CodecFromEncodeType(int encodeType);
// True when the unit holds a key picture (H.264 IDR, H.265 IRAP).
bool HasKeyPicture(VideoCodec codec, const uint8_t* p, size_t n);
// True when the unit carries the parameter sets that open a stream (SPS / VPS).
bool HasParameterSets(VideoCodec codec, const uint8_t* p, size_t n);
// The parameter-set NAL units of a unit, as Annex B with four-byte start codes.
std::vector<uint8_t> ExtractParameterSets(VideoCodec codec, const uint8_t* p, size_t n);
// Audio codec of a frame: ADTS is AAC, else G.711 by encode type.
AudioCodec DetectAudioCodec(const uint8_t* p, size_t n, int encodeType);

}  // namespace zr

namespace zr {

// Puts the frames of one stream on one time line in microseconds from the first
// frame: head times as they are (a step backwards re-bases the line), microsecond
// stamps by their step from the previous frame, and frames without a time one frame
// duration (video) or their sound length (audio) after the previous one.
class StreamClock {
public:
    int64_t Next(const InputFrame& f, int64_t videoFrameUs, int64_t audioLenUs);
    int64_t Last() const { return m_last; }
    void Reset() { *this = StreamClock(); }

private:
    bool m_started = false;
    bool m_haveBase = false;
    int64_t m_base = 0;       // absolute time of stream time 0
    int64_t m_last = 0;       // stream time of the previous frame
    int64_t m_lastVideo = -1;
    uint32_t m_lastUsec = 0;
    bool m_haveUsec = false;
};

// Probes a key access unit with a decoder: picture size and the frame rate the
// stream declares (0 when it declares none). False when it does not decode.
bool ProbeVideo(VideoCodec codec, const uint8_t* p, size_t n, int* width, int* height, int* fpsNum, int* fpsDen);

}  // namespace zr
