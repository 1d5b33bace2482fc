// Playing and exporting recordings of a real store disk: the image is recorded in the
// test through the store's exports from the sample streams, then searched, played and
// exported by the viewer with the real player library.
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QMimeData>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "CustomizeMsgBox.h"
#include "Export.h"
#include "ExportBox.h"
#include "FrameSource.h"
#include "Ferrowin.h"
#include "Kelvar.h"
#include "LayoutItem.h"
#include "MainLayout.h"
#include "PlayCtrl.h"
#include "PlayList.h"
#include "PlayListModel.h"
#include "PlayView.h"
#include "SearchFilters.h"
#include "StreamPacket.h"
#include "TestSeams.h"
#include "TimeLine.h"
#include "TestEnv.h"
#include "VideoName.h"
#include "VideoWidget.h"
#include "ZRAVPlayer.h"

namespace {

// ---- Recording an image through the store's exports ---------------------------------

constexpr uint16_t kChl = 1;

struct Recording {
    QString image;
    int videoFrames = 0;                            // video records the store accepted
    std::vector<std::pair<uint32_t, bool>> video;  // their times (seconds) and key flags
    QString elementary;                             // their payloads one after another
};

// Records `seconds` of channel 1's main stream into dir/disk.img with the recording
// tool (it runs the store with a fake clock, which needs the store linked into it).
bool record(const QString& dir, uint32_t seconds, uint32_t fps, bool audio, Recording* out, QString* err,
            const QString& channels = QString()) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{dir, QString::number(seconds), QString::number(fps), audio ? "1" : "0"};
    if (!channels.isEmpty()) args << channels;
    tool.start(FERROWIN_RECORD_TOOL, args);
    if (!tool.waitForFinished(300000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return *err = "the recording tool failed: " + QString::fromUtf8(tool.readAllStandardOutput()), false;
    QFile frames(dir + "/frames.txt");
    if (!frames.open(QIODevice::ReadOnly)) return *err = "no frames.txt", false;
    out->video.clear();
    for (const QByteArray& line : frames.readAll().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 2) out->video.emplace_back(f[0].toUInt(), f[1] == "1");
    }
    out->image = dir + "/disk.img";
    out->elementary = dir + "/recorded.h264";
    out->videoFrames = int(out->video.size());
    return true;
}

// The video frames an export of the entry holds: from the first key frame of the
// period to its end.
int framesInWindow(const Recording& r, uint32_t start, uint32_t end) {
    int n = 0;
    bool started = false;
    for (const auto& f : r.video) {
        if (f.first < start || f.first > end) continue;
        started = started || f.second;
        if (started) ++n;
    }
    return n;
}

int framesInAvi(const Recording& r, const QString& entry) {
    const Export::Entry e = Export::parseEntry(entry);
    return framesInWindow(r, e.start, e.end);
}

// ---- Pictures ------------------------------------------------------------------------

constexpr int kCmpW = 32, kCmpH = 18;

QByteArray greyThumb(const QImage& image) {
    const QImage g = image.scaled(kCmpW, kCmpH, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                         .convertToFormat(QImage::Format_Grayscale8);
    QByteArray out;
    for (int y = 0; y < kCmpH; ++y) out.append(reinterpret_cast<const char*>(g.constScanLine(y)), kCmpW);
    return out;
}

double meanAbsDiff(const QByteArray& a, const QByteArray& b) {
    double sum = 0;
    for (int i = 0; i < a.size(); ++i) sum += std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i])));
    return sum / a.size();
}

// Every picture of an H.264 stream decoded by ffmpeg, as small grey thumbnails made
// the same way as those of the screen.
QList<QByteArray> referenceThumbs(const QString& es) {
    QProcess ff;
    ff.start("ffmpeg", {"-v", "error", "-i", es, "-vf", QString("scale=%1:%2:flags=area").arg(kCmpW).arg(kCmpH),
                        "-pix_fmt", "rgb24", "-f", "rawvideo", "-"});
    ff.waitForFinished(60000);
    const QByteArray all = ff.readAllStandardOutput();
    const int frameBytes = kCmpW * kCmpH * 3;
    QList<QByteArray> thumbs;
    for (int at = 0; at + frameBytes <= all.size(); at += frameBytes) {
        const QImage rgb(reinterpret_cast<const uchar*>(all.constData()) + at, kCmpW, kCmpH, kCmpW * 3,
                         QImage::Format_RGB888);
        thumbs << greyThumb(rgb.copy());
    }
    return thumbs;
}

// Where the picture lies on the surface: it keeps its shape, with bars beside it.
QRect pictureRect(VideoWidget* surface) {
    auto* item = qobject_cast<LayoutItem*>(surface->parentWidget());
    int32_t w = 0, h = 0;
    if (!item || item->port == 0 || ZR_GetPictureSize(item->port, &w, &h) != ZR_OK || w <= 0 || h <= 0)
        return surface->rect();
    const QSize fitted = QSize(w, h).scaled(surface->size(), Qt::KeepAspectRatio);
    return QRect(QPoint((surface->width() - fitted.width()) / 2, (surface->height() - fitted.height()) / 2), fitted);
}

// How far the surface's picture is from the closest reference picture.
double distanceToReference(VideoWidget* surface, const QList<QByteArray>& refs) {
    const QByteArray shown = greyThumb(surface->grab().toImage().copy(pictureRect(surface)));
    double best = 1e9;
    for (const QByteArray& r : refs) best = std::min(best, meanAbsDiff(shown, r));
    return best;
}

QString ffprobe(const QStringList& args) {
    QProcess p;
    p.start("ffprobe", QStringList{"-v", "error"} + args);
    p.waitForFinished(120000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

int videoPackets(const QString& avi) {
    return ffprobe({"-select_streams", "v:0", "-count_packets", "-show_entries", "stream=nb_read_packets", "-of",
                    "csv=p=0", avi})
        .toInt();
}

// ---- Driving the viewer while its play loop runs ---------------------------------------

// The play and export loops run inside the slot that starts them, so whatever the test
// does meanwhile runs from a timer that the loop's event processing fires: a list of
// steps, each polled until it answers true. A step list that does not finish in time
// presses stop, so the loop always ends.
class Script : public QObject {
public:
    using Step = std::function<bool()>;
    Script(QList<Step> steps, std::function<void()> abort, int timeoutMs = 30000)
        : steps(std::move(steps)), abort(std::move(abort)), timeoutMs(timeoutMs) {
        clock.start();
        stepClock.start();
        connect(&timer, &QTimer::timeout, this, [this] { tick(); });
        timer.start(10);
    }
    bool finished() const { return next >= steps.size(); }
    bool timedOut = false;
    qint64 stepElapsed() const { return stepClock.elapsed(); }

private:
    void tick() {
        if (finished()) return timer.stop();
        if (clock.elapsed() > timeoutMs) {
            timedOut = true;
            timer.stop();
            abort();
            return;
        }
        if (steps[next]()) {
            ++next;
            stepClock.restart();
        }
    }
    QList<Step> steps;
    std::function<void()> abort;
    int timeoutMs;
    int next = 0;
    QTimer timer;
    QElapsedTimer clock;
    QElapsedTimer stepClock;
};

void writeSaveFolder(const TestDirs& dirs, const QString& folder) {
    QSettings ini(dirs.basicSetIni(), QSettings::IniFormat);
    ini.setValue("captureSet/savePath", folder);
    ini.sync();
}

void search(Ferrowin& w) { w.playListWidget()->findChild<QPushButton*>("searchFile")->click(); }

void pressRow(Ferrowin& w, int row) {
    QListView* view = w.playListWidget()->view();
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(view->model()->index(row, 0)).center());
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                        view->visualRect(view->model()->index(row, 0)).center());
}

VideoName* floatingName(Ferrowin& w) {
    for (VideoName* v : w.findChildren<VideoName*>())
        if (v->parent() == w.playViewWidget()) return v;
    return nullptr;
}

PlayCtrl* floatingCtrl(Ferrowin& w) {
    for (PlayCtrl* c : w.findChildren<PlayCtrl*>())
        if (c->parent() == w.playViewWidget()) return c;
    return nullptr;
}

// With FERROWIN_SCREENSHOTS set to a folder, the play test saves what the screen shows.
void screenshot(const char* name) {
    const QString dir = qEnvironmentVariable("FERROWIN_SCREENSHOTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    // Windows paint their pictures when the player hands them the next one: let every
    // window catch up before the screen is taken.
    QTest::qWait(300);
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + "/" + name + ".png");
}

double stampOf(LayoutItem* item);

void quietDebug(QtMsgType type, const QMessageLogContext&, const QString& msg) {
    if (type != QtDebugMsg) fprintf(stderr, "%s\n", qPrintable(msg));
}

}  // namespace

class PlaybackTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void packetOfRecord_data();
    void packetOfRecord();
    void searchListsThePeriodsTheStoreReports();
    void playShowsPicturesInTimeAndStops();
    void openingADiskWhilePlayingEndsThePlayFirst();
    void pauseStepSpeedSeekAndBackward();
    void periodEndsAndTheNextPeriodPlaysWithOneKey();
    void fourWindowsPlayAtOnceKeepingTheirShape();
    void channelsBeyondTheFirstFourAreListedAndPlayTogether();
    void exportedAndRawFilesPlayWithTheSameControls_data();
    void exportedAndRawFilesPlayWithTheSameControls();
    void filesThatCannotPlaySayWhyAndDamagedOnesPlayWhatTheyHold_data();
    void filesThatCannotPlaySayWhyAndDamagedOnesPlayWhatTheyHold();
    void snapshotsAreSavedAndDecode_data();
    void snapshotsAreSavedAndDecode();
    void exportAsksWhereAndNamesChannelAndTimes();
    void exportsNeverReplaceAndKeepTheirWindowAndType();
    void failedExportsSayWhyAndLeaveNoFile();
    void longRecordingExportsQuicklyStopKeepsCancelRemoves();

private:
    QTemporaryDir recDir;
    Recording rec;
    QList<QByteArray> refs;
};

void PlaybackTest::initTestCase() {
    // The loops write a debug line per record; the test output keeps only the rest.
    qInstallMessageHandler(quietDebug);
    QVERIFY(recDir.isValid());
    QString err;
    QVERIFY2(record(recDir.path(), 20, 25, true, &rec, &err), qPrintable(err));
    QVERIFY(rec.videoFrames >= 400);
    refs = referenceThumbs(rec.elementary);
    QCOMPARE(refs.size(), rec.videoFrames);
}

void PlaybackTest::cleanupTestCase() { qInstallMessageHandler(nullptr); }

void PlaybackTest::packetOfRecord_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("mediaType");
    QTest::addColumn<int>("dataOffset");
    QTest::addColumn<int>("videoCode");
    QTest::addColumn<bool>("subHeader");
    const QByteArray nal = QByteArray::fromHex("0000000167420029");
    QByteArray sub(60, '\0');
    sub[0] = char(248);
    QByteArray sub1 = sub;
    sub1[4] = 1;
    QTest::newRow("four-byte start code: unchanged") << nal << 0 << 0 << 96 << false;
    QTest::newRow("two bytes before it: from its first 00") << QByteArray::fromHex("abcd") + nal << 0 << 2 << 96 << false;
    QTest::newRow("three-byte start code at 0: from 0") << QByteArray::fromHex("00000167420029") << 0 << 0 << 96
                                                          << false;
    QTest::newRow("no start code: unchanged") << QByteArray::fromHex("0102030405") << 0 << 0 << 96 << false;
    QTest::newRow("start code too near the end: unchanged") << QByteArray::fromHex("aabb000001") << 0 << 0 << 96
                                                              << false;
    QTest::newRow("audio holding 00 00 01: never cut") << QByteArray::fromHex("7f7f0000017f7f") << 1 << 0 << 96 << false;
    QTest::newRow("sub-header, code 1: 150 and cut off") << sub1 + QByteArray::fromHex("abcd") + nal << 0 << 60 << 150
                                                         << true;
    QTest::newRow("sub-header, other code: 96") << sub + nal << 0 << 60 << 96 << true;
}

void PlaybackTest::packetOfRecord() {
    QFETCH(QByteArray, payload);
    QFETCH(int, mediaType);
    QFETCH(int, dataOffset);
    QFETCH(int, videoCode);
    QFETCH(bool, subHeader);
    kts::FrameHead h;
    h.byMediaType = uint8_t(mediaType);
    h.dwTimeSec = 1700000000;
    h.dwTimeUsec = 40000;
    h.wWidth = 640;
    h.wHeight = 360;
    h.byFrameRate = 25;
    const std::vector<uint8_t> r =
        kts::MakeFrameRecord(h, reinterpret_cast<const uint8_t*>(payload.constData()), size_t(payload.size()));
    for (bool forExport : {false, true}) {
        StreamPacket::Packet p;
        QVERIFY(StreamPacket::build(r.data(), int(r.size()), forExport, &p));
        QCOMPARE(p.dataOffset, dataOffset);
        QCOMPARE(int(p.info.wVideoCode), videoCode);
        QCOMPARE(int(p.info.wSystemFormat), 19);
        QCOMPARE(int(p.info.wStreamAttr), 25);
        QCOMPARE(int(p.info.wWidth), forExport ? 640 : 0);
        QCOMPARE(int(p.info.wHeight), forExport ? 360 : 0);
        QCOMPARE(int(p.info.wMediaType), subHeader ? mediaType : 0);
        QCOMPARE(p.info.dwTimeUsec, subHeader ? 40000u : 0u);
        // A whole record whose length field matches what follows the head.
        kts::FrameHead back;
        QVERIFY(kts::ParseFrameRecord(reinterpret_cast<const uint8_t*>(p.record.constData()), size_t(p.record.size()),
                                      &back));
        QCOMPARE(p.record.mid(36), payload.mid(dataOffset));
        QCOMPARE(back.dwTimeSec, 1700000000u);
    }
    // A record whose length field does not match is refused.
    std::vector<uint8_t> bad = r;
    bad[32] ^= 1;
    StreamPacket::Packet p;
    QVERIFY(!StreamPacket::build(bad.data(), int(bad.size()), false, &p));
    QVERIFY(!StreamPacket::build(r.data(), 35, false, &p));
}

void PlaybackTest::searchListsThePeriodsTheStoreReports() {
    TestDirs dirs;
    Ferrowin w(rec.image);
    w.show();
    search(w);
    // The store, asked directly with the viewer's question, reports these periods.
    const uint16_t channels[4] = {0, 1, 2, 3};
    const uint32_t task = KELVAR_CreateRecLogSearch(channels, 4, 1, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0, -1);
    QVERIFY(task != 0);
    QStringList expected;
    void* data = nullptr;
    bool ended = false;
    for (int n; !ended && (n = KELVAR_GetTaskNextData(task, &data)) >= 0;) {
        for (int i = 0; i + 20 <= n; i += 20) {
            uint16_t chl;
            uint32_t start, end;
            const char* item = static_cast<const char*>(data) + i;
            memcpy(&chl, item, 2);
            memcpy(&start, item + 4, 4);
            memcpy(&end, item + 8, 4);
            if (start == 0 && end == 0) {
                ended = true;
                break;
            }
            expected << DiskSearch::entryText(chl, start, end);
        }
    }
    KELVAR_DestoryTask(task);
    const QStringList listed = w.playListWidget()->entryTexts();
    QVERIFY(!listed.isEmpty());
    QCOMPARE(listed, expected);
    QVERIFY(listed.first().startsWith("2024-01-01 12:00:0"));
    // The calendar of the filters marks the day that has recordings.
    QCOMPARE(w.playListWidget()->filters()->markedDays(),
             QVector<uint32_t>{uint32_t(QDateTime(QDate(2024, 1, 1), QTime(0, 0)).toSecsSinceEpoch())});
    QCOMPARE(listed.first().mid(21, 5).trimmed(), QString::number(kChl));
    w.close();
}

void PlaybackTest::playShowsPicturesInTimeAndStops() {
    TestDirs dirs;
    Ferrowin w(rec.image);
    w.resize(1100, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    search(w);
    QVERIFY(!w.playListWidget()->entryTexts().isEmpty());
    PlayView* view = w.playViewWidget();
    LayoutItem* item = view->item(0);
    VideoWidget* surface = item->surface();
    VideoName* name = w.videoNameWidget();
    VideoName* fullName = floatingName(w);
    PlayCtrl* ctrl = w.playCtrlWidget();
    PlayCtrl* fullCtrl = floatingCtrl(w);
    auto* stack = w.findChild<QStackedWidget*>();
    QVERIFY(fullName && fullCtrl && stack);
    QVERIFY(!name->fullScreenButton()->isEnabled());
    QVERIFY(item->emptyPanel()->isVisibleTo(item));

    // What the steps saw.
    double firstDistance = -1, fullDistance = -1, backDistance = -1;
    double playRate = -1;
    QRect nameShown, ctrlShown, lineShown, nameMidSlide, nameHidden;
    bool fullLineShowsPosition = false, fullLineSeeks = false;
    bool fullScreenWindow = false, sameSoundAfterLeaving = false, soundWanted = false, soundClosed = false;
    bool stopEnabledWhilePlaying = false, stayedStopped = false;
    uint32_t play0 = 0;
    QElapsedTimer wall;
    int fullHeight = 0;

    QList<Script::Step> steps = {
        // 1. A decoded picture shows within a few seconds.
        [&] {
            if (!item->playing()) return false;
            uint32_t t = 0;
            ZR_GetPlayTime(item->port, &t);
            if (t == 0) return false;
            const double d = distanceToReference(surface, refs);
            if (d > 8) return false;  // the first picture may still be on its way
            firstDistance = d;
            play0 = t;
            wall.start();
            screenshot("playing");
            stopEnabledWhilePlaying = ctrl->stopButton()->isEnabled() && name->fullScreenButton()->isEnabled() &&
                                      !item->emptyPanel()->isVisible();
            return true;
        },
        // 2. Pictures follow the recording's own times (video and audio interleaved).
        [&] {
            if (wall.elapsed() < 3000) return false;
            uint32_t t = 0;
            ZR_GetPlayTime(item->port, &t);
            playRate = double(t - play0) / double(wall.elapsed());
            return true;
        },
        // 3. Mute on and off.
        [&] {
            ctrl->muteButton()->click();
            soundWanted = ctrl->soundState() && view->soundWanted();
            ctrl->muteButton()->click();
            soundClosed = !ctrl->soundState() && !view->soundWanted() && !item->soundOpen;
            ctrl->muteButton()->click();  // on again: full screen must carry it over
            return true;
        },
        // 4. Full screen: the view stack becomes a window of its own, bars out of sight.
        [&] {
            name->fullScreenButton()->click();
            return true;
        },
        [&] {
            if (!stack->isFullScreen()) return false;
            if (stack->geometry() != QGuiApplication::primaryScreen()->geometry()) return false;
            fullScreenWindow = stack->isWindow() && fullName->geometry().top() == -33 &&
                               fullCtrl->geometry().top() == stack->height() && fullCtrl->soundState();
            w.fullScreenCtrl(10);  // near the top: the bars slide in
            return true;
        },
    };
    Script* scriptPtr = nullptr;
    steps << [&] {
        const QRect g = fullName->geometry();
        if (g.top() > -33 && g.top() < 0 && nameMidSlide.isNull()) nameMidSlide = g;
        if (scriptPtr->stepElapsed() < 400) return false;
        nameShown = fullName->geometry();
        ctrlShown = fullCtrl->geometry();
        fullHeight = stack->height();
        // The time bar above the controls shows the position, and a click on it seeks.
        TimeLine* line = w.fullTimeLineWidget();
        lineShown = line->geometry();
        fullLineShowsPosition = line->isVisible() && line->hasPeriod() &&
                                std::abs(double(line->position()) - stampOf(item)) <= 1.5;
        screenshot("fullscreen_bars");
        const uint32_t target = item->period().start + 4;
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(line->xOf(target), line->barRect().center().y()));
        fullLineSeeks = item->position() == target;
        fullDistance = distanceToReference(surface, refs);
        w.fullScreenCtrl(stack->height() / 2);  // the middle: they slide out again
        return true;
    };
    steps << [&] {
        if (scriptPtr->stepElapsed() < 400) return false;
        nameHidden = fullName->geometry();
        screenshot("fullscreen");
        stack->activateWindow();
        QTest::keyClick(stack, Qt::Key_Escape);
        return true;
    };
    steps << [&] {
        if (stack->isWindow() || scriptPtr->stepElapsed() < 500) return false;
        sameSoundAfterLeaving = ctrl->soundState() && fullCtrl->soundState();
        backDistance = distanceToReference(surface, refs);
        ctrl->stopButton()->click();
        return true;
    };
    // 5. After stop the window stays idle: the loop feeds nothing more.
    steps << [&] {
        if (scriptPtr->stepElapsed() < 300) return false;
        stayedStopped = item->port == 0 && !item->playing();
        return true;
    };

    Script script(steps, [&] { ctrl->stopButton()->click(); });
    scriptPtr = &script;
    pressRow(w, 0);
    QListView* list = w.playListWidget()->view();
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                       list->visualRect(list->model()->index(0, 0)).center());
    // The play loop has ended when the double-click returns; let the last steps run.
    QTRY_VERIFY_WITH_TIMEOUT(script.finished() || script.timedOut, 10000);
    QVERIFY2(!script.timedOut, "the steps did not finish");
    QVERIFY(!w.loopRunning());

    qInfo("picture distances %.1f %.1f %.1f, play rate %.2f", firstDistance, fullDistance, backDistance, playRate);
    QVERIFY2(firstDistance >= 0 && firstDistance < 8, qPrintable(QString::number(firstDistance)));
    QVERIFY(stopEnabledWhilePlaying);
    QVERIFY2(playRate > 0.75 && playRate < 1.3, qPrintable(QString("play rate %1").arg(playRate)));
    QVERIFY(soundWanted);
    QVERIFY(soundClosed);
    QVERIFY(fullScreenWindow);
    QVERIFY2(fullDistance >= 0 && fullDistance < 8, qPrintable(QString::number(fullDistance)));
    const int sw = nameShown.width();
    QCOMPARE(nameShown, QRect(0, 0, sw, 33));
    QCOMPARE(ctrlShown.top(), fullHeight - 100);
    QCOMPARE(ctrlShown.height(), 100);
    QCOMPARE(lineShown, QRect(0, ctrlShown.top() - 40, sw, 40));
    QVERIFY(fullLineShowsPosition);
    QVERIFY(fullLineSeeks);
    QVERIFY2(!nameMidSlide.isNull(), "the bars jumped instead of sliding");
    QCOMPARE(nameHidden.top(), -33);
    QVERIFY(sameSoundAfterLeaving);
    QVERIFY2(backDistance >= 0 && backDistance < 8, qPrintable(QString::number(backDistance)));
    QVERIFY(stayedStopped);

    // Stop brought the window back to its placeholder.
    QVERIFY(item->isStopped);
    QVERIFY(item->emptyPanel()->isVisible());
    QVERIFY(!name->fullScreenButton()->isEnabled());
    QVERIFY(!ctrl->stopButton()->isEnabled());
    QVERIFY(!stack->isWindow());
    w.close();
}

// The shown message box of the given object name, if any.
CustomizeMsgBox* shownBox(const char* name = nullptr) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<CustomizeMsgBox*>(w))
            if (box->isVisible() && (!name || box->objectName() == name)) return box;
    return nullptr;
}

void closeBoxes() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<CustomizeMsgBox*>(w)) box->close();
}

QStringList filesIn(const QString& dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System); }

// The store answers with an error after this many records (0: never).
int g_failAfter = 0;
int32_t failingNextData(uint32_t task, void** data) {
    if (g_failAfter > 0 && --g_failAfter == 0) return -3;
    return KELVAR_GetTaskNextData(task, data);
}

void PlaybackTest::openingADiskWhilePlayingEndsThePlayFirst() {
    TestDirs dirs;
    Ferrowin w(rec.image);
    w.show();
    search(w);
    LayoutItem* item = w.playViewWidget()->item(0);
    pressRow(w, 0);
    w.playControl();  // returns at once: a worker thread feeds the window
    QVERIFY(item->playing() && item->playsPeriod());
    uint64_t shown = 0;
    QTRY_VERIFY_WITH_TIMEOUT(ZR_GetShownPictures(item->port, &shown) == ZR_OK && shown > 0, 10000);
    // The play ends (its worker gives the task back) before the disk leaves the store.
    w.openDisk(rec.image);
    QVERIFY(!item->playing());
    QVERIFY(!item->playsPeriod());
    QCOMPARE(w.playListWidget()->entryTexts().size(), 1);
    QCOMPARE(w.playListWidget()->attachedPath, rec.image);
    w.close();
}

namespace {

uint64_t shownPictures(LayoutItem* item) {
    uint64_t n = 0;
    return ZR_GetShownPictures(item->port, &n) == ZR_OK ? n : 0;
}

// The frame time (seconds, with fraction) of the picture on screen; -1 before one.
double stampOf(LayoutItem* item) {
    uint64_t us = 0;
    return ZR_GetPlayStamp(item->port, &us) == ZR_OK ? double(us) / 1e6 : -1;
}

// The longest distance in seconds between two key frames of the recording.
double longestGop(const Recording& r) {
    double gop = 0, last = -1;
    for (const auto& f : r.video) {
        if (!f.second) continue;
        if (last >= 0) gop = std::max(gop, double(f.first) - last);
        last = f.first;
    }
    return std::max(gop, 1.0);
}

// How far the picture time moves in `ms` of wall time.
double advanceIn(LayoutItem* item, int ms) {
    const double a = stampOf(item);
    QTest::qWait(ms);
    return stampOf(item) - a;
}

uint64_t soundFramesTaken(LayoutItem* item) {
    uint64_t n = 0;
    return zr::test::PortSoundFrames(item->port, &n) ? n : 0;
}

// Backward play at 1x (asked for when the picture at `before` was on screen) shows
// earlier and earlier pictures, and their time goes back no faster than the clock
// runs. Measured from the first backward picture over three steps back, so that the
// key frame steps do not blur it; only the bound on speed is firm (a busy machine
// shows the pictures later, never earlier).
void checkBackwardAtRealSpeed(LayoutItem* item, double before) {
    QTRY_VERIFY_WITH_TIMEOUT(stampOf(item) >= 0 && stampOf(item) < before, 5000);
    QElapsedTimer wall;
    wall.start();
    const double from = stampOf(item);
    double at = from;
    for (int step = 0; step < 3; ++step) {
        QTRY_VERIFY_WITH_TIMEOUT(stampOf(item) < at, 10000);
        at = stampOf(item);
    }
    const double seconds = wall.elapsed() / 1000.0;
    qInfo("backward: %.2f s of pictures in %.2f s", from - at, seconds);
    QVERIFY2(from - at <= seconds * 1.1 + 0.1, qPrintable(QString("%1 s in %2 s").arg(from - at).arg(seconds)));
}

}  // namespace

void PlaybackTest::pauseStepSpeedSeekAndBackward() {
    TestDirs dirs;
    Ferrowin w(rec.image);
    w.resize(1100, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.activateWindow();
    QTRY_VERIFY(w.isActiveWindow());  // the keys act in the active window
    search(w);
    pressRow(w, 0);
    w.playControl();
    LayoutItem* item = w.playViewWidget()->item(0);
    PlayCtrl* ctrl = w.playCtrlWidget();
    QTRY_VERIFY_WITH_TIMEOUT(shownPictures(item) > 5, 10000);
    // Playing: the play button is the pause button, the speed is shown.
    QVERIFY(ctrl->showsPause());
    QCOMPARE(ctrl->speedLabel()->text(), QString("1\u00d7"));

    // Pause holds the picture; the button turns back into play.
    ctrl->playButton()->click();
    QVERIFY(item->paused());
    QVERIFY(!ctrl->showsPause());
    QTest::qWait(300);
    const uint64_t held = shownPictures(item);
    QTest::qWait(500);
    QCOMPARE(shownPictures(item), held);
    // A step shows exactly one new picture, later than the one before.
    const double before = stampOf(item);
    ctrl->stepButton()->click();
    QTRY_COMPARE_WITH_TIMEOUT(shownPictures(item), held + 1, 3000);
    QTest::qWait(300);
    QCOMPARE(shownPictures(item), held + 1);
    QVERIFY(stampOf(item) > before);
    // Typing in the filters types there and does not control playing.
    QLineEdit* channels = w.playListWidget()->filters()->channelEdit();
    channels->setFocus();
    QTRY_VERIFY(channels->hasFocus());
    QTest::keyClicks(channels, "5, 9");
    QTest::keyClick(channels, Qt::Key_Left);
    QCOMPARE(channels->text(), QString("5, 9"));
    QVERIFY(item->paused());
    QCOMPARE(shownPictures(item), held + 1);
    channels->clear();
    channels->clearFocus();
    // Space goes on.
    QTest::keyClick(&w, Qt::Key_Space);
    QVERIFY(!item->paused());
    QTRY_VERIFY_WITH_TIMEOUT(shownPictures(item) > held + 5, 3000);

    // Speed: at 2x the picture time moves about twice as fast as at 1x.
    const double normal = advanceIn(item, 1500);
    QTest::keyClick(&w, Qt::Key_Plus);
    QCOMPARE(ctrl->speedLabel()->text(), QString("2\u00d7"));
    QTest::qWait(300);
    const double fast = advanceIn(item, 1500);
    qInfo("picture time moved %.2f s at 1x and %.2f s at 2x in 1.5 s", normal, fast);
    QVERIFY2(normal > 1.0 && normal < 2.0, qPrintable(QString::number(normal)));
    QVERIFY2(fast > 1.6 * normal, qPrintable(QString::number(fast)));
    QTest::keyClick(&w, Qt::Key_Minus);
    QCOMPARE(item->speedIndex(), int(LayoutItem::kNormalSpeed));
    // From 4x on only key pictures are read: at 8x the picture time still runs fast.
    w.seekTo(item->period().start + 1);
    item->setSpeedIndex(LayoutItem::kNormalSpeed + 3);
    QCOMPARE(ctrl->speedLabel()->text(), QString("8\u00d7"));
    QTest::qWait(500);
    const double keyFast = advanceIn(item, 1000);
    qInfo("picture time moved %.2f s at 8x in 1 s", keyFast);
    QVERIFY2(keyFast > 4.0, qPrintable(QString::number(keyFast)));
    item->setSpeedIndex(LayoutItem::kNormalSpeed);

    // A seek lands within one key frame distance before the asked time.
    const double gop = longestGop(rec);
    const uint32_t start = item->period().start;
    for (uint32_t asked : {start + 3, start + 12, start + 7}) {
        const uint64_t shownBefore = shownPictures(item);
        w.seekTo(asked);
        QTRY_VERIFY_WITH_TIMEOUT(shownPictures(item) > shownBefore + 1 && stampOf(item) >= 0, 5000);
        // The first pictures after the seek lie in [asked - GOP, asked + a little].
        const double first = stampOf(item);
        qInfo("asked %u, first picture at %.2f (GOP %.1f s)", asked - start, first - start, gop);
        QVERIFY2(first >= asked - gop - 0.05 && first <= asked + 1.0, qPrintable(QString::number(first - asked)));
    }
    // The time line shows the position and seeks by a click.
    TimeLine* bar = w.timeLineWidget();
    QVERIFY(bar->hasPeriod());
    QTRY_VERIFY(std::abs(double(bar->position()) - stampOf(item)) <= 1.5);
    QVERIFY(bar->labelText().contains(QDateTime::fromSecsSinceEpoch(item->period().end).toString("hh:mm:ss")));
    screenshot("timeline");
    const uint32_t clicked = start + 15;
    const uint64_t shownBefore = shownPictures(item);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->xOf(clicked), bar->barRect().center().y()));
    QTRY_VERIFY_WITH_TIMEOUT(shownPictures(item) > shownBefore + 1, 5000);
    QVERIFY2(std::abs(stampOf(item) - clicked) <= gop + 1.5, qPrintable(QString::number(stampOf(item) - clicked)));

    // Backward play shows earlier and earlier pictures, at the recording's pace.
    const double forwardAt = stampOf(item);
    ctrl->backwardButton()->click();
    QVERIFY(item->backward());
    checkBackwardAtRealSpeed(item, forwardAt);
    ctrl->stopButton()->click();
    QVERIFY(!item->playing());
    w.close();
}

void PlaybackTest::periodEndsAndTheNextPeriodPlaysWithOneKey() {
    TestDirs dirs;
    for (bool automatic : {false, true}) {
        // The setting that plays the next period by itself (off unless set).
        if (automatic) QSettings(dirs.basicSetIni(), QSettings::IniFormat).setValue("basicSet/playNextPeriod", true);
        Ferrowin w(rec.image);
        w.resize(1100, 700);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();
        QTRY_VERIFY(w.isActiveWindow());
        search(w);
        QCOMPARE(w.playListWidget()->entryTexts().size(), 1);
        pressRow(w, 0);
        w.playControl();
        LayoutItem* item = w.playViewWidget()->item(0);
        QTRY_VERIFY_WITH_TIMEOUT(shownPictures(item) > 0, 10000);
        // Two later periods of the channel in the list, in which nothing was recorded.
        const DiskSearch::Period cur = item->period();
        const QString later = DiskSearch::entryText(cur.chlNo, cur.end + 3600, cur.end + 7200);
        const QString last = DiskSearch::entryText(cur.chlNo, cur.end + 9000, cur.end + 9600);
        w.playListWidget()->appendEntries({later, last});
        w.seekTo(cur.end - 2);
        if (automatic) {
            // Each period that ends is followed by the next one; the last one stays ended.
            QTRY_VERIFY_WITH_TIMEOUT(item->period().start == cur.end + 9000 && item->ended(), 10000);
            QTest::qWait(300);
            QCOMPARE(item->period().start, cur.end + 9000);
            QVERIFY(item->ended());
            QCOMPARE(w.playListWidget()->currentEntryText(), last);
            w.close();
            continue;
        }
        QTRY_VERIFY_WITH_TIMEOUT(item->ended(), 10000);
        // The window says so, stop has nothing left to stop, the last picture stays.
        QVERIFY(item->surface()->infoText.contains("ended"));
        QVERIFY(!w.playCtrlWidget()->stopButton()->isEnabled());
        QVERIFY(!w.playCtrlWidget()->showsPause());
        QVERIFY(item->port != 0);
        QTest::qWait(300);
        QCOMPARE(item->period().start, cur.start);
        screenshot("period_ended");
        // N plays the channel's next period of the list, in the same window.
        QTest::keyClick(&w, Qt::Key_N);
        QCOMPARE(item->period().start, cur.end + 3600);
        QCOMPARE(w.playListWidget()->currentEntryText(), later);
        // Nothing was recorded then: that period ends at once.
        QTRY_VERIFY_WITH_TIMEOUT(item->ended(), 5000);
        w.close();
    }
}

void PlaybackTest::fourWindowsPlayAtOnceKeepingTheirShape() {
    TestDirs dirs;
    Ferrowin w(rec.image);
    w.resize(1300, 760);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    search(w);
    pressRow(w, 0);
    PlayView* view = w.playViewWidget();
    w.playCtrlWidget()->layoutButton()->click();  // 1 -> 4 windows
    QCOMPARE(view->layoutMode(), 1);
    QCOMPARE(view->visibleCount(), 4);
    // Each window is chosen by a click and plays the entry from another point.
    for (int i = 0; i < 4; ++i) {
        LayoutItem* item = view->item(i);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, item->geometry().center());
        QCOMPARE(view->currentItem(), item);
        w.playControl();
        QVERIFY(item->playsPeriod());
        w.seekTo(item->period().start + uint32_t(4 * i));
    }
    QList<uint64_t> first;
    for (int i = 0; i < 4; ++i) {
        QTRY_VERIFY_WITH_TIMEOUT(shownPictures(view->item(i)) > 3, 10000);
        first << shownPictures(view->item(i));
    }
    QTest::qWait(1000);
    for (int i = 0; i < 4; ++i) {
        LayoutItem* item = view->item(i);
        QVERIFY2(shownPictures(item) >= first[i] + 10, qPrintable(QString("window %1").arg(i)));
        // The 16:9 picture in a wider or narrower cell keeps its shape: black bars
        // where the cell is larger, the picture inside.
        const QImage shot = item->surface()->grab().toImage();
        const QRect pic = pictureRect(item->surface());
        QVERIFY(pic.width() < shot.width() || pic.height() < shot.height());
        const QPoint outside = pic.top() > 2 ? QPoint(shot.width() / 2, 1) : QPoint(1, shot.height() / 2);
        QCOMPARE(QColor(shot.pixel(outside)).lightness(), 0);
        QVERIFY2(distanceToReference(item->surface(), refs) < 10, qPrintable(QString("window %1").arg(i)));
    }
    screenshot("grid_2x2");

    // Sync: a seek takes every window to the same time.
    w.playCtrlWidget()->syncButton()->click();
    QVERIFY(w.syncOn());
    const uint32_t target = view->item(0)->period().start + 14;
    QList<uint64_t> before;
    for (int i = 0; i < 4; ++i) before << shownPictures(view->item(i));
    view->selectItem(view->item(0));
    w.seekTo(target);
    for (int i = 0; i < 4; ++i) {
        QTRY_VERIFY_WITH_TIMEOUT(shownPictures(view->item(i)) > before[i] + 2, 5000);
        const double t = stampOf(view->item(i));
        QVERIFY2(t >= target - longestGop(rec) - 0.05 && t <= target + 1.5, qPrintable(QString("window %1 at %2").arg(i).arg(t - target)));
    }
    w.playCtrlWidget()->syncButton()->click();
    QVERIFY(!w.syncOn());

    // A double-click enlarges a window to the whole view; the others play on hidden;
    // another double-click brings the grid back.
    LayoutItem* big = view->item(2);
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, big->geometry().center());
    QCOMPARE(view->enlargedItem(), big);
    QCOMPARE(big->geometry(), view->rect());
    QVERIFY(!view->item(0)->isVisible() && view->item(0)->playing());
    const uint64_t hiddenShown = shownPictures(view->item(0));
    QTRY_VERIFY_WITH_TIMEOUT(shownPictures(view->item(0)) > hiddenShown + 5, 3000);
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, view->rect().center());
    QVERIFY(!view->enlargedItem());
    for (int i = 0; i < 4; ++i) QVERIFY(view->item(i)->isVisible() && view->item(i)->playing());

    // Digital zoom: a rectangle dragged on the picture shows that part, at most ten
    // times enlarged; a click shows the whole picture again.
    LayoutItem* z = view->item(1);
    VideoWidget* surface = z->surface();
    const QRect area = z->pictureArea();
    const QPoint a = area.topLeft() + QPoint(area.width() / 4, area.height() / 4);
    const QPoint b = area.topLeft() + QPoint(area.width() / 2, area.height() / 2);
    QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, a);
    QMouseEvent move(QEvent::MouseMove, b, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
    QCOMPARE(surface->zoomBand, QRect(a, b).normalized());
    QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, b);
    int32_t pw = 0, ph = 0;
    QCOMPARE(ZR_GetPictureSize(z->port, &pw, &ph), ZR_OK);
    const QRect part = z->zoomedPart();
    QVERIFY2(std::abs(part.width() - pw / 4) <= pw / 50 + 2 && std::abs(part.left() - pw / 4) <= pw / 50 + 2,
             qPrintable(QString("%1,%2 %3x%4 of %5x%6").arg(part.left()).arg(part.top()).arg(part.width()).arg(part.height()).arg(pw).arg(ph)));
    screenshot("zoom");
    // Further in, but never past ten times.
    for (int i = 0; i < 3; ++i) {
        const QRect ar = z->pictureArea();
        QTest::mousePress(surface, Qt::LeftButton, Qt::NoModifier, ar.center() - QPoint(10, 10));
        QMouseEvent m2(QEvent::MouseMove, ar.center() + QPoint(10, 10), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(surface, &m2);
        QTest::mouseRelease(surface, Qt::LeftButton, Qt::NoModifier, ar.center() + QPoint(10, 10));
    }
    QVERIFY(z->zoomedPart().width() >= pw / 10 && z->zoomedPart().height() >= ph / 10);
    QVERIFY(z->zoomedPart().width() <= pw / 10 + 2);
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, surface->rect().center());
    QVERIFY(z->zoomedPart().isEmpty());

    // A playlist row dropped on a window plays there (and makes it the current one).
    view->item(3)->stopPlay();
    QVERIFY(!view->item(3)->playing());
    QListView* list = w.playListWidget()->view();
    std::unique_ptr<QMimeData> mime(list->model()->mimeData({list->model()->index(0, 0)}));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->item(3), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->item(3), &drop);
    QVERIFY(view->item(3)->playsPeriod());
    QCOMPARE(view->currentItem(), view->item(3));
    view->stopAll();
    w.close();
}

// A disk recorded on channels 0, 5, 9 and 12: the search lists each of them, and four
// windows play the four channels at once.
void PlaybackTest::channelsBeyondTheFirstFourAreListedAndPlayTogether() {
    QTemporaryDir dir;
    Recording multi;
    QString err;
    QVERIFY2(record(dir.path(), 6, 25, false, &multi, &err, "0,5,9,12"), qPrintable(err));
    TestDirs dirs;
    Ferrowin w(multi.image);
    w.resize(1300, 760);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    search(w);
    const QVector<DiskSearch::Period> periods = w.playListWidget()->periods();
    QSet<int> channels;
    for (const DiskSearch::Period& p : periods) channels << p.chlNo;
    QCOMPARE(channels, (QSet<int>{0, 5, 9, 12}));
    QCOMPARE(periods.size(), 4);
    if (!qEnvironmentVariableIsEmpty("FERROWIN_SCREENSHOTS")) {
        // The filters set for one day, with its calendar open (the recorded day marked).
        SearchFilters* f = w.playListWidget()->filters();
        f->allDaysBox()->setChecked(false);
        f->channelEdit()->setText("0, 5, 9-12");
        QTest::mouseClick(f->dayEdit(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(f->dayEdit()->width() - 6, f->dayEdit()->height() / 2));
        screenshot("filters");
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        f->allDaysBox()->setChecked(true);
        f->channelEdit()->clear();
    }
    PlayView* view = w.playViewWidget();
    view->setLayoutMode(1);
    for (int i = 0; i < 4; ++i) {
        view->selectItem(view->item(i));
        w.playEntry(DiskSearch::entryText(periods[i].chlNo, periods[i].start, periods[i].end));
        QCOMPARE(view->item(i)->period().chlNo, periods[i].chlNo);
    }
    for (int i = 0; i < 4; ++i) QTRY_VERIFY_WITH_TIMEOUT(shownPictures(view->item(i)) > 20, 10000);
    view->stopAll();
    w.close();
}

void PlaybackTest::exportedAndRawFilesPlayWithTheSameControls_data() {
    // format: an export's file type; -1 the raw H.264 stream the recording was made of;
    // -2 / -3 that stream put by ffmpeg into MP4 with AAC / Matroska with 16-bit PCM
    // sound (which the viewer turns into G.711 for the player).
    QTest::addColumn<int>("format");
    QTest::addColumn<bool>("sound");
    QTest::newRow("avi with G.711") << int(Export::Format::Avi) << true;
    QTest::newRow("mp4 with G.711 made AAC") << int(Export::Format::Mp4) << true;
    QTest::newRow("raw h264") << -1 << false;
    QTest::newRow("mp4 with AAC") << -2 << true;
    QTest::newRow("mkv with PCM") << -3 << true;
}

void PlaybackTest::exportedAndRawFilesPlayWithTheSameControls() {
    QFETCH(int, format);
    QFETCH(bool, sound);
    TestDirs dirs;
    QTemporaryDir saveDir;
    Ferrowin w(rec.image);
    w.resize(1100, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QString path = rec.elementary;
    if (format >= 0) {
        search(w);
        Export::Request req = w.wholeEntryRequest(w.playListWidget()->entryTexts().value(0));
        req.folder = saveDir.path();
        req.format = Export::Format(format);
        const Ferrowin::ExportResult r = w.exportRange(req);
        QVERIFY2(r.ok, qPrintable(r.error));
        path = r.path;
        closeBoxes();  // the message that says where the file went
    } else if (format < -1) {
        path = saveDir.filePath(format == -2 ? "aac.mp4" : "pcm.mkv");
        QProcess ff;
        ff.start("ffmpeg", {"-v", "error", "-y", "-f", "h264", "-r", "25", "-i", rec.elementary, "-f", "lavfi", "-i",
                            "sine=frequency=440:sample_rate=16000:duration=30", "-c:v", "copy", "-c:a",
                            format == -2 ? "aac" : "pcm_s16le", "-shortest", path});
        QVERIFY(ff.waitForFinished(60000));
        QVERIFY2(ff.exitCode() == 0, ff.readAllStandardError().constData());
    }
    QVERIFY(w.playMediaFile(path));
    LayoutItem* item = w.playViewWidget()->item(0);
    QVERIFY(item->playsFile());
    QTRY_VERIFY_WITH_TIMEOUT(shownPictures(item) > 10, 10000);
    QVERIFY2(distanceToReference(item->surface(), refs) < 8, qPrintable(QString::number(distanceToReference(item->surface(), refs))));
    // The file's sound reaches the player with the pictures.
    if (sound) {
        QTRY_VERIFY_WITH_TIMEOUT(soundFramesTaken(item) > 10, 5000);
    } else {
        QCOMPARE(soundFramesTaken(item), uint64_t(0));
    }
    if (format == int(Export::Format::Avi)) screenshot("file_playback");
    // Pause and step as for a recording.
    w.pauseOrResume();
    QTest::qWait(300);
    const uint64_t held = shownPictures(item);
    w.stepFrame();
    QTRY_COMPARE_WITH_TIMEOUT(shownPictures(item), held + 1, 3000);
    w.pauseOrResume();
    // A seek goes to the key frame before the asked time.
    const uint32_t base = item->period().start;
    const double gop = longestGop(rec);
    if (format != -1) QVERIFY(item->period().end - base >= 15);
    for (uint32_t asked : {12u, 4u}) {
        const uint64_t before = shownPictures(item);
        w.seekTo(base + asked);
        QTRY_VERIFY_WITH_TIMEOUT(shownPictures(item) > before + 2, 5000);
        const double t = stampOf(item) - base;
        QVERIFY2(t >= asked - gop - 1.05 && t <= asked + 1.5, qPrintable(QString::number(t)));
    }
    // Backward from 12 s: earlier and earlier key pictures, at the file's pace, and
    // no sound meanwhile.
    w.seekTo(base + 16);
    QTest::qWait(500);
    const double forwardAt = stampOf(item);
    w.toggleBackward();
    QVERIFY(item->backward());
    const uint64_t soundBefore = soundFramesTaken(item);
    checkBackwardAtRealSpeed(item, forwardAt);
    QCOMPARE(soundFramesTaken(item), soundBefore);
    if (format == int(Export::Format::Avi)) screenshot("file_backward");
    w.toggleBackward();
    QVERIFY(!item->backward());
    // Fast play reads key pictures only and plays the file to its end; the window
    // says so.
    w.faster();
    w.faster();
    w.faster();
    QTRY_VERIFY_WITH_TIMEOUT(item->ended(), 20000);
    w.close();
}

void PlaybackTest::filesThatCannotPlaySayWhyAndDamagedOnesPlayWhatTheyHold_data() {
    // How the file is made (ffmpeg arguments after the inputs, or a damage done to the
    // recording put into Matroska with sound), and the refusal expected (empty: it
    // plays what it holds, forward and backward, to its end).
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("not a video") << "text" << "cannot be opened";
    QTest::newRow("sound only") << "wav" << "holds no video";
    QTest::newRow("MPEG-4 part 2 video") << "mpeg4" << "neither H.264 nor H.265";
    QTest::newRow("cut off in the middle") << "cut" << "";
    QTest::newRow("bytes overwritten") << "overwrite" << "";
    QTest::newRow("written as a stream (no length, no index)") << "stream" << "";
}

void PlaybackTest::filesThatCannotPlaySayWhyAndDamagedOnesPlayWhatTheyHold() {
    QFETCH(QString, make);
    QFETCH(QString, refusal);
    QTemporaryDir dir;
    const auto ffmpeg = [](const QStringList& args) {
        QProcess ff;
        ff.start("ffmpeg", QStringList{"-v", "error", "-y"} + args);
        return ff.waitForFinished(60000) && ff.exitCode() == 0;
    };
    QString path = dir.filePath("file.mkv");
    if (make == "text") {
        path = dir.filePath("notes.avi");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("these are not pictures\n");
    } else if (make == "wav") {
        path = dir.filePath("sound.wav");
        QVERIFY(ffmpeg({"-f", "lavfi", "-i", "sine=duration=2", path}));
    } else if (make == "mpeg4") {
        path = dir.filePath("mpeg4.avi");
        QVERIFY(ffmpeg({"-f", "lavfi", "-i", "testsrc=duration=2:size=320x240", "-c:v", "mpeg4", path}));
    } else if (make == "stream") {
        // Matroska written to a pipe: its header has no length and there is no index.
        QProcess ff;
        ff.setStandardOutputFile(path);
        ff.start("ffmpeg", {"-v", "error", "-f", "h264", "-r", "25", "-i", rec.elementary, "-c:v", "copy", "-f",
                            "matroska", "pipe:1"});
        QVERIFY(ff.waitForFinished(60000) && ff.exitCode() == 0);
    } else {
        QVERIFY(ffmpeg({"-f", "h264", "-r", "25", "-i", rec.elementary, "-f", "lavfi", "-i",
                        "sine=sample_rate=16000:duration=30", "-c:v", "copy", "-c:a", "pcm_s16le", "-shortest", path}));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 size = f.size();
        if (make == "cut") {
            QVERIFY(f.resize(size / 2));
        } else {
            // Every tenth kilobyte from a fifth of the file on is garbage.
            for (qint64 at = size / 5; at + 1024 < size; at += 10240) {
                f.seek(at);
                f.write(QByteArray(1024, char(0xA5)));
            }
        }
    }
    TestDirs dirs;
    Ferrowin w(rec.image);
    w.resize(1100, 700);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    LayoutItem* item = w.playViewWidget()->item(0);
    QString error;
    if (!refusal.isEmpty()) {
        QVERIFY(!item->playFile(path, &error));
        QVERIFY2(error.contains(refusal), qPrintable(error));
        QVERIFY(!item->playing());
        w.close();
        return;
    }
    QVERIFY2(item->playFile(path, &error), qPrintable(error));
    // The time bar covers the pictures the file holds (the length is measured when the
    // file does not tell it).
    if (make == "stream") QVERIFY2(item->period().end - item->period().start >= 19, qPrintable(QString::number(item->period().end - item->period().start)));
    QTRY_VERIFY_WITH_TIMEOUT(shownPictures(item) > 10, 10000);
    // Backward from the middle, then fast to the end: the window says it ended.
    w.seekTo(item->period().start + 6);
    QTest::qWait(300);
    w.toggleBackward();
    QTest::qWait(1500);
    QVERIFY(item->playing());
    w.toggleBackward();
    w.faster();
    w.faster();
    w.faster();
    QTRY_VERIFY_WITH_TIMEOUT(item->ended(), 20000);
    w.close();
}

void PlaybackTest::snapshotsAreSavedAndDecode_data() {
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("codec");
    QTest::newRow("jpg") << 0 << "mjpeg";
    QTest::newRow("bmp") << 1 << "bmp";
}

void PlaybackTest::snapshotsAreSavedAndDecode() {
    QFETCH(int, format);
    QFETCH(QString, codec);
    TestDirs dirs;
    QTemporaryDir saveDir;
    {
        QSettings ini(dirs.basicSetIni(), QSettings::IniFormat);
        ini.setValue("captureSet/savePath", saveDir.path());
        ini.setValue("captureSet/captureFormat", format);
        ini.setValue("captureSet/captureMode", 0);
        ini.setValue("captureSet/interval", 1);
        ini.setValue("captureSet/maxCaptureNum", 3);
    }
    Ferrowin w(rec.image);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    search(w);
    LayoutItem* item = w.playViewWidget()->item(0);
    // Nothing plays yet: the snapshot button says what to do instead of doing nothing.
    w.playCtrlWidget()->captureButton()->click();
    QVERIFY(shownBox() && shownBox()->text().contains("Play a recording first"));
    closeBoxes();

    QString single, info;
    bool continuousStarted = false;
    QList<Script::Step> steps = {
        [&] {
            uint32_t t = 0;
            if (!item->playing() || ZR_GetPlayTime(item->port, &t) != ZR_OK || t == 0) return false;
            single = w.takeSnapshot();
            info = item->surface()->infoText.remove(QChar(0x200E));  // marks keep the path left to right
            return true;
        },
        [&] {
            w.playCtrlWidget()->continuousButton()->click();
            continuousStarted = w.continuousCaptureRunning();
            return true;
        },
        [&] { return !w.continuousCaptureRunning(); },
        [&] {
            w.playCtrlWidget()->stopButton()->click();
            return true;
        },
    };
    Script script(steps, [&] { w.playCtrlWidget()->stopButton()->click(); });
    pressRow(w, 0);
    w.playControl();
    QTRY_VERIFY(script.finished() || script.timedOut);
    QVERIFY(!script.timedOut);
    QVERIFY2(!single.isEmpty(), "no snapshot");
    QCOMPARE(QFileInfo(single).absolutePath(), saveDir.path());
    QVERIFY(QRegularExpression(QString("^\\d{4}-\\d{2}-\\d{2}_\\d{9}\\.") + (format ? "bmp" : "jpg") + "$")
                .match(QFileInfo(single).fileName())
                .hasMatch());
    QCOMPARE(info, "Capture Completed: " + single);
    QVERIFY(continuousStarted);
    // One snapshot, then three of the continuous capture; every one a picture of the stream.
    const QStringList files = filesIn(saveDir.path());
    QCOMPARE(files.size(), 4);
    for (const QString& f : files)
        QCOMPARE(ffprobe({"-show_entries", "stream=codec_name,width,height", "-of", "csv=p=0", saveDir.path() + "/" + f}),
                 codec + ",640,360");
    w.close();
}

void PlaybackTest::exportAsksWhereAndNamesChannelAndTimes() {
    // A fresh start: no save folder yet. The dialog offers the Videos folder of the
    // user's home, never "/", creates it and remembers the choice.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    TestDirs dirs;
    {
        Ferrowin w(rec.image);
        w.show();
        search(w);
        const QStringList entries = w.playListWidget()->entryTexts();
        QCOMPARE(entries.size(), 1);
        pressRow(w, 0);
        QString offered;
        whenShown<ExportBox>([&](ExportBox* box) {
            offered = box->folderEdit()->text();
            box->okButton()->click();
        });
        w.playListWidget()->findChild<QPushButton*>("selectFile")->click();  // runs the export to its end
        QVERIFY(!w.loopRunning());
        const QString folder = home.path() + "/Videos/REDadevo";
        QCOMPARE(offered, folder);
        const Export::Entry e = Export::parseEntry(entries[0]);
        const QString name = QString("ch01_main_%1_%2.avi")
                                 .arg(QDateTime::fromSecsSinceEpoch(e.start).toString("yyyyMMdd-hhmmss"),
                                      QDateTime::fromSecsSinceEpoch(e.end).toString("yyyyMMdd-hhmmss"));
        QCOMPARE(filesIn(folder), QStringList{name});
        QVERIFY(QDir("/").entryList({"ch*_main_*", "*.avi"}, QDir::Files).isEmpty());
        QCOMPARE(w.playCtrlWidget()->status(), QString("Download completes!"));
        CustomizeMsgBox* saved = shownBox("ExportSaved");
        QVERIFY(saved);
        QVERIFY(saved->text().remove(QChar(0x200B)).remove(QChar(0x200E)).contains(folder + "/" + name));
        QCOMPARE(videoPackets(folder + "/" + name), framesInAvi(rec, entries[0]));
        // The sound that follows the first second of a play gets its stream.
        const QStringList kinds =
            ffprobe({"-show_entries", "stream=codec_type,codec_name", "-of", "csv=p=0", folder + "/" + name}).split('\n');
        QCOMPARE(kinds.value(0), QString("h264,video"));
        QCOMPARE(kinds.value(1), QString("pcm_mulaw,audio"));
        QCOMPARE(QSettings(dirs.basicSetIni(), QSettings::IniFormat).value("captureSet/savePath").toString(), folder);
        closeBoxes();
        w.close();
    }
    qputenv("HOME", oldHome);
    if (oldConfig.isEmpty()) qunsetenv("XDG_CONFIG_HOME"); else qputenv("XDG_CONFIG_HOME", oldConfig);
}

void PlaybackTest::exportsNeverReplaceAndKeepTheirWindowAndType() {
    TestDirs dirs;
    QTemporaryDir saveDir;
    Ferrowin w(rec.image);
    w.show();
    search(w);
    const QString entry = w.playListWidget()->entryTexts().value(0);
    Export::Request req = w.wholeEntryRequest(entry);
    req.folder = saveDir.path();

    // The same period twice: a second file beside the first, which stays as it was.
    const Ferrowin::ExportResult first = w.exportRange(req);
    QVERIFY2(first.ok, qPrintable(first.error));
    // Nothing plays: once the export is over, its stop button is off again.
    QVERIFY(!w.playCtrlWidget()->stopButton()->isEnabled());
    const QByteArray firstBytes = [&] { QFile f(first.path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    const Ferrowin::ExportResult second = w.exportRange(req);
    QVERIFY2(second.ok, qPrintable(second.error));
    QVERIFY(second.path != first.path);
    QVERIFY2(second.path.endsWith(" (2).avi"), qPrintable(second.path));
    QFile f(first.path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), firstBytes);
    // Another channel of the same period gets a name of its own.
    QVERIFY(Export::baseName(0, req.start, req.end) != Export::baseName(1, req.start, req.end));

    // Seconds 5 to 10 of the period as MP4 and Matroska: by time stamp, from the first
    // key picture of the window to its end; by frame, from the key frame before it.
    Export::Request part = req;
    part.start = req.start + 5;
    part.end = req.start + 10;
    const int exact = framesInWindow(rec, part.start, part.end);
    QVERIFY(exact > 3 * 25 && exact <= 6 * 25);
    for (Export::Format format : {Export::Format::Mp4, Export::Format::Mkv}) {
        part.format = format;
        part.fromKeyFrameBefore = format == Export::Format::Mkv;
        const Ferrowin::ExportResult r = w.exportRange(part);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(r.path.endsWith("." + Export::suffix(format)));
        const int frames = videoPackets(r.path);
        if (part.fromKeyFrameBefore)
            QVERIFY2(frames >= exact && frames <= 6 * 25 + 5 * 25, qPrintable(QString("%1 / %2").arg(frames).arg(exact)));
        else
            QCOMPARE(frames, exact);
        QCOMPARE(ffprobe({"-show_entries", "format=format_name", "-of", "csv=p=0", r.path}).contains(
                     format == Export::Format::Mp4 ? "mp4" : "matroska"),
                 true);
    }
    closeBoxes();
    w.close();
}

void PlaybackTest::failedExportsSayWhyAndLeaveNoFile() {
    TestDirs dirs;
    QTemporaryDir parent;
    const QString removed = parent.path() + "/gone";
    QVERIFY(QDir().mkpath(removed));
    writeSaveFolder(dirs, removed);
    Ferrowin w(rec.image);
    w.show();
    search(w);
    pressRow(w, 0);
    QVERIFY(QDir(removed).removeRecursively());

    // The remembered folder was removed: the dialog says so and keeps asking.
    QString problem;
    whenShown<ExportBox>([&](ExportBox* box) {
        box->okButton()->click();
        problem = box->findChild<QLabel*>("ExportProblem")->text();
        box->onCancelClicked();
    });
    w.playListWidget()->findChild<QPushButton*>("selectFile")->click();
    QVERIFY2(problem.contains("does not exist"), qPrintable(problem));
    QVERIFY(!QFileInfo::exists(removed));

    // Exported without the dialog: an error message, the status says it failed.
    const QString entry = w.playListWidget()->entryTexts().value(0);
    Ferrowin::ExportResult r = w.exportEntry(entry);
    QVERIFY(!r.ok);
    QVERIFY(shownBox() && shownBox()->text().contains("does not exist"));
    QCOMPARE(w.playCtrlWidget()->status(), QString("Export failed"));
    QVERIFY(!QFileInfo::exists(removed));
    QVERIFY(filesIn(parent.path()).isEmpty());
    closeBoxes();

    // A folder that cannot be written to.
    const QString readOnly = parent.path() + "/ro";
    QDir().mkpath(readOnly);
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);
    if (!QFileInfo(readOnly).isWritable()) {  // root writes anywhere
        Export::Request req = w.wholeEntryRequest(entry);
        req.folder = readOnly;
        r = w.exportRange(req);
        QVERIFY(!r.ok && r.error.contains("permission"));
        closeBoxes();
    }

    // The disk filling up in the middle of the export (a file size limit stands in for
    // it): the reason is shown and the partial file removed.
    {
        QTemporaryDir full;
        Export::Request req = w.wholeEntryRequest(entry);
        req.folder = full.path();
        struct rlimit old;
        getrlimit(RLIMIT_FSIZE, &old);
        const auto oldSignal = signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        small.rlim_cur = 256 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        r = w.exportRange(req);
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldSignal);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains("could not be"), qPrintable(r.error));
        QCOMPARE(filesIn(full.path()), QStringList());
        QVERIFY(shownBox() && shownBox()->text() == r.error);
        closeBoxes();
    }

    // A second export asked for while one runs is refused; the first goes on.
    {
        QTemporaryDir out2;
        Export::Request req = w.wholeEntryRequest(entry);
        req.folder = out2.path();
        Ferrowin::ExportResult inner;
        QTimer again;
        QObject::connect(&again, &QTimer::timeout, &w, [&] {
            if (!w.runningExport()) return;
            again.stop();
            inner = w.exportRange(req);
        });
        again.start(1);
        r = w.exportRange(req);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(!inner.ok && inner.error.contains("An export is running"));
        QCOMPARE(filesIn(out2.path()).size(), 1);
        closeBoxes();
    }

    // The store failing in the middle of the export: the partial file is removed.
    Export::Request req = w.wholeEntryRequest(entry);
    QTemporaryDir out;
    req.folder = out.path();
    g_failAfter = 100;
    DiskSearch::storeApi().GetTaskNextData = failingNextData;
    r = w.exportRange(req);
    DiskSearch::resetStoreApi();
    g_failAfter = 0;
    QVERIFY(!r.ok);
    QVERIFY2(r.error.contains("could not be read"), qPrintable(r.error));
    QCOMPARE(filesIn(out.path()), QStringList());
    closeBoxes();

    // The store refusing to read the period at all: the same, at once.
    DiskSearch::storeApi().CreatePlayback = [](uint16_t, uint8_t, uint32_t, uint32_t, uint32_t) { return uint32_t(0); };
    r = w.exportRange(req);
    DiskSearch::resetStoreApi();
    QVERIFY(!r.ok && r.error.contains("could not be read"));
    QCOMPARE(filesIn(out.path()), QStringList());
    QVERIFY(!w.runningExport());
    closeBoxes();
    w.close();
}

void PlaybackTest::longRecordingExportsQuicklyStopKeepsCancelRemoves() {
    QTemporaryDir longDir;
    Recording hour;
    QString err;
    QElapsedTimer recording;
    recording.start();
    QVERIFY2(record(longDir.path(), 3600, 1, false, &hour, &err), qPrintable(err));
    qInfo("recorded an hour at one frame a second in %lld ms", recording.elapsed());

    TestDirs dirs;
    QTemporaryDir saveDir;
    writeSaveFolder(dirs, saveDir.path());
    Ferrowin w(hour.image);
    w.show();
    search(w);
    const QStringList entries = w.playListWidget()->entryTexts();
    QCOMPARE(entries.size(), 1);
    const auto secs = [](const QString& t) { return QDateTime::fromString(t, "yyyy-MM-dd hh:mm:ss").toSecsSinceEpoch(); };
    QVERIFY2(secs(entries[0].right(19)) - secs(entries[0].left(19)) >= 3590, qPrintable(entries[0]));

    // Stop pressed while the export runs: the file is complete and readable, and shorter.
    // The progress window counts up meanwhile.
    QString statusDuring;
    int percentDuring = -1;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &w, [&] {
        ExportProgress* progress = w.runningExport();
        if (!progress || progress->percent() < 20) return;
        watch.stop();
        statusDuring = w.playCtrlWidget()->status();
        percentDuring = progress->percent();
        w.playCtrlWidget()->stopButton()->click();
    });
    watch.start(1);
    Ferrowin::ExportResult r = w.exportEntry(entries[0]);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(statusDuring, QString("Downloading..."));
    QVERIFY(percentDuring >= 20 && percentDuring < 100);
    QCOMPARE(w.playCtrlWidget()->status(), QString("Download completes!"));
    const int partial = videoPackets(r.path);
    const int whole = framesInAvi(hour, entries[0]);
    QVERIFY(whole > 3000);
    QVERIFY2(partial > 0 && partial < whole, qPrintable(QString("%1 of %2").arg(partial).arg(whole)));
    closeBoxes();

    // Cancel in the progress window: nothing is left of that export.
    QObject::connect(&watch, &QTimer::timeout, &w, [&] {
        ExportProgress* progress = w.runningExport();
        if (!progress || progress->percent() < 10) return;
        watch.stop();
        progress->cancelButton()->click();
    });
    watch.start(1);
    r = w.exportEntry(entries[0]);
    QVERIFY(r.cancelled && !r.ok);
    QCOMPARE(w.playCtrlWidget()->status(), QString("Export cancelled"));
    QVERIFY(!QFileInfo::exists(r.path));
    QCOMPARE(filesIn(saveDir.path()).size(), 1);

    // The whole hour, timed.
    QElapsedTimer exporting;
    exporting.start();
    r = w.exportEntry(entries[0]);
    const qint64 ms = exporting.elapsed();
    QVERIFY2(r.ok, qPrintable(r.error));
    qInfo("exported an hour (%d frames, %lld bytes) in %lld ms", hour.videoFrames, QFileInfo(r.path).size(), ms);
    QCOMPARE(videoPackets(r.path), whole);
    closeBoxes();
    w.close();
}

QTEST_MAIN(PlaybackTest)
#include "PlaybackTest.moc"
