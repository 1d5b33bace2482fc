// The panel an empty play window shows: emblem, program name, a button that opens a
// disk image and one that plays a video file.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class MainLayout : public QWidget {
    Q_OBJECT
public:
    MainLayout(const QString& programName, QWidget* parent = nullptr);
    void retranslate();
    QLabel* titleLabel() const { return title; }
    QPushButton* openButton() const { return openFile; }
    QPushButton* playFileButton() const { return playFile; }

private:
    QLabel* title;
    QPushButton* openFile;
    QPushButton* playFile;
};
