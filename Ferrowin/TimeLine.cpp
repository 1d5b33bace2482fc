/*
 * Converts between times and points on a bar, paints the bar and turns mouse drags into seek
 * requests. setPeriod() works out the range shown and the distance of its marks; painting and
 * mouse handling both go through timeAt() and xOf(), so what is drawn and what is clicked agree. A
 * drag moves only the shown position, and the seek signal is sent once, on release. An empty range
 * means that nothing plays.
 */
#include "TimeLine.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kLabelWidth = 170;

// The distance of the marks: the smallest of these that gives at most 12 marks.
uint32_t markStep(uint32_t span) {
    // The division drops the remainder, so 12 steps and a part still pass. Spans too long for even
    // the one-day step get that step all the same.
    for (uint32_t step : {10u, 30u, 60u, 300u, 600u, 900u, 1800u, 3600u, 7200u, 21600u, 86400u})
        if (span / step <= 12) return step;
    return 86400;
}

QString clock(uint32_t sec) { return QDateTime::fromSecsSinceEpoch(sec).toString("hh:mm:ss"); }

}  // namespace

TimeLine::TimeLine(QWidget* parent) : QWidget(parent) {
    setObjectName("TimeLine");
    setFixedHeight(40);
    setMouseTracking(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TimeLine::setPeriod(uint32_t start, uint32_t end, const QVector<Span>& spans) {
    periodStart = start;
    // At least one second long, so that hasPeriod() holds even when end is not after start.
    periodEnd = end > start ? end : start + 1;
    // The period and a little around it, from mark to mark (marks fall on whole local
    // minutes and hours).
    const uint32_t len = periodEnd - periodStart;
    // A fifth is added for the margins. A period of 3600 seconds asks for 4321: steps of 300 would
    // give 14 marks, 600 gives 7 and is taken.
    step = markStep(len + len / 5 + 1);
    const QDateTime s = QDateTime::fromSecsSinceEpoch(start);
    const uint32_t midnight = uint32_t(QDateTime(s.date(), QTime(0, 0)).toSecsSinceEpoch());
    // Rounds down to a mark counted from local midnight. With a step of 600, a start at 08:05 is
    // 29100 seconds into the day and becomes 28800, or 08:00; an end at 09:05 then moves to up to
    // 09:10.
    from = midnight + (start - midnight) / step * step;
    to = from + step;
    while (to < periodEnd) to += step;
    recorded = spans;
    pos = start;
    update();
}

void TimeLine::setPosition(uint32_t sec) {
    // Repeated calls within the same second cost no repaint.
    if (sec == pos) return;
    pos = sec;
    update();
}

void TimeLine::clear() {
    // With from equal to to, timeAt() and xOf() take their early returns and never divide by an
    // empty range.
    periodStart = periodEnd = from = to = pos = 0;
    recorded.clear();
    update();
}

// The bar starts to the right of the label. The minimum of 10 pixels keeps the division in
// timeAt() away from zero in a very narrow widget.
QRect TimeLine::barRect() const { return QRect(kLabelWidth, 8, qMax(10, width() - kLabelWidth - 12), 24); }

uint32_t TimeLine::timeAt(int x) const {
    const QRect bar = barRect();
    if (to <= from) return 0;
    // Points beside the bar count as its nearer end. On a bar 618 wide, 309 pixels from its left
    // edge give 0.5, the middle of the range.
    const double f = qBound(0.0, double(x - bar.left()) / bar.width(), 1.0);
    return from + uint32_t(f * (to - from) + 0.5);
}

int TimeLine::xOf(uint32_t sec) const {
    const QRect bar = barRect();
    if (to <= from) return bar.left();
    // Subtracting as double keeps a time before from negative, so it is held at the left edge;
    // unsigned numbers would wrap round.
    const double f = qBound(0.0, (double(sec) - from) / double(to - from), 1.0);
    return bar.left() + int(f * bar.width() + 0.5);
}

QString TimeLine::labelText() const { return hasPeriod() ? clock(pos) + " / " + clock(periodEnd) : QString(); }

void TimeLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(38, 38, 38));
    const QRect bar = barRect();
    p.fillRect(bar, QColor(20, 20, 20));  // not recorded
    if (!hasPeriod()) return;
    // Recorded spans of the channel, the played period brighter.
    for (const Span& s : recorded) {
        // Spans wholly outside the range are skipped; those partly inside are cut at its ends by
        // xOf().
        if (s.second <= from || s.first >= to) continue;
        p.fillRect(QRect(QPoint(xOf(s.first), bar.top() + 6), QPoint(xOf(s.second), bar.bottom() - 6)), QColor(70, 110, 70));
    }
    p.fillRect(QRect(QPoint(xOf(periodStart), bar.top() + 4), QPoint(xOf(periodEnd), bar.bottom() - 4)),
               QColor(90, 160, 90));
    // Marks with their time written beside them (hours and minutes; seconds when the
    // marks are closer than a minute); whole hours are longer.
    QFont f = font();
    f.setPointSize(7);
    p.setFont(f);
    const QString format = step < 60 ? "hh:mm:ss" : "hh:mm";
    const int textWidth = p.fontMetrics().horizontalAdvance(step < 60 ? "00:00:00" : "00:00") + 2;
    int lastTextEnd = -1000;
    for (uint32_t t = from; t <= to; t += step) {
        const int x = xOf(t);
        const QDateTime at = QDateTime::fromSecsSinceEpoch(t);
        const bool hour = at.time().minute() == 0 && at.time().second() == 0;
        p.setPen(QColor(150, 150, 150));
        p.drawLine(x, bar.bottom() - (hour ? 10 : 6), x, bar.bottom());
        // The mark itself is always drawn, but its text only if it fits before the bar's end and
        // does not run into the previous one. The start value of -1000 lets the first text
        // through.
        if (x + 2 + textWidth <= bar.right() && x > lastTextEnd) {
            p.drawText(QRect(x + 2, bar.top() - 8, textWidth, 12), Qt::AlignLeft, at.toString(format));
            lastTextEnd = x + 2 + textWidth;
        }
    }
    // The position.
    const int x = xOf(pos);
    p.setPen(QPen(QColor(213, 205, 0), 2));
    p.drawLine(x, bar.top(), x, bar.bottom());
    p.setPen(QColor(204, 204, 204));
    QFont lf = font();
    lf.setPointSize(10);
    p.setFont(lf);
    p.setLayoutDirection(Qt::LeftToRight);  // times read left to right
    p.drawText(QRect(8, 0, kLabelWidth - 12, height()), Qt::AlignVCenter | Qt::AlignLeft, labelText());
}

// The area that reacts reaches 4 pixels beyond each end of the bar and over the full height of 40.
// Other presses go to the base class.
void TimeLine::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !hasPeriod() || !barRect().adjusted(-4, -8, 4, 8).contains(event->pos()))
        return QWidget::mousePressEvent(event);
    dragging = true;
    setPosition(timeAt(event->pos().x()));
}

void TimeLine::mouseMoveEvent(QMouseEvent* event) {
    if (dragging) setPosition(timeAt(event->pos().x()));  // shown while dragging, asked on release
}

void TimeLine::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging) return QWidget::mouseReleaseEvent(event);
    // Cleared before the signal, so that a slot asking isDragging() already gets false.
    dragging = false;
    const uint32_t t = timeAt(event->pos().x());
    setPosition(t);
    emit seekRequested(t);
}
