// The control bar below the play area: export status, stop, play and mute.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class PlayList;
class PlayView;

class PlayCtrl : public QWidget {
    Q_OBJECT
public:
    explicit PlayCtrl(QWidget* parent = nullptr);

    void setViews(PlayView* view, PlayList* list) {
        playView = view;
        playList = list;
    }
    void setStopEnabled(bool enabled);
    // Shows the sound state without emitting soundCtrl.
    void setSoundState(bool on);
    bool soundState() const { return soundOn; }
    void setStatus(const QString& text);
    QString status() const;
    void retranslate();
    QPushButton* stopButton() const { return stopBtn; }
    QPushButton* playButton() const { return playBtn; }
    QPushButton* muteButton() const { return muteBtn; }
    QPushButton* captureButton() const { return captureBtn; }
    QPushButton* continuousButton() const { return burstBtn; }
    QPushButton* slowerButton() const { return slowerBtn; }
    QPushButton* fasterButton() const { return fasterBtn; }
    QPushButton* stepButton() const { return stepBtn; }
    QPushButton* backwardButton() const { return backwardBtn; }
    QPushButton* layoutButton() const { return gridBtn; }
    QPushButton* syncButton() const { return syncBtn; }
    // Shows whether the windows play in sync, without emitting syncToggled.
    void setSyncState(bool on);
    QLabel* speedLabel() const { return speedText; }
    // Shows the state of the current window: the play button turns into pause while a
    // period plays and is not paused; the speed and direction are written next to it.
    void setPlayState(bool playing, bool paused, int speedThousandths, bool backward);
    bool showsPause() const { return pauseShown; }

signals:
    void soundCtrl(bool isOpenSound);
    void startPlay();
    void stopPlay();
    void capture();
    void continuousCapture();
    void slower();
    void faster();
    void stepFrame();
    void backwardPlay();
    void nextLayout();
    void syncToggled(bool on);

public slots:
    void openOrCloseSound();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* statusLabel;
    QPushButton* stopBtn;
    QPushButton* playBtn;
    QPushButton* muteBtn;
    QPushButton* captureBtn;
    QPushButton* burstBtn;
    QPushButton* slowerBtn;
    QPushButton* fasterBtn;
    QPushButton* stepBtn;
    QPushButton* backwardBtn;
    QPushButton* gridBtn;
    QPushButton* syncBtn;
    QLabel* speedText;
    bool pauseShown = false;
    bool backwardOn = false;
    PlayView* playView = nullptr;
    PlayList* playList = nullptr;
    bool soundOn = false;
    bool statusIsDefault = true;
};
