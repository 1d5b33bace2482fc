<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa_IR">
<context>
    <name>AboutMsgBox</name>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BasicSetBox</name>
    <message>
        <source>Open File:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fast Forward:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slow Forward:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frame Forward:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play/Pause:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal/Full Screen:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Basic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hotkey</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stick on Top When Playing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Never Stick on Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Always Stick on Top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Locate by Timestamp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Locate by Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save File List When Exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stick on Top:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Locate by:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>jpg</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>By Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>By Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output Settings:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saving Path:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continous Capture Setting:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Interval:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>second</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max Capture Num:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bmp</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CusButton</name>
    <message>
        <source>Label</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CustomizeMsgBox</name>
    <message>
        <source>Remind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>No folder was chosen for the export.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 does not exist. Choose another folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a folder. Choose another folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have no permission to write into the folder %1. Choose another folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 could not be created: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 holds too many exports of this period.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The chosen time holds no picture that can start a video; nothing was saved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 could not be completed: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExportBox</name>
    <message>
        <source>Channel:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AVI (.avi)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MP4 (.mp4)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Matroska (.mkv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save in:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The end of the export must come after its start.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the folder for exports</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExportProgress</name>
    <message>
        <source>Exporting to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export File</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Ferrowin</name>
    <message>
        <source>Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download completes!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play a recording first, then take the snapshot.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ContinousCapture Completed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No recorder disk is open. Search for recordings first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk could not be read while exporting (store error %1); nothing was saved. Check the disk&apos;s cable and the log file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search for recordings first, then choose one to export.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose a recording in the list to export.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open a recorder disk or disk image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disk images (*.img *.bin *.raw *.dd);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LayoutItem</name>
    <message>
        <source>Nothing is playing in this window.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The picture could not be saved to %1: no picture has been shown yet, or the folder cannot be written to.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Capture Completed: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>Open Disk Image</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>Export File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlayCtrl</name>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Continuous Capture</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlayList</name>
    <message>
        <source>The disk %1 does not exist.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk %1 holds a mounted file system or is in use by the system.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>playList</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear File List</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remind</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Playlist will be clear,are you sure?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No recorder disk was found. Connect the recorder&apos;s disk (it has no partitions and is not mounted), or start the viewer with the disk or an image of it, for example: Ferrowin /dev/sdc or Ferrowin disk.img</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The recording store could not be started. The log file %1 tells more.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk %1 is not a recorder disk: it is not formatted by a recorder, or its head is damaged. Nothing on it was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No recordings were found on the disk %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have no permission to read %1. Add your user to the group &quot;disk&quot; or give it read access with a udev rule, then log in again; or start the viewer with an image of the disk: Ferrowin disk.img</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Minimize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Main Menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copyright (C) Ferrowin developers. All rights reserved. 2026</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoName</name>
    <message>
        <source>Full Screen</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
