// The title bar of the viewer's frameless dialogs.
#pragma once

#include <QColor>
#include <QPoint>
#include <QSize>
#include <QWidget>

// Declares a bar that reports button clicks through signals and leaves the window actions to its
// owner. The owner also tells it things it does not find out itself, such as the maximised state
// and the right margin. The slots are public, so code can trigger the same path as a click.
class QLabel;
class QPushButton;

class MyTitleBar : public QWidget {
    Q_OBJECT
public:
    // 0: minimise and close; 1: minimise, maximise and close; 2: close only;
    // 3: maximise and close. The restore button is hidden in every type.
    enum ButtonType { MinButton = 0, MinMaxButton = 1, OnlyCloseButton = 2, MaxButton = 3 };

    explicit MyTitleBar(QWidget* parent);

    void setBackgroundColor(const QColor& color);
    void setTitleContent(const QString& title, int pointSize);
    void setButtonType(int type);
    void setTitleWidth(int width);
    void setRightMargin(int margin) { rightMargin = margin; }
    void setMaximized(bool on) { maximized = on; }
    void getRestoreInfo(QPoint& pos, QSize& size) const {
        pos = restorePos;
        size = restoreSize;
    }
    QString title() const;
    QPushButton* closeButton() const { return buttonClose; }

signals:
    void signalButtonMinClicked();
    void signalButtonRestoreClicked();
    void signalButtonMaxClicked();
    void signalButtonCloseClicked();

public slots:
    void onButtonMinClicked();
    void onButtonRestoreClicked();
    void onButtonMaxClicked();
    void onButtonCloseClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* icon;
    QLabel* titleContent;
    QPushButton* buttonMin;
    QPushButton* buttonRestore;
    QPushButton* buttonMax;
    QPushButton* buttonClose;
    QColor background{153, 153, 153};
    int buttonType = MinMaxButton;
    // Pixels left free at the right; paintEvent subtracts them from the parent's width.
    int rightMargin = 0;
    // Set only through setMaximized; while true, dragging does not move the window.
    bool maximized = false;
    QPoint restorePos{0, 0};
    QSize restoreSize{-1, -1};
    bool dragging = false;
    // Global mouse position at the last press or move, meaningful only while dragging.
    QPoint lastPos;
};
