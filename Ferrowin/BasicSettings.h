// The settings block: one process-wide copy of BasicSet.ini's values.
#pragma once

#include <QString>

struct BasicSetGroup {
    bool stickOnTopWhenPlay = false;
    bool neverStickOnTop = false;
    bool alwaysOnTop = false;
    bool locateByFrame = false;
    bool locateByTimestamp = false;
    bool saveListWhenLeave = false;
    bool playNextPeriod = false;  // a period that ends is followed by the channel's next one
    bool hardwareDecode = false;  // never read; written as false
};

struct CaptureSetGroup {
    int captureFormat = 0;
    QString savePath;
    int captureMode = 0;
    int interval = 0;
    int maxCaptureNum = 0;
    int exportFormat = 0;  // export file type: 0 AVI, 1 MP4, 2 Matroska
};

struct HotkeySetGroup {
    QString openFile, fastForward, openDir, slowForward, openUrl, restoreNormalSpeed, playOrPause, lastFrame, stop,
        firstFrame, frameForward, capture, frameBackward, normalAndFullScreen, addVolume, lessVolume, repeatAtoB, exit;
};

struct BasicSetBlock {
    BasicSetGroup basicSet;
    CaptureSetGroup captureSet;
    HotkeySetGroup hotkeySet;
};

// The hotkey keys in file order, with their fields.
struct HotkeyKey {
    const char* key;
    QString HotkeySetGroup::*field;
};
extern const HotkeyKey kHotkeyKeys[18];

BasicSetBlock& settingsBlock();
// Fills the block from the file; absent keys read as false, 0 or empty.
void loadBasicSet(const QString& path);
// Writes every key of the block back, group by group (hardwareDecode as false).
// False when the file could not be written.
bool saveBasicSet(const QString& path);

// Folder that the restore button and an abandoned folder choice put in as the
// save path: "REDadevo" in the user's video folder.
QString defaultSavePath();
