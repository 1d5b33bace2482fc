// Responsiveness of the viewer while windows play (a measurement, not a test):
//   ferrowin_play_bench        (under Xvfb, as the viewer tests run)
// 1. The main menu's opening time (from the click being posted to the menu's first
//    paint) with nothing playing (the baseline of this run) and with four windows
//    playing a 1080p stream.
// 2. The pictures a second each of 16 windows shows while they play a 360p stream of
//    25 pictures a second.
// The streams are made by ffmpeg into a temporary folder.
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

#include "Ferrowin.h"
#include "LayoutItem.h"
#include "PlayView.h"
#include "TestEnv.h"
#include "TitleBar.h"
#include "ZRAVPlayer.h"

namespace {

bool makeStream(const QString& path, int w, int h, int seconds) {
    QProcess ff;
    ff.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                        QString("testsrc2=size=%1x%2:rate=25:duration=%3").arg(w).arg(h).arg(seconds), "-c:v",
                        "libx264", "-preset", "veryfast", "-g", "50", "-pix_fmt", "yuv420p", "-f", "h264", path});
    return ff.waitForFinished(300000) && ff.exitCode() == 0;
}

// Milliseconds from posting a click on the menu button to the menu's first paint.
class PaintWatch : public QObject {
public:
    qint64 paintedAt = -1;
    QElapsedTimer* clock = nullptr;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && paintedAt < 0) paintedAt = clock->elapsed();
        return false;
    }
};

QVector<qint64> menuTimes(Ferrowin& w, int rounds) {
    QMenu* menu = w.titleBarWidget()->mainMenu();
    QPushButton* button = w.titleBarWidget()->findChild<QPushButton*>("Setting");
    QVector<qint64> times;
    QElapsedTimer clock;
    PaintWatch watch;
    watch.clock = &clock;
    menu->installEventFilter(&watch);
    for (int i = 0; i < rounds && button; ++i) {
        QTest::qWait(300);
        watch.paintedAt = -1;
        const QPoint c = button->rect().center();
        clock.start();
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, c, button->mapToGlobal(c),
                                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, c, button->mapToGlobal(c),
                                                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        QElapsedTimer limit;
        limit.start();
        while (watch.paintedAt < 0 && limit.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        times << watch.paintedAt;
        menu->hide();
    }
    menu->removeEventFilter(&watch);
    std::sort(times.begin(), times.end());
    return times;
}

void report(const char* what, const QVector<qint64>& t) {
    if (t.isEmpty()) return (void)std::printf("%s: no measurement\n", what);
    std::printf("%s: median %lld ms, max %lld ms (%d clicks)\n", what, (long long)t[t.size() / 2], (long long)t.last(),
                int(t.size()));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString hd = tmp.path() + "/1080p.h264", small = tmp.path() + "/360p.h264";
    if (!makeStream(hd, 1920, 1080, 30) || !makeStream(small, 640, 360, 30)) {
        std::fprintf(stderr, "ffmpeg could not make the streams\n");
        return 1;
    }
    TestDirs dirs;
    Ferrowin w;
    w.resize(1600, 1000);
    w.show();
    QTest::qWaitForWindowExposed(&w);
    PlayView* view = w.playViewWidget();

    report("main menu, nothing playing (baseline)", menuTimes(w, 15));

    view->setLayoutMode(1);
    for (int i = 0; i < 4; ++i) {
        view->selectItem(view->item(i));
        w.playMediaFile(hd);
    }
    QTest::qWait(2000);
    report("main menu, four 1080p windows playing", menuTimes(w, 15));
    uint64_t before[4], after[4];
    for (int i = 0; i < 4; ++i) ZR_GetShownPictures(view->item(i)->port, &before[i]);
    QTest::qWait(4000);
    for (int i = 0; i < 4; ++i) ZR_GetShownPictures(view->item(i)->port, &after[i]);
    for (int i = 0; i < 4; ++i) std::printf("  1080p window %d: %.1f pictures/s\n", i, (after[i] - before[i]) / 4.0);
    view->stopAll();

    view->setLayoutMode(3);
    for (int i = 0; i < 16; ++i) {
        view->selectItem(view->item(i));
        w.playMediaFile(small);
    }
    QTest::qWait(3000);
    uint64_t b16[16], a16[16];
    for (int i = 0; i < 16; ++i) ZR_GetShownPictures(view->item(i)->port, &b16[i]);
    QTest::qWait(5000);
    double low = 1e9, sum = 0;
    for (int i = 0; i < 16; ++i) {
        ZR_GetShownPictures(view->item(i)->port, &a16[i]);
        const double fps = (a16[i] - b16[i]) / 5.0;
        low = std::min(low, fps);
        sum += fps;
    }
    std::printf("16 windows at 360p (25 pictures/s each): mean %.1f, lowest %.1f pictures/s\n", sum / 16, low);
    report("main menu, sixteen 360p windows playing", menuTimes(w, 10));
    view->stopAll();
    w.close();
    return 0;
}
