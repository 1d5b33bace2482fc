/*
 * Moves the settings between an ini file and the one block in memory that settingsBlock() hands
 * out. loadBasicSet overwrites the block from the file and saveBasicSet writes it back under the
 * same group and key names, so a name changed in one must change in the other. The hotkeys go
 * through a shared table instead, which keeps both directions in step.
 */
#include "BasicSettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

// Each row ties a key name to a member pointer, so that loading and saving need one loop each. For
// the row "stop", b.hotkeySet.*k.field is b.hotkeySet.stop. A new hotkey needs a field, a row and
// a larger array size, both here and in the extern declaration.
const HotkeyKey kHotkeyKeys[18] = {
    {"openFile", &HotkeySetGroup::openFile},
    {"fastForward", &HotkeySetGroup::fastForward},
    {"openDir", &HotkeySetGroup::openDir},
    {"slowForward", &HotkeySetGroup::slowForward},
    {"openUrl", &HotkeySetGroup::openUrl},
    {"restoreNormalSpeed", &HotkeySetGroup::restoreNormalSpeed},
    {"playOrPause", &HotkeySetGroup::playOrPause},
    {"lastFrame", &HotkeySetGroup::lastFrame},
    {"stop", &HotkeySetGroup::stop},
    {"firstFrame", &HotkeySetGroup::firstFrame},
    {"frameForward", &HotkeySetGroup::frameForward},
    {"capture", &HotkeySetGroup::capture},
    {"frameBackward", &HotkeySetGroup::frameBackward},
    {"normalAndFullScreen", &HotkeySetGroup::normalAndFullScreen},
    {"addVolume", &HotkeySetGroup::addVolume},
    {"lessVolume", &HotkeySetGroup::lessVolume},
    {"repeatAtoB", &HotkeySetGroup::repeatAtoB},
    {"exit", &HotkeySetGroup::exit},
};

BasicSetBlock& settingsBlock() {
    // Built on the first call and kept until the program ends; callers get a reference, so the
    // next save sees their changes.
    static BasicSetBlock block;
    return block;
}

void loadBasicSet(const QString& path) {
    QSettings ini(path, QSettings::IniFormat);
    BasicSetBlock& b = settingsBlock();
    ini.beginGroup("basicSet");
    b.basicSet.stickOnTopWhenPlay = ini.value("stickOnTopWhenPlay").toBool();
    b.basicSet.neverStickOnTop = ini.value("neverStickOnTop").toBool();
    b.basicSet.alwaysOnTop = ini.value("alwaysOnTop").toBool();
    b.basicSet.locateByFrame = ini.value("locateByFrame").toBool();
    b.basicSet.locateByTimestamp = ini.value("locateByTimestamp").toBool();
    b.basicSet.saveListWhenLeave = ini.value("saveListWhenLeave").toBool();
    b.basicSet.playNextPeriod = ini.value("playNextPeriod").toBool();
    ini.endGroup();
    ini.beginGroup("captureSet");
    // toInt gives 0 for a missing key and also for text that is not a number.
    b.captureSet.captureFormat = ini.value("captureFormat").toInt();
    b.captureSet.savePath = ini.value("savePath").toString();
    b.captureSet.captureMode = ini.value("captureMode").toInt();
    b.captureSet.interval = ini.value("interval").toInt();
    b.captureSet.maxCaptureNum = ini.value("maxCaptureNum").toInt();
    b.captureSet.exportFormat = ini.value("exportFormat").toInt();
    ini.endGroup();
    ini.beginGroup("hotkeySet");
    for (const HotkeyKey& k : kHotkeyKeys) b.hotkeySet.*k.field = ini.value(k.key).toString();
    ini.endGroup();
}

bool saveBasicSet(const QString& path) {
    QSettings ini(path, QSettings::IniFormat);
    const BasicSetBlock& b = settingsBlock();
    ini.beginGroup("basicSet");
    ini.setValue("stickOnTopWhenPlay", b.basicSet.stickOnTopWhenPlay);
    ini.setValue("neverStickOnTop", b.basicSet.neverStickOnTop);
    ini.setValue("alwaysOnTop", b.basicSet.alwaysOnTop);
    ini.setValue("locateByFrame", b.basicSet.locateByFrame);
    ini.setValue("locateByTimestamp", b.basicSet.locateByTimestamp);
    ini.setValue("saveListWhenLeave", b.basicSet.saveListWhenLeave);
    ini.setValue("playNextPeriod", b.basicSet.playNextPeriod);
    ini.setValue("hardwareDecode", false);
    ini.endGroup();
    ini.beginGroup("captureSet");
    ini.setValue("captureFormat", b.captureSet.captureFormat);
    ini.setValue("savePath", b.captureSet.savePath);
    ini.setValue("captureMode", b.captureSet.captureMode);
    ini.setValue("interval", b.captureSet.interval);
    ini.setValue("maxCaptureNum", b.captureSet.maxCaptureNum);
    ini.setValue("exportFormat", b.captureSet.exportFormat);
    ini.endGroup();
    ini.beginGroup("hotkeySet");
    for (const HotkeyKey& k : kHotkeyKeys) ini.setValue(k.key, b.hotkeySet.*k.field);
    ini.endGroup();
    // Writes the file now, so that status() covers the write itself; otherwise it would happen in
    // the destructor, after the result is settled.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

QString defaultSavePath() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // Without this fallback an empty location would give a path at the root, /REDadevo.
    if (base.isEmpty()) base = QDir::homePath();
    return QDir::cleanPath(base + "/REDadevo");
}
