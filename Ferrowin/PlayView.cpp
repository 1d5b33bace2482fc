/*
 * Keeps 100 play windows, created once and then shown or hidden, and lays out 1 to 16 of them as a
 * square grid. One window is current: stream data, period playback and stop requests go to it, and
 * playThen() and stopThen() turn its signals into button and sound changes. select() changes the
 * current window, while arrange() sets the geometry and stops windows that leave the grid. A
 * window may also fill the view until the next arrange().
 */
#include "PlayView.h"

#include <QMouseEvent>

#include "LayoutItem.h"
#include "MainLayout.h"
#include "VideoName.h"
#include "VideoWidget.h"

PlayView::PlayView(const QString& programName, QWidget* parent) : QWidget(parent) {
    setObjectName("PlayView");
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    items.reserve(kMaxItems);
    for (int i = 0; i < kMaxItems; ++i) {
        auto* item = new LayoutItem(programName, this);
        item->setIndex(i);
        item->hide();
        item->emptyPanel()->hide();
        connect(item, &LayoutItem::toolBarStatus, this, &PlayView::posy);
        connect(item, &LayoutItem::startPlayItem, this, &PlayView::playThen);
        connect(item, &LayoutItem::endPlayItem, this, &PlayView::stopThen);
        connect(item, &LayoutItem::entryDropped, this, &PlayView::entryDropped);
        connect(item, &LayoutItem::periodEnded, this, [this](LayoutItem* it) {
            if (it == curItem) emit ctrlBtnEnabled(false);  // nothing left to stop
        });
        connect(item, &LayoutItem::playStateChanged, this, [this](LayoutItem* it) {
            if (it == curItem) emit currentStateChanged();
        });
        items << item;
    }
}

bool PlayView::arrange(int r, int c) {
    if (r <= 0 || c <= 0 || r * c > kMaxItems) return false;
    // Each successful layout ends the enlarged state, so callers return to the grid just by
    // arranging again.
    enlarged = nullptr;
    rows = r;
    columns = c;
    showCount = r * c;
    for (int i = showCount; i < kMaxItems; ++i) {
        items[i]->stopPlay();  // a window that leaves the grid stops
        if (items[i]->isVisible()) items[i]->hide();
    }
    const double cellW = double(width()) / c;
    const double cellH = double(height()) / r;
    for (int i = 0; i < showCount; ++i) {
        // Windows fill the grid row by row. In a view 1000 wide with 3 columns, window 5 is in
        // column 2 of row 1, so its x is int(666.67) = 666 and its width 333.
        items[i]->setGeometry(int(cellW * (i % c)), int(cellH * (i / c)), int(cellW), int(cellH));
        items[i]->show();
    }
    // The surface gets its native window when it first plays (the player needs one);
    // until then there is nothing to take.
    VideoWidget* surface = items[0]->surface();
    // winId() would itself create the native window, hence the attribute test first. A 0 here
    // makes inputData() fetch the handle when data arrives.
    drawWnd = surface->testAttribute(Qt::WA_NativeWindow) ? uintptr_t(surface->winId()) : 0;
    return true;
}

// The mode is one less than the grid's side: 0 gives one window, 3 gives 4 x 4. Other values leave
// the layout as it is.
void PlayView::setLayoutMode(int m) {
    if (m < 0 || m > 3) return;
    mode = m;
    arrange(m + 1, m + 1);
    if (m == 0) {
        items[0]->emptyPanel()->setVisible(!items[0]->playing());
        select(items[0]);
    }
}

void PlayView::select(LayoutItem* item) {
    // Selecting the current window again only renews its mark; no signals go out and the sound is
    // left alone.
    if (curItem == item) {
        item->setSelected(true);
        return;
    }
    if (curItem) curItem->setSelected(false);
    // The new window is stored before the signals go out, so that a slot calling currentItem()
    // already gets it.
    curItem = item;
    curItem->setSelected(true);
    // A window whose period has ended may still count as playing, but it leaves nothing to stop.
    emit ctrlBtnEnabled(curItem->playing() && !curItem->ended());
    emit currentStateChanged();
    // Sound is closed everywhere before one window opens it, so that only the current window is
    // heard.
    closeSoundOfFirst16();
    if (soundOn && curItem->playing()) curItem->openSound();
}

// Sixteen windows cover the largest layout, 4 x 4.
void PlayView::closeSoundOfFirst16() {
    for (int i = 0; i < 16; ++i)
        if (items[i]->playing()) items[i]->closeSound();
}

bool PlayView::anyPlaying(int first) const {
    for (int i = 0; i < first && i < kMaxItems; ++i)
        if (items[i]->playing()) return true;
    return false;
}

bool PlayView::inputData(const uint8_t* rec, int len, const LayoutItem::WaitFull& waitFull) {
    if (!curItem) return false;
    if (drawWnd == 0) drawWnd = uintptr_t(items[0]->surface()->winId());
    return curItem->inputData(rec, len, drawWnd, waitFull);
}


bool PlayView::playPeriod(const DiskSearch::Period& period, uint32_t startSec) {
    return curItem && curItem->playPeriod(period, startSec);
}

void PlayView::stopCurrent() {
    if (curItem) curItem->stopPlay();
}

void PlayView::stopAll() {
    // Windows out of the grid do not play (arranging stops them), so this is the grid.
    for (LayoutItem* item : items) item->stopPlay();
}

void PlayView::openCurrentSound() {
    LayoutItem* item = mode == 0 ? items[0] : curItem;
    if (item && item->playing() && !item->soundOpen) item->openSound();
}

void PlayView::closeAllSound() {
    for (int i = 0; i < showCount; ++i)
        if (items[i]->soundOpen) items[i]->closeSound();
}

void PlayView::rebindSurfaces() {
    VideoWidget* surface = items[0]->surface();
    if (!surface->testAttribute(Qt::WA_NativeWindow)) return;  // nothing has played yet
    drawWnd = uintptr_t(surface->winId());
    // A window playing a period shows it in its own surface.
    for (LayoutItem* item : items)
        if (item->port != 0) item->replayInto(item->playsPeriod() ? uintptr_t(item->surface()->winId()) : drawWnd);
}

void PlayView::retranslate() {
    if (mode == 0) items[0]->emptyPanel()->retranslate();
}

void PlayView::posy(VideoWidget* item, QPoint p) {
    const int r = rows > 0 ? rows : 1;
    // Turns a position inside a window into one in the view. In a 3 x 3 grid, window 5 is in row
    // 1, so y 40 at height 300 gives 340. Dividing by the row count works because the grids are
    // square.
    emit toolBarY(p.y() + (item->index / r) * item->height());
}

void PlayView::playThen(LayoutItem* item) {
    item->emptyPanel()->hide();
    // Other windows may start playing too, but only the current one may change the sound and the
    // buttons.
    if (item != curItem) return;
    items[0]->emptyPanel()->hide();
    closeSoundOfFirst16();
    if (soundOn) item->openSound();
    emit ctrlBtnEnabled(true);
    if (videoName) videoName->setFullScreenEnabled(true);
    emit isAnyVideoPlay(true);
}

void PlayView::stopThen(LayoutItem* item) {
    if (item != curItem) return;
    emit ctrlBtnEnabled(false);
    anyPlayingFlag = anyPlaying(16);
    emit isAnyVideoPlay(anyPlayingFlag);
}

void PlayView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The hidden grid windows keep their old geometry here; arrange() recomputes it from the new
    // size when the grid returns.
    if (enlarged) {
        enlarged->setGeometry(rect());
        return;
    }
    arrange(mode + 1, mode + 1);
}

void PlayView::toggleEnlarged(LayoutItem* item) {
    // A single window already fills the view, so there is nothing to enlarge.
    if (showCount <= 1 || !item) return;
    if (enlarged) {
        arrange(mode + 1, mode + 1);  // back to the grid; the other windows play on
        return;
    }
    // The window fills the view; the others are only hidden and go on playing.
    enlarged = item;
    for (int i = 0; i < showCount; ++i)
        if (items[i] != item) items[i]->hide();
    item->setGeometry(rect());
    item->raise();
    select(item);
}

void PlayView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        for (int i = 0; i < showCount; ++i) {
            // The visibility test matters while a window is enlarged: the hidden ones keep their
            // grid geometry and would otherwise match the position first.
            if (items[i]->isVisible() && items[i]->geometry().contains(event->pos())) {
                toggleEnlarged(items[i]);
                break;
            }
        }
    }
    // Qt's default handler calls mousePressEvent(), which selects the window under the pointer
    // after the toggle.
    QWidget::mouseDoubleClickEvent(event);
}

void PlayView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        for (int i = 0; i < showCount; ++i) {
            if (items[i]->isVisible() && items[i]->geometry().contains(event->pos())) {
                select(items[i]);
                break;
            }
        }
    }
    QWidget::mousePressEvent(event);
}
