// The viewer's question and message dialog.
#pragma once

#include "BaseWindow.h"

class QLabel;
class QPushButton;

class CustomizeMsgBox : public BaseWindow {
    Q_OBJECT
public:
    explicit CustomizeMsgBox(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    // 0: only OK ("Yes"); 1: OK ("Yes") and Cancel ("No").
    void setButtonMode(int mode);
    // Widens the buttons to their texts.
    void fitButtons();
    QPushButton* okButton() const { return pButtonOk; }
    QPushButton* cancelButton() const { return pButtonCancel; }

public slots:
    void onOkClicked();
    void onCancelClicked();

protected:
    QLabel* textLabel;
    QPushButton* pButtonOk;
    QPushButton* pButtonCancel;
};
