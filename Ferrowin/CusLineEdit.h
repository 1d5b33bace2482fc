// The key sequence field of the hotkey page.
#pragma once

#include <QLineEdit>

class CusLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CusLineEdit(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};
