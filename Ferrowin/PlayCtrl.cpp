#include "PlayCtrl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

#include <tuple>

#include "StyleHelper.h"

PlayCtrl::PlayCtrl(QWidget* parent) : QWidget(parent) {
    setObjectName("PlayCtrl");
    setFixedHeight(100);
    setMouseTracking(true);
    setStyleSheet("#PlayCtrl{background-color:#262626;border-right:1px solid #000000;}");

    auto* left = new QWidget(this);
    left->setFixedWidth(200);
    statusLabel = new QLabel(left);
    statusLabel->setObjectName("downloadStatus");
    auto* leftLayout = new QHBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addStretch();
    leftLayout->addWidget(statusLabel);

    auto* centre = new QWidget(this);
    stopBtn = new QPushButton(centre);
    stopBtn->setObjectName("StopPlay");
    stopBtn->setFixedSize(40, 40);
    stopBtn->setFocusPolicy(Qt::NoFocus);
    playBtn = new QPushButton(centre);
    playBtn->setObjectName("Play");
    playBtn->setFixedSize(56, 56);
    playBtn->setFocusPolicy(Qt::NoFocus);
    playBtn->setStyleSheet(StyleHelper::imageButton("Play", "/Skin/player/playButton/btn_play_nor.png",
                                                    "/Skin/player/playButton/btn_play_press.png"));
    // The snapshot buttons: one picture, and a series.
    for (auto [button, name, image] : {std::make_tuple(&captureBtn, "Capture", "capture"),
                                       std::make_tuple(&burstBtn, "ContinuousCapture", "burst")}) {
        *button = new QPushButton(centre);
        (*button)->setObjectName(name);
        (*button)->setFixedSize(24, 24);
        (*button)->setFocusPolicy(Qt::NoFocus);
        (*button)->setStyleSheet(StyleHelper::imageButton(name, QString("/Skin/player/playButton/btn_%1_nor.png").arg(image),
                                                          QString("/Skin/player/playButton/btn_%1_press.png").arg(image)));
    }
    auto* centreLayout = new QHBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    centreLayout->setSpacing(20);
    centreLayout->addStretch();
    centreLayout->addWidget(stopBtn);
    centreLayout->addWidget(playBtn);
    centreLayout->addWidget(captureBtn);
    centreLayout->addWidget(burstBtn);
    centreLayout->addStretch();

    auto* right = new QWidget(this);
    right->setFixedWidth(100);
    muteBtn = new QPushButton(right);
    muteBtn->setObjectName("Mute");
    muteBtn->setFixedSize(24, 24);
    muteBtn->setFocusPolicy(Qt::NoFocus);
    auto* rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(10);
    rightLayout->addWidget(muteBtn);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(left);
    layout->addWidget(centre, 1);
    layout->addWidget(right);

    connect(playBtn, &QPushButton::clicked, this, &PlayCtrl::startPlay);
    connect(stopBtn, &QPushButton::clicked, this, &PlayCtrl::stopPlay);
    connect(muteBtn, &QPushButton::clicked, this, &PlayCtrl::openOrCloseSound);
    connect(captureBtn, &QPushButton::clicked, this, &PlayCtrl::capture);
    connect(burstBtn, &QPushButton::clicked, this, &PlayCtrl::continuousCapture);
    setStopEnabled(false);
    setSoundState(false);
    retranslate();
}

void PlayCtrl::setStopEnabled(bool enabled) {
    stopBtn->setEnabled(enabled);
    if (enabled)
        stopBtn->setStyleSheet(StyleHelper::imageButton("StopPlay", "/Skin/player/playButton/btn_pause_nor.png",
                                                        "/Skin/player/playButton/btn_pause_press.png"));
    else
        stopBtn->setStyleSheet(StyleHelper::imageButton("StopPlay", "/Skin/player/disabled/btn_pause_dis.png",
                                                        "/Skin/player/disabled/btn_pause_dis.png"));
}

void PlayCtrl::setSoundState(bool on) {
    soundOn = on;
    if (on)
        muteBtn->setStyleSheet(StyleHelper::imageButton("Mute", "/Skin/player/playButton/btn_volume_nor.png",
                                                        "/Skin/player/playButton/btn_volume_press.png"));
    else
        muteBtn->setStyleSheet(StyleHelper::imageButton("Mute", "/Skin/player/playButton/btn_mute_nor.png",
                                                        "/Skin/player/playButton/btn_mute_press.png"));
}

void PlayCtrl::openOrCloseSound() {
    setSoundState(!soundOn);
    emit soundCtrl(soundOn);
}

void PlayCtrl::setStatus(const QString& text) {
    statusIsDefault = false;
    statusLabel->setText(text);
}

QString PlayCtrl::status() const { return statusLabel->text(); }

void PlayCtrl::retranslate() {
    stopBtn->setToolTip(tr("Stop"));
    playBtn->setToolTip(tr("Play"));
    muteBtn->setToolTip(tr("Mute"));
    captureBtn->setToolTip(tr("Snapshot"));
    burstBtn->setToolTip(tr("Continuous Capture"));
    statusIsDefault = true;
    statusLabel->setText(tr("Download Status"));
}

void PlayCtrl::paintEvent(QPaintEvent*) {
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}
