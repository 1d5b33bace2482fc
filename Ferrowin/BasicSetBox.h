// The settings dialog: Basic, Capture and Hotkey pages over the settings block.
#pragma once

#include <QMap>

#include "BaseWindow.h"

// Declares a settings window whose three pages sit in one QStackedWidget, with one CusButton for
// each page and a single pair of OK and Cancel buttons. The accessors hand out the inner widgets
// themselves, so a caller acts on the live controls and not on copies.
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class CusButton;
class CusLineEdit;

class BasicSetBox : public BaseWindow {
    Q_OBJECT
public:
    BasicSetBox(QWidget* parent, int page);

    int currentPage() const { return pageIndex; }
    QStackedWidget* pages() const { return setLayout; }
    // Gives a null pointer for a key that is not in the map, since QMap::value falls back to a
    // default value.
    CusLineEdit* hotkeyEdit(const QString& key) const { return hotkeyEdits.value(key); }
    // i must be 0, 1 or 2; the array access is not checked.
    CusButton* pageButton(int i) const { return pageButtons[i]; }

public slots:
    void onOkClicked();
    void onCancelClicked();
    void mainLayoutChange();
    void getFilePath();
    void restoreSetting();

private:
    QWidget* buildBasicPage();
    QWidget* buildCapturePage();
    QWidget* buildHotkeyPage();
    void showBlock();
    void showPage(int page);

    CusButton* pageButtons[3];
    QStackedWidget* setLayout;
    QPushButton* okBtn;
    QPushButton* cancelBtn;
    int pageIndex = 0;

    QButtonGroup* stickGroup;
    QRadioButton* stickWhenPlay;
    QRadioButton* neverStick;
    QRadioButton* alwaysStick;
    QRadioButton* locateTimestamp;
    QRadioButton* locateFrame;
    QCheckBox* saveListExit;
    QCheckBox* playNextBox;
    QPushButton* basicRestore;

    QComboBox* picFormat;
    QLineEdit* savingPath;
    QPushButton* selectPath;
    QComboBox* modeBox;
    QSpinBox* intervalBox;
    QSpinBox* maxPicNum;
    QPushButton* captureRestore;

    QMap<QString, CusLineEdit*> hotkeyEdits;
    QPushButton* hotkeyRestore;
};
