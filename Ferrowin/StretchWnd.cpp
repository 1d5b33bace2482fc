/*
 * Lets the user resize the window by dragging the strip's right end, and paints the strip with its
 * grip. Moves without a button decide whether the mouse is on the grip, and a left press then
 * freezes that choice until the release. While the window is maximized, moves are ignored and the
 * grip is not drawn.
 */
#include "StretchWnd.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>

#include "AppPaths.h"

StretchWnd::StretchWnd(QWidget* parent) : QWidget(parent) {
    setObjectName("StretchWnd");
    setFixedHeight(14);
    // Without tracking, moves would arrive only with a button down, and neither the cursor nor
    // dragMode would follow the mouse.
    setMouseTracking(true);
    setStyleSheet("background-color:#262626;border-right:1px solid #000000;border-bottom:1px solid #000000;");
}

void StretchWnd::mouseMoveEvent(QMouseEvent* event) {
    QWidget* w = window();
    if (w->isMaximized()) return;
    if (!pressed) {
        const QPoint corner(width() - 1, height() - 1);
        const QPoint d = corner - event->pos();
        // In a strip 800 wide and 14 high the corner is (799, 13): a mouse at (790, 5) is 9 and 8
        // away and on the grip, one at x = 780 is 19 away and not.
        if (d.x() >= 0 && d.x() <= 15 && d.y() >= 0 && d.y() <= 15) {
            dragMode = 0;
            setCursor(Qt::SizeFDiagCursor);
        } else {
            dragMode = 1;
            setCursor(Qt::ArrowCursor);
        }
        return;
    }
    if (dragMode == 0) {
        // The window keeps its top-left corner; its bottom-right follows the mouse.
        const QPoint size = event->globalPos() - w->pos();
        // With the window at (100, 100) and the mouse at (900, 700) on the screen, the size
        // becomes 800 x 600.
        w->resize(size.x(), size.y());
        w->repaint();
    }
}

void StretchWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed = true;
}

void StretchWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed = false;
    if (dragMode == 0) {
        releaseMouse();
        setCursor(Qt::ArrowCursor);
    }
}

void StretchWnd::paintEvent(QPaintEvent*) {
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    // A QWidget subclass with its own paintEvent() must draw this primitive for its style sheet to
    // show.
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
    if (!window()->isMaximized()) {
        const QPixmap grip(AppPaths::skin("/Skin/player/disabled/icon.png"));
        p.drawPixmap(QRect(width() - 14, 0, 12, 12), grip);
    }
}
