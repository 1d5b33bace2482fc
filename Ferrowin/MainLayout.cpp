/*
 * Builds the panel out of child widgets: a picture area, the program name under it and a row of
 * two buttons. The constructor connects no signals, so whoever creates the panel takes the buttons
 * from the accessors and connects them. Button texts are set only in retranslate, which can be
 * called again after a language change.
 */
#include "MainLayout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "AppPaths.h"

MainLayout::MainLayout(const QString& programName, QWidget* parent) : QWidget(parent) {
    resize(400, 300);
    auto* inner = new QWidget(this);
    inner->setObjectName("MainLayout");
    // A plain QWidget draws a stylesheet background only with this attribute; without it the
    // picture would not appear.
    inner->setAttribute(Qt::WA_StyledBackground);
    inner->setStyleSheet("#MainLayout{background-image:url(" + AppPaths::skin("/Skin/player/img.png") +
                         ");background-position:center;background-repeat:no-repeat;}");
    inner->setMinimumSize(128, 128);
    title = new QLabel(programName, this);
    title->setObjectName("programName");
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setStyleSheet("font-size:60px;font-family:MicrosoftYaHei;color:#fefefe;font-weight:bold;");
    openFile = new QPushButton(this);
    openFile->setObjectName("openFile");
    playFile = new QPushButton(this);
    playFile->setObjectName("playFile");
    for (QPushButton* b : {openFile, playFile}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(
            "color:#999999;font-size:24px;background-color:rgba(255,255,255,0);border:1px solid "
            "#999999;min-width:250px;padding:0 16px;height:80px;margin-top:40px;");
    }
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    buttons->addWidget(openFile);
    buttons->addWidget(playFile);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // This stretch and its twin at the end share the spare height, which keeps the group
    // vertically centred.
    layout->addStretch();
    layout->addWidget(inner, 0, Qt::AlignHCenter);
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addLayout(buttons);
    layout->setAlignment(buttons, Qt::AlignHCenter);
    layout->addStretch();
    // Needs both buttons to exist already.
    retranslate();
}

void MainLayout::retranslate() {
    openFile->setText(tr("Open Disk Image"));
    playFile->setText(tr("Play a File"));
}
