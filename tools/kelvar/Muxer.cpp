/*
 * Checks recorded frame records and hands them to the muxing core, turning its outcomes into a
 * bool and a message. Open comes first, as it sets the format that the audio notice names; Add
 * then takes one record at a time, and Close finishes the file. A damaged record only raises a
 * counter, so false from Add means the core failed.
 */
#include "Muxer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "KelvarFrame.h"

namespace kcli {

bool Muxer::FormatFor(const std::string& path, std::string* format) {
    // Only the text after the last dot counts, in either case: clip.old.MP4 gives mp4.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return false;
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == "avi") *format = "avi";
    else if (ext == "mp4") *format = "mp4";
    else if (ext == "mkv") *format = "matroska";
    else return false;
    return true;
}

bool Muxer::Open(const std::string& path, std::string* err) {
    if (!FormatFor(path, &m_format)) {
        *err = "the output must end in .avi, .mp4 or .mkv";
        return false;
    }
    if (!m_mux.Open(path, m_format, 0, 0, 0)) {
        *err = m_mux.Error();
        return false;
    }
    return true;
}

bool Muxer::Add(const uint8_t* rec, size_t len, std::string* err) {
    // Only whole records: the head's length field must match.
    zr::InputFrame f;
    const uint8_t* dataLen = rec + offsetof(_stream_frame_head_, dwDataLen);
    // The length test comes first, so the field is read only from a record longer than its head.
    // The field is little-endian: a 136-byte record with a 36-byte head must hold 100.
    if (len <= KELVAR_FRAME_HEAD_LEN || len > UINT32_MAX ||
        (uint32_t(dataLen[0]) | uint32_t(dataLen[1]) << 8 | uint32_t(dataLen[2]) << 16 | uint32_t(dataLen[3]) << 24) !=
            len - KELVAR_FRAME_HEAD_LEN ||
        !zr::ParseInput(rec, uint32_t(len), nullptr, &f)) {
        ++m_damaged;
        return true;
    }
    if (m_mux.Add(f) == zr::Mux::Result::Failed) {
        *err = m_mux.Error();
        return false;
    }
    if (m_mux.AudioRefused() && !m_toldAudio) {
        m_toldAudio = true;
        std::fprintf(stderr, "kelvar: the %s container does not take G.711 sound; writing the video only\n",
                     m_format.c_str());
    }
    return true;
}

bool Muxer::Close(std::string* err) {
    if (m_mux.Close()) return true;
    *err = m_mux.NoPicture() || m_mux.Error().empty()
               ? "the window holds no picture that starts a stream; nothing was written"
               : m_mux.Error();
    return false;
}

}  // namespace kcli
