// Writes recorded stream frames (36-byte head + payload) into an AVI, MP4 or Matroska
// file by stream copy, through the muxing core shared with the player library
// (ZRAVPlayer/src/Mux.h says what the files hold: the start at the first stream head,
// the time base, pauses closed up, G.711 sound placed by its times with silence where
// it is missing). G.711 sound goes into AVI and Matroska as it is and into MP4 as AAC.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Mux.h"

namespace kcli {

class Muxer {
public:
    // The container from the file name's extension (.avi, .mp4, .mkv); false otherwise.
    static bool FormatFor(const std::string& path, std::string* format);
    // Creates the file. False (with a message) when it cannot be created.
    bool Open(const std::string& path, std::string* err);
    // Adds one frame record. False (with a message) on a failed write; records that are
    // damaged or do not belong in the file are counted and left out.
    bool Add(const uint8_t* rec, size_t len, std::string* err);
    // Completes the file. A file without a decodable start is removed and reported.
    bool Close(std::string* err);

    uint64_t VideoFrames() const { return m_mux.VideoFrames(); }
    uint64_t AudioFrames() const { return m_mux.AudioFrames(); }
    uint64_t SkippedFrames() const { return m_mux.SkippedFrames() + m_damaged; }
    // Play length of the written video in microseconds.
    int64_t DurationUs() const { return m_mux.DurationUs(); }
    bool HasAudio() const { return m_mux.HasAudio(); }
    // AVI files carry G.711 sound only; MP4 and Matroska take AAC too (MP4 gets G.711 as AAC).
    bool TakesAac() const { return m_format != "avi"; }
    bool IsHevc() const { return m_mux.Codec() == zr::VideoCodec::H265; }

private:
    zr::Mux m_mux;
    std::string m_format;
    uint64_t m_damaged = 0;
    bool m_toldAudio = false;
};

}  // namespace kcli
