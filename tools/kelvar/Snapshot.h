// Snapshots while recording: now and then a key frame of a channel is decoded (FFmpeg's
// H.264 or H.265 decoder) and encoded as a JPEG picture (FFmpeg's MJPEG encoder), which is
// stored as a picture of the channel at the frame's time. The work runs on a thread of
// its own, so that the frames of the channels keep flowing while a picture is made.
//
// Stored pictures have type kSnapshotType (0x1, timed snapshot), sub-type 0 and
// attribute 0.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kcli {

constexpr uint32_t kSnapshotType = 0x1;

// One key frame (Annex B, with its parameter sets) as a JPEG; false (err says why) when it
// cannot be decoded or encoded.
bool EncodeSnapshot(const uint8_t* au, size_t len, bool hevc, std::vector<uint8_t>* jpeg, std::string* err);

class Snapshotter {
public:
    explicit Snapshotter(double everySec) : m_everyUs(uint64_t(everySec * 1e6)) {}
    ~Snapshotter() { Finish(); }
    Snapshotter(const Snapshotter&) = delete;
    Snapshotter& operator=(const Snapshotter&) = delete;

    // Offers a video frame record (head and payload) of a channel: a key frame is taken
    // when the channel's last snapshot is at least the interval older (or there is none)
    // and none of the channel's is still waiting. Cheap for every other frame.
    void Offer(uint16_t chl, const std::vector<uint8_t>& rec);
    // Makes the snapshots still waiting and ends the thread.
    void Finish();

    struct Counts {
        uint32_t stored = 0, failed = 0;
        std::string lastError;
    };
    std::map<uint16_t, Counts> Results();

private:
    struct Job {
        uint16_t chl;
        uint64_t timeUs;
        bool hevc;
        std::vector<uint8_t> au;
    };
    void Run();

    uint64_t m_everyUs;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Job> m_jobs;
    std::map<uint16_t, uint64_t> m_last;  // channel -> time of its last snapshot taken (us)
    std::map<uint16_t, bool> m_waiting;
    std::map<uint16_t, Counts> m_counts;
    bool m_done = false;
    std::thread m_thread{[this] { Run(); }};
};

}  // namespace kcli
