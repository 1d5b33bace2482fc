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

signals:
    void soundCtrl(bool isOpenSound);
    void startPlay();
    void stopPlay();
    void capture();
    void continuousCapture();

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
    PlayView* playView = nullptr;
    PlayList* playList = nullptr;
    bool soundOn = false;
    bool statusIsDefault = true;
};
