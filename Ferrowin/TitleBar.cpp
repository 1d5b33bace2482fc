/*
 * Builds the bar's buttons and menus once in the constructor, then keeps their texts and pictures
 * in step with the language and the window state. Clicks on the window buttons meet in
 * onClicked(), which tells them apart by sender and acts on the top-level window. A language
 * choice is passed on as a signal and is not applied here. Dragging the bar moves the window
 * through the press, move and release handlers, which share dragging and lastPos.
 */
#include "TitleBar.h"

#include <QActionGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>

#include "AppPaths.h"
#include "Language.h"
#include "MsgBox.h"
#include "StyleHelper.h"

namespace {

// The name goes to the widget and to StyleHelper, so a style rule can pick out this one button by
// its object name. Without focus, a click on the bar leaves the keyboard where it was.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& normal, const QString& hover) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFixedSize(24, 24);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(StyleHelper::titleButton(name, normal, hover));
    return b;
}

}  // namespace

TitleBar::TitleBar(QWidget* parent) : QWidget(parent) {
    setObjectName("TitleBar");
    setFixedHeight(36);

    setButton = makeButton(this, "Setting", "/Skin/player/disabled/btn_setup_nor.png",
                           "/Skin/player/disabled/btn_setup_press-.png");
    minimizeButton = makeButton(this, "minimizeButton", "/Skin/player/window/btn_minimize_nor.png",
                                "/Skin/player/window/btn_minimize_press.png");
    maximizeButton = makeButton(this, "maximizeButton", "/Skin/player/window/btn_maximize_nor.png",
                                "/Skin/player/window/btn_maximize_press.png");
    // The restored-state pictures are chosen through the button's dynamic property.
    maximizeButton->setStyleSheet(
        maximizeButton->styleSheet() +
        StyleHelper::titleButton("maximizeButton[maximizeProperty=\"restore\"]", "/Skin/player/window/btn_restore_nor.png",
                                 "/Skin/player/window/btn_restore_press.png"));
    // With this starting value the "restore" rule does not match, so the plain maximize pictures
    // show until updateMaximize() changes the property.
    maximizeButton->setProperty("maximizeProperty", "maximize");
    closeButton = makeButton(this, "closeButton", "/Skin/player/window/btn_close_nor.png",
                             "/Skin/player/window/btn_close_press.png");
    // The shortcut raises clicked() like the mouse does, so it also ends in onClicked().
    closeButton->setShortcut(QKeySequence("Ctrl+W"));

    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(5, 0, 15, 0);
    layout->addSpacing(5);
    layout->addStretch();
    layout->addWidget(setButton);
    layout->addWidget(minimizeButton);
    layout->addWidget(maximizeButton);
    layout->addWidget(closeButton);

    // The language list, the menu and the group must exist before buildLanguageMenu() uses them.
    // The menu texts stay empty here because retranslate() fills them in.
    lan = new Language(this);
    menu = new QMenu(this);
    menu->setObjectName("MainMenu");
    lanMenu = menu->addMenu(QString());
    lanMenu->setObjectName("LanguageMenu");
    setAction = menu->addAction(QString());
    searchAct = menu->addAction(QString());
    aboutAct = menu->addAction(QString());
    lanGroup = new QActionGroup(this);
    lanGroup->setExclusive(true);
    buildLanguageMenu();

    connect(setButton, &QPushButton::clicked, this, [this] {
        // The point (0, height) is the button's lower left corner, so with a 24 pixel button the
        // menu opens 24 pixels below its top edge.
        menu->popup(setButton->mapToGlobal(QPoint(0, setButton->height())));
    });
    connect(minimizeButton, &QPushButton::clicked, this, &TitleBar::onClicked);
    connect(maximizeButton, &QPushButton::clicked, this, &TitleBar::onClicked);
    connect(closeButton, &QPushButton::clicked, this, &TitleBar::onClicked);
    connect(aboutAct, &QAction::triggered, this, &TitleBar::menuAbout);

    retranslate();
}

// Must run once: a second call would append the same languages again. The items get their texts
// later, in retranslate().
void TitleBar::buildLanguageMenu() {
    lan->scanTranslations(AppPaths::translationDir());
    for (int i = 0; i < lan->names.size(); ++i) {
        auto* item = new lanItem(lanMenu);
        // The position in lan->names is the link back to the language; retranslate() and
        // onCurLan() both look the name up by it.
        item->index = i;
        item->setCheckable(true);
        lanGroup->addAction(item);
        lanMenu->addAction(item);
        connect(item, &QAction::triggered, this, &TitleBar::onCurLan);
        lanItems << item;
    }
}

// Can be called again whenever the translation changes, since it only replaces texts on existing
// objects.
void TitleBar::retranslate() {
    minimizeButton->setToolTip(tr("Minimize"));
    closeButton->setToolTip(tr("Close"));
    setButton->setToolTip(tr("Main Menu"));
    lanMenu->setTitle(tr("Language"));
    setAction->setText(tr("Settings"));
    searchAct->setText(tr("Search a Time Window..."));
    aboutAct->setText(tr("About"));
    // The maximize button's tooltip depends on the window state, so it is translated there.
    updateMaximize();
    for (lanItem* item : lanItems) {
        const QString name = lan->names.value(item->index);
        item->setText(name);  // in its own language
    }
}

void TitleBar::onClicked() {
    QWidget* w = window();
    if (!w->isWindow()) return;
    // Set only while a signal is being delivered; a direct call of this slot finds no matching
    // button and does nothing.
    QObject* button = sender();
    if (button == minimizeButton) {
        w->showMinimized();
    } else if (button == maximizeButton) {
        if (w->isMaximized())
            w->showNormal();
        else
            w->showMaximized();
    } else if (button == closeButton) {
        // The window's close event stops any running loop and shuts the store down.
        w->close();
    }
}

void TitleBar::menuAbout() {
    MsgBox::showAbout(window(), tr("About"), tr("Version:") + " " + versionText, 0, true,
                      tr("Copyright (C) Ferrowin developers. All rights reserved. 2026"));
}

// Runs on triggered(), which a setChecked() from code does not raise, so marking the current
// language does not announce it again. Choosing the language already checked does.
void TitleBar::onCurLan() {
    auto* item = qobject_cast<lanItem*>(sender());
    if (!item) return;
    const QString name = lan->names.value(item->index);
    emit curlanCode(lan->codeOf(name), item->index);
}

void TitleBar::updateMaximize() {
    const bool maximized = window()->isMaximized();
    maximizeButton->setToolTip(maximized ? tr("Restore") : tr("Maximize"));
    maximizeButton->setProperty("maximizeProperty", maximized ? "restore" : "maximize");
    // Qt does not re-evaluate property selectors in a style sheet when a property changes, so the
    // old pictures would stay without this.
    StyleHelper::repolish(maximizeButton);
}

bool TitleBar::eventFilter(QObject* obj, QEvent* event) {
    if (obj == window() && (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange))
        updateMaximize();
    // The event is only observed: the window still receives its resize and state changes.
    return QWidget::eventFilter(obj, event);
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    // The maximize button's visibility also decides whether the bar can be dragged: while it is
    // hidden, a press starts no move.
    if (event->button() == Qt::LeftButton && maximizeButton->isVisible()) {
        dragging = true;
        lastPos = event->globalPos();
    }
    QWidget::mousePressEvent(event);
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
    QWidget* w = window();
    if (dragging && !w->isMaximized()) {
        // Screen coordinates are needed because the bar moves along with the window. With lastPos
        // (500,20) and the pointer at (512,25), delta is (12,5) and a window at (100,100) goes to
        // (112,105).
        const QPoint delta = event->globalPos() - lastPos;
        w->move(w->pos() + delta);
        lastPos = event->globalPos();
    }
    QWidget::mouseMoveEvent(event);
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event) {
    dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    dragging = false;
    // Going through the button gives a double click the same toggle as onClicked().
    maximizeButton->click();
    QWidget::mouseDoubleClickEvent(event);
}

// A QWidget subclass does not draw its style sheet background by itself; this hands the drawing to
// the style.
void TitleBar::paintEvent(QPaintEvent*) {
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}
