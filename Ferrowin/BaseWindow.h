// The viewer's frameless dialog: a title bar of its own, rounded corners, and a modal
// run that returns the answer (0 after OK, 1 otherwise).
#pragma once

#include <QColor>
#include <QDialog>

class QEventLoop;
class MyTitleBar;

class BaseWindow : public QDialog {
    Q_OBJECT
public:
    explicit BaseWindow(QWidget* parent = nullptr);

    MyTitleBar* titleBar() const { return m_titleBar; }
    int answer() const { return m_answer; }
    // Shows the dialog window-modal and waits until it closes; returns the answer.
    int runModal();

public slots:
    void onButtonMinClicked();
    void onButtonRestoreClicked();
    void onButtonMaxClicked();
    void onButtonCloseClicked();

protected:
    // The title bar as the viewer's dialogs use it: close button only, dark, with a
    // first title in a 9-point font.
    void setupDialogTitleBar(const QString& title);
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    MyTitleBar* m_titleBar;
    QColor m_background{236, 241, 245};
    int m_answer = 1;

private:
    QEventLoop* m_loop = nullptr;
};
