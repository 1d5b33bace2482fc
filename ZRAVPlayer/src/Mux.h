// Writes one recorded stream (video with optional G.711 or AAC sound) into an AVI, MP4 or
// Matroska file by stream copy (libavformat). Used by the player library's stream
// recorder and by the kelvar tool's export.
//
// - The file starts at the first access unit with parameter sets and a key picture;
//   what comes before it (sound included) is dropped.
// - The header is written once enough pictures have been seen to measure the frame
//   spacing and either a sound frame has come or three seconds of stream have passed;
//   until then frames are held back, within a bound on their count and size.
// - Video is stored on a time base of one frame (the usual spacing of the first
//   frames); H.264 is tagged H264 and H.265 HEVC in AVI, H.265 hvc1 in MP4.
// - Pauses of more than two seconds in the recording (in either stream) are closed up:
//   the file plays on with the next frame and holds no padding for them.
// - G.711 sound is placed by its frame times: the sound stream starts with silence up
//   to its first frame, and a gap of more than 100 ms inside it is filled with
//   silence, so sound and pictures stay together (AVI has no start offset per stream).
// - Sound that first appears after the header was written without a sound stream
//   makes the file be written again with one (its pictures copied, silence up to the
//   sound), so no sound of the recording is lost to the header.
// - AAC sound (ADTS frames) goes into MP4 and Matroska as raw AAC with its
//   AudioSpecificConfig, placed by frame time without silence filling; AVI files leave
//   it out (Skipped).
// - MP4 has no place for G.711 that players know: there the sound (silence filling
//   included) is encoded to AAC (libavcodec's own encoder), on the same time line.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "StreamData.h"

struct AVCodecContext;
struct AVCodecParameters;
struct AVFrame;
struct AVPacket;
struct AVFormatContext;
struct AVStream;

namespace zr {

class Mux {
public:
    enum class Result {
        Taken,    // written, held for the header, or dropped before the stream starts
        Skipped,  // not for this file: AAC, another codec mid-file, sound the container refuses
        Failed,   // the file could not be written (see Error())
    };

    Mux() = default;
    ~Mux();
    Mux(const Mux&) = delete;
    Mux& operator=(const Mux&) = delete;

    // Creates (or replaces) the file; format is a libavformat muxer name ("avi",
    // "mp4", "matroska"). The hints stand in for what the stream does not tell
    // (frame rate 0 and sizes 0: unknown).
    bool Open(const std::string& path, const std::string& format, uint32_t fpsHint, uint16_t width, uint16_t height);
    Result Add(const InputFrame& f);
    // Writes what is held and completes the file. A file that never got a key picture
    // is removed (false, NoPicture() true).
    bool Close();

    const std::string& Error() const { return m_error; }
    bool NoPicture() const { return m_noPicture; }
    uint64_t VideoFrames() const { return m_videoWritten; }
    uint64_t AudioFrames() const { return m_audioWritten; }
    uint64_t SkippedFrames() const { return m_skipped; }
    // Sound frames the container cannot carry.
    uint64_t AudioRefused() const { return m_audioRefused; }
    // Play length of the written video in microseconds.
    int64_t DurationUs() const { return m_lastPts < 0 ? 0 : (m_lastPts + 1) * m_frameUs; }
    bool HasAudio() const { return m_audio != nullptr; }
    VideoCodec Codec() const { return m_codec; }

private:
    struct Pending {
        bool audio = false;
        bool key = false;
        int64_t timeUs = 0;
        std::vector<uint8_t> data;
    };
    // One frame on its way into the file: held back (Pending) or the caller's buffer.
    struct Unit {
        bool audio = false;
        bool key = false;
        int64_t timeUs = 0;
        const uint8_t* data = nullptr;
        size_t len = 0;
    };
    static Unit UnitOf(const Pending& p) { return Unit{p.audio, p.key, p.timeUs, p.data.data(), p.data.size()}; }
    bool Fail(const std::string& what, int rc = 0);
    bool CreateOutput();
    bool AddVideoStream(const AVCodecParameters* from = nullptr);
    bool AddAudioStream();
    bool ContainerTakesAudio() const;
    int AudioRate() const;
    bool Start();
    Result Write(const Unit& p);
    bool WriteVideo(const Unit& p, int64_t fileUs);
    bool WriteAudio(const Unit& p, int64_t fileUs);
    bool WriteSilence(int64_t samples);
    bool WriteG711(const uint8_t* data, size_t len);
    bool OpenTranscoder();
    bool EncodeAac(bool flush);
    bool DrainAac();
    void FreeTranscoder();
    bool WritePacket(AVStream* st, const uint8_t* data, size_t len, int64_t pts, int64_t duration, bool key);
    bool RestartWithAudio(int64_t soundUs);

    std::string m_path, m_format, m_error;
    AVFormatContext* m_oc = nullptr;
    AVPacket* m_pkt = nullptr;  // reused for every packet written
    // G.711 to AAC (MP4): decoder, encoder, a frame and the decoded samples not yet encoded.
    AVCodecContext* m_g711Dec = nullptr;
    AVCodecContext* m_aacEnc = nullptr;
    AVFrame* m_frame = nullptr;
    std::vector<float> m_pcm;
    int64_t m_encodedSamples = 0;
    AVStream* m_video = nullptr;
    AVStream* m_audio = nullptr;
    bool m_started = false;
    bool m_headerWritten = false;
    bool m_failed = false;
    bool m_seenKey = false;
    bool m_noPicture = false;
    VideoCodec m_codec = VideoCodec::Unknown;
    AudioCodec m_audioCodec = AudioCodec::Unknown;
    uint32_t m_fpsHint = 0;
    uint16_t m_widthHint = 0, m_heightHint = 0;
    int m_width = 0, m_height = 0;
    std::vector<uint8_t> m_paramSets;
    StreamClock m_clock;
    std::deque<Pending> m_pending;
    size_t m_pendingBytes = 0;
    size_t m_videoAfterKey = 0;
    bool m_soundPending = false;
    // The file's time line: stream time m_origin is file time 0; closing a pause moves
    // it forward. m_endUs is the end of what either stream has written so far.
    int64_t m_frameUs = 40000;
    int m_tbNum = 1, m_tbDen = 25;  // video time base: one frame
    int64_t m_origin = 0;
    int64_t m_endUs = 0;
    int64_t m_lastPts = -1;
    int64_t m_audioSamples = 0;  // written, silence included (G.711: 8 kHz, one byte a sample)
    int m_aacRate = 0;           // AAC: sample rate and AudioSpecificConfig of the first frame
    uint8_t m_aacConfig[2] = {};
    uint64_t m_videoWritten = 0, m_audioWritten = 0, m_skipped = 0, m_audioRefused = 0;
};

}  // namespace zr
