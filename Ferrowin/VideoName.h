// The bar above the play area, with the full-screen button.
#pragma once

#include <QWidget>

class QPushButton;

class VideoName : public QWidget {
    Q_OBJECT
public:
    explicit VideoName(QWidget* parent = nullptr);
    void setFullScreenEnabled(bool enabled);
    QPushButton* fullScreenButton() const { return fullScreenBtn; }
    void retranslate();

signals:
    void fullScreen();

private:
    QPushButton* fullScreenBtn;
};
