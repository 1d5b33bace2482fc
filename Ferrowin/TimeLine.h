// The time bar under the picture: the hours around the period that plays, the spans
// the channel recorded (gaps stay dark), the played period, the position, and a label
// with the time of the picture and the period's end. Clicking or dragging on the bar
// asks for a seek.
#pragma once

#include <QPair>
#include <QVector>
#include <QWidget>

#include <cstdint>

class TimeLine : public QWidget {
    Q_OBJECT
public:
    using Span = QPair<uint32_t, uint32_t>;
    explicit TimeLine(QWidget* parent = nullptr);

    // The period that plays and the channel's recorded spans (seconds since 1970).
    void setPeriod(uint32_t start, uint32_t end, const QVector<Span>& spans);
    void setPosition(uint32_t sec);
    // Nothing plays: an empty bar.
    void clear();
    bool hasPeriod() const { return periodEnd > periodStart; }
    bool isDragging() const { return dragging; }
    uint32_t position() const { return pos; }
    uint32_t rangeStart() const { return from; }
    uint32_t rangeEnd() const { return to; }
    // The time under a point of the bar, and the point of a time.
    uint32_t timeAt(int x) const;
    int xOf(uint32_t sec) const;
    QRect barRect() const;
    QString labelText() const;

signals:
    void seekRequested(uint32_t sec);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    uint32_t periodStart = 0, periodEnd = 0;
    uint32_t from = 0, to = 0;  // the range shown: whole hours around the period
    uint32_t pos = 0;
    uint32_t step = 3600;  // seconds between marks
    QVector<Span> recorded;
    bool dragging = false;
};
