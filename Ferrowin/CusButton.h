// A page button of the settings dialog: an icon above a text, with normal, hover and
// pressed pictures.
#pragma once

#include <QWidget>

class QLabel;

class CusButton : public QWidget {
    Q_OBJECT
public:
    enum State { Hover = 0, Pressed = 1, Normal = 2 };

    explicit CusButton(QWidget* parent = nullptr);
    void setImages(const QString& normal, const QString& hover, const QString& pressed);
    void setText(const QString& text);
    QString text() const;
    int state() const { return m_state; }
    // Shows the button as chosen (pressed) or back to normal, without a signal.
    void setChosen(bool chosen);

signals:
    void btnClicked();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyState();

    QLabel* btnIcon;
    QLabel* btnText;
    QString normalImage, hoverImage, pressedImage;
    int m_state = Normal;
    bool pressedOnce = false;
};
