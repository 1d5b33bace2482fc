// The resize strip at the bottom of the main window, with its grip at the right end.
#pragma once

#include <QWidget>

class StretchWnd : public QWidget {
    Q_OBJECT
public:
    explicit StretchWnd(QWidget* parent);
    int mode() const { return dragMode; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool pressed = false;
    int dragMode = 1;  // 1: away from the grip, 0: on the grip
};
