/*
 * Shows the settings dialog with its Basic, Capture and Hotkey pages and moves values between the
 * widgets and the shared settings block. The constructor builds the pages, connects the buttons,
 * calls loadBasicSet and then has showBlock fill the widgets from settingsBlock(). Edits and
 * restored defaults touch the widgets alone; onOkClicked copies the widgets back to the block,
 * while onCancelClicked leaves it as it was. Hotkeys go both ways through hotkeyEdits, whose keys
 * hotkeyField turns into fields of HotkeySetGroup.
 */
#include "BasicSetBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "AppPaths.h"
#include "BasicSettings.h"
#include "CusButton.h"
#include "CusLineEdit.h"
#include "MyTitleBar.h"
#include "PromptButtons.h"

namespace {

QLabel* sectionTitle(QWidget* parent, const QString& name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setStyleSheet("#" + name + " {font-size:16px;}");
    return l;
}

// Hotkey rows of the page: label text, key, grid row, first column.
struct HotkeyRow {
    const char* label;
    const char* key;
    int row;
    // The label's column; the key field takes the next one, so the table uses 0 and 2.
    int column;
};
// The texts are only marked for translation here and go through tr() in buildHotkeyPage. The
// context has to stay "BasicSetBox", the class whose tr() looks them up.
const HotkeyRow kHotkeyRows[] = {
    {QT_TRANSLATE_NOOP("BasicSetBox", "Open File:"), "openFile", 0, 0},
    {QT_TRANSLATE_NOOP("BasicSetBox", "Fast Forward:"), "fastForward", 0, 2},
    {QT_TRANSLATE_NOOP("BasicSetBox", "Open Disk Image:"), "openDir", 1, 0},
    {QT_TRANSLATE_NOOP("BasicSetBox", "Slow Forward:"), "slowForward", 1, 2},
    {QT_TRANSLATE_NOOP("BasicSetBox", "Frame Forward:"), "frameForward", 2, 0},
    {QT_TRANSLATE_NOOP("BasicSetBox", "Stop:"), "stop", 2, 2},
    {QT_TRANSLATE_NOOP("BasicSetBox", "Play/Pause:"), "playOrPause", 3, 0},
    {QT_TRANSLATE_NOOP("BasicSetBox", "Capture:"), "capture", 3, 2},
    {QT_TRANSLATE_NOOP("BasicSetBox", "Normal/Full Screen:"), "normalAndFullScreen", 4, 0},
    {QT_TRANSLATE_NOOP("BasicSetBox", "Exit:"), "exit", 4, 2},
};

// Finds the HotkeySetGroup field for a key by a linear search of kHotkeyKeys. An unknown key gives
// a null member pointer, and showBlock and onOkClicked use the result without testing it, so a new
// row needs its key in both tables.
QString HotkeySetGroup::*hotkeyField(const QString& key) {
    for (const HotkeyKey& k : kHotkeyKeys)
        if (key == k.key) return k.field;
    return nullptr;
}

}  // namespace

// Page numbers are 0 for Basic, 1 for Capture and 2 for Hotkey. The size is fixed first because
// the page buttons and the title bar take their widths from width().
BasicSetBox::BasicSetBox(QWidget* parent, int page) : BaseWindow(parent) {
    setObjectName("BasicSetBox");
    setFixedSize(570, 488);
    m_background = QColor("#262626");

    // Page bar.
    auto* warp = new QFrame(this);
    warp->setObjectName("Warp");
    warp->setStyleSheet("#Warp{border:none;border-bottom:1px solid #111111;}");
    auto* warpLayout = new QHBoxLayout(warp);
    warpLayout->setContentsMargins(0, 0, 0, 0);
    warpLayout->setSpacing(0);
    // Only marked for translation here; tr() below looks them up. The order has to match the pages
    // added to the stack, since showPage uses one index for both.
    const char* pageTexts[3] = {QT_TR_NOOP("Basic"), QT_TR_NOOP("Capture"), QT_TR_NOOP("Hotkey")};
    for (int i = 0; i < 3; ++i) {
        pageButtons[i] = new CusButton(warp);
        pageButtons[i]->setObjectName(QString("pageButton%1").arg(i));
        pageButtons[i]->setFixedSize(width() / 3, 90);
        const QString icon = QString("/Skin/player/set/icon%1").arg(i + 1);
        pageButtons[i]->setImages(icon + "_nor.png", icon + "_press.png", icon + "_press.png");
        pageButtons[i]->setText(tr(pageTexts[i]));
        warpLayout->addWidget(pageButtons[i]);
        connect(pageButtons[i], &CusButton::btnClicked, this, &BasicSetBox::mainLayoutChange);
    }

    setLayout = new QStackedWidget(this);
    setLayout->setObjectName("SetLayout");
    setLayout->setStyleSheet("#SetLayout{border-top:1px solid #444444;}");
    // The build functions also create selectPath and the Restore buttons, so they come before the
    // connects below. The stack takes ownership of the parentless pages.
    setLayout->addWidget(buildBasicPage());
    setLayout->addWidget(buildCapturePage());
    setLayout->addWidget(buildHotkeyPage());

    QHBoxLayout* buttons = PromptButtons::okCancelRow(this, &okBtn, "OkBtn", tr("Yes"), &cancelBtn, "CancelBtn", tr("No"),
                                                      QMargins(20, 0, 20, 14));

    // Passing this installs the layout; the member setLayout hides QWidget's function of that
    // name. The top margin of 25 leaves a strip for the title bar, which stands at 0,0 outside the
    // layout.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 25, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(warp);
    outer->addWidget(setLayout, 1);
    outer->addLayout(buttons);

    setupDialogTitleBar(tr("Remind"));

    connect(okBtn, &QPushButton::clicked, this, &BasicSetBox::onOkClicked);
    connect(cancelBtn, &QPushButton::clicked, this, &BasicSetBox::onCancelClicked);
    connect(selectPath, &QPushButton::clicked, this, &BasicSetBox::getFilePath);
    connect(basicRestore, &QPushButton::clicked, this, &BasicSetBox::restoreSetting);
    connect(captureRestore, &QPushButton::clicked, this, &BasicSetBox::restoreSetting);
    connect(hotkeyRestore, &QPushButton::clicked, this, &BasicSetBox::restoreSetting);

    // A page outside 0 to 2 opens Basic: both -1 and 3 become 0. showBlock comes last, as it needs
    // the finished widgets and the block as loadBasicSet leaves it.
    showPage(page >= 0 && page < 3 ? page : 0);
    loadBasicSet(AppPaths::basicSetIni());
    showBlock();
}

QWidget* BasicSetBox::buildBasicPage() {
    auto* w = new QWidget;
    w->setObjectName("BasicWidget");
    stickWhenPlay = new QRadioButton(tr("Stick on Top When Playing"), w);
    stickWhenPlay->setObjectName("stickOnTopWhenPlay");
    neverStick = new QRadioButton(tr("Never Stick on Top"), w);
    neverStick->setObjectName("neverStickOnTop");
    alwaysStick = new QRadioButton(tr("Always Stick on Top"), w);
    alwaysStick->setObjectName("alwaysOnTop");
    // Without a group of their own, these three would be exclusive together with the two locate
    // buttons, which have the same parent: choosing a locate mode would clear the stick choice.
    stickGroup = new QButtonGroup(w);
    stickGroup->setExclusive(true);
    stickGroup->addButton(stickWhenPlay, 0);
    stickGroup->addButton(neverStick, 1);
    stickGroup->addButton(alwaysStick, 2);
    // Stays the choice when showBlock finds none of the three stick flags set.
    neverStick->setChecked(true);

    locateTimestamp = new QRadioButton(tr("Locate by Timestamp"), w);
    locateTimestamp->setObjectName("locateByTimestamp");
    locateFrame = new QRadioButton(tr("Locate by Frame"), w);
    locateFrame->setObjectName("locateByFrame");
    saveListExit = new QCheckBox(tr("Save File List When Exit"), w);
    saveListExit->setObjectName("SaveListExit");
    playNextBox = new QCheckBox(tr("Play the Channel's Next Recording When One Ends"), w);
    playNextBox->setObjectName("PlayNextPeriod");
    basicRestore = new QPushButton(tr("Restore"), w);
    basicRestore->setObjectName("basicRestore");

    // One choice a line: translated texts have the whole width.
    auto* layout = new QGridLayout(w);
    layout->setContentsMargins(40, 16, 40, 10);
    layout->setHorizontalSpacing(20);
    layout->setVerticalSpacing(8);
    layout->addWidget(sectionTitle(w, "StickOnTop", tr("Stick on Top:")), 0, 0, 1, 2);
    layout->addWidget(stickWhenPlay, 1, 0, 1, 2);
    layout->addWidget(neverStick, 2, 0, 1, 2);
    layout->addWidget(alwaysStick, 3, 0, 1, 2);
    layout->addWidget(sectionTitle(w, "LocateBy", tr("Locate by:")), 4, 0, 1, 2);
    layout->addWidget(locateTimestamp, 5, 0, 1, 2);
    layout->addWidget(locateFrame, 6, 0, 1, 2);
    layout->addWidget(saveListExit, 7, 0, 1, 2);
    layout->addWidget(playNextBox, 8, 0, 1, 2);
    layout->setRowStretch(9, 1);
    layout->addWidget(basicRestore, 10, 1, Qt::AlignRight);
    return w;
}

QWidget* BasicSetBox::buildCapturePage() {
    auto* w = new QWidget;
    w->setObjectName("CaptureWidget");
    // Arrows of the lists and number fields, drawn from the skin.
    w->setStyleSheet("QComboBox::down-arrow{image:url(" + AppPaths::skin("/Skin/player/set/arrow_down.png") +
                     ");} QSpinBox::up-arrow{image:url(" + AppPaths::skin("/Skin/player/set/arrow_up.png") +
                     ");} QSpinBox::down-arrow{image:url(" + AppPaths::skin("/Skin/player/set/arrow_down.png") + ");}");
    picFormat = new QComboBox(w);
    picFormat->setObjectName("PicFormat");
    picFormat->setFixedSize(102, 24);
    picFormat->setView(new QListView(picFormat));
    // The settings hold the list index, 0 for jpg and 1 for bmp, so a change of order would alter
    // what stored values mean. The mode list works the same way: 0 is by time, 1 by frame.
    picFormat->addItem(tr("jpg"));
    picFormat->addItem(tr("bmp"));
    savingPath = new QLineEdit(w);
    savingPath->setObjectName("SavingPath");
    savingPath->setReadOnly(true);
    savingPath->setLayoutDirection(Qt::LeftToRight);
    savingPath->setFixedWidth(160);
    QMargins m = savingPath->textMargins();
    m.setLeft(m.left() + 5);
    savingPath->setTextMargins(m);
    selectPath = new QPushButton(tr("Browse"), w);
    selectPath->setObjectName("SelectPath");
    selectPath->setMinimumWidth(56);  // wider when the translated text needs it
    modeBox = new QComboBox(w);
    modeBox->setObjectName("Mode");
    modeBox->setFixedSize(102, 24);
    modeBox->setView(new QListView(modeBox));
    modeBox->addItem(tr("By Time"));
    modeBox->addItem(tr("By Frame"));
    intervalBox = new QSpinBox(w);
    intervalBox->setObjectName("Interval");
    intervalBox->setFixedWidth(100);
    // The limits also correct loaded values, because setValue clamps: an interval of 0 shows as 1
    // and 90000 as 86400, and OK then stores the shown number.
    intervalBox->setMinimum(1);
    intervalBox->setMaximum(86400);
    maxPicNum = new QSpinBox(w);
    maxPicNum->setObjectName("MaxPicNum");
    maxPicNum->setFixedWidth(100);
    maxPicNum->setMinimum(1);
    maxPicNum->setMaximum(100000);
    captureRestore = new QPushButton(tr("Restore"), w);
    captureRestore->setObjectName("captureRestore");

    auto* layout = new QGridLayout(w);
    layout->setContentsMargins(40, 20, 40, 10);
    layout->setHorizontalSpacing(10);
    layout->setVerticalSpacing(10);
    layout->addWidget(sectionTitle(w, "OutPutSetting", tr("Output Settings:")), 0, 0, 1, 4);
    layout->addWidget(new QLabel(tr("Format:"), w), 1, 0);
    layout->addWidget(picFormat, 1, 1, 1, 3, Qt::AlignLeft);
    layout->addWidget(new QLabel(tr("Saving Path:"), w), 2, 0);
    auto* pathRow = new QHBoxLayout;
    pathRow->setSpacing(6);
    pathRow->addWidget(savingPath);
    pathRow->addWidget(selectPath);
    pathRow->addStretch();
    layout->addLayout(pathRow, 2, 1, 1, 3);
    layout->addWidget(sectionTitle(w, "ContinuousCaptrue", tr("Continous Capture Setting:")), 3, 0, 1, 4);
    layout->addWidget(new QLabel(tr("Mode:"), w), 4, 0);
    layout->addWidget(modeBox, 4, 1, 1, 3, Qt::AlignLeft);
    layout->addWidget(new QLabel(tr("Interval:"), w), 5, 0);
    layout->addWidget(intervalBox, 5, 1);
    layout->addWidget(new QLabel(tr("second"), w), 5, 2);
    layout->addWidget(new QLabel(tr("Max Capture Num:"), w), 6, 0);
    layout->addWidget(maxPicNum, 6, 1);
    // Column 3 takes the spare width, which keeps the fields by their labels and puts Restore at
    // the right edge.
    layout->setColumnStretch(3, 1);
    layout->setRowStretch(7, 1);
    layout->addWidget(captureRestore, 8, 3, Qt::AlignRight);
    return w;
}

QWidget* BasicSetBox::buildHotkeyPage() {
    auto* w = new QWidget;
    w->setObjectName("HotkeyWidget");
    auto* layout = new QGridLayout(w);
    layout->setContentsMargins(40, 20, 40, 10);
    layout->setHorizontalSpacing(10);
    layout->setVerticalSpacing(12);
    // Puts each label and its key field side by side: "capture" has row 3 and column 2, so its
    // field lands in column 3. The field is filed in hotkeyEdits under its key, where showBlock
    // and onOkClicked find it.
    for (const HotkeyRow& row : kHotkeyRows) {
        auto* label = new QLabel(row.label[0] ? tr(row.label) : QString(), w);
        label->setWordWrap(true);  // long translations take a second line
        auto* edit = new CusLineEdit(w);
        hotkeyEdits.insert(row.key, edit);
        layout->addWidget(label, row.row, row.column);
        layout->addWidget(edit, row.row, row.column + 1);
    }
    layout->setRowStretch(5, 1);
    hotkeyRestore = new QPushButton(tr("Restore"), w);
    hotkeyRestore->setObjectName("hotkeyRestore");
    layout->addWidget(hotkeyRestore, 8, 3, Qt::AlignRight);
    return w;
}

// Copies the settings block into the widgets. The stick and locate flags are separate booleans, so
// setChecked is called only for those that are set; when several are, the last one checked wins:
// never and always both true leaves always chosen.
void BasicSetBox::showBlock() {
    const BasicSetBlock& b = settingsBlock();
    if (b.basicSet.stickOnTopWhenPlay) stickWhenPlay->setChecked(true);
    if (b.basicSet.neverStickOnTop) neverStick->setChecked(true);
    if (b.basicSet.alwaysOnTop) alwaysStick->setChecked(true);
    if (b.basicSet.locateByTimestamp) locateTimestamp->setChecked(true);
    if (b.basicSet.locateByFrame) locateFrame->setChecked(true);
    saveListExit->setChecked(b.basicSet.saveListWhenLeave);
    playNextBox->setChecked(b.basicSet.playNextPeriod);
    // An index the lists do not have (a hand-edited file) shows the first item.
    const auto item = [](QComboBox* box, int i) { return i >= 0 && i < box->count() ? i : 0; };
    picFormat->setCurrentIndex(item(picFormat, b.captureSet.captureFormat));
    modeBox->setCurrentIndex(item(modeBox, b.captureSet.captureMode));
    savingPath->setText(b.captureSet.savePath);
    intervalBox->setValue(b.captureSet.interval);
    maxPicNum->setValue(b.captureSet.maxCaptureNum);
    for (auto it = hotkeyEdits.cbegin(); it != hotkeyEdits.cend(); ++it)
        it.value()->setText(b.hotkeySet.*hotkeyField(it.key()));
}

// Switches the stack and marks the matching button together, so that both agree with pageIndex.
void BasicSetBox::showPage(int page) {
    setLayout->setCurrentIndex(page);
    for (int i = 0; i < 3; ++i) pageButtons[i]->setChosen(i == page);
    pageIndex = page;
}

// The three page buttons share this slot and sender() tells which was clicked, so it has to run
// through a signal.
void BasicSetBox::mainLayoutChange() {
    for (int i = 0; i < 3; ++i)
        if (sender() == pageButtons[i]) showPage(i);
}

// Changes only the field; the block gets the folder when OK is clicked. A cancelled folder dialog
// returns an empty string, and the field then takes defaultSavePath().
void BasicSetBox::getFilePath() {
    const QString dir = QFileDialog::getExistingDirectory(this, tr("Open Directory"), QString(),
                                                          QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    savingPath->setText(dir.isEmpty() ? defaultSavePath() : dir);
}

// sender() tells the Basic page's Restore from the Capture page's. The defaults go into the
// widgets only, so Cancel still drops them. Index 0 means jpg in one list and capture by time in
// the other.
void BasicSetBox::restoreSetting() {
    QObject* button = sender();
    if (button == basicRestore) {
        neverStick->setChecked(true);
        locateFrame->setChecked(true);
        saveListExit->setChecked(true);
        playNextBox->setChecked(false);
    } else if (button == captureRestore) {
        picFormat->setCurrentIndex(0);
        modeBox->setCurrentIndex(0);
        savingPath->setText(defaultSavePath());
        intervalBox->setValue(1);
        maxPicNum->setValue(5);
    }
}

// The answer is set before close(), whose close event ends the loop in runModal, which then
// returns 0. The copy goes to the block in memory; no file is written here.
void BasicSetBox::onOkClicked() {
    m_answer = 0;
    BasicSetBlock& b = settingsBlock();
    b.basicSet.stickOnTopWhenPlay = stickWhenPlay->isChecked();
    b.basicSet.neverStickOnTop = neverStick->isChecked();
    b.basicSet.alwaysOnTop = alwaysStick->isChecked();
    b.basicSet.locateByTimestamp = locateTimestamp->isChecked();
    b.basicSet.locateByFrame = locateFrame->isChecked();
    b.basicSet.saveListWhenLeave = saveListExit->isChecked();
    b.basicSet.playNextPeriod = playNextBox->isChecked();
    b.captureSet.savePath = savingPath->text();
    b.captureSet.captureFormat = picFormat->currentIndex();
    b.captureSet.captureMode = modeBox->currentIndex();
    b.captureSet.interval = intervalBox->value();
    b.captureSet.maxCaptureNum = maxPicNum->value();
    for (auto it = hotkeyEdits.cbegin(); it != hotkeyEdits.cend(); ++it)
        b.hotkeySet.*hotkeyField(it.key()) = it.value()->text();
    close();
}

// Answers 1 and copies nothing, so the block keeps the values it had before the edits.
void BasicSetBox::onCancelClicked() {
    m_answer = 1;
    close();
}
