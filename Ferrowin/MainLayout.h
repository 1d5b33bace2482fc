// The panel an empty play window shows: emblem, program name and an open button.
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

private:
    QLabel* title;
    QPushButton* openFile;
};
