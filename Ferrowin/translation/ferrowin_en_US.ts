<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>AboutMsgBox</name>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>BasicSetBox</name>
    <message>
        <source>Open File:</source>
        <translation>Open File:</translation>
    </message>
    <message>
        <source>Fast Forward:</source>
        <translation>Fast Forward:</translation>
    </message>
    <message>
        <source>Slow Forward:</source>
        <translation>Slow Forward:</translation>
    </message>
    <message>
        <source>Frame Forward:</source>
        <translation>Frame Forward:</translation>
    </message>
    <message>
        <source>Stop:</source>
        <translation>Stop:</translation>
    </message>
    <message>
        <source>Play/Pause:</source>
        <translation>Play/Pause:</translation>
    </message>
    <message>
        <source>Capture:</source>
        <translation>Capture:</translation>
    </message>
    <message>
        <source>Normal/Full Screen:</source>
        <translation>Normal/Full Screen:</translation>
    </message>
    <message>
        <source>Exit:</source>
        <translation>Exit:</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Basic</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>Hotkey</source>
        <translation>Hotkey</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Remind</translation>
    </message>
    <message>
        <source>Stick on Top When Playing</source>
        <translation>Stick on Top When Playing</translation>
    </message>
    <message>
        <source>Never Stick on Top</source>
        <translation>Never Stick on Top</translation>
    </message>
    <message>
        <source>Always Stick on Top</source>
        <translation>Always Stick on Top</translation>
    </message>
    <message>
        <source>Locate by Timestamp</source>
        <translation>Locate by Timestamp</translation>
    </message>
    <message>
        <source>Locate by Frame</source>
        <translation>Locate by Frame</translation>
    </message>
    <message>
        <source>Save File List When Exit</source>
        <translation>Save File List When Exit</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Stick on Top:</source>
        <translation>Stick on Top:</translation>
    </message>
    <message>
        <source>Locate by:</source>
        <translation>Locate by:</translation>
    </message>
    <message>
        <source>jpg</source>
        <translation>jpg</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>By Time</source>
        <translation>By Time</translation>
    </message>
    <message>
        <source>By Frame</source>
        <translation>By Frame</translation>
    </message>
    <message>
        <source>Output Settings:</source>
        <translation>Output Settings:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>Saving Path:</source>
        <translation>Saving Path:</translation>
    </message>
    <message>
        <source>Continous Capture Setting:</source>
        <translation>Continous Capture Setting:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>Interval:</source>
        <translation>Interval:</translation>
    </message>
    <message>
        <source>second</source>
        <translation>second</translation>
    </message>
    <message>
        <source>Max Capture Num:</source>
        <translation>Max Capture Num:</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Open Directory</translation>
    </message>
    <message>
        <source>bmp</source>
        <translation>bmp</translation>
    </message>
    <message>
        <source>Open Disk Image:</source>
        <translation>Open Disk Image:</translation>
    </message>
    <message>
        <source>Play the Channel&apos;s Next Recording When One Ends</source>
        <translation>Play the Channel&apos;s Next Recording When One Ends</translation>
    </message>
</context>
<context>
    <name>CusButton</name>
    <message>
        <source>Label</source>
        <translation>Label</translation>
    </message>
</context>
<context>
    <name>CustomizeMsgBox</name>
    <message>
        <source>Remind</source>
        <translation>Remind</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>No folder was chosen for the export.</source>
        <translation>No folder was chosen for the export.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>The folder %1 could not be created.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist. Choose another folder.</source>
        <translation>The folder %1 does not exist. Choose another folder.</translation>
    </message>
    <message>
        <source>%1 is not a folder. Choose another folder.</source>
        <translation>%1 is not a folder. Choose another folder.</translation>
    </message>
    <message>
        <source>You have no permission to write into the folder %1. Choose another folder.</source>
        <translation>You have no permission to write into the folder %1. Choose another folder.</translation>
    </message>
    <message>
        <source>The file %1 could not be created: %2</source>
        <translation>The file %1 could not be created: %2</translation>
    </message>
    <message>
        <source>The folder %1 holds too many exports of this period.</source>
        <translation>The folder %1 holds too many exports of this period.</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>The file %1 could not be written: %2</translation>
    </message>
    <message>
        <source>The chosen time holds no picture that can start a video; nothing was saved.</source>
        <translation>The chosen time holds no picture that can start a video; nothing was saved.</translation>
    </message>
    <message>
        <source>The file %1 could not be completed: %2</source>
        <translation>The file %1 could not be completed: %2</translation>
    </message>
</context>
<context>
    <name>ExportBox</name>
    <message>
        <source>Channel:</source>
        <translation>Channel:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>From:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>To:</translation>
    </message>
    <message>
        <source>AVI (.avi)</source>
        <translation>AVI (.avi)</translation>
    </message>
    <message>
        <source>MP4 (.mp4)</source>
        <translation>MP4 (.mp4)</translation>
    </message>
    <message>
        <source>Matroska (.mkv)</source>
        <translation>Matroska (.mkv)</translation>
    </message>
    <message>
        <source>File type:</source>
        <translation>File type:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>Save in:</source>
        <translation>Save in:</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Export File</translation>
    </message>
    <message>
        <source>The end of the export must come after its start.</source>
        <translation>The end of the export must come after its start.</translation>
    </message>
    <message>
        <source>Choose the folder for exports</source>
        <translation>Choose the folder for exports</translation>
    </message>
</context>
<context>
    <name>ExportProgress</name>
    <message>
        <source>Exporting to %1</source>
        <translation>Exporting to %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Export File</translation>
    </message>
</context>
<context>
    <name>Ferrowin</name>
    <message>
        <source>Setting</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Remind</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>The settings could not be saved to %1.</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>Downloading...</translation>
    </message>
    <message>
        <source>Download completes!</source>
        <translation>Download completes!</translation>
    </message>
    <message>
        <source>Play a recording first, then take the snapshot.</source>
        <translation>Play a recording first, then take the snapshot.</translation>
    </message>
    <message>
        <source>ContinousCapture Completed</source>
        <translation>ContinousCapture Completed</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>Export failed</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Export File</translation>
    </message>
    <message>
        <source>No recorder disk is open. Search for recordings first.</source>
        <translation>No recorder disk is open. Search for recordings first.</translation>
    </message>
    <message>
        <source>The disk could not be read while exporting (store error %1); nothing was saved. Check the disk&apos;s cable and the log file.</source>
        <translation>The disk could not be read while exporting (store error %1); nothing was saved. Check the disk&apos;s cable and the log file.</translation>
    </message>
    <message>
        <source>Export cancelled</source>
        <translation>Export cancelled</translation>
    </message>
    <message>
        <source>Search for recordings first, then choose one to export.</source>
        <translation>Search for recordings first, then choose one to export.</translation>
    </message>
    <message>
        <source>Choose a recording in the list to export.</source>
        <translation>Choose a recording in the list to export.</translation>
    </message>
    <message>
        <source>Open a recorder disk or disk image</source>
        <translation>Open a recorder disk or disk image</translation>
    </message>
    <message>
        <source>Disk images (*.img *.bin *.raw *.dd);;All files (*)</source>
        <translation>Disk images (*.img *.bin *.raw *.dd);;All files (*)</translation>
    </message>
    <message>
        <source>An export is running. Wait for it to end, or cancel it.</source>
        <translation>An export is running. Wait for it to end, or cancel it.</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Search a Time Window</translation>
    </message>
    <message>
        <source>Channel %1 has no later recording in the list.</source>
        <translation>Channel %1 has no later recording in the list.</translation>
    </message>
    <message>
        <source>Play a video file</source>
        <translation>Play a video file</translation>
    </message>
    <message>
        <source>Video files (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;All files (*)</source>
        <translation>Video files (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;All files (*)</translation>
    </message>
    <message>
        <source>%1 cannot be played: %2</source>
        <translation>%1 cannot be played: %2</translation>
    </message>
</context>
<context>
    <name>FileReader</name>
    <message>
        <source>The file cannot be opened or is not a video file.</source>
        <translation>The file cannot be opened or is not a video file.</translation>
    </message>
    <message>
        <source>The file cannot be read: it is damaged or incomplete.</source>
        <translation>The file cannot be read: it is damaged or incomplete.</translation>
    </message>
    <message>
        <source>The file holds no video.</source>
        <translation>The file holds no video.</translation>
    </message>
    <message>
        <source>The file&apos;s video is neither H.264 nor H.265.</source>
        <translation>The file&apos;s video is neither H.264 nor H.265.</translation>
    </message>
    <message>
        <source>The file&apos;s video cannot be prepared for playing.</source>
        <translation>The file&apos;s video cannot be prepared for playing.</translation>
    </message>
</context>
<context>
    <name>LayoutItem</name>
    <message>
        <source>Nothing is playing in this window.</source>
        <translation>Nothing is playing in this window.</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1: no picture has been shown yet, or the folder cannot be written to.</source>
        <translation>The picture could not be saved to %1: no picture has been shown yet, or the folder cannot be written to.</translation>
    </message>
    <message>
        <source>Capture Completed: </source>
        <translation>Capture Completed: </translation>
    </message>
    <message>
        <source>The recording ended at %1.</source>
        <translation>The recording ended at %1.</translation>
    </message>
    <message>
        <source>The player cannot show pictures in this window.</source>
        <translation>The player cannot show pictures in this window.</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>Open Disk Image</source>
        <translation>Open Disk Image</translation>
    </message>
    <message>
        <source>Play a File</source>
        <translation>Play a File</translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>Export File</source>
        <translation>Export File</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>Saved as %1</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Open Folder</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>PlayCtrl</name>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>Download Status</source>
        <translation>Download Status</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Snapshot</translation>
    </message>
    <message>
        <source>Continuous Capture</source>
        <translation>Continuous Capture</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>Slower (-)</source>
        <translation>Slower (-)</translation>
    </message>
    <message>
        <source>Faster (+)</source>
        <translation>Faster (+)</translation>
    </message>
    <message>
        <source>Next Picture (.)</source>
        <translation>Next Picture (.)</translation>
    </message>
    <message>
        <source>Play Backward</source>
        <translation>Play Backward</translation>
    </message>
    <message>
        <source>Windows: 1, 4, 9, 16</source>
        <translation>Windows: 1, 4, 9, 16</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Sync</translation>
    </message>
    <message>
        <source>All windows play the same time of day (S)</source>
        <translation>All windows play the same time of day (S)</translation>
    </message>
</context>
<context>
    <name>PlayList</name>
    <message>
        <source>The disk %1 does not exist.</source>
        <translation>The disk %1 does not exist.</translation>
    </message>
    <message>
        <source>The disk %1 holds a mounted file system or is in use by the system.</source>
        <translation>The disk %1 holds a mounted file system or is in use by the system.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened.</source>
        <translation>The disk %1 cannot be opened.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened: %2</source>
        <translation>The disk %1 cannot be opened: %2</translation>
    </message>
    <message>
        <source>playList</source>
        <translation>playList</translation>
    </message>
    <message>
        <source>Clear File List</source>
        <translation>Clear File List</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Export File</translation>
    </message>
    <message>
        <source>Search File</source>
        <translation>Search File</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Remind</translation>
    </message>
    <message>
        <source>The Playlist will be clear,are you sure?</source>
        <translation>The Playlist will be clear,are you sure?</translation>
    </message>
    <message>
        <source>No recorder disk was found. Connect the recorder&apos;s disk (it has no partitions and is not mounted), or start the viewer with the disk or an image of it, for example: Ferrowin /dev/sdc or Ferrowin disk.img</source>
        <translation>No recorder disk was found. Connect the recorder&apos;s disk (it has no partitions and is not mounted), or start the viewer with the disk or an image of it, for example: Ferrowin /dev/sdc or Ferrowin disk.img</translation>
    </message>
    <message>
        <source>The recording store could not be started. The log file %1 tells more.</source>
        <translation>The recording store could not be started. The log file %1 tells more.</translation>
    </message>
    <message>
        <source>The disk %1 is not a recorder disk: it is not formatted by a recorder, or its head is damaged. Nothing on it was changed.</source>
        <translation>The disk %1 is not a recorder disk: it is not formatted by a recorder, or its head is damaged. Nothing on it was changed.</translation>
    </message>
    <message>
        <source>No recordings were found on the disk %1.</source>
        <translation>No recordings were found on the disk %1.</translation>
    </message>
    <message>
        <source>You have no permission to read %1. Add your user to the group &quot;disk&quot; or give it read access with a udev rule, then log in again; or start the viewer with an image of the disk: Ferrowin disk.img</source>
        <translation>You have no permission to read %1. Add your user to the group &quot;disk&quot; or give it read access with a udev rule, then log in again; or start the viewer with an image of the disk: Ferrowin disk.img</translation>
    </message>
    <message>
        <source>No recordings were found between %1 and %2 on the disk %3.</source>
        <translation>No recordings were found between %1 and %2 on the disk %3.</translation>
    </message>
</context>
<context>
    <name>PlayListDelegate</name>
    <message>
        <source>Channel %1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>Event 0x%1</source>
        <translation>Event 0x%1</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Sub stream</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>From:</source>
        <translation>From:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>To:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Search a Time Window</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>The end of the search must come after its start.</translation>
    </message>
</context>
<context>
    <name>SearchFilters</name>
    <message>
        <source>All days</source>
        <translation>All days</translation>
    </message>
    <message>
        <source>Search every day on the disk, or only the day and hours beside</source>
        <translation>Search every day on the disk, or only the day and hours beside</translation>
    </message>
    <message>
        <source>The day to search; days with recordings are marked in the calendar</source>
        <translation>The day to search; days with recordings are marked in the calendar</translation>
    </message>
    <message>
        <source>From this time of the day</source>
        <translation>From this time of the day</translation>
    </message>
    <message>
        <source>To this time of the day</source>
        <translation>To this time of the day</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>Channels:</translation>
    </message>
    <message>
        <source>all, or e.g. 1, 5, 9-12</source>
        <translation>all, or e.g. 1, 5, 9-12</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>Main stream</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Sub stream</translation>
    </message>
    <message>
        <source>All types</source>
        <translation>All types</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>Schedule</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Events</translation>
    </message>
    <message>
        <source>The channels &quot;%1&quot; cannot be read: write numbers from 0 to 65535 separated by commas, or ranges such as 9-12, or nothing for every channel.</source>
        <translation>The channels &quot;%1&quot; cannot be read: write numbers from 0 to 65535 separated by commas, or ranges such as 9-12, or nothing for every channel.</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>The end of the search must come after its start.</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Main Menu</source>
        <translation>Main Menu</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>Copyright (C) Ferrowin developers. All rights reserved. 2026</source>
        <translation>Copyright (C) Ferrowin developers. All rights reserved. 2026</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximize</translation>
    </message>
    <message>
        <source>Search a Time Window...</source>
        <translation>Search a Time Window...</translation>
    </message>
</context>
<context>
    <name>VideoName</name>
    <message>
        <source>Full Screen</source>
        <translation>Full Screen</translation>
    </message>
</context>
</TS>
