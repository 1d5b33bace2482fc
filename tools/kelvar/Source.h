// A recording input: anything libavformat can demultiplex that carries H.264 or H.265
// video (and G.711 or AAC sound), turned into stream frame records (36-byte head and
// payload) timed by the wall clock as they are read.
//
// Video payloads are Annex B access units that begin with a four-byte start code; a key
// picture carries its parameter sets first, so that it opens a stream. AAC sound is
// framed with ADTS headers. Files are read at their own pace (real time), and from the
// start again when looped; live sources are read as they come.
//
// Options for the demultiplexer and the protocol (FFmpeg's names, such as
// "rtsp_transport" or "listen_timeout") are given to Open; a stop function, when set,
// also breaks off a blocking open or read of a live source.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kcli {

class Source {
public:
    Source() = default;
    ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    using Options = std::vector<std::pair<std::string, std::string>>;

    // Opens URL with OPTIONS; the names of options that neither the demultiplexer nor
    // the protocol took are added to *unused when it is given.
    bool Open(const std::string& url, bool loop, const Options& options, std::vector<std::string>* unused,
              std::string* err);
    // Checked while a read or an open blocks: true breaks it off.
    void SetStop(std::function<bool()> stop) { m_stop = std::move(stop); }
    // Reads the next frame record, sleeping as needed to keep a file in real time.
    // The time is given by clock(): store seconds and microseconds. False at the end
    // (with err empty) or on a read error.
    bool Next(std::vector<uint8_t>* rec, const std::function<void(uint32_t*, uint32_t*)>& clock,
              const std::function<bool()>& stop, std::string* err);
    // Reads the next frame record without waiting: *dueUs is the steady time (SteadyNowUs)
    // at which a file's frame is due to keep real time, or when a live source's frame was
    // read. Its time fields are left for Stamp.
    bool Pull(std::vector<uint8_t>* rec, int64_t* dueUs, const std::function<bool()>& stop, std::string* err);
    static void Stamp(std::vector<uint8_t>* rec, uint32_t sec, uint32_t usec);
    static int64_t SteadyNowUs();
    // Paces a file from this steady time instead of from its first read (before the first Pull).
    void SetPaceStart(int64_t steadyUs) { m_paceStartUs = steadyUs; }
    bool IsLive() const { return m_live; }
    // A regular file (not live, not a pipe or device): its reads never wait for a writer.
    bool IsRegularFile() const { return m_regularFile; }
    bool IsHevc() const { return m_hevc; }
    bool HasAudio() const { return m_audioIndex >= 0; }
    std::string Describe() const;

private:
    bool Rewind(std::string* err);
    bool OpenInput(void** ic, std::vector<std::string>* unused, int* rc);
    static int Interrupted(void* self);
    void FixKeyFrame(std::vector<uint8_t>* au) const;

    std::string m_url;
    Options m_options;
    std::function<bool()> m_stop;
    bool m_loop = false;
    bool m_live = false;
    bool m_regularFile = false;
    void* m_ic = nullptr;   // AVFormatContext
    void* m_bsf = nullptr;  // AVBSFContext (to Annex B)
    void* m_pkt = nullptr;  // AVPacket
    int m_videoIndex = -1;
    int m_audioIndex = -1;
    bool m_hevc = false;
    int m_audioKind = 0;  // KELVAR_AUDIO_*: 1 A-law, 2 mu-law, 3 AAC
    int m_width = 0, m_height = 0, m_fps = 25;
    int m_aacProfile = 1, m_aacRateIndex = 4, m_aacChannels = 1;
    std::vector<uint8_t> m_paramSets;  // last parameter sets seen (Annex B)
    // Pacing of files: stream time (us) of the first packet and the wall time it maps to.
    int64_t m_firstPtsUs = INT64_MIN;
    int64_t m_startSteadyUs = 0;
    int64_t m_paceStartUs = INT64_MIN;
    int64_t m_loopOffsetUs = 0;
    int64_t m_lastPtsUs = 0;
    std::vector<std::pair<std::vector<uint8_t>, int64_t>> m_queue;  // records ready and when each is due
};

}  // namespace kcli
