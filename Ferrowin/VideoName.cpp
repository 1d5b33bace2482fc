/*
 * Lays a fixed-height bar with one right-aligned button into the widget and forwards the button's
 * click as the fullScreen() signal. The button starts disabled; setFullScreenEnabled() switches
 * its state and pictures together.
 */
#include "VideoName.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "StyleHelper.h"

VideoName::VideoName(QWidget* parent) : QWidget(parent) {
    auto* bar = new QWidget(this);
    bar->setObjectName("VideoName");
    bar->setFixedHeight(33);
    bar->setAttribute(Qt::WA_StyledBackground);
    // The #VideoName selector limits the colour and borders to the bar. A rule without it would
    // also reach the button inside.
    bar->setStyleSheet(
        "#VideoName{background-color:#262626;border-top:1px solid #000000;border-left:1px solid "
        "#000000;border-right:1px solid #000000;}");
    fullScreenBtn = new QPushButton(bar);
    fullScreenBtn->setObjectName("FullScreen");
    fullScreenBtn->setFixedSize(20, 20);
    fullScreenBtn->setFocusPolicy(Qt::NoFocus);
    // A disabled button ignores its shortcut too, so setFullScreenEnabled(false) blocks both ways
    // in.
    fullScreenBtn->setShortcut(QKeySequence("ctrl+Alt+F"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(10, 0, 14, 0);
    barLayout->addStretch();
    barLayout->addWidget(fullScreenBtn);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    connect(fullScreenBtn, &QPushButton::clicked, this, &VideoName::fullScreen);
    setFullScreenEnabled(false);
    retranslate();
}

// Replaces the button's whole style sheet, so any rule added to it elsewhere is lost here.
void VideoName::setFullScreenEnabled(bool enabled) {
    fullScreenBtn->setEnabled(enabled);
    if (enabled)
        fullScreenBtn->setStyleSheet(StyleHelper::imageButton("FullScreen", "/Skin/player/videoSelect/btn_fullScreen_nor.png",
                                                              "/Skin/player/videoSelect/btn_fullScreen_press.png"));
    else
        fullScreenBtn->setStyleSheet(
            StyleHelper::imageButton("FullScreen", "/Skin/player/disabled/btn_fullScreen_dis.png",
                                     "/Skin/player/disabled/btn_fullScreen_dis.png"));
}

// Only the tooltip changes: setting a text on the button would replace its shortcut.
void VideoName::retranslate() { fullScreenBtn->setToolTip(tr("Full Screen")); }
