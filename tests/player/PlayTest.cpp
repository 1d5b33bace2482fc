// Playing sample streams into a window: decoding, painting, pacing, backpressure,
// window changes, snapshots, the shown rectangle, sound and refused input.
#include <QFile>
#include <QAudioDeviceInfo>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "PlayPort.h"
#include "PlayerTestUtil.h"
#include "TestSeams.h"

namespace {

// What OnDraw saw at its last call. Only count is atomic; the other fields are plain and are meant
// to be read on the thread that paints, which for Qt widgets is the GUI thread.
struct Painted {
    std::atomic<int> count{0};
    QPaintDevice* device = nullptr;
    uint32_t port = 0;
    bool active = false;
};

// The hdc argument carries a QPainter and user the Painted passed to ZR_SetDrawCallBack. The
// device pointer is kept for comparing, not for painting later.
void OnDraw(uint32_t port, void* hdc, void* user) {
    auto* p = static_cast<Painted*>(user);
    auto* painter = static_cast<QPainter*>(hdc);
    p->device = painter->device();
    p->active = painter->isActive();
    p->port = port;
    // Raised last, after the other fields are filled in.
    ++p->count;
}

// Reads a whole sample into memory, one vector per record. A failed open is recorded as a test
// failure but does not stop the function, so the caller goes on with whatever Next() still gives.
std::vector<std::vector<uint8_t>> LoadRecords(const char* file, bool audio = false) {
    kts::FrameSource src;
    kts::FrameSource::Options o;
    if (audio) o.audioPath = kts::SamplePath("audio_mulaw.ul");
    std::string err;
    EXPECT_TRUE(src.Open(kts::SamplePath(file), o, &err)) << err;
    std::vector<std::vector<uint8_t>> recs;
    std::vector<uint8_t> r;
    while (src.Next(&r)) recs.push_back(r);
    return recs;
}

// Records with their times squeezed to stepUs apart, so that a test plays fast.
std::vector<std::vector<uint8_t>> Squeeze(std::vector<std::vector<uint8_t>> recs, uint64_t stepUs) {
    // Times are in microseconds and need 64 bits. With stepUs = 2000, record i lies i * 2 ms after
    // the first.
    uint64_t t = 1700000000ull * 1000000;
    for (auto& r : recs) {
        pt::SetTime(&r, t);
        t += stepUs;
    }
    // The records were taken by value, so the caller's own set keeps its times.
    return recs;
}

// Looks at every fourth pixel in both directions, which is 80 x 45 = 3600 samples for a 320 x 180
// window: enough to tell a picture from a blank area.
size_t DistinctColours(const QImage& img) {
    std::set<QRgb> colours;
    for (int y = 0; y < img.height(); y += 4) {
        for (int x = 0; x < img.width(); x += 4) colours.insert(img.pixel(x, y));
    }
    return colours.size();
}

// Gives each test a visible window and a freshly opened port; the tests decide when to play and
// what to feed.
class PlayWindow : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(320, 180);
        window.show();
        ASSERT_EQ(ZR_OpenStream(nullptr, &port), ZR_OK);
        // Port 0 has to stay invalid, because TearDown takes it to mean that the test has closed
        // its port already.
        ASSERT_NE(port, 0u);
    }
    void TearDown() override {
        if (port) {
            ZR_Stop(port);
            ZR_CloseRecFile(port);
        }
    }
    // Waits until the time played reaches the time of the last frame taken, so call it after all
    // frames are offered. The check for total > 0 keeps 0 == 0 from passing before anything has
    // arrived; a stream of a single frame, whose total is 0, would run into the timeout.
    bool AllShown(int timeoutMs = 10000) {
        return pt::WaitFor(
            [&]() {
                uint32_t played = 0, total = 0;
                ZR_GetPlayTime(port, &played);
                ZR_GetFileTotalTime(port, &total);
                return total > 0 && played == total;
            },
            timeoutMs);
    }

    QWidget window;
    uint32_t port = 0;
    Painted painted;
};

// Runs the same tests once per sample file, so both codecs must meet the same expectations.
class PlayCodec : public PlayWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(PlayCodec, DecodesIntoTheWindowAndPaintsEveryPicture) {
    // At 2 ms apart the 100 frames play in about 0.2 s.
    const auto recs = Squeeze(LoadRecords(GetParam()), 2000);
    // Set before playing starts, so that the first picture is reported too.
    ASSERT_EQ(ZR_SetDrawCallBack(port, OnDraw, &painted), ZR_OK);
    ASSERT_EQ(ZR_Play(port, uintptr_t(window.winId())), ZR_OK);
    for (const auto& r : recs) ASSERT_EQ(pt::Offer(port, r.data(), uint32_t(r.size()), nullptr), ZR_OK);
    ASSERT_TRUE(AllShown());
    uint32_t total = 0;
    ZR_GetFileTotalTime(port, &total);
    // Time counts from the first frame, so 100 frames have 99 steps of 2 ms, which makes 198.
    EXPECT_EQ(total, 99u * 2);  // ms of the last frame

    int32_t w = 0, h = 0;
    ASSERT_EQ(ZR_GetPictureSize(port, &w, &h), ZR_OK);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 360);

    ASSERT_TRUE(pt::WaitFor([&]() { return painted.count > 0; }));
    EXPECT_EQ(painted.device, &window);
    EXPECT_TRUE(painted.active);
    EXPECT_EQ(painted.port, port);

    const QImage full = window.grab().toImage();
    EXPECT_EQ(full.size(), QSize(320, 180));
    EXPECT_GT(DistinctColours(full), 20u);  // the test pattern, not a blank window

    // Showing a part of the picture, then the whole again.
    const ZR_RECT quarter{0, 0, 320, 180};
    // The top left 320 x 180 of a 640 x 360 picture, a quarter of its area, now fills the window.
    ASSERT_EQ(ZR_ShowRect(port, &quarter), ZR_OK);
    QImage part;
    // Grabs again and again because the change may show only at a later repaint; part keeps the
    // last image taken.
    ASSERT_TRUE(pt::WaitFor([&]() { return (part = window.grab().toImage()) != full; }));
    ASSERT_EQ(ZR_ShowRect(port, nullptr), ZR_OK);
    // An exact comparison works because the stream has ended and the last picture stands still.
    EXPECT_TRUE(pt::WaitFor([&]() { return window.grab().toImage() == full; }));

    QTemporaryDir dir;
    const QByteArray snap = QDir(dir.path()).filePath("shot.jpg").toLocal8Bit();
    ASSERT_EQ(ZR_Snapshot(port, snap.constData(), 0), ZR_OK);
    QImage shot;
    ASSERT_TRUE(shot.load(QString::fromLocal8Bit(snap), "JPEG"));
    // The snapshot has the size of the decoded picture, not that of the 320 x 180 window.
    EXPECT_EQ(shot.size(), QSize(640, 360));
    // A path ending in ".bmp" gets a bitmap.
    const QByteArray bmp = QDir(dir.path()).filePath("shot.bmp").toLocal8Bit();
    ASSERT_EQ(ZR_Snapshot(port, bmp.constData(), 0), ZR_OK);
    QFile bmpFile(QString::fromLocal8Bit(bmp));
    ASSERT_TRUE(bmpFile.open(QIODevice::ReadOnly));
    // Checks the signature bytes as well, so a JPEG under a .bmp name would not pass.
    EXPECT_EQ(bmpFile.read(2), QByteArray("BM"));
    bmpFile.close();
    ASSERT_TRUE(shot.load(QString::fromLocal8Bit(bmp), "BMP"));
    EXPECT_EQ(shot.size(), QSize(640, 360));

    ASSERT_EQ(ZR_Stop(port), ZR_OK);
    ASSERT_EQ(ZR_CloseRecFile(port), ZR_OK);
    // Once closed, the port number must be refused even for good data.
    EXPECT_EQ(ZR_InputData(port, recs[0].data(), uint32_t(recs[0].size()), nullptr), ZR_ERR_FAIL);
    // Tells TearDown that there is nothing left to stop or close.
    port = 0;
}

// The viewer hands over payloads only: the codec comes from the parameter sets and
// the pictures are paced by the stream's frame rate (25 fps).
TEST_P(PlayCodec, ViewerPayloadsPlayAtTheStreamsFrameRate) {
    // The records are not squeezed here, as the test is about the stream's own pace.
    const auto recs = LoadRecords(GetParam());
    ASSERT_EQ(ZR_Play(port, uintptr_t(window.winId())), ZR_OK);
    // Started before the first frame is offered, so the measured time cannot come out shorter than
    // the playing itself.
    const auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < 20; ++i) {
        const pt::ViewerFrame v = pt::AsViewer(recs[i], false);
        ASSERT_EQ(pt::Offer(port, v.data, v.len, &v.info), ZR_OK);
    }
    ASSERT_TRUE(AllShown());
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    uint32_t total = 0;
    ZR_GetFileTotalTime(port, &total);
    // 20 frames have 19 steps of 40 ms at 25 fps, which makes 760.
    EXPECT_EQ(total, 19u * 40);
    // 760 * 9 / 10 = 684 ms. There is no upper limit here apart from the timeout in AllShown, so a
    // slow machine does not fail the check.
    EXPECT_GE(ms.count(), 19 * 40 * 9 / 10);  // not faster than recorded
}

INSTANTIATE_TEST_SUITE_P(Samples, PlayCodec, ::testing::Values("main_h264.h264", "main_h265.h265"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             // Test names may not contain the dots of the file names, so the name
                             // comes from the index. Keep it in step with the order of the values
                             // above.
                             return std::string(i.index == 0 ? "H264" : "H265");
                         });

TEST_F(PlayWindow, FullQueueAnswersBufferFullAndStopEndsPacing) {
    // Frames half a second apart: the decoding thread waits, the queue fills.
    const auto recs = Squeeze(LoadRecords("sub_h264.h264"), 500000);
    ASSERT_EQ(ZR_Play(port, uintptr_t(window.winId())), ZR_OK);
    size_t accepted = 0;
    int32_t rc = ZR_OK;
    for (const auto& r : recs) {
        // Calls the port directly, because the test needs to see the first refusal itself.
        rc = ZR_InputData(port, r.data(), uint32_t(r.size()), nullptr);
        if (rc != ZR_OK) break;
        ++accepted;
    }
    EXPECT_EQ(rc, ZR_ERR_BUFFER_FULL);
    // The queue takes 64 frames, and up to two more may have moved on to the decoder meanwhile.
    EXPECT_GE(accepted, 64u);
    EXPECT_LE(accepted, 66u);
    // The same data is refused again while nothing moved on.
    EXPECT_EQ(ZR_InputData(port, recs[accepted].data(), uint32_t(recs[accepted].size()), nullptr),
              ZR_ERR_BUFFER_FULL);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ZR_Stop(port), ZR_OK);
    // 64 queued frames at half a second each would need about 32 s, so Stop must break into the
    // wait for the next frame.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));  // not 30 s of waiting
}

// A real stream handed in faster than it plays (the viewer's loop on -8): while the
// queue is full the same frame is refused again and again, it is taken once the
// queue has room, and every frame taken is decoded.
TEST_F(PlayWindow, FullQueueRefusesUntilItDrainsAndLosesNothing) {
    const auto recs = Squeeze(LoadRecords("sub_h264.h264"), 20000);  // 100 frames, 2 s
    ASSERT_EQ(ZR_Play(port, uintptr_t(window.winId())), ZR_OK);
    size_t takenAtOnce = 0, waited = 0;
    int longestRefusal = 0;
    for (const auto& r : recs) {
        int refused = 0;
        int32_t rc;
        // Offers the same record until it is taken, which keeps the order and skips nothing.
        while ((rc = ZR_InputData(port, r.data(), uint32_t(r.size()), nullptr)) == ZR_ERR_BUFFER_FULL) {
            ++refused;
            // The loop runs on the window's own thread, so events must be handled here or the
            // window could not repaint while the queue is full.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QThread::msleep(2);
        }
        ASSERT_EQ(rc, ZR_OK);
        // Counts the run of frames taken before the first refusal; frames that slip in later
        // without waiting count neither here nor in waited. With 65 taken and the next refused 9
        // times, takenAtOnce stays 65 and waited becomes 1.
        if (refused == 0 && waited == 0) ++takenAtOnce;
        if (refused > 0) ++waited;
        longestRefusal = std::max(longestRefusal, refused);
    }
    // The queue holds 64 frames (one or two more while the decoder takes the first).
    EXPECT_GE(takenAtOnce, zr::PlayPort::kMaxQueuedFrames);
    EXPECT_LE(takenAtOnce, zr::PlayPort::kMaxQueuedFrames + 2);
    // If 65 of 100 went in at once, (100 - 65) / 2 = 17, so at least 18 of the rest must have met
    // a full queue.
    EXPECT_GT(waited, (recs.size() - takenAtOnce) / 2);
    // Room appears about every 20 ms and each try takes 2 ms or a little more, so three refusals
    // in a row is a low bar.
    EXPECT_GE(longestRefusal, 3);

    ASSERT_TRUE(AllShown());
    uint32_t total = 0;
    ZR_GetFileTotalTime(port, &total);
    EXPECT_EQ(total, 99u * 20);
    uint64_t taken = 0, decoded = 0;
    // Compares the port's own counters, since the total time alone would not show a frame dropped
    // in the middle.
    ASSERT_TRUE(zr::test::PortCounters(port, &taken, &decoded));
    EXPECT_EQ(taken, recs.size());
    EXPECT_EQ(decoded, recs.size());
}

TEST_F(PlayWindow, PlayAgainMovesThePicturesToTheNewWindow) {
    const auto recs = Squeeze(LoadRecords("sub_h265.h265"), 2000);
    QWidget second;
    second.resize(200, 150);
    second.show();
    ASSERT_EQ(ZR_SetDrawCallBack(port, OnDraw, &painted), ZR_OK);
    ASSERT_EQ(ZR_Play(port, uintptr_t(window.winId())), ZR_OK);
    for (size_t i = 0; i < 50; ++i) ASSERT_EQ(pt::Offer(port, recs[i].data(), uint32_t(recs[i].size()), nullptr), ZR_OK);
    // Makes sure the first window has really been painted before the switch, or the move would
    // prove nothing.
    ASSERT_TRUE(pt::WaitFor([&]() { return painted.device == &window; }));
    const QImage before = window.grab().toImage();

    // A second Play on a running port, without a Stop between, changes the window and must keep
    // the stream going from where it was.
    ASSERT_EQ(ZR_Play(port, uintptr_t(second.winId())), ZR_OK);  // e.g. after full screen
    for (size_t i = 50; i < recs.size(); ++i)
        ASSERT_EQ(pt::Offer(port, recs[i].data(), uint32_t(recs[i].size()), nullptr), ZR_OK);
    ASSERT_TRUE(AllShown());
    ASSERT_TRUE(pt::WaitFor([&]() { return painted.device == &second; }));
    EXPECT_GT(DistinctColours(second.grab().toImage()), 20u);
    // The first window is left alone: it paints itself again.
    painted.device = nullptr;
    // Forces the first window to paint. The pointer was cleared just before, so a callback from
    // this paint would set it again.
    window.grab();
    EXPECT_EQ(painted.device, nullptr);
    (void)before;
}

// The viewer's stop button in the middle of a stream, many times over: every port
// stops at once and nothing of it is left to paint the window.
TEST_F(PlayWindow, PortsStopAndCloseInTheMiddleOfPlaying) {
    // 40 ms apart, so most of the frames are still waiting when Stop comes.
    const auto recs = Squeeze(LoadRecords("sub_h265.h265"), 40000);
    for (int round = 0; round < 10; ++round) {
        // Each round has its own port on the shared window; the fixture's port stays idle.
        uint32_t p = 0;
        ASSERT_EQ(ZR_OpenStream(nullptr, &p), ZR_OK);
        ASSERT_EQ(ZR_SetDrawCallBack(p, OnDraw, &painted), ZR_OK);
        ASSERT_EQ(ZR_Play(p, uintptr_t(window.winId())), ZR_OK);
        // 5 frames in the first round and 5 + 9 * 3 = 32 in the last, all below the 64 the queue
        // holds, so the stop hits a different point each time.
        for (size_t i = 0; i < size_t(5 + round * 3); ++i) {
            ASSERT_EQ(pt::Offer(p, recs[i].data(), uint32_t(recs[i].size()), nullptr), ZR_OK);
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(ZR_Stop(p), ZR_OK);
        ASSERT_EQ(ZR_CloseRecFile(p), ZR_OK);
    }
    // Handles events still pending from the closed ports before the count is read; a late one
    // would otherwise be mistaken for a new paint.
    QCoreApplication::processEvents();
    const int before = painted.count;
    window.grab();
    QCoreApplication::processEvents();
    EXPECT_EQ(painted.count, before);
}

// Callers on several threads at once on one port without a window: feeding, asking
// for times and sizes, changing the shown part, snapshots and stopping.
TEST(PlayPortThreads, ConcurrentCallersOnOnePort) {
    const auto recs = Squeeze(LoadRecords("sub_h264.h264"), 1000);
    uint32_t port = 0;
    ASSERT_EQ(ZR_OpenStream(nullptr, &port), ZR_OK);
    QTemporaryDir dir;
    const std::string shot = QDir(dir.path()).filePath("s.jpg").toStdString();
    std::atomic<bool> done{false};
    std::thread feeder([&]() {
        for (int pass = 0; pass < 3; ++pass) {
            for (const auto& r : recs) {
                // Ends only when the port takes the record, so the queue must keep draining in
                // spite of the stops from the other thread.
                while (ZR_InputData(port, r.data(), uint32_t(r.size()), nullptr) == ZR_ERR_BUFFER_FULL) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            }
        }
        done = true;
    });
    std::thread poller([&]() {
        const ZR_RECT rect{8, 8, 100, 80};
        // The answers are ignored because they depend on timing; what counts is that the calls
        // return and the closing checks hold.
        while (!done) {
            int32_t w, h;
            uint32_t t;
            ZR_GetPictureSize(port, &w, &h);
            ZR_GetPlayTime(port, &t);
            ZR_GetFileTotalTime(port, &t);
            ZR_ShowRect(port, &rect);
            ZR_ShowRect(port, nullptr);
            ZR_Snapshot(port, shot.c_str(), 0);
            ZR_Refresh(port);
        }
    });
    std::thread stopper([&]() {
        // Up to five stops 30 ms apart, fewer if the feeder finishes first.
        for (int i = 0; i < 5 && !done; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            ZR_Stop(port);
        }
    });
    // The feeder is joined first because it sets done, which ends the poller's loop.
    feeder.join();
    poller.join();
    stopper.join();
    // Stopping must succeed even if the stopper has just stopped the port.
    EXPECT_EQ(ZR_Stop(port), ZR_OK);
    EXPECT_EQ(ZR_CloseRecFile(port), ZR_OK);
}

TEST_F(PlayWindow, SoundOpensOnlyWithAnOutputDeviceAndPlayingGoesOn) {
    const auto recs = Squeeze(LoadRecords("sub_h264.h264", true), 1000);
    ASSERT_EQ(ZR_Play(port, uintptr_t(window.winId())), ZR_OK);
    // The expected answer follows the machine: without an output device opening sound fails, and
    // the pictures must still play to the end.
    const bool device = !QAudioDeviceInfo::defaultOutputDevice().isNull();
    EXPECT_EQ(ZR_OpenSound(port), device ? ZR_OK : ZR_ERR_FAIL);
    for (const auto& r : recs) ASSERT_EQ(pt::Offer(port, r.data(), uint32_t(r.size()), nullptr), ZR_OK);
    EXPECT_TRUE(AllShown());
    // Closing answers OK even when the opening above was refused.
    EXPECT_EQ(ZR_CloseSound(port), ZR_OK);
}

TEST_F(PlayWindow, BadInputIsAnsweredWithoutHarm) {
    const auto recs = Squeeze(LoadRecords("sub_h264.h264"), 2000);
    const std::vector<uint8_t>& key = recs[0];
    // Contains no 00 00 01 start code, so it must be refused at the door.
    std::vector<uint8_t> noStartCode(500, 0xAB);
    std::vector<uint8_t> garbage(4000);
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 131 + 7);
    // A start code 00 00 00 01 in front of noise: it gets past the check that stops noStartCode
    // and reaches the decoding.
    garbage[0] = garbage[1] = garbage[2] = 0;
    garbage[3] = 1;

    // Unknown ports and null pointers.
    const uint32_t ports[] = {0u, 0xFFFFFFFFu, port + 1000};
    // Zero, the largest number and one far from the open port: none of them was handed out, so
    // every call must fail and the uninitialised variables are not relied on.
    for (uint32_t p : ports) {
        int32_t w, h;
        uint32_t t;
        EXPECT_EQ(ZR_InputData(p, key.data(), uint32_t(key.size()), nullptr), ZR_ERR_FAIL);
        EXPECT_EQ(ZR_Play(p, uintptr_t(window.winId())), ZR_ERR_FAIL);
        EXPECT_EQ(ZR_SetDrawCallBack(p, OnDraw, nullptr), ZR_ERR_FAIL);
        EXPECT_EQ(ZR_GetPictureSize(p, &w, &h), ZR_ERR_FAIL);
        EXPECT_EQ(ZR_GetPlayTime(p, &t), ZR_ERR_FAIL);
        EXPECT_EQ(ZR_Snapshot(p, "/tmp/x.jpg", 0), ZR_ERR_FAIL);
        EXPECT_EQ(ZR_Stop(p), ZR_ERR_FAIL);
        EXPECT_EQ(ZR_CloseRecFile(p), ZR_ERR_FAIL);
        EXPECT_EQ(ZR_OpenSound(p), ZR_ERR_FAIL);
        EXPECT_EQ(ZR_Refresh(p), ZR_ERR_FAIL);
    }
    EXPECT_EQ(ZR_OpenStream(nullptr, nullptr), ZR_ERR_FAIL);
    EXPECT_EQ(ZR_InputData(port, nullptr, 100, nullptr), ZR_ERR_FAIL);
    EXPECT_EQ(ZR_InputData(port, key.data(), 0, nullptr), ZR_ERR_FAIL);
    EXPECT_EQ(ZR_InputData(port, noStartCode.data(), uint32_t(noStartCode.size()), nullptr), ZR_ERR_FAIL);
    EXPECT_EQ(ZR_Play(port, 0), ZR_ERR_FAIL);
    EXPECT_EQ(ZR_Play(port, uintptr_t(0x7FFFFFF0)), ZR_ERR_FAIL);  // no such window
    int32_t w = 0, h = 0;
    uint32_t t = 0;
    EXPECT_EQ(ZR_GetPictureSize(port, &w, &h), ZR_ERR_FAIL);  // nothing decoded yet
    EXPECT_EQ(ZR_GetPictureSize(port, nullptr, &h), ZR_ERR_FAIL);
    EXPECT_EQ(ZR_GetPlayTime(port, nullptr), ZR_ERR_FAIL);
    EXPECT_EQ(ZR_Snapshot(port, "/tmp/none.jpg", 0), ZR_ERR_FAIL);
    // A rectangle without width, one whose bottom lies above its top, and one starting left of the
    // picture.
    const ZR_RECT badRects[] = {{10, 10, 10, 20}, {10, 10, 20, 5}, {-1, 0, 10, 10}};
    for (const ZR_RECT& r : badRects) EXPECT_EQ(ZR_ShowRect(port, &r), ZR_ERR_FAIL);

    // Damaged frames are taken and skipped; the stream after them still plays.
    ASSERT_EQ(ZR_Play(port, uintptr_t(window.winId())), ZR_OK);
    EXPECT_EQ(pt::Offer(port, garbage.data(), uint32_t(garbage.size()), nullptr), ZR_OK);
    const pt::ViewerFrame half = pt::AsViewer(key, false);
    // Passes the first record's payload with half its length but with its full frame information,
    // like a frame cut off on the way.
    EXPECT_EQ(pt::Offer(port, half.data, half.len / 2, &half.info), ZR_OK);
    for (const auto& r : recs) ASSERT_EQ(pt::Offer(port, r.data(), uint32_t(r.size()), nullptr), ZR_OK);
    ASSERT_TRUE(AllShown());
    EXPECT_EQ(ZR_GetPictureSize(port, &w, &h), ZR_OK);
    EXPECT_EQ(w, 352);
    // A picture exists by now, so this failure comes from the null path, unlike the earlier one
    // where nothing had been decoded.
    EXPECT_EQ(ZR_Snapshot(port, nullptr, 0), ZR_ERR_FAIL);
    EXPECT_EQ(ZR_Snapshot(port, "/nonexistent-dir/x.jpg", 0), ZR_ERR_FAIL);
    (void)t;
}

}  // namespace
