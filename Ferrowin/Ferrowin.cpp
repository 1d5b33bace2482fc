/*
 * The viewer's main window: it turns signals, shortcuts and settings into calls on the play
 * windows, the playlist and the recorder store. Playing hands a period to a play window and
 * returns at once, while an export loops here, asking the store for records and processing events
 * in between. Because clicks are handled inside that loop, stopFlag ends it, loopDepth tells that
 * it runs, and a close or a disk change waits in closePending or pendingDisk until it is over. The
 * control bar and time line exist twice, in the window and floating in full screen, and
 * showPlayState updates both.
 */
#include "Ferrowin.h"

#include <tuple>

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSettings>
#include <QStackedWidget>
#include <QStyleOption>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

#include "KelvarFrame.h"

#include "AppPaths.h"
#include "BasicSetBox.h"
#include "BasicSettings.h"
#include "DiskSearch.h"
#include "Export.h"
#include "ExportBox.h"
#include "Language.h"
#include "LayoutItem.h"
#include "MainLayout.h"
#include "MsgBox.h"
#include "PlayCtrl.h"
#include "PlayList.h"
#include "PlayView.h"
#include "TimeLine.h"
#include "StretchWnd.h"
#include "TitleBar.h"
#include "VideoName.h"

namespace {

// The version and program groups come with the installation. When play.ini lives in
// the user's configuration directory, the installed one in the program directory
// supplies them.
QString installedValue(const QString& key) {
    // The play.ini in use wins when it holds a value that is not empty. The installed file is
    // asked only when the two lie in different directories; otherwise it would be the same file
    // again.
    const QString value = QSettings(AppPaths::playIni(), QSettings::IniFormat).value(key).toString();
    const QString installed = AppPaths::programDir() + "/play.ini";
    if (!value.isEmpty() || AppPaths::dataDir() == AppPaths::programDir()) return value;
    return QSettings(installed, QSettings::IniFormat).value(key).toString();
}

}  // namespace

// The order of the steps matters: the widgets must exist before the language is loaded, because
// applyLanguage retranslates them, and before the settings are copied. The shortcuts come last, so
// the hotkeys are applied once more after they are made.
Ferrowin::Ferrowin(const QString& diskPath, QWidget* parent) : QWidget(parent) {
    // 1. Window flags, icon, title bar, size, drops, background.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setWindowIcon(QIcon(AppPaths::skin("/Skin/player/mainicon_ico.ico")));
    setWindowTitle("Ferrowin");
    titleBar = new TitleBar(this);
    // The title bar gets to see this window's events before the window handles them.
    installEventFilter(titleBar);
    setMinimumSize(920, 646);
    resize(1100, 700);
    setAcceptDrops(true);
    QPalette pal = palette();
    // The brush is set for the three colour groups, so the background stays the same when the
    // window loses the focus or is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setBrush(group, QPalette::Window, QBrush(QColor(45, 45, 45)));
    setPalette(pal);
    setAutoFillBackground(true);

    // 2. Playlist, bars, view stack and the right-hand column.
    playList = new PlayList(this);
    playList->setDiskPath(diskPath);
    givenDisk = diskPath;
    videoName = new VideoName(this);
    playCtrl = new PlayCtrl(this);
    translator = new QTranslator(this);
    viewStack = new QStackedWidget(this);
    viewStack->setObjectName("MainLayout");
    viewStack->setStyleSheet("#MainLayout{background-color:#000000;}");
    viewStack->setFocusPolicy(Qt::NoFocus);
    rightPane = new QWidget(this);
    rightPane->setObjectName("rightPane");
    auto* rightLayout = new QVBoxLayout(rightPane);
    rightLayout->setSpacing(0);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(videoName);
    rightLayout->addWidget(viewStack, 1);
    timeLine = new TimeLine(this);
    rightLayout->addWidget(timeLine);
    rightLayout->addWidget(playCtrl);
    stretchWnd = new StretchWnd(this);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(rightPane, 1);
    column->addWidget(stretchWnd);

    // 3. The play view, with the program name of play.ini.
    playView = new PlayView(installedValue("program/name"), viewStack);

    // 4. The floating full-screen bars and their animations.
    fullVideoName = new VideoName(playView);
    fullVideoName->setGeometry(QRect());
    fullVideoName->hide();
    // The key belongs to the floating bar's button and works only while that bar is visible, so
    // Esc does nothing here in the normal window.
    fullVideoName->fullScreenButton()->setShortcut(QKeySequence("Esc"));
    fullPlayCtrl = new PlayCtrl(playView);
    fullPlayCtrl->setGeometry(QRect());
    fullPlayCtrl->hide();
    fullTimeLine = new TimeLine(playView);
    fullTimeLine->setGeometry(QRect());
    fullTimeLine->hide();
    nameAnimation = new QPropertyAnimation(fullVideoName, "geometry", playView);
    ctrlAnimation = new QPropertyAnimation(fullPlayCtrl, "geometry", playView);
    lineAnimation = new QPropertyAnimation(fullTimeLine, "geometry", playView);
    barAnimation = new QParallelAnimationGroup(this);
    barAnimation->addAnimation(nameAnimation);
    barAnimation->addAnimation(ctrlAnimation);
    barAnimation->addAnimation(lineAnimation);
    playView->setVideoNames(videoName, fullVideoName);
    playCtrl->setViews(playView, playList);
    fullPlayCtrl->setViews(playView, playList);

    // 5. One play window fills the view.
    viewStack->addWidget(playView);
    {
        const int mode = QSettings(AppPaths::playIni(), QSettings::IniFormat).value("window/gridMode").toInt();
        // A missing or unreadable value reads as 0, and a number outside 0..3 falls back to 0 as
        // well.
        playView->setLayoutMode(mode >= 0 && mode <= 3 ? mode : 0);
    }
    viewStack->setCurrentWidget(playView);

    // 6. Layouts.
    auto* horizontal = new QHBoxLayout;
    horizontal->setSpacing(0);
    horizontal->setContentsMargins(0, 0, 0, 0);
    horizontal->addWidget(playList);
    horizontal->addLayout(column, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(titleBar);
    outer->addLayout(horizontal, 1);

    // 7-10. Saved list, language, settings, version.
    readSavedList();
    loadStartLanguage();
    loadSettings();
    // The installation's play.ini names the version; without one, the build's.
    const QString version = installedValue("version/number");
    titleBar->setVersion(version.isEmpty() ? QString(FERROWIN_VERSION) : version);

    // 11. Connections.
    for (PlayCtrl* ctrl : {playCtrl, fullPlayCtrl}) {
        connect(ctrl, &PlayCtrl::startPlay, this, &Ferrowin::playControl);
        connect(ctrl, &PlayCtrl::soundCtrl, this, &Ferrowin::muteCtrl);
        connect(ctrl, &PlayCtrl::stopPlay, this, &Ferrowin::stop);
    }
    connect(videoName, &VideoName::fullScreen, this, &Ferrowin::fullScreen);
    connect(fullVideoName, &VideoName::fullScreen, this, &Ferrowin::fullScreen);
    connect(titleBar->settingsAction(), &QAction::triggered, this, &Ferrowin::basicSet);
    connect(titleBar->searchAction(), &QAction::triggered, this, &Ferrowin::searchTimeWindow);
    connect(playList, &PlayList::deleteCurOver, this, &Ferrowin::stopCurPlay);
    connect(playList, &PlayList::deleteAllOver, this, &Ferrowin::stopAllPlay);
    connect(playList, &PlayList::doubleClicked, this, &Ferrowin::doubleClickedAutoPlay);
    connect(playView, &PlayView::toolBarY, this, &Ferrowin::fullScreenCtrl);
    connect(playView, &PlayView::ctrlBtnEnabled, this, &Ferrowin::setCtrlBtnEnabled);
    connect(playView, &PlayView::isAnyVideoPlay, this, &Ferrowin::setStickOnTop);
    for (int i = 0; i < PlayView::kMaxItems; ++i)
        connect(playView->item(i), &LayoutItem::picturesShown, this, &Ferrowin::countShownPictures);
    connect(playView, &PlayView::currentStateChanged, this, &Ferrowin::showPlayState);
    // A row dropped on a window plays there.
    connect(playView, &PlayView::entryDropped, this, [this](LayoutItem* item, const QString& text) {
        // The window under the drop is selected first, because playEntry plays in the current
        // window.
        playView->selectItem(item);
        playList->setCurrentEntry(text);
        playEntry(text);
    });
    connect(playView, &PlayView::ctrlBtnEnabled, this, &Ferrowin::showPlayState);
    for (TimeLine* line : {timeLine, fullTimeLine}) connect(line, &TimeLine::seekRequested, this, &Ferrowin::seekTo);
    // With the setting on, a period that ends is followed by the channel's next one (once
    // the window has finished reporting the end).
    for (int i = 0; i < PlayView::kMaxItems; ++i) {
        connect(
            playView->item(i), &LayoutItem::periodEnded, this,
            [this](LayoutItem* item) {
                // The call is queued, so the window may have been given something else since the
                // signal was sent; ended() is asked again before the next period replaces it.
                if (playNextWhenEnded && item->ended()) playNextPeriodIn(item, true);
            },
            Qt::QueuedConnection);
    }
    for (PlayCtrl* ctrl : {playCtrl, fullPlayCtrl}) {
        connect(ctrl, &PlayCtrl::slower, this, &Ferrowin::slower);
        connect(ctrl, &PlayCtrl::faster, this, &Ferrowin::faster);
        connect(ctrl, &PlayCtrl::stepFrame, this, &Ferrowin::stepFrame);
        connect(ctrl, &PlayCtrl::backwardPlay, this, &Ferrowin::toggleBackward);
        connect(ctrl, &PlayCtrl::nextLayout, this, &Ferrowin::nextLayout);
        connect(ctrl, &PlayCtrl::syncToggled, this, &Ferrowin::setSync);
    }
    connect(this, &Ferrowin::stickChange, this, &Ferrowin::setStickOnTop);
    connect(playList, &PlayList::startDownload, this, &Ferrowin::downloadFile);
    connect(titleBar, &TitleBar::curlanCode, this, &Ferrowin::curSelectedLan);
    for (PlayCtrl* ctrl : {playCtrl, fullPlayCtrl}) {
        connect(ctrl, &PlayCtrl::capture, this, &Ferrowin::snapshot);
        connect(ctrl, &PlayCtrl::continuousCapture, this, &Ferrowin::continuousCapture);
    }
    for (int i = 0; i < PlayView::kMaxItems; ++i) {
        connect(playView->item(i)->emptyPanel()->openButton(), &QPushButton::clicked, this, &Ferrowin::openDiskImage);
        connect(playView->item(i)->emptyPanel()->playFileButton(), &QPushButton::clicked, this, &Ferrowin::openMediaFile);
    }
    captureTimer = new QTimer(this);
    connect(captureTimer, &QTimer::timeout, this, &Ferrowin::captureTick);
    // Application-wide, so that they also work in full screen.
    const auto shortcut = [this](void (Ferrowin::*slot)()) {
        auto* key = new QShortcut(this);
        key->setContext(Qt::ApplicationShortcut);
        connect(key, &QShortcut::activated, this, slot);
        return key;
    };
    captureShortcut = shortcut(&Ferrowin::snapshot);
    continuousShortcut = shortcut(&Ferrowin::continuousCapture);
    // Pairs a text of the hotkey settings with the shortcut it drives. applyHotkeys walks this
    // list, so a further configurable key needs only a row here.
    settingKeys = {{&HotkeySetGroup::playOrPause, shortcut(&Ferrowin::pauseOrResume)},
                   {&HotkeySetGroup::stop, shortcut(&Ferrowin::stop)},
                   {&HotkeySetGroup::normalAndFullScreen, shortcut(&Ferrowin::fullScreen)},
                   {&HotkeySetGroup::openFile, shortcut(&Ferrowin::openMediaFile)},
                   {&HotkeySetGroup::openDir, shortcut(&Ferrowin::openDiskImage)},
                   {&HotkeySetGroup::fastForward, shortcut(&Ferrowin::faster)},
                   {&HotkeySetGroup::slowForward, shortcut(&Ferrowin::slower)},
                   {&HotkeySetGroup::frameForward, shortcut(&Ferrowin::stepFrame)},
                   {&HotkeySetGroup::exit, shortcut(&Ferrowin::closeWindow)}};
    // The call made through loadSettings came before the shortcuts existed and returned at once;
    // this one binds the keys.
    applyHotkeys();
    addPlayKeys();
    showPlayState();
}

// Runs at the start and after the settings were changed. Before the shortcuts are made
// captureShortcut is null and there is nothing to bind yet.
void Ferrowin::applyHotkeys() {
    if (!captureShortcut) return;
    const HotkeySetGroup& keys = settingsBlock().hotkeySet;
    const auto sequence = [](const QString& text) {
        const QKeySequence k(text, QKeySequence::PortableText);
        // Text that names no key can come back as a sequence holding Key_unknown, which is not
        // empty; it is turned into an empty one so that callers have a single case to test.
        return k.isEmpty() || k[0] == Qt::Key_unknown ? QKeySequence() : k;
    };
    // The settings' capture key, when it is a valid one; Ctrl+Alt+S otherwise.
    const QKeySequence capture = sequence(keys.capture);
    captureShortcut->setKey(capture.isEmpty() ? QKeySequence("Ctrl+Alt+S") : capture);
    continuousShortcut->setKey(QKeySequence("Ctrl+Alt+C"));
    // The keys of the hotkey page that name something the viewer does; an empty or
    // invalid text binds nothing.
    for (const auto& k : settingKeys) k.second->setKey(sequence(keys.*k.first));
}

void Ferrowin::addPlayKeys() {
    // Fixed keys of playing, beside the configurable ones. They are ignored while a
    // dialog is open.
    const auto key = [this](const QKeySequence& seq, std::function<void()> act) {
        auto* k = new QShortcut(seq, this);
        k->setContext(Qt::ApplicationShortcut);
        connect(k, &QShortcut::activated, this, [act] {
            if (!QApplication::activeModalWidget()) act();
        });
    };
    key(Qt::Key_Space, [this] { pauseOrResume(); });
    key(Qt::Key_Left, [this] { seekBy(-10); });
    key(Qt::Key_Right, [this] { seekBy(10); });
    key(Qt::SHIFT | Qt::Key_Left, [this] { seekBy(-60); });
    key(Qt::SHIFT | Qt::Key_Right, [this] { seekBy(60); });
    key(Qt::Key_Plus, [this] { faster(); });
    // On keyboards where plus is Shift with the equal key, this makes the key work without Shift
    // too.
    key(Qt::Key_Equal, [this] { faster(); });
    key(Qt::Key_Minus, [this] { slower(); });
    key(Qt::Key_Period, [this] { stepFrame(); });
    key(Qt::Key_B, [this] { toggleBackward(); });
    key(Qt::Key_N, [this] { playNextPeriod(); });
    key(Qt::Key_F, [this] { if (playingItem()) fullScreen(); });
    key(Qt::Key_G, [this] { nextLayout(); });
    key(Qt::Key_S, [this] { setSync(!syncing); });
    key(Qt::Key_Up, [this] { selectRow(-1); });
    key(Qt::Key_Down, [this] { selectRow(1); });
    key(Qt::Key_Return, [this] { playSelectedRow(); });
    key(Qt::Key_Enter, [this] { playSelectedRow(); });
}

// Null when the current window has no period. A window whose period has ended may still be
// returned, so callers that need running pictures ask ended() as well.
LayoutItem* Ferrowin::playingItem() const {
    LayoutItem* item = playView->currentItem();
    return item && item->playsPeriod() ? item : nullptr;
}

// The windows a play command acts on. The current one comes first, which seekTo relies on; with
// sync on, the other visible windows that play follow. Without sync the list holds one window at
// most.
QList<LayoutItem*> Ferrowin::controlledItems() const {
    QList<LayoutItem*> list;
    LayoutItem* cur = playingItem();
    if (cur) list << cur;
    if (!syncing) return list;
    for (int i = 0; i < playView->visibleCount(); ++i) {
        LayoutItem* it = playView->item(i);
        if (it != cur && it->playsPeriod()) list << it;
    }
    return list;
}

void Ferrowin::pauseOrResume() {
    LayoutItem* item = playingItem();
    if (!item || item->ended()) return playControl();
    // The current window decides for the others. If it runs while a synced window is paused, both
    // are paused afterwards instead of swapping their states.
    const bool pause = !item->paused();
    for (LayoutItem* it : controlledItems()) it->setPaused(pause);
}

// Steps each window from its own speed rather than giving them a common one; faster does the same
// in the other direction.
void Ferrowin::slower() {
    for (LayoutItem* it : controlledItems()) it->setSpeedIndex(it->speedIndex() - 1);
}

void Ferrowin::faster() {
    for (LayoutItem* it : controlledItems()) it->setSpeedIndex(it->speedIndex() + 1);
}

void Ferrowin::stepFrame() {
    for (LayoutItem* it : controlledItems()) it->stepForward();
}

void Ferrowin::toggleBackward() {
    LayoutItem* item = playingItem();
    if (!item) return;
    // As with pausing, the current window's direction is turned and the result is given to the
    // synced windows.
    const bool back = !item->backward();
    for (LayoutItem* it : controlledItems()) it->setBackward(back);
}

void Ferrowin::seekBy(int seconds) {
    // Worked out in 64 bits, because the position is unsigned: 5 seconds minus 10 would wrap to
    // 4294967291, while here it becomes -5 and then 0.
    if (LayoutItem* item = playingItem()) seekTo(uint32_t(qMax<qint64>(0, qint64(item->position()) + seconds)));
}

void Ferrowin::seekTo(uint32_t sec) {
    const QList<LayoutItem*> items = controlledItems();
    // The first window goes to the exact time. The ones after it may play another day, so they are
    // sent to the same time of day on their own date.
    for (int i = 0; i < items.size(); ++i) seekItem(items[i], sec, i > 0);
}

void Ferrowin::setSync(bool on) {
    syncing = on;
    LayoutItem* item = playingItem();
    // Seeking to the position already shown brings the other windows into line with the current
    // one. Turning sync off moves nothing.
    if (on && item) seekTo(item->position());
    showPlayState();
}

// Tries three things in turn: a time inside the playing period is a plain seek, a time inside
// another listed period of the same channel and stream switches to that period, and anything else
// is left to the window's own seek.
void Ferrowin::seekItem(LayoutItem* item, uint32_t sec, bool sameTimeOfDay) {
    const DiskSearch::Period& p = item->period();
    // An opened video file has no neighbouring periods in the playlist, and its times are not
    // matched by time of day.
    if (item->playsFile()) return item->seekTo(sec);
    if (sameTimeOfDay) {
        // The same time of day on the day this window plays.
        const QDateTime at = QDateTime::fromSecsSinceEpoch(sec);
        const QDateTime day = QDateTime::fromSecsSinceEpoch(p.start);
        // If the first window goes to 2019-03-02 10:15:00 and this one plays a period that began
        // on 2019-03-01 at 08:00:00, sec becomes 2019-03-01 10:15:00. The date is that of the
        // period's start, also when the period runs past midnight.
        sec = uint32_t(QDateTime(day.date(), at.time()).toSecsSinceEpoch());
    }
    // An end that is not after the start means the period has no known end yet, so only the start
    // limits the seek.
    if (sec >= p.start && (sec < p.end || p.end <= p.start)) return item->seekTo(sec);
    DiskSearch::Period other;
    if (periodAt(p, sec, &other)) {
        item->playPeriod(other, sec);
        return;
    }
    item->seekTo(sec);  // clamped to the period
}

void Ferrowin::playNextPeriod() { playNextPeriodIn(playView->currentItem()); }

// Looks for the smallest start after the current one within the same channel and stream, so the
// playlist need not be sorted. With starts at 08:00, 12:00 and 09:00 and the first one playing,
// 09:00 is chosen. quiet is for the automatic change at a period's end, where no message is wanted
// if nothing follows.
bool Ferrowin::playNextPeriodIn(LayoutItem* item, bool quiet) {
    if (!item || !item->playsPeriod() || item->playsFile()) return false;
    const DiskSearch::Period cur = item->period();
    bool found = false;
    DiskSearch::Period next;
    for (const DiskSearch::Period& p : playList->periods()) {
        if (p.chlNo != cur.chlNo || p.mainStream != cur.mainStream || p.start <= cur.start) continue;
        if (!found || p.start < next.start) next = p;
        found = true;
    }
    if (!found) {
        if (!quiet) item->showInfo(tr("Channel %1 has no later recording in the list.").arg(cur.chlNo));
        return false;
    }
    // The list's selection follows only the current window; another window moving on by itself
    // leaves it alone.
    if (item == playView->currentItem()) playList->setCurrentEntry(DiskSearch::entryText(next.chlNo, next.start, next.end));
    return item->playPeriod(next);
}

void Ferrowin::nextLayout() {
    // The layouts are numbered 0 to 3, so after 3 the view returns to 0.
    playView->setLayoutMode((playView->layoutMode() + 1) % 4);
    showPlayState();
}

void Ferrowin::selectRow(int delta) { playList->selectRelative(delta); }

void Ferrowin::playSelectedRow() {
    const QString entry = playList->currentEntryText();
    if (!entry.isEmpty()) playEntry(entry);
}

// The recordings of one channel and stream as start and end pairs, which showPlayState hands to
// the time lines with the playing period.
QVector<QPair<uint32_t, uint32_t>> Ferrowin::channelSpans(const DiskSearch::Period& like) const {
    QVector<QPair<uint32_t, uint32_t>> spans;
    for (const DiskSearch::Period& p : playList->periods())
        if (p.chlNo == like.chlNo && p.mainStream == like.mainStream) spans << qMakePair(p.start, p.end);
    return spans;
}

bool Ferrowin::periodAt(const DiskSearch::Period& like, uint32_t sec, DiskSearch::Period* out) const {
    for (const DiskSearch::Period& p : playList->periods()) {
        // The start belongs to a period and the end does not, so where one period ends as the next
        // begins, the later one is found. A period with end 0 is never found here. out is written
        // only on success.
        if (p.chlNo != like.chlNo || p.mainStream != like.mainStream || sec < p.start || sec >= p.end) continue;
        *out = p;
        return true;
    }
    return false;
}

// Brings the control bars and time lines in step with the current window. It runs on signals from
// the view as well as after layout and sync changes, so it must stay cheap when only the position
// has moved.
void Ferrowin::showPlayState() {
    LayoutItem* item = playingItem();
    const bool on = item && !item->ended();
    for (PlayCtrl* ctrl : {playCtrl, fullPlayCtrl}) ctrl->setSyncState(syncing);
    for (PlayCtrl* ctrl : {playCtrl, fullPlayCtrl})
        ctrl->setPlayState(on, item && item->paused(), item ? LayoutItem::kSpeeds[item->speedIndex()] : 1000,
                           item && item->backward());
    if (!item) {
        shownPeriod = DiskSearch::Period();
        for (TimeLine* line : {timeLine, fullTimeLine}) line->clear();
        return;
    }
    const DiskSearch::Period& p = item->period();
    // The spans are collected from the whole playlist, so they are renewed only when another
    // period is shown or the time line is empty. Otherwise only the position below changes.
    if (p.chlNo != shownPeriod.chlNo || p.start != shownPeriod.start || p.end != shownPeriod.end ||
        p.mainStream != shownPeriod.mainStream || !timeLine->hasPeriod()) {
        shownPeriod = p;
        const auto spans =
            item->playsFile() ? QVector<QPair<uint32_t, uint32_t>>{qMakePair(p.start, p.end)} : channelSpans(p);
        for (TimeLine* line : {timeLine, fullTimeLine}) line->setPeriod(p.start, p.end, spans);
    }
    // A line the user is dragging is left alone; setting its position would pull the mark away
    // from the mouse.
    for (TimeLine* line : {timeLine, fullTimeLine})
        if (!line->isDragging()) line->setPosition(item->position());
}

void Ferrowin::playOrStop() {
    LayoutItem* item = playView->currentItem();
    if (item && item->playing())
        stop();
    else
        playControl();
}

// Presses the title bar's button, so that the key closes the window the same way as the mouse
// does.
void Ferrowin::closeWindow() { titleBar->closeWindowButton()->click(); }

// An empty result means that error holds the reason. The folder is checked again for each picture,
// because it can vanish during a series.
QString Ferrowin::captureFolder(QString* error) const {
    const QString folder = savePath.isEmpty() ? defaultSavePath() : savePath;
    return Export::prepareFolder(folder, error) ? folder : QString();
}

QString Ferrowin::takeSnapshot() {
    LayoutItem* item = playView->currentItem();
    if (!item || !item->playing()) {
        MsgBox::showMessage(this, tr("Remind"), tr("Play a recording first, then take the snapshot."), 0, false);
        return QString();
    }
    QString error;
    const QString folder = captureFolder(&error);
    QString path;
    // Tried only with a usable folder. Either step leaves its reason in error, so the one message
    // below serves both.
    if (!folder.isEmpty()) path = item->snapshot(folder, captureFormat == 1, &error);
    if (path.isEmpty()) MsgBox::showMessage(this, tr("Remind"), error, 0, false);
    return path;
}

void Ferrowin::snapshot() { takeSnapshot(); }

void Ferrowin::searchTimeWindow() {
    // Today so far, at first.
    const QDateTime now = QDateTime::currentDateTime();
    // The window runs from local midnight to now: opened at 14:30, the dialog offers 00:00:00 to
    // 14:30:00 of that day.
    SearchBox box(this, uint32_t(QDateTime(now.date(), QTime(0, 0)).toSecsSinceEpoch()), uint32_t(now.toSecsSinceEpoch()));
    if (MsgBox::runDialog(&box, tr("Search a Time Window"), 1, true) != 0) return;
    playList->searchWindow(box.from(), box.to());
}

void Ferrowin::openDiskImage() {
    QFileDialog dialog(this, tr("Open a recorder disk or disk image"),
                       givenDisk.isEmpty() ? QDir::homePath() : QFileInfo(givenDisk).absolutePath(),
                       tr("Disk images (*.img *.bin *.raw *.dd);;All files (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    openDisk(dialog.selectedFiles().first());
}

void Ferrowin::openMediaFile() {
    QFileDialog dialog(this, tr("Play a video file"), savePath.isEmpty() ? QDir::homePath() : savePath,
                       tr("Video files (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;All files (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    playMediaFile(dialog.selectedFiles().first());
}

bool Ferrowin::playMediaFile(const QString& path) {
    LayoutItem* item = playView->currentItem();
    if (!item) return false;
    QString error;
    if (!item->playFile(path, &error)) {
        MsgBox::showMessage(this, tr("Remind"), tr("%1 cannot be played: %2").arg(Export::shownPath(path), error), 0,
                            false);
        return false;
    }
    return true;
}

void Ferrowin::openDisk(const QString& path) {
    // Whatever plays or exports comes from the disk that is closed now; a running loop
    // ends first and gives its task back, then the disk changes.
    stopFlag = true;
    stopAllPlay();
    // This call may come from inside the export loop's event processing, where waiting for the
    // loop would never end. The path is kept and pollStoreTask calls openDisk again once the loop
    // is over; a later choice replaces one still waiting.
    if (loopDepth > 0) {
        pendingDisk = path;
        return;
    }
    givenDisk = path;
    playList->openDisk(path);
}

// Starts a series of pictures, or ends the running one when called again. captureLeft above 0 is
// what marks a series as running.
void Ferrowin::continuousCapture() {
    if (captureLeft > 0) {
        stopContinuousCapture(false);
        return;
    }
    if (takeSnapshot().isEmpty()) return;
    // The first picture is already taken: with maxCaptureNum 5 there are 4 left. A setting below 1
    // counts as 1, which completes the series right here.
    captureLeft = qMax(1, maxCaptureNum) - 1;
    if (captureLeft == 0) return stopContinuousCapture(true);
    framesToCapture = qMax(1, interval);
    // In this mode the interval is in seconds, so 2 gives a timer of 2000 ms. In mode 1 the timer
    // stays off and countShownPictures calls captureTick.
    if (captureMode == 0) captureTimer->start(qMax(1, interval) * 1000);  // by frame: counted in playEntry
}

void Ferrowin::captureTick() {
    if (captureLeft <= 0) return;
    LayoutItem* item = playView->currentItem();
    QString error;
    const QString folder = captureFolder(&error);
    // Whatever keeps a picture from being saved ends the series without a message box, which would
    // otherwise come up in the middle of playing.
    if (!item || !item->playing() || folder.isEmpty() || item->snapshot(folder, captureFormat == 1, &error).isEmpty()) {
        stopContinuousCapture(false);
        return;
    }
    if (--captureLeft == 0) stopContinuousCapture(true);
}

// Also called when no series runs, for instance after a stop; it then only clears what is already
// clear.
void Ferrowin::stopContinuousCapture(bool completed) {
    captureLeft = 0;
    captureTimer->stop();
    if (!completed) return;
    // Shown once the last picture's own line has gone.
    if (LayoutItem* item = playView->currentItem()) {
        // The connection lies in a shared pointer so that the slot can undo it from within.
        // Without that the text would come up again after later snapshots in this window.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(item, &LayoutItem::captureCompleted, this, [item, once] {
            disconnect(*once);
            item->showInfo(tr("ContinousCapture Completed"));
        });
    }
}

Ferrowin::~Ferrowin() {
    // A window destroyed without being closed still leaves the store shut down.
    stopFlag = true;
    // After an ordinary close closeEvent has already made this call, so shutdownStore has to bear
    // being called twice.
    playList->shutdownStore();
}

void Ferrowin::readSavedList() {
    QSettings ini(AppPaths::playIni(), QSettings::IniFormat);
    playList->savedList.clear();
    for (int i = 0;; ++i) {
        const QString text = ini.value(QString("path/filePath%1").arg(i)).toString();
        // The entries are numbered from 0 without gaps, as savePlayIni writes them; the first
        // missing or empty one ends the list.
        if (text.isEmpty()) break;
        playList->savedList << text;
    }
}

void Ferrowin::loadStartLanguage() {
    QSettings ini(AppPaths::playIni(), QSettings::IniFormat);
    const QString code = ini.value("language/currentLanCode").toString();
    playList->lanCode = code;
    applyLanguage(code);
}

// Used at the start and when the user picks a language. The order is translator, layout direction,
// menu tick and then the texts, which the widgets have to fetch again through the new translator.
void Ferrowin::applyLanguage(const QString& code) {
    // A file that does not load leaves the translator empty: the interface is English.
    const bool loaded = translator->load("ferrowin_" + code + ".qm", AppPaths::translationDir());
    if (loaded) qApp->installTranslator(translator);
    const QString inUse = loaded ? code : QString("en_US");
    // Hebrew and Persian are laid out from the right. The application's own reaction to
    // the new translator (which would guess the direction again) runs first.
    QCoreApplication::sendPostedEvents(qApp, QEvent::LanguageChange);
    qApp->setLayoutDirection(QLocale(inUse).textDirection());
    // The menu ticks the language in use, and nothing when it is not in the menu.
    const int pos = titleBar->language()->names.indexOf(titleBar->language()->nameOf(inUse));
    const QList<lanItem*> items = titleBar->languageItems();
    for (int i = 0; i < items.size(); ++i) items[i]->setChecked(i == pos);
    retranslateAll();
}

void Ferrowin::loadSettings() {
    loadBasicSet(AppPaths::basicSetIni());
    copySettings();
    applyStickOnTop();
}

// The window works with its own copies, so a change to the settings block takes effect only after
// this call. It also binds the hotkeys anew.
void Ferrowin::copySettings() {
    const BasicSetBlock& b = settingsBlock();
    captureMode = b.captureSet.captureMode;
    captureFormat = b.captureSet.captureFormat;
    savePath = b.captureSet.savePath;
    interval = b.captureSet.interval;
    maxCaptureNum = b.captureSet.maxCaptureNum;
    stickOnTopWhenPlay = b.basicSet.stickOnTopWhenPlay;
    neverStickOnTop = b.basicSet.neverStickOnTop;
    alwaysOnTop = b.basicSet.alwaysOnTop;
    locateByTimestamp = b.basicSet.locateByTimestamp;
    locateByFrame = b.basicSet.locateByFrame;
    saveListWhenLeave = b.basicSet.saveListWhenLeave;
    playNextWhenEnded = b.basicSet.playNextPeriod;
    applyHotkeys();
}

bool Ferrowin::stickOnTopNow() const { return windowFlags() & Qt::WindowStaysOnTopHint; }

void Ferrowin::setTopMost(bool on) {
    // Without a change nothing is done, because changing the flag hides the window and shows it
    // again.
    if (stickOnTopNow() == on) return;
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (visible) show();  // changing the flags hides the window
}

// alwaysOnTop wins over neverStickOnTop. With neither set, the window stays as it is and
// setStickOnTop may change it while something plays.
void Ferrowin::applyStickOnTop() {
    if (alwaysOnTop)
        setTopMost(true);
    else if (neverStickOnTop)
        setTopMost(false);
}

void Ferrowin::setStickOnTop(bool isAnyVideoPlay) {
    if (!stickOnTopWhenPlay) return;
    setTopMost(isAnyVideoPlay);
}

void Ferrowin::retranslateAll() {
    titleBar->retranslate();
    playList->retranslate();
    videoName->retranslate();
    playCtrl->retranslate();
    fullPlayCtrl->retranslate();
    fullVideoName->retranslate();
    playView->retranslate();
}

void Ferrowin::curSelectedLan(QString lanCode, int) {
    // Marks a choice made while the program runs; as long as it is empty, closeEvent takes the
    // saved language instead.
    curLanCode = lanCode;
    playList->lanCode = lanCode;
    applyLanguage(lanCode);
}

void Ferrowin::basicSet() {
    BasicSetBox box(this, settingPage);
    const int answer = MsgBox::runDialog(&box, tr("Setting"), 1, true);
    settingPage = box.currentPage();
    if (answer == 0) {
        copySettings();
        // The on-top setting may have been turned on while something plays, so it is applied to
        // the present state at once. applyStickOnTop comes after it, so the fixed always and never
        // settings have the last word.
        emit stickChange(playView->anyPlaying(16));
        applyStickOnTop();
    }
    // Runs after a cancelled dialog too, but the new values are copied into this window only after
    // OK.
    if (!saveBasicSet(AppPaths::basicSetIni()))
        MsgBox::showMessage(this, tr("Remind"), tr("The settings could not be saved to %1.").arg(AppPaths::basicSetIni()),
                            0, false);
}

// Waits at least ms milliseconds while the window stays alive. Slots can run in the meantime, so a
// caller must expect the window's state to have changed when this returns.
void Ferrowin::waitProcessingEvents(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
}

namespace {

// Time since the program started, for pacing event processing.
qint64 monotonicMs() {
    // The clock starts with the first call, so times are counted from there; only differences
    // between them are used.
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

// The shortest pause between two rounds of event processing in the store loop. At 20 ms there are
// at most 50 rounds a second, however many records arrive.
constexpr int kEventSliceMs = 20;

}  // namespace

// Called on each turn of the store loop but does its work only when the slice is over. A negative
// lastEventsMs asks for a round at once.
void Ferrowin::serviceEvents() {
    const qint64 now = monotonicMs();
    if (lastEventsMs >= 0 && now - lastEventsMs < kEventSliceMs) return;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Read again after the events, so the time a slow slot took does not count towards the next
    // slice.
    lastEventsMs = monotonicMs();
}

// Hands records to onRecord until the store reports an end, stopFlag is set or keepGoing says no.
// Only an end reported by the store gives a last call with a null record and the store's negative
// answer; a stop gives none. The task is given back here in either case, so the caller must not do
// it again.
void Ferrowin::pollStoreTask(uint32_t task, const std::function<void(const uint8_t*, int)>& onRecord,
                             const std::function<bool()>& keepGoing) {
    DiskSearch::StoreApi& api = DiskSearch::storeApi();
    // While this is above 0 closeEvent and openDisk only note their wish, since the store is in
    // use by this loop.
    ++loopDepth;
    lastEventsMs = -1;
    for (;;) {
        serviceEvents();
        // A stop or a close handled while events were processed ends the loop before
        // it asks the store again.
        if (stopFlag || (keepGoing && !keepGoing())) break;
        qCDebug(lcFrames) << "get frame data";
        void* record = nullptr;
        const int n = api.GetTaskNextData(task, &record);
        if (n > 0) {
            qCDebug(lcFrames) << "recv data len = " << n;
            onRecord(static_cast<const uint8_t*>(record), n);
        } else if (n == 0) {
            qCDebug(lcFrames) << "recv no data, ret = " << 0;
            // The store is still reading: give it a moment without holding up the window.
            QThread::msleep(2);
        } else {
            qCDebug(lcFrames) << "recv data finish = " << n;
            onRecord(nullptr, n);
            break;
        }
    }
    // Given back before loopDepth drops, so the store has no task from this loop when a waiting
    // close or disk change goes ahead.
    api.DestoryTask(task);
    --loopDepth;
    // Left to the event loop instead of closing here, because the caller still has work to do with
    // the records after this function returns.
    if (loopDepth == 0 && closePending) QTimer::singleShot(0, this, &QWidget::close);
    // A waiting close wins: there is no point in opening another disk for a window that is about
    // to go.
    if (loopDepth == 0 && !pendingDisk.isEmpty() && !closePending) {
        QTimer::singleShot(0, this, [this] {
            const QString path = pendingDisk;
            // Cleared before openDisk, which sets it again only if a loop is running once more.
            pendingDisk.clear();
            openDisk(path);
        });
    }
}

// Plays a playlist row in the current window. It does nothing once the window is closing or the
// store is shut down, since no new work may reach the store then.
void Ferrowin::playEntry(const QString& text) {
    if (closePending || playList->storeShutDown()) return;
    stopFlag = false;
    qCDebug(lcFrames).noquote() << text;
    // The entry's channel, stream and times come from its row, not from its text.
    DiskSearch::Period e;
    // A text that is not a row of the list plays nothing.
    if (!playList->periodOf(text, &e)) return;
    // The current window plays it; a worker thread feeds it, so this returns at once.
    playView->playPeriod(e);
}

void Ferrowin::countShownPictures(LayoutItem* item, int count) {
    // Continuous capture by frame counts the pictures the current window shows.
    if (item != playView->currentItem() || captureLeft <= 0 || captureMode != 1) return;
    // Pictures are reported in groups, and what goes beyond the interval is not carried over. With
    // an interval of 25 and groups of 10, 15, 5 and -5 remain, so a picture is saved after 30 and
    // the count starts again at 25.
    framesToCapture -= count;
    if (framesToCapture <= 0) {
        framesToCapture = qMax(1, interval);
        captureTick();
    }
}

// The request for a full row with the folder, file type and start mode of the settings.
// exportEntry uses it as it is, while downloadFile takes only the suggestions and the stream from
// it.
Export::Request Ferrowin::wholeEntryRequest(const QString& text) const {
    const Export::Entry e = Export::parseEntry(text);
    Export::Request r;
    r.chlNo = e.chlNo;
    r.start = e.start;
    // A period still being recorded has no end yet: up to now.
    r.end = e.end > e.start ? e.end : uint32_t(QDateTime::currentSecsSinceEpoch());
    r.folder = savePath.isEmpty() ? defaultSavePath() : savePath;
    r.format = Export::formatOf(settingsBlock().captureSet.exportFormat);
    r.fromKeyFrameBefore = locateByFrame;
    // A row of the sub stream exports the sub stream.
    DiskSearch::Period p;
    if (playList->periodOf(text, &p)) r.mainStream = p.mainStream;
    return r;
}

Ferrowin::ExportResult Ferrowin::exportEntry(const QString& text) {
    // A text that is malformed or no longer in the list gives an untouched result, without a
    // message.
    if (!Export::parseEntry(text).valid || !playList->entryTexts().contains(text)) return ExportResult();
    return exportRange(wholeEntryRequest(text));
}

void Ferrowin::setExportStatus(const QString& text) {
    playCtrl->setStatus(text);
    fullPlayCtrl->setStatus(text);
}

// Exports one window of a channel and returns when it is over, while the user interface goes on
// working through pollStoreTask. The steps are fixed: check the state and folder, reserve a name,
// open the writer, create the store task, read, then settle the outcome. Until the writer is open
// a refusal leaves no file behind.
Ferrowin::ExportResult Ferrowin::exportRange(const Export::Request& req) {
    ExportResult result;
    const auto fail = [&](const QString& error) {
        result.error = error;
        setExportStatus(tr("Export failed"));
        MsgBox::showMessage(this, tr("Export File"), error, 0, false);
        return result;
    };
    if (closePending || playList->storeShutDown()) return result;
    if (exportProgress) {
        // One export at a time: a second one would run inside the first one's loop.
        exportProgress->raise();
        // Returned without fail, which would put "Export failed" into the status line of the
        // export that is still running.
        result.error = tr("An export is running. Wait for it to end, or cancel it.");
        MsgBox::showMessage(this, tr("Export File"), result.error, 0, false);
        return result;
    }
    if (!playList->storeStarted) return fail(tr("No recorder disk is open. Search for recordings first."));
    // A stop pressed earlier leaves the flag set, and the loop would then end before its first
    // record.
    stopFlag = false;
    QString error;
    if (!Export::prepareFolder(req.folder, &error)) return fail(error);
    const QString path =
        Export::reserveFile(req.folder, Export::baseName(req.chlNo, req.start, req.end, req.mainStream), Export::suffix(req.format), &error);
    if (path.isEmpty()) return fail(error);
    Export::Writer writer;
    if (!writer.open(path, req)) return fail(writer.error());
    result.path = path;

    setCtrlBtnEnabled(true);
    setExportStatus(tr("Downloading..."));
    ExportProgress progress(this, path);
    connect(&progress, &ExportProgress::cancelRequested, this, [this] { stopFlag = true; });
    progress.show();
    // Marks the running export for exportRange and downloadFile. It points to a local object, so
    // done has to clear it before this function returns.
    exportProgress = &progress;

    // Whatever ends the export, the stop buttons go back to what the play windows need.
    const auto done = [&] {
        exportProgress = nullptr;
        progress.hide();
        if (!playView->anyPlaying(PlayView::kMaxItems)) setCtrlBtnEnabled(false);
    };
    const auto storeFailed = [&](int code) {
        // The file is removed before the message box opens, so its text that nothing was saved is
        // already true when it is read.
        writer.abandon();
        return fail(tr("The disk could not be read while exporting (store error %1); nothing was saved. "
                       "Check the disk's cable and the log file.").arg(code));
    };
    const uint32_t task = DiskSearch::storeApi().CreatePlayback(req.chlNo, req.mainStream ? 1 : 0, 0xFFFFFFFFu, req.start, req.end);
    // Without a task pollStoreTask is not entered, so there is nothing to give back to the store.
    if (task == 0) {
        done();
        return storeFailed(0);
    }
    bool writeFailed = false;
    // Keeps the store's closing answer. -1 counts as a regular end and is also what remains when
    // the loop is stopped from this side; anything below it is reported as a read error.
    int storeAnswer = -1;
    // At least 1, because the percentage is divided by it.
    const uint32_t span = req.end > req.start ? req.end - req.start : 1;
    pollStoreTask(task, [&](const uint8_t* rec, int n) {
        if (n <= 0) {
            storeAnswer = n;
            return;
        }
        if (!writer.add(rec, n)) {
            writeFailed = true;
            // Ends the loop at its next turn. The failure is reported only after the loop, when
            // the task has been given back.
            stopFlag = true;
            return;
        }
        if (n >= int(KELVAR_FRAME_HEAD_LEN)) {
            _stream_frame_head_ head;
            memcpy(&head, rec, sizeof head);
            // In a window from 08:00:00 to 09:00:00 the span is 3600; a record of 08:15:00 gives
            // 900 * 100 / 3600 = 25 percent. Lead-in records from before the start count as 0
            // instead of wrapping.
            const uint32_t done = head.dwTimeSec > req.start ? head.dwTimeSec - req.start : 0;
            progress.setPercent(int(qMin<uint64_t>(100, uint64_t(done) * 100 / span)));
        }
    }, [&writer] { return !writer.pastEnd(); });
    done();

    // The outcomes are checked in this order because a write failure also sets stopFlag. It has
    // its own message, and the writer has already removed the file.
    if (writeFailed) return fail(writer.error());
    if (storeAnswer < -1) return storeFailed(storeAnswer);
    if (progress.cancelled()) {
        // Only the progress window's cancel throws the file away; a stop by other means keeps what
        // was read.
        writer.abandon();
        result.cancelled = true;
        setExportStatus(tr("Export cancelled"));
        return result;
    }
    // The end of the period, or stop pressed: what was read makes a complete file.
    if (!writer.finish()) return fail(writer.error());
    result.ok = true;
    setExportStatus(tr("Download completes!"));
    MsgBox::showSaved(this, path);
    return result;
}

void Ferrowin::downloadFile() {
    // Asked before the dialog opens, so the user does not fill it in for an export that cannot
    // start.
    if (exportProgress) {
        exportProgress->raise();
        MsgBox::showMessage(this, tr("Export File"), tr("An export is running. Wait for it to end, or cancel it."), 0, false);
        return;
    }
    const QString entry = playList->currentEntryText();
    if (entry.isEmpty() || !playList->entryTexts().contains(entry)) {
        if (playList->entryTexts().isEmpty())
            MsgBox::showMessage(this, tr("Export File"), tr("Search for recordings first, then choose one to export."), 0, false);
        else
            MsgBox::showMessage(this, tr("Export File"), tr("Choose a recording in the list to export."), 0, false);
        return;
    }
    const Export::Request whole = wholeEntryRequest(entry);
    ExportBox box(this, Export::parseEntry(entry), whole.folder, whole.format);
    if (MsgBox::runDialog(&box, tr("Export File"), 1, true) != 0) return;
    Export::Request req = box.request();
    // The dialog does not ask about the start mode or the stream, so they come from the settings
    // and from the row.
    req.fromKeyFrameBefore = locateByFrame;
    req.mainStream = whole.mainStream;
    // The folder and file type chosen are the ones offered next time.
    BasicSetBlock& b = settingsBlock();
    // Stored before the export starts, so the choice is remembered even if the export fails or is
    // cancelled.
    b.captureSet.savePath = req.folder;
    b.captureSet.exportFormat = int(req.format);
    savePath = req.folder;
    saveBasicSet(AppPaths::basicSetIni());
    exportRange(req);
}

void Ferrowin::playControl() {
    // The play button is the pause button while the current window plays.
    LayoutItem* item = playingItem();
    if (item && !item->ended()) {
        // Only the current window changes here, while pauseOrResume takes the synced windows
        // along.
        item->setPaused(!item->paused());
        return;
    }
    const QString entry = playList->currentEntryText();
    if (!entry.isEmpty()) playEntry(entry);
}

void Ferrowin::muteCtrl(bool isOpenSound) {
    // Kept so that fullScreen can hand the sound state to the control bar that takes over.
    soundOn = isOpenSound;
    playView->setSoundOn(isOpenSound);
    if (isOpenSound)
        playView->openCurrentSound();
    else
        playView->closeAllSound();
}

void Ferrowin::stop() {
    // Ends a running export as well; exportRange then completes the file with the records read so
    // far.
    stopFlag = true;
    playView->stopCurrent();
    afterStop();
}

void Ferrowin::doubleClickedAutoPlay(QModelIndex) {
    stopFlag = true;
    playView->stopCurrent();
    afterStop();
    const QString entry = playList->currentEntryText();
    if (!entry.isEmpty()) playEntry(entry);
}

void Ferrowin::stopCurPlay() {
    if (playView->visibleCount() == 1) afterStop();
}

void Ferrowin::stopAllPlay() {
    playView->stopAll();
    if (playView->visibleCount() == 1) afterStop();
}

// Puts the window back once nothing plays. With a single window visible the layout is reset first;
// while another window still plays, capture and full screen go on untouched.
void Ferrowin::afterStop() {
    if (playView->visibleCount() == 1) {
        playView->setLayoutMode(0);
        viewStack->setCurrentWidget(playView);
    }
    if (playView->anyPlaying(PlayView::kMaxItems)) return;
    stopContinuousCapture(false);
    if (fullScreenOn) {
        leaveFullScreen();
    } else {
        fullVideoName->hide();
        videoName->setFullScreenEnabled(false);
    }
}

void Ferrowin::setCtrlBtnEnabled(bool on) {
    playCtrl->setStopEnabled(on);
    fullPlayCtrl->setStopEnabled(on);
}

void Ferrowin::fullScreen() {
    if (!fullScreenOn) {
        // As a child the view could only fill its place in the main window. The Dialog flag makes
        // it a window of its own, which showFullScreen needs.
        viewStack->setWindowFlags(Qt::Dialog);
        // The screen's size at once: the bars are placed from it below, and without a
        // window manager nothing else would resize the window.
        if (QScreen* screen = window()->screen()) viewStack->setGeometry(screen->geometry());
        viewStack->showFullScreen();
        fullVideoName->show();
        fullPlayCtrl->show();
        fullTimeLine->show();
        fullVideoName->setFullScreenEnabled(true);
        // The floating bar takes over from the one in the main window and has to show the same
        // sound state; on the way back the other bar gets it.
        fullPlayCtrl->setSoundState(soundOn);
        fullScreenOn = true;
        // The bars are shown but placed outside the view, so the picture starts uncovered.
        // fullScreenCtrl slides them in when the mouse comes near the top or bottom.
        const BarPlaces out = barPlaces(false);
        fullVideoName->setGeometry(out.name);
        fullTimeLine->setGeometry(out.line);
        fullPlayCtrl->setGeometry(out.ctrl);
        barsHidden = true;
    } else {
        viewStack->setWindowFlags(Qt::SubWindow);
        // Changing the window flags hides the widget, so it must be shown again to appear in the
        // main window.
        viewStack->showNormal();
        playCtrl->setSoundState(soundOn);
        fullVideoName->hide();
        fullPlayCtrl->hide();
        fullTimeLine->hide();
        fullScreenOn = false;
        barsHidden = true;
    }
    // Changing the window type made new native windows: the pictures go there now.
    playView->rebindSurfaces();
}

// The way out when playing has stopped: unlike the toggle in fullScreen it also disables the
// full-screen button, as there is nothing left to show.
void Ferrowin::leaveFullScreen() {
    viewStack->setWindowFlags(Qt::SubWindow);
    viewStack->showNormal();
    playView->rebindSurfaces();
    fullScreenOn = false;
    fullVideoName->hide();
    fullPlayCtrl->hide();
    fullTimeLine->hide();
    barsHidden = true;
    videoName->setFullScreenEnabled(false);
}

Ferrowin::BarPlaces Ferrowin::barPlaces(bool shown) const {
    // The name bar on top; the time bar and below it the controls at the bottom. Out of
    // sight both lower bars wait just below the view (the time bar on top of them).
    const int w = viewStack->width(), h = viewStack->height();
    // In a view 1080 high with a time bar of 30 and controls of 60, the shown time bar lies at
    // 1080 - 60 - 30 = 990 and the controls at 1020. Hidden, both lie at 1080 and the name bar at
    // -33, its own height above the view.
    const int lineH = fullTimeLine->height(), ctrlH = fullPlayCtrl->height();
    if (!shown) return {QRect(0, -33, w, 33), QRect(0, h, w, lineH), QRect(0, h, w, ctrlH)};
    return {QRect(0, 0, w, 33), QRect(0, h - ctrlH - lineH, w, lineH), QRect(0, h - ctrlH, w, ctrlH)};
}

void Ferrowin::animateBars(bool show) {
    const BarPlaces from = barPlaces(!show), to = barPlaces(show);
    for (auto [animation, a, b] : {std::make_tuple(nameAnimation, from.name, to.name),
                                   std::make_tuple(lineAnimation, from.line, to.line),
                                   std::make_tuple(ctrlAnimation, from.ctrl, to.ctrl)}) {
        animation->setDuration(300);
        animation->setStartValue(a);
        animation->setEndValue(b);
    }
    barAnimation->start();
    // Set when the movement starts, not when it ends, so further mouse moves in the same zone
    // during the 300 ms do not ask for it again.
    barsHidden = !show;
}

void Ferrowin::fullScreenCtrl(int pos) {
    if (!fullScreenOn) return;
    videoName->setFullScreenEnabled(true);
    fullVideoName->setFullScreenEnabled(true);
    const int h = viewStack->height();
    // In a view 1080 high, positions 37 to 959 are the middle, where the bars go away; up to 36
    // and from 960 on they come back. barsHidden keeps a move within one zone from starting the
    // animation again.
    if (pos > 36 && pos < h - 120) {
        if (!barsHidden) animateBars(false);
    } else if (barsHidden) {
        animateBars(true);
    }
}

void Ferrowin::savePlayIni(const QString& path, bool saveList) {
    if (!QFile::exists(path)) QFile(path).open(QIODevice::WriteOnly);  // written even when it stays empty
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup("path");
    // An empty key removes everything in the open group. Otherwise a shorter list would leave the
    // last rows of a longer one behind, and with saveList off the old list would return at the
    // next start.
    ini.remove("");
    if (saveList) {
        const QStringList texts = playList->entryTexts();
        // Numbered from 0 without gaps, since readSavedList stops at the first missing number.
        for (int i = 0; i < texts.size(); ++i) ini.setValue(QString("filePath%1").arg(i), texts[i]);
    }
    ini.endGroup();
    if (!playList->lanCode.isEmpty()) ini.setValue("language/currentLanCode", playList->lanCode);
    // Full screen is left out: the window comes back as the main window was.
    ini.setValue("window/geometry", saveGeometry());
    ini.setValue("window/gridMode", playView->layoutMode());
    if (!givenDisk.isEmpty()) ini.setValue("disk/lastPath", givenDisk);
    ini.sync();
}

// Empty when no path was saved or when it does not exist now, for instance because the disk is not
// connected.
QString Ferrowin::rememberedDisk() {
    const QString path = QSettings(AppPaths::playIni(), QSettings::IniFormat).value("disk/lastPath").toString();
    return !path.isEmpty() && QFileInfo::exists(path) ? path : QString();
}

bool Ferrowin::restoreWindowPlace() {
    const QByteArray geometry = QSettings(AppPaths::playIni(), QSettings::IniFormat).value("window/geometry").toByteArray();
    return !geometry.isEmpty() && restoreGeometry(geometry);
}

// Empties a folder from the inside out and leaves the folder itself in place. Hidden and system
// entries are listed too, because one left behind would keep rmdir from removing its folder.
void Ferrowin::clearThumbnailDir(const QString& dir) {
    QDir d(dir);
    if (!d.exists()) return;
    const QFileInfoList entries =
        d.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : entries) {
        // isDir() is also true for a link to a folder, so the link test has to come first to keep
        // the recursion inside this folder.
        if (fi.isSymLink() || !fi.isDir()) {
            QFile::remove(fi.absoluteFilePath());  // a link is removed, never followed
        } else {
            clearThumbnailDir(fi.absoluteFilePath());
            d.rmdir(fi.fileName());  // only succeeds when it was left empty
        }
    }
}

// Closing may take two rounds. With an export loop running, the first only asks it to stop and is
// refused; pollStoreTask closes the window again when the loop is over, and that round shuts down
// and saves.
void Ferrowin::closeEvent(QCloseEvent* event) {
    // Any running play or export loop must end before the store goes down.
    stopFlag = true;
    if (loopDepth > 0) {
        closePending = true;
        // This event is being handled inside the loop, so the store cannot be shut down before the
        // loop has returned.
        event->ignore();
        return;
    }
    // Every window's worker gives its task back before the store goes down.
    playView->stopAll();
    playList->shutdownStore();
    // With no language chosen in this run, the saved code is read back before play.ini is written,
    // so that the same one is kept.
    if (curLanCode.isEmpty())
        curLanCode = QSettings(AppPaths::playIni(), QSettings::IniFormat).value("language/currentLanCode").toString();
    playList->lanCode = curLanCode;
    savePlayIni(AppPaths::playIni(), saveListWhenLeave);
    clearThumbnailDir(AppPaths::thumbnailDir());
    event->accept();
}

void Ferrowin::paintEvent(QPaintEvent* event) { QWidget::paintEvent(event); }
