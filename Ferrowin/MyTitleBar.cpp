/*
 * Draws a rounded bar with a title and window buttons, and turns clicks and double clicks into
 * signals. It never minimises, maximises or closes anything itself: the owner connects the signals
 * and does that. Moving is the exception, as dragging the bar moves the top-level window directly.
 * The button type and the visibility of the maximise button decide together what a double click
 * does and whether a drag may start.
 */
#include "MyTitleBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include "AppPaths.h"

MyTitleBar::MyTitleBar(QWidget* parent) : QWidget(parent) {
    setObjectName("MyTitleBar");
    setWindowFlags(Qt::FramelessWindowHint);
    setFixedHeight(25);

    icon = new QLabel(this);
    titleContent = new QLabel(this);
    titleContent->setObjectName("TitleContent");
    titleContent->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto makeButton = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        b->setFixedSize(30, 25);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    buttonMin = makeButton("ButtonMin");
    buttonRestore = makeButton("ButtonRestore");
    buttonMax = makeButton("ButtonMax");
    buttonClose = makeButton("ButtonClose");
    const QString maxImage = AppPaths::skin("/Skin/player/window/btn_maximize_nor.png");
    buttonMax->setStyleSheet("#ButtonMax{border-image:url(" + maxImage + ");}#ButtonMax:hover {border-image:url(" +
                             maxImage + ");}");
    buttonClose->setStyleSheet("#ButtonClose{border-image:url(" +
                               AppPaths::skin("/Skin/player/window/btn_close_nor.png") + ");}");

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(5, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(icon);
    layout->addWidget(titleContent);
    layout->addWidget(buttonMin);
    layout->addWidget(buttonRestore);
    layout->addWidget(buttonMax);
    layout->addWidget(buttonClose);

    connect(buttonMin, &QPushButton::clicked, this, &MyTitleBar::onButtonMinClicked);
    connect(buttonRestore, &QPushButton::clicked, this, &MyTitleBar::onButtonRestoreClicked);
    connect(buttonMax, &QPushButton::clicked, this, &MyTitleBar::onButtonMaxClicked);
    connect(buttonClose, &QPushButton::clicked, this, &MyTitleBar::onButtonCloseClicked);
    // Comes last because it hides or shows buttons that must exist by now.
    setButtonType(MinMaxButton);
}

void MyTitleBar::setBackgroundColor(const QColor& color) {
    background = color;
    update();
}

void MyTitleBar::setTitleContent(const QString& title, int pointSize) {
    // Starts from a copy of the label's font, so only the size changes. The point size must be
    // greater than zero.
    QFont f = titleContent->font();
    f.setPointSize(pointSize);
    titleContent->setFont(f);
    titleContent->setText(title);
}

QString MyTitleBar::title() const { return titleContent->text(); }

// Also puts the bar back to its unrestored look, with the restore button hidden. The close button
// is never touched here, so it stays in all types.
void MyTitleBar::setButtonType(int type) {
    buttonType = type;
    buttonRestore->setVisible(false);
    buttonMin->setVisible(type == MinButton || type == MinMaxButton);
    buttonMax->setVisible(type == MinMaxButton || type == MaxButton);
}

void MyTitleBar::setTitleWidth(int width) { setFixedWidth(width); }

void MyTitleBar::onButtonMinClicked() { emit signalButtonMinClicked(); }

void MyTitleBar::onButtonRestoreClicked() {
    // The buttons are swapped before the signal goes out, so connected slots already see the new
    // state.
    buttonRestore->setVisible(false);
    buttonMax->setVisible(true);
    emit signalButtonRestoreClicked();
}

void MyTitleBar::onButtonMaxClicked() {
    emit signalButtonMaxClicked();
    update();
}

void MyTitleBar::onButtonCloseClicked() { emit signalButtonCloseClicked(); }

void MyTitleBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 3, 3);
    p.fillPath(path, background);
    // The bar follows its parent's width when it is painted: a parent 400 wide and a margin of 10
    // give 390. The comparison ends the cycle, since resizing causes another paint. A width from
    // setTitleWidth therefore lasts only while it matches.
    if (parentWidget() && width() != parentWidget()->width() - rightMargin)
        setFixedWidth(parentWidget()->width() - rightMargin);
}

void MyTitleBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (buttonType == MinMaxButton) {
        if (buttonMax->isVisible()) {
            onButtonMaxClicked();
        } else {
            onButtonRestoreClicked();
        }
    } else if (buttonType == MaxButton) {
        onButtonMaxClicked();
    }
    // The base implementation calls mousePressEvent, so the second press of a double click can
    // start a drag as well.
    QWidget::mouseDoubleClickEvent(event);
}

void MyTitleBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && !(buttonType == MinMaxButton && !buttonMax->isVisible())) {
        dragging = true;
        lastPos = event->globalPos();
    }
    QWidget::mousePressEvent(event);
}

void MyTitleBar::mouseMoveEvent(QMouseEvent* event) {
    if (dragging && !maximized) {
        QWidget* w = window();
        // Global positions are needed because the bar moves along with the window. With the window
        // at (100,100), lastPos (110,105) and the mouse at (115,112), the window goes to
        // (105,107); lastPos then advances, so each move adds only the new distance.
        w->move(w->pos() + event->globalPos() - lastPos);
        lastPos = event->globalPos();
    }
    QWidget::mouseMoveEvent(event);
}

void MyTitleBar::mouseReleaseEvent(QMouseEvent* event) {
    dragging = false;
    QWidget::mouseReleaseEvent(event);
}
