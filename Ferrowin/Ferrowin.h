// The main window: title bar, playlist, play area with its bars, resize strip.
#pragma once

#include <QModelIndex>
#include <QWidget>

#include <cstdint>
#include <functional>

#include "BasicSettings.h"
#include "DiskSearch.h"
#include "Export.h"

class QParallelAnimationGroup;
class QPropertyAnimation;
class QStackedWidget;
class QTranslator;
class ExportProgress;
class PlayCtrl;
class PlayList;
class PlayView;
class StretchWnd;
class TimeLine;
class LayoutItem;
class TitleBar;
class VideoName;

class Ferrowin : public QWidget {
    Q_OBJECT
public:
    // diskPath: a disk or image to search instead of discovering one (may be empty).
    explicit Ferrowin(const QString& diskPath = QString(), QWidget* parent = nullptr);
    ~Ferrowin() override;

    // Plays an entry text of the playlist in the current window (from the row's period);
    // the window's worker thread feeds it, so this returns at once.
    void playEntry(const QString& text);
    // Exports a channel's time window. The file is named after channel, stream, start
    // and end, never replaces another one, and is removed when the export fails or is
    // cancelled; the user is told the outcome.
    struct ExportResult {
        bool ok = false;
        bool cancelled = false;
        QString path;
        QString error;
    };
    ExportResult exportRange(const Export::Request& request);
    // Exports a whole entry into the save folder with the last file type, no questions.
    ExportResult exportEntry(const QString& text);
    // The request of a whole entry into the save folder (the default one when unset).
    Export::Request wholeEntryRequest(const QString& text) const;
    // Saves the picture of the playing current window into the capture folder (JPEG or
    // BMP as the settings say). The path, or empty after telling the user why not.
    QString takeSnapshot();
    bool continuousCaptureRunning() const { return captureLeft > 0; }
    // The progress window of the export that runs, if any.
    ExportProgress* runningExport() const { return exportProgress; }
    void afterStop();
    void waitProcessingEvents(int ms);
    void leaveFullScreen();

    // Pulls the records of a store task as fast as onRecord takes them until the store
    // answers -1 (onRecord then gets a null record and -1), another negative answer,
    // stopFlag is set or keepGoing answers false; then destroys the task. Events are
    // processed at least every 20 ms. A close that arrives meanwhile is carried out
    // once the loop has ended.
    void pollStoreTask(uint32_t task, const std::function<void(const uint8_t* record, int len)>& onRecord,
                       const std::function<bool()>& keepGoing = nullptr);
    // Processes pending events when 20 ms have passed since the last time.
    void serviceEvents();
    QString saveFolder() const { return savePath; }
    bool loopRunning() const { return loopDepth > 0; }

    TitleBar* titleBarWidget() const { return titleBar; }
    PlayList* playListWidget() const { return playList; }
    PlayView* playViewWidget() const { return playView; }
    PlayCtrl* playCtrlWidget() const { return playCtrl; }
    VideoName* videoNameWidget() const { return videoName; }
    TimeLine* timeLineWidget() const { return timeLine; }
    // The time bar of the full-screen bars (above their controls).
    TimeLine* fullTimeLineWidget() const { return fullTimeLine; }
    PlayCtrl* fullPlayCtrlWidget() const { return fullPlayCtrl; }
    bool fullScreenBarsShown() const { return fullScreenOn && !barsHidden; }
    StretchWnd* stretchWidget() const { return stretchWnd; }
    QString currentLanguage() const { return curLanCode; }
    int lastSettingPage() const { return settingPage; }
    bool isStopRequested() const { return stopFlag; }
    bool stickOnTopNow() const;

    // The disk or image given on the command line last time (play.ini, disk/lastPath),
    // when it is still there.
    static QString rememberedDisk();
    // Puts the window where play.ini says it was left; false when it says nothing.
    bool restoreWindowPlace();
    // Writes play.ini's playlist (when saveList is set), language, window place, grid
    // mode and disk.
    void savePlayIni(const QString& path, bool saveList);
    // Empties the thumbnail folder without following symbolic links; the folder stays.
    static void clearThumbnailDir(const QString& dir);

signals:
    void stickChange(bool isChange);

public slots:
    void playControl();
    void downloadFile();
    void muteCtrl(bool isOpenSound);
    void stop();
    void fullScreen();
    void basicSet();
    void doubleClickedAutoPlay(QModelIndex);
    void stopCurPlay();
    void stopAllPlay();
    void fullScreenCtrl(int pos);
    void setCtrlBtnEnabled(bool isCtrlBtnEnabled);
    void setStickOnTop(bool isAnyVideoPlay);
    void curSelectedLan(QString lanCode, int index);
    void snapshot();
    // Asks for a disk image (or a disk's device file) and opens it in place of the
    // disk searched so far.
    void openDiskImage();
    void openDisk(const QString& path);
    // Asks for a video file exported before and plays it in the current window; true
    // when it plays.
    void openMediaFile();
    bool playMediaFile(const QString& path);
    // Asks for a time window and lists the periods that touch it.
    void searchTimeWindow();
    // The hotkeys' play/pause: stops what plays, or plays the selected entry.
    void playOrStop();
    // The hotkeys' exit: as the close button.
    void closeWindow();
    // Play control of the current window: pause or go on (or play the selected entry
    // when nothing plays there), speeds, one picture on, backward, seeking.
    void pauseOrResume();
    void slower();
    void faster();
    void stepFrame();
    void toggleBackward();
    void seekBy(int seconds);
    // Seeks the current window to a time; a time outside its period plays the channel's
    // period that holds it.
    void seekTo(uint32_t sec);
    // Sync: every playing window plays the same time of day; seeking, pausing and the
    // speed act on all of them.
    void setSync(bool on);
    bool syncOn() const { return syncing; }
    // Plays the channel's next period in the current window (or in the given one;
    // false when there is none, which the window says unless quiet is set).
    void playNextPeriod();
    bool playNextPeriodIn(LayoutItem* item, bool quiet = false);
    // The grid: 1, 4, 9, 16 windows in turn.
    void nextLayout();
    // Moves the playlist's selection up or down, and plays it.
    void selectRow(int delta);
    void playSelectedRow();
    // Starts a continuous capture by the settings (every interval seconds or frames,
    // maxCaptureNum pictures), or stops the one that runs.
    void continuousCapture();

private slots:
    void countShownPictures(class LayoutItem* item, int count);
    // Shows the current window's state on the bars and the time line.
    void showPlayState();

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void readSavedList();
    void loadStartLanguage();
    void applyLanguage(const QString& code);
    void loadSettings();
    void copySettings();
    void applyStickOnTop();
    void setTopMost(bool on);
    void retranslateAll();
    void animateBars(bool show);
    // Where the full-screen bars lie when shown or hidden, in the view.
    struct BarPlaces {
        QRect name, line, ctrl;
    };
    BarPlaces barPlaces(bool shown) const;
    void setExportStatus(const QString& text);
    QString captureFolder(QString* error) const;
    void captureTick();
    void stopContinuousCapture(bool completed);
    void applyHotkeys();
    void addPlayKeys();
    // The recorded spans of a channel and stream among the playlist's periods.
    QVector<QPair<uint32_t, uint32_t>> channelSpans(const DiskSearch::Period& p) const;
    // The playlist's period of the channel and stream that holds sec, if any.
    bool periodAt(const DiskSearch::Period& like, uint32_t sec, DiskSearch::Period* out) const;
    LayoutItem* playingItem() const;
    DiskSearch::Period shownPeriod;
    bool syncing = false;
    // The windows play acts on: the current one, or with sync every playing one.
    QList<LayoutItem*> controlledItems() const;
    // Seeks one window to a time (or to the same time of day on its period's day).
    void seekItem(LayoutItem* item, uint32_t sec, bool sameTimeOfDay);

    TitleBar* titleBar;
    PlayList* playList;
    VideoName* videoName;
    QStackedWidget* viewStack;
    PlayView* playView;
    PlayCtrl* playCtrl;
    TimeLine* timeLine;
    QWidget* rightPane;
    StretchWnd* stretchWnd;
    VideoName* fullVideoName;
    PlayCtrl* fullPlayCtrl;
    TimeLine* fullTimeLine;
    QPropertyAnimation* nameAnimation;
    QPropertyAnimation* ctrlAnimation;
    QPropertyAnimation* lineAnimation;
    QParallelAnimationGroup* barAnimation;
    QTranslator* translator;

    QString curLanCode;
    bool stopFlag = false;
    bool fullScreenOn = false;
    bool barsHidden = true;
    bool soundOn = false;
    int settingPage = 0;
    int captureMode = 0;
    int captureFormat = 0;
    QString savePath;
    int interval = 0;
    int maxCaptureNum = 0;
    bool stickOnTopWhenPlay = false;
    bool neverStickOnTop = false;
    bool alwaysOnTop = false;
    bool locateByTimestamp = false;
    bool locateByFrame = false;
    bool saveListWhenLeave = false;
    bool playNextWhenEnded = false;

    int loopDepth = 0;
    bool closePending = false;
    // Counts plays started: a play loop ends once a newer play has started inside it.
    uint64_t playGeneration = 0;
    qint64 lastEventsMs = -1;
    ExportProgress* exportProgress = nullptr;
    QString givenDisk;
    QString pendingDisk;  // opened once the running loop has ended
    // Continuous capture: pictures still to take, and frames until the next (by frame).
    int captureLeft = 0;
    int framesToCapture = 0;
    class QTimer* captureTimer = nullptr;
    class QShortcut* captureShortcut = nullptr;
    class QShortcut* continuousShortcut = nullptr;
    // The hotkey page's keys that are bound, with the setting that names each.
    QList<QPair<QString HotkeySetGroup::*, class QShortcut*>> settingKeys;
};
