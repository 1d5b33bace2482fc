/*
 * Lays out the buttons of the control bar and passes clicks on as signals; it plays nothing
 * itself. State flows the other way through the setters, which change pictures, texts and enabled
 * buttons without emitting the bar's own signals, so a listener can answer a signal with a setter
 * and not start a loop. The sound button is the one that changes its state here first and reports
 * it afterwards. The picture on the play button depends on a remembered flag, which retranslate
 * also uses to pick the right tooltip.
 */
#include "PlayCtrl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

#include <tuple>

#include "StyleHelper.h"

// The two loops over tuples hold the addresses of the member pointers, so assigning through button
// fills captureBtn, slowerBtn and the others. A new small button needs a member, a tuple in one of
// the loops, a place in centreLayout, a connection and a tooltip in retranslate.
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
    // Play control: backward, slower, faster, one picture on; the layout of the grid.
    for (auto [button, name, image] : {std::make_tuple(&backwardBtn, "Backward", "backward"),
                                       std::make_tuple(&slowerBtn, "Slower", "slower"),
                                       std::make_tuple(&fasterBtn, "Faster", "faster"),
                                       std::make_tuple(&stepBtn, "StepFrame", "step"),
                                       std::make_tuple(&gridBtn, "GridLayout", "grid")}) {
        *button = new QPushButton(centre);
        (*button)->setObjectName(name);
        (*button)->setFixedSize(24, 24);
        (*button)->setFocusPolicy(Qt::NoFocus);
        (*button)->setStyleSheet(StyleHelper::imageButton(name, QString("/Skin/player/playButton/btn_%1_nor.png").arg(image),
                                                          QString("/Skin/player/playButton/btn_%1_press.png").arg(image)));
    }
    // Checkable, so a click flips the button by itself before the clicked signal goes out.
    syncBtn = new QPushButton(centre);
    syncBtn->setObjectName("SyncPlay");
    syncBtn->setCheckable(true);
    syncBtn->setFocusPolicy(Qt::NoFocus);
    syncBtn->setStyleSheet("#SyncPlay{color:#a8a8a8;background:transparent;border:1px solid #555555;padding:2px 6px;}"
                           "#SyncPlay:checked{color:#262626;background:#d5cd00;border-color:#d5cd00;}");
    speedText = new QLabel(centre);
    speedText->setObjectName("PlaySpeed");
    // The text is empty while nothing plays; the minimum width keeps room for it, so short speeds
    // do not push the neighbouring buttons aside.
    speedText->setMinimumWidth(44);
    speedText->setStyleSheet("#PlaySpeed{color:#cccccc;}");
    // The order of the addWidget calls sets the order on screen, not the order in which the
    // buttons were created. The stretches at both ends keep the row in the middle.
    auto* centreLayout = new QHBoxLayout(centre);
    centreLayout->setContentsMargins(0, 0, 0, 0);
    centreLayout->setSpacing(14);
    centreLayout->addStretch();
    centreLayout->addWidget(stopBtn);
    centreLayout->addWidget(backwardBtn);
    centreLayout->addWidget(slowerBtn);
    centreLayout->addWidget(playBtn);
    centreLayout->addWidget(fasterBtn);
    centreLayout->addWidget(stepBtn);
    centreLayout->addWidget(speedText);
    centreLayout->addWidget(captureBtn);
    centreLayout->addWidget(burstBtn);
    centreLayout->addWidget(gridBtn);
    centreLayout->addWidget(syncBtn);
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
    // Only the centre has a stretch factor, so it takes what the fixed sides leave: in a bar 1000
    // wide, 1000 - 200 - 100 = 700.
    layout->addWidget(centre, 1);
    layout->addWidget(right);

    connect(playBtn, &QPushButton::clicked, this, &PlayCtrl::startPlay);
    connect(stopBtn, &QPushButton::clicked, this, &PlayCtrl::stopPlay);
    connect(muteBtn, &QPushButton::clicked, this, &PlayCtrl::openOrCloseSound);
    connect(captureBtn, &QPushButton::clicked, this, &PlayCtrl::capture);
    connect(burstBtn, &QPushButton::clicked, this, &PlayCtrl::continuousCapture);
    connect(slowerBtn, &QPushButton::clicked, this, &PlayCtrl::slower);
    connect(fasterBtn, &QPushButton::clicked, this, &PlayCtrl::faster);
    connect(stepBtn, &QPushButton::clicked, this, &PlayCtrl::stepFrame);
    connect(backwardBtn, &QPushButton::clicked, this, &PlayCtrl::backwardPlay);
    connect(gridBtn, &QPushButton::clicked, this, &PlayCtrl::nextLayout);
    // The checked state that clicked carries becomes the argument of syncToggled. The signals
    // without a parameter, connected above, simply drop it.
    connect(syncBtn, &QPushButton::clicked, this, &PlayCtrl::syncToggled);
    // These calls give the stop and mute buttons their first pictures, which were not set when the
    // buttons were made. They need the buttons to exist, so they stay at the end.
    setStopEnabled(false);
    setSoundState(false);
    retranslate();
}

// The disabled button uses one picture for both looks, so it shows no reaction to the mouse.
void PlayCtrl::setStopEnabled(bool enabled) {
    stopBtn->setEnabled(enabled);
    if (enabled)
        stopBtn->setStyleSheet(StyleHelper::imageButton("StopPlay", "/Skin/player/playButton/btn_pause_nor.png",
                                                        "/Skin/player/playButton/btn_pause_press.png"));
    else
        stopBtn->setStyleSheet(StyleHelper::imageButton("StopPlay", "/Skin/player/disabled/btn_pause_dis.png",
                                                        "/Skin/player/disabled/btn_pause_dis.png"));
}

// Meant to be called repeatedly with the full state: the style sheets are replaced only when the
// flag behind them changes, while the enabled buttons and the text are set every time. A paused
// period still counts as playing, so pass both flags as true for it.
void PlayCtrl::setPlayState(bool playing, bool paused, int speed, bool backward) {
    const bool pause = playing && !paused;
    // The property is unset until the first call and then reads as false, which forces one full
    // update even though pauseShown already starts as false. After that only a real change gets
    // through.
    if (pause != pauseShown || !playBtn->property("stateShown").toBool()) {
        pauseShown = pause;
        playBtn->setProperty("stateShown", true);
        playBtn->setStyleSheet(pause ? StyleHelper::imageButton("Play", "/Skin/player/playButton/btn_pausePlay_nor.png",
                                                                "/Skin/player/playButton/btn_pausePlay_press.png")
                                     : StyleHelper::imageButton("Play", "/Skin/player/playButton/btn_play_nor.png",
                                                                "/Skin/player/playButton/btn_play_press.png"));
        playBtn->setToolTip(pause ? tr("Pause") : tr("Play"));
    }
    // No forced first update is needed here, because the constructor's picture already matches
    // backwardOn being false.
    if (backward != backwardOn) {
        backwardOn = backward;
        backwardBtn->setStyleSheet(StyleHelper::imageButton(
            "Backward", backward ? "/Skin/player/playButton/btn_backward_on.png" : "/Skin/player/playButton/btn_backward_nor.png",
            "/Skin/player/playButton/btn_backward_press.png"));
    }
    // These stay usable while paused, since playing is still true then, and go grey when nothing
    // plays.
    for (QPushButton* b : {slowerBtn, fasterBtn, stepBtn, backwardBtn}) b->setEnabled(playing);
    QString text;
    if (playing) {
        // The speed is in thousandths and whole-number division makes the label: 4000 gives 4000 /
        // 1000, shown as 4×, and 250 gives 1000 / 250, shown as 1/4×. Normal speed, 1000, takes
        // the first branch and shows 1×. The speed must not be zero while playing, because the
        // second branch divides by it.
        text = speed >= 1000 ? QString("%1\u00d7").arg(speed / 1000) : QString("1/%1\u00d7").arg(1000 / speed);
        if (backward) text = "\u25c0 " + text;
        // Replaces the speed and the backward arrow, so this must stay the last step.
        if (paused) text = tr("Paused");
    }
    speedText->setText(text);
}

void PlayCtrl::setSyncState(bool on) {
    // setChecked emits toggled when the state changes; the blocker holds that back until the
    // function ends.
    const QSignalBlocker block(syncBtn);
    syncBtn->setChecked(on);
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
    // Flips the state first, so the signal carries the new value: from muted, listeners receive
    // true.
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
    muteBtn->setToolTip(tr("Mute"));
    captureBtn->setToolTip(tr("Snapshot"));
    burstBtn->setToolTip(tr("Continuous Capture"));
    slowerBtn->setToolTip(tr("Slower (-)"));
    fasterBtn->setToolTip(tr("Faster (+)"));
    stepBtn->setToolTip(tr("Next Picture (.)"));
    backwardBtn->setToolTip(tr("Play Backward"));
    gridBtn->setToolTip(tr("Windows: 1, 4, 9, 16"));
    syncBtn->setText(tr("Sync"));
    syncBtn->setToolTip(tr("All windows play the same time of day (S)"));
    // Follows the picture now shown; a fixed text would be wrong while the button means pause.
    playBtn->setToolTip(pauseShown ? tr("Pause") : tr("Play"));
    statusIsDefault = true;
    statusLabel->setText(tr("Download Status"));
}

// A QWidget subclass has to draw this primitive itself, or the background and border from its
// style sheet do not appear.
void PlayCtrl::paintEvent(QPaintEvent*) {
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}
