// The About dialog: program icon, version and a line of rights text.
#pragma once

#include "CustomizeMsgBox.h"

class AboutMsgBox : public CustomizeMsgBox {
    Q_OBJECT
public:
    explicit AboutMsgBox(QWidget* parent = nullptr);
    void setThirdLine(const QString& text);
    QString thirdLine() const;

private:
    QLabel* thirdLabel;
};
