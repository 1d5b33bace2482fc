/*
 * Shows a clickable icon above a caption and keeps its look in m_state. The mouse handlers and
 * setChosen change the state and then call applyState, which turns it into a picture and a text
 * colour. A press also sets pressedOnce, which stops leaveEvent from resetting the look until
 * setChosen(false) clears it.
 */
#include "CusButton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

#include "AppPaths.h"

CusButton::CusButton(QWidget* parent) : QWidget(parent) {
    resize(70, 60);
    btnIcon = new QLabel(this);
    btnIcon->setObjectName("btnIcon");
    btnIcon->setAlignment(Qt::AlignCenter);
    btnText = new QLabel(this);
    btnText->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 10);
    layout->setSpacing(4);
    layout->addWidget(btnIcon, 1);
    layout->addWidget(btnText);
    setText(QString());
    applyState();
}

void CusButton::setImages(const QString& normal, const QString& hover, const QString& pressed) {
    normalImage = normal;
    hoverImage = hover;
    pressedImage = pressed;
    applyState();
}

// An empty text becomes the translated word Label, and text() then returns that word.
void CusButton::setText(const QString& text) { btnText->setText(text.isEmpty() ? tr("Label") : text); }
QString CusButton::text() const { return btnText->text(); }

void CusButton::setChosen(bool chosen) {
    pressedOnce = chosen;
    m_state = chosen ? Pressed : Normal;
    applyState();
}

void CusButton::enterEvent(QEvent*) {
    m_state = Hover;
    applyState();
}

void CusButton::leaveEvent(QEvent*) {
    if (!pressedOnce) {
        m_state = Normal;
        applyState();
    }
}

void CusButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_state = Pressed;
    pressedOnce = true;
    applyState();
    // Sent on the press, not the release, and last, so a slot that calls setChosen(false) has the
    // final say on the look.
    emit btnClicked();
}

void CusButton::applyState() {
    const QString& image = m_state == Hover ? hoverImage : m_state == Pressed ? pressedImage : normalImage;
    if (!image.isEmpty()) btnIcon->setPixmap(QPixmap(AppPaths::skin(image)));
    btnText->setStyleSheet(m_state == Normal ? "color:#555555" : "color:#d2bc00");
    update();
}

// A QWidget subclass has to draw PE_Widget itself, or style sheet backgrounds and borders do not
// show.
void CusButton::paintEvent(QPaintEvent*) {
    QStyleOption opt;
    opt.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &p, this);
}
