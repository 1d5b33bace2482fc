// The settings dialog over BasicSet.ini, opened the way the main menu opens it.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QtTest>

#include "BasicSetBox.h"
#include "BasicSettings.h"
#include "CusButton.h"
#include "CusLineEdit.h"
#include "CustomizeMsgBox.h"
#include "Ferrowin.h"
#include "MyTitleBar.h"
#include "TestEnv.h"

namespace {

using Keys = QMap<QString, QString>;

// Flattens the file to "group/key" names with text values, so booleans and numbers compare as they
// are spelled, such as "true" or "7".
Keys readKeys(const QString& path) {
    QSettings ini(path, QSettings::IniFormat);
    Keys keys;
    for (const QString& k : ini.allKeys()) keys.insert(k, ini.value(k).toString());
    return keys;
}

// QSettings writes its changes out at the latest when it is destroyed, so the file is complete
// before a test builds its window.
void writeKeys(const QString& path, const Keys& keys) {
    QSettings ini(path, QSettings::IniFormat);
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) ini.setValue(it.key(), it.value());
}

// A file with a value of its own in every key.
Keys fullFile() {
    // Most values differ from what the dialog shows without a file, so a widget that ignored its
    // key would be noticed.
    Keys k{{"basicSet/stickOnTopWhenPlay", "true"}, {"basicSet/neverStickOnTop", "false"},
           {"basicSet/alwaysOnTop", "false"},       {"basicSet/locateByFrame", "false"},
           {"basicSet/locateByTimestamp", "true"},  {"basicSet/saveListWhenLeave", "true"},
           {"basicSet/hardwareDecode", "false"},    {"captureSet/captureFormat", "0"},
           {"captureSet/savePath", "/srv/exports"}, {"captureSet/captureMode", "1"},
           {"captureSet/interval", "7"},            {"captureSet/maxCaptureNum", "9"},
           {"captureSet/exportFormat", "2"},        {"basicSet/playNextPeriod", "true"}};
    int n = 1;
    // Numbered in the order of kHotkeyKeys, from Ctrl+F1 on. Tests that expect a certain text,
    // such as Ctrl+F9 for "stop", depend on that order.
    for (const HotkeyKey& h : kHotkeyKeys) k.insert(QString("hotkeySet/") + h.key, QString("Ctrl+F%1").arg(n++));
    return k;
}

// A missing widget ends the program with its name. QVERIFY cannot be used here because it returns
// without a value, and a null pointer would crash the caller without saying which name was wrong.
template <typename T>
T* child(QWidget* box, const char* name) {
    T* w = box->findChild<T*>(name);
    if (!w) qFatal("no widget %s", name);
    return w;
}

// Sends only the press, with no release, straight to the button; the page has to change on the
// press alone.
void pressPage(BasicSetBox* box, int page) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box->pageButton(page), &press);
}

// Opens the dialog from the main window and runs `act` inside it.
void runDialog(Ferrowin& w, std::function<void(BasicSetBox*)> act) {
    // Stays false if the dialog never appears. A failed check inside act leaves only act, so the
    // test's state is asked for to carry the failure out here.
    bool ran = false;
    whenShown<BasicSetBox>([&](BasicSetBox* box) {
        act(box);
        ran = !QTest::currentTestFailed();
        if (box->isVisible()) box->close();  // a failed check must not leave the dialog waiting
    });
    // Returns only when the dialog has ended, which is why the handler is set up first.
    w.basicSet();
    QVERIFY(ran);
}

}  // namespace

// Each test has its own BasicSet.ini in TestDirs, which serves as both input and result: it is
// written before the window exists, the dialog is worked through runDialog(), and the file is then
// read back and compared whole or key by key.
class SettingsTest : public QObject {
    Q_OBJECT
private slots:
    void withoutFileShowsDefaultsAndOkStoresThem();
    void everyWidgetShowsItsKeyAndOkWritesItBack();
    void restoreButtons_data();
    void restoreButtons();
    void reopensOnTheLastPage();
    void escapeEndsTheDialogLikeCancel();
    void hotkeysOfTheSettingsAct();
};

void SettingsTest::withoutFileShowsDefaultsAndOkStoresThem() {
    TestDirs dirs;
    Ferrowin w;
    runDialog(w, [](BasicSetBox* box) {
        QVERIFY(child<QRadioButton>(box, "neverStickOnTop")->isChecked());
        QVERIFY(!child<QRadioButton>(box, "stickOnTopWhenPlay")->isChecked());
        QVERIFY(!child<QRadioButton>(box, "alwaysOnTop")->isChecked());
        // Neither choice of this pair has a default: both stay off until the file or the restore
        // button sets one.
        QVERIFY(!child<QRadioButton>(box, "locateByTimestamp")->isChecked());
        QVERIFY(!child<QRadioButton>(box, "locateByFrame")->isChecked());
        QVERIFY(!child<QCheckBox>(box, "SaveListExit")->isChecked());
        QVERIFY(!child<QCheckBox>(box, "PlayNextPeriod")->isChecked());
        QCOMPARE(child<QComboBox>(box, "PicFormat")->currentText(), QString("jpg"));
        QCOMPARE(child<QComboBox>(box, "Mode")->currentText(), QString("By Time"));
        QCOMPARE(child<QLineEdit>(box, "SavingPath")->text(), QString());
        QCOMPARE(child<QSpinBox>(box, "Interval")->value(), 1);
        QCOMPARE(child<QSpinBox>(box, "MaxPicNum")->value(), 1);
        child<QPushButton>(box, "OkBtn")->click();
    });
    const Keys k = readKeys(dirs.basicSetIni());
    QCOMPARE(k.value("basicSet/neverStickOnTop"), QString("true"));
    QCOMPARE(k.value("basicSet/stickOnTopWhenPlay"), QString("false"));
    QCOMPARE(k.value("basicSet/hardwareDecode"), QString("false"));
    QCOMPARE(k.value("basicSet/playNextPeriod"), QString("false"));
    QCOMPARE(k.value("captureSet/interval"), QString("1"));
    QCOMPARE(k.value("captureSet/maxCaptureNum"), QString("1"));
    // OK writes every key and not just the changed ones: 8 in basicSet, 6 in captureSet and 18
    // hotkeys.
    QCOMPARE(k.size(), 8 + 6 + 18);
}

void SettingsTest::everyWidgetShowsItsKeyAndOkWritesItBack() {
    TestDirs dirs;
    const Keys file = fullFile();
    writeKeys(dirs.basicSetIni(), file);
    Ferrowin w;
    runDialog(w, [](BasicSetBox* box) {
        QVERIFY(child<QRadioButton>(box, "stickOnTopWhenPlay")->isChecked());
        QVERIFY(!child<QRadioButton>(box, "neverStickOnTop")->isChecked());
        QVERIFY(child<QRadioButton>(box, "locateByTimestamp")->isChecked());
        QVERIFY(!child<QRadioButton>(box, "locateByFrame")->isChecked());
        QVERIFY(child<QCheckBox>(box, "SaveListExit")->isChecked());
        QVERIFY(child<QCheckBox>(box, "PlayNextPeriod")->isChecked());
        QCOMPARE(child<QComboBox>(box, "Mode")->currentText(), QString("By Frame"));
        QCOMPARE(child<QLineEdit>(box, "SavingPath")->text(), QString("/srv/exports"));
        QCOMPARE(child<QSpinBox>(box, "Interval")->value(), 7);
        QCOMPARE(child<QSpinBox>(box, "MaxPicNum")->value(), 9);
        int n = 1;
        int shown = 0;
        for (const HotkeyKey& h : kHotkeyKeys) {
            const QString expected = QString("Ctrl+F%1").arg(n++);
            // Not every hotkey has a field in the dialog; for the others this is null. The number
            // still goes up for each key, so the expected texts stay in step with fullFile().
            if (CusLineEdit* edit = box->hotkeyEdit(h.key)) {
                QCOMPARE(edit->text(), expected);
                ++shown;
            }
        }
        QCOMPARE(shown, 10);
        box->hotkeyEdit("openFile")->setText("F5");
        child<QPushButton>(box, "OkBtn")->click();
    });
    Keys expected = file;
    expected["hotkeySet/openFile"] = "F5";
    // The whole file is compared, so the keys without a widget, the hotkeys without a field among
    // them, must survive OK unchanged.
    QCOMPARE(readKeys(dirs.basicSetIni()), expected);
}

void SettingsTest::restoreButtons_data() {
    QTest::addColumn<bool>("confirm");
    QTest::newRow("then OK") << true;
    QTest::newRow("then Cancel") << false;
}

void SettingsTest::restoreButtons() {
    QFETCH(bool, confirm);
    TestDirs dirs;
    Keys file = fullFile();
    // Set against the value in fullFile() to show that it ends up false after OK and Cancel alike.
    file["basicSet/hardwareDecode"] = "true";
    writeKeys(dirs.basicSetIni(), file);
    Ferrowin w;
    runDialog(w, [confirm](BasicSetBox* box) {
        child<QPushButton>(box, "basicRestore")->click();
        child<QPushButton>(box, "captureRestore")->click();
        child<QPushButton>(box, "hotkeyRestore")->click();
        QVERIFY(child<QRadioButton>(box, "neverStickOnTop")->isChecked());
        QVERIFY(!child<QRadioButton>(box, "stickOnTopWhenPlay")->isChecked());
        QVERIFY(child<QRadioButton>(box, "locateByFrame")->isChecked());
        QVERIFY(!child<QRadioButton>(box, "locateByTimestamp")->isChecked());
        // Restoring does not touch this box: it stays as the file had it.
        QVERIFY(child<QCheckBox>(box, "SaveListExit")->isChecked());
        QVERIFY(!child<QCheckBox>(box, "PlayNextPeriod")->isChecked());
        QCOMPARE(child<QComboBox>(box, "PicFormat")->currentIndex(), 0);
        QCOMPARE(child<QComboBox>(box, "Mode")->currentIndex(), 0);
        QCOMPARE(child<QLineEdit>(box, "SavingPath")->text(), defaultSavePath());
        QCOMPARE(child<QSpinBox>(box, "Interval")->value(), 1);
        // The restored value is 5, while the dialog shows 1 when there is no file; the two sets of
        // defaults are not the same.
        QCOMPARE(child<QSpinBox>(box, "MaxPicNum")->value(), 5);
        QCOMPARE(box->hotkeyEdit("stop")->text(), QString("Ctrl+F9"));  // the hotkey page keeps its texts
        child<QPushButton>(box, confirm ? "OkBtn" : "CancelBtn")->click();
    });
    Keys expected = fullFile();  // hardwareDecode is always written as false
    // Only OK stores what the restore buttons put into the widgets. Keys not listed here, such as
    // saveListWhenLeave and exportFormat, keep the file's values in both cases.
    if (confirm) {
        expected["basicSet/stickOnTopWhenPlay"] = "false";
        expected["basicSet/neverStickOnTop"] = "true";
        expected["basicSet/locateByFrame"] = "true";
        expected["basicSet/locateByTimestamp"] = "false";
        expected["basicSet/playNextPeriod"] = "false";
        expected["captureSet/captureMode"] = "0";
        expected["captureSet/savePath"] = defaultSavePath();
        expected["captureSet/interval"] = "1";
        expected["captureSet/maxCaptureNum"] = "5";
    }
    QCOMPARE(readKeys(dirs.basicSetIni()), expected);
}

void SettingsTest::reopensOnTheLastPage() {
    TestDirs dirs;
    Ferrowin w;
    runDialog(w, [](BasicSetBox* box) {
        QCOMPARE(box->pages()->currentIndex(), 0);
        pressPage(box, 2);
        QCOMPARE(box->pages()->currentIndex(), 2);
        QCOMPARE(box->pageButton(2)->state(), int(CusButton::Pressed));
        QCOMPARE(box->pageButton(0)->state(), int(CusButton::Normal));
        box->titleBar()->closeButton()->click();  // closed without an answer: like Cancel
    });
    // The page is remembered by the main window, so both dialogs have to be opened from the same
    // one. Closing without an answer keeps it too.
    QCOMPARE(w.lastSettingPage(), 2);
    runDialog(w, [](BasicSetBox* box) {
        QCOMPARE(box->pages()->currentIndex(), 2);
        child<QPushButton>(box, "CancelBtn")->click();
    });
}

void SettingsTest::escapeEndsTheDialogLikeCancel() {
    TestDirs dirs;
    writeKeys(dirs.basicSetIni(), fullFile());
    Ferrowin w;
    w.show();
    runDialog(w, [](BasicSetBox* box) {
        child<QPushButton>(box, "basicRestore")->click();
        QTest::keyClick(box, Qt::Key_Escape);
        // Checked here because runDialog() closes a dialog that is still open, which would hide an
        // Escape that did nothing.
        QVERIFY(!box->isVisible());
    });
    // basicSet() returned: the dialog's run ended, and nothing of the restore was kept.
    QCOMPARE(readKeys(dirs.basicSetIni()), fullFile());
}

// The keys of the hotkey page that name something the viewer does are bound to it.
void SettingsTest::hotkeysOfTheSettingsAct() {
    TestDirs dirs;
    {
        // The scope ends before the window is built, so the keys are in the file by the time they
        // are read.
        QSettings ini(dirs.basicSetIni(), QSettings::IniFormat);
        ini.setValue("hotkeySet/capture", "F6");
        ini.setValue("hotkeySet/exit", "Ctrl+Q");
    }
    Ferrowin w;
    w.show();
    w.activateWindow();
    // Shortcuts act only in the active window, so the key is not sent before the window has become
    // active.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The capture key with nothing playing: the snapshot says what to do first.
    QTest::keyClick(&w, Qt::Key_F6);
    CustomizeMsgBox* box = nullptr;
    QTRY_VERIFY((box = w.findChild<CustomizeMsgBox*>()) && box->isVisible());
    QVERIFY(box->text().contains("Play a recording first"));
    box->close();
    // The message box took the focus; without waiting for the window to be active again the exit
    // key could get lost.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // The exit key closes the window as the close button does.
    QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!w.isVisible());
}

QTEST_MAIN(SettingsTest)
#include "SettingsTest.moc"
