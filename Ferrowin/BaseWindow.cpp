/*
 * Runs a frameless dialog with its own title bar and a nested event loop. The title bar's signals
 * reach the window slots; runModal shows the dialog and waits in a local loop that closeEvent or
 * hideEvent ends through m_loop. The result is m_answer, which stays 1 unless a subclass changes
 * it.
 */
#include "BaseWindow.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QHideEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

#include "MyTitleBar.h"

BaseWindow::BaseWindow(QWidget* parent) : QDialog(parent) {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    // Lets what lies behind the dialog show through at the corners, outside the rounded path that
    // paintEvent fills.
    setAttribute(Qt::WA_TranslucentBackground);
    m_titleBar = new MyTitleBar(this);
    m_titleBar->move(0, 0);
    connect(m_titleBar, &MyTitleBar::signalButtonMinClicked, this, &BaseWindow::onButtonMinClicked);
    connect(m_titleBar, &MyTitleBar::signalButtonRestoreClicked, this, &BaseWindow::onButtonRestoreClicked);
    connect(m_titleBar, &MyTitleBar::signalButtonMaxClicked, this, &BaseWindow::onButtonMaxClicked);
    connect(m_titleBar, &MyTitleBar::signalButtonCloseClicked, this, &BaseWindow::onButtonCloseClicked);
}

void BaseWindow::setupDialogTitleBar(const QString& title) {
    m_titleBar->move(0, 0);
    m_titleBar->setRightMargin(0);
    m_titleBar->setBackgroundColor(QColor(45, 45, 45));
    m_titleBar->setButtonType(MyTitleBar::OnlyCloseButton);
    // Takes the width at this moment, so a subclass fixes its size before calling this.
    m_titleBar->setTitleWidth(width());
    m_titleBar->setTitleContent(title, 9);
}

int BaseWindow::runModal() {
    setWindowModality(Qt::WindowModal);
    show();
    QEventLoop loop;
    m_loop = &loop;
    loop.exec(QEventLoop::DialogExec);
    // The loop dies with this call, so the pointer is cleared and later close or hide events find
    // no loop to end.
    m_loop = nullptr;
    return m_answer;
}

void BaseWindow::onButtonMinClicked() {
    if (windowFlags() & Qt::Tool)
        hide();
    else
        showMinimized();
}

void BaseWindow::onButtonRestoreClicked() {
    QPoint pos;
    QSize size;
    m_titleBar->getRestoreInfo(pos, size);
    setGeometry(QRect(pos, size));
}

void BaseWindow::onButtonMaxClicked() {
    // Read before the change: a normal window gives true and is maximised, a maximised one gives
    // false and goes back.
    const bool on = !isMaximized();
    m_titleBar->setMaximized(on);
    if (on)
        showMaximized();
    else
        showNormal();
}

void BaseWindow::onButtonCloseClicked() { close(); }

void BaseWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QStyleOption opt;
    opt.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 3, 3);
    p.fillPath(path, m_background);
}

void BaseWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    if (m_loop) m_loop->quit();
    QDialog::closeEvent(event);
}

void BaseWindow::hideEvent(QHideEvent* event) {
    // Escape rejects the dialog, which hides it without a close event: that ends the
    // run too (the answer stays as it was, Cancel's 1). A window system's hide (the
    // dialog minimised) does not.
    if (m_loop && !event->spontaneous()) m_loop->quit();
    QDialog::hideEvent(event);
}
