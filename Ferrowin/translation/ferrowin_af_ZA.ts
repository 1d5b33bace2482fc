<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="af_ZA">
<context>
    <name>AboutMsgBox</name>
    <message>
        <source>About</source>
        <translation>Oor</translation>
    </message>
</context>
<context>
    <name>BasicSetBox</name>
    <message>
        <source>Open File:</source>
        <translation>Maak lêer oop:</translation>
    </message>
    <message>
        <source>Fast Forward:</source>
        <translation>Vinnig vorentoe:</translation>
    </message>
    <message>
        <source>Slow Forward:</source>
        <translation>Stadig vorentoe:</translation>
    </message>
    <message>
        <source>Frame Forward:</source>
        <translation>Raam vorentoe:</translation>
    </message>
    <message>
        <source>Stop:</source>
        <translation>Stop:</translation>
    </message>
    <message>
        <source>Play/Pause:</source>
        <translation>Speel/Pouse:</translation>
    </message>
    <message>
        <source>Capture:</source>
        <translation>Kiekie:</translation>
    </message>
    <message>
        <source>Normal/Full Screen:</source>
        <translation>Normaal/Volskerm:</translation>
    </message>
    <message>
        <source>Exit:</source>
        <translation>Verlaat:</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Algemeen</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Kiekies</translation>
    </message>
    <message>
        <source>Hotkey</source>
        <translation>Sneltoetse</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Kanselleer</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Kennisgewing</translation>
    </message>
    <message>
        <source>Stick on Top When Playing</source>
        <translation>Bo-op terwyl dit speel</translation>
    </message>
    <message>
        <source>Never Stick on Top</source>
        <translation>Nooit bo-op</translation>
    </message>
    <message>
        <source>Always Stick on Top</source>
        <translation>Altyd bo-op</translation>
    </message>
    <message>
        <source>Locate by Timestamp</source>
        <translation>Volgens tydstempel</translation>
    </message>
    <message>
        <source>Locate by Frame</source>
        <translation>Volgens raam</translation>
    </message>
    <message>
        <source>Save File List When Exit</source>
        <translation>Stoor die lys by afsluit</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Herstel verstek</translation>
    </message>
    <message>
        <source>Stick on Top:</source>
        <translation>Bo-op:</translation>
    </message>
    <message>
        <source>Locate by:</source>
        <translation>Posisioneer volgens:</translation>
    </message>
    <message>
        <source>jpg</source>
        <translation>jpg</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Blaai</translation>
    </message>
    <message>
        <source>By Time</source>
        <translation>Volgens tyd</translation>
    </message>
    <message>
        <source>By Frame</source>
        <translation>Volgens rame</translation>
    </message>
    <message>
        <source>Output Settings:</source>
        <translation>Afvoer:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Formaat:</translation>
    </message>
    <message>
        <source>Saving Path:</source>
        <translation>Vouer:</translation>
    </message>
    <message>
        <source>Continous Capture Setting:</source>
        <translation>Aaneenlopende kiekies:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Modus:</translation>
    </message>
    <message>
        <source>Interval:</source>
        <translation>Interval:</translation>
    </message>
    <message>
        <source>second</source>
        <translation>sekondes</translation>
    </message>
    <message>
        <source>Max Capture Num:</source>
        <translation>Aantal kiekies:</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Maak vouer oop</translation>
    </message>
    <message>
        <source>bmp</source>
        <translation>bmp</translation>
    </message>
    <message>
        <source>Open Disk Image:</source>
        <translation>Maak skyfbeeld oop:</translation>
    </message>
    <message>
        <source>Play the Channel&apos;s Next Recording When One Ends</source>
        <translation>Speel die kanaal se volgende opname wanneer een eindig</translation>
    </message>
</context>
<context>
    <name>CusButton</name>
    <message>
        <source>Label</source>
        <translation>Etiket</translation>
    </message>
</context>
<context>
    <name>CustomizeMsgBox</name>
    <message>
        <source>Remind</source>
        <translation>Kennisgewing</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Kanselleer</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>No folder was chosen for the export.</source>
        <translation>Geen vouer is vir die uitvoer gekies nie.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>Die vouer %1 kon nie geskep word nie.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist. Choose another folder.</source>
        <translation>Die vouer %1 bestaan nie. Kies &apos;n ander vouer.</translation>
    </message>
    <message>
        <source>%1 is not a folder. Choose another folder.</source>
        <translation>%1 is nie &apos;n vouer nie. Kies &apos;n ander vouer.</translation>
    </message>
    <message>
        <source>You have no permission to write into the folder %1. Choose another folder.</source>
        <translation>Jy het nie toestemming om in die vouer %1 te skryf nie. Kies &apos;n ander vouer.</translation>
    </message>
    <message>
        <source>The file %1 could not be created: %2</source>
        <translation>Die lêer %1 kon nie geskep word nie: %2</translation>
    </message>
    <message>
        <source>The folder %1 holds too many exports of this period.</source>
        <translation>Die vouer %1 bevat te veel uitvoere van hierdie tydperk.</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>Die lêer %1 kon nie geskryf word nie: %2</translation>
    </message>
    <message>
        <source>The chosen time holds no picture that can start a video; nothing was saved.</source>
        <translation>Die gekose tyd bevat geen beeld waarmee &apos;n video kan begin nie; niks is gestoor nie.</translation>
    </message>
    <message>
        <source>The file %1 could not be completed: %2</source>
        <translation>Die lêer %1 kon nie voltooi word nie: %2</translation>
    </message>
</context>
<context>
    <name>ExportBox</name>
    <message>
        <source>Channel:</source>
        <translation>Kanaal:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>Van:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Tot:</translation>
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
        <translation>Lêertipe:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Blaai</translation>
    </message>
    <message>
        <source>Save in:</source>
        <translation>Stoor in:</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Voer uit</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Kanselleer</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Voer lêer uit</translation>
    </message>
    <message>
        <source>The end of the export must come after its start.</source>
        <translation>Die einde van die uitvoer moet ná die begin kom.</translation>
    </message>
    <message>
        <source>Choose the folder for exports</source>
        <translation>Kies die vouer vir uitvoere</translation>
    </message>
</context>
<context>
    <name>ExportProgress</name>
    <message>
        <source>Exporting to %1</source>
        <translation>Voer uit na %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Kanselleer</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Voer lêer uit</translation>
    </message>
</context>
<context>
    <name>Ferrowin</name>
    <message>
        <source>Setting</source>
        <translation>Instellings</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Kennisgewing</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>Die instellings kon nie in %1 gestoor word nie.</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>Besig om uit te voer...</translation>
    </message>
    <message>
        <source>Download completes!</source>
        <translation>Uitvoer voltooi!</translation>
    </message>
    <message>
        <source>Play a recording first, then take the snapshot.</source>
        <translation>Speel eers &apos;n opname, neem dan die kiekie.</translation>
    </message>
    <message>
        <source>ContinousCapture Completed</source>
        <translation>Aaneenlopende kiekies voltooi</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>Uitvoer het misluk</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Voer lêer uit</translation>
    </message>
    <message>
        <source>No recorder disk is open. Search for recordings first.</source>
        <translation>Geen opnemerskyf is oop nie. Soek eers na opnames.</translation>
    </message>
    <message>
        <source>The disk could not be read while exporting (store error %1); nothing was saved. Check the disk&apos;s cable and the log file.</source>
        <translation>Die skyf kon nie tydens die uitvoer gelees word nie (fout %1); niks is gestoor nie. Kontroleer die skyf se kabel en die loglêer.</translation>
    </message>
    <message>
        <source>Export cancelled</source>
        <translation>Uitvoer gekanselleer</translation>
    </message>
    <message>
        <source>Search for recordings first, then choose one to export.</source>
        <translation>Soek eers na opnames, kies dan een om uit te voer.</translation>
    </message>
    <message>
        <source>Choose a recording in the list to export.</source>
        <translation>Kies &apos;n opname in die lys om uit te voer.</translation>
    </message>
    <message>
        <source>Open a recorder disk or disk image</source>
        <translation>Maak &apos;n opnemerskyf of skyfbeeld oop</translation>
    </message>
    <message>
        <source>Disk images (*.img *.bin *.raw *.dd);;All files (*)</source>
        <translation>Skyfbeelde (*.img *.bin *.raw *.dd);;Alle lêers (*)</translation>
    </message>
    <message>
        <source>An export is running. Wait for it to end, or cancel it.</source>
        <translation>&apos;n Uitvoer is aan die gang. Wag tot dit klaar is, of kanselleer dit.</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Soek in &apos;n tydvenster</translation>
    </message>
    <message>
        <source>Channel %1 has no later recording in the list.</source>
        <translation>Kanaal %1 het geen latere opname in die lys nie.</translation>
    </message>
    <message>
        <source>Play a video file</source>
        <translation>Speel &apos;n videolêer</translation>
    </message>
    <message>
        <source>Video files (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;All files (*)</source>
        <translation>Videolêers (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;Alle lêers (*)</translation>
    </message>
    <message>
        <source>%1 cannot be played: %2</source>
        <translation>%1 kan nie gespeel word nie: %2</translation>
    </message>
</context>
<context>
    <name>FileReader</name>
    <message>
        <source>The file cannot be opened or is not a video file.</source>
        <translation>Die lêer kan nie oopgemaak word nie of is nie &apos;n videolêer nie.</translation>
    </message>
    <message>
        <source>The file cannot be read: it is damaged or incomplete.</source>
        <translation>Die lêer kan nie gelees word nie: dit is beskadig of onvolledig.</translation>
    </message>
    <message>
        <source>The file holds no video.</source>
        <translation>Die lêer bevat geen video nie.</translation>
    </message>
    <message>
        <source>The file&apos;s video is neither H.264 nor H.265.</source>
        <translation>Die lêer se video is nie H.264 of H.265 nie.</translation>
    </message>
    <message>
        <source>The file&apos;s video cannot be prepared for playing.</source>
        <translation>Die lêer se video kan nie vir speel voorberei word nie.</translation>
    </message>
</context>
<context>
    <name>LayoutItem</name>
    <message>
        <source>Nothing is playing in this window.</source>
        <translation>Niks speel in hierdie venster nie.</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1: no picture has been shown yet, or the folder cannot be written to.</source>
        <translation>Die beeld kon nie in %1 gestoor word nie: nog geen beeld is gewys nie, of daar kan nie in die vouer geskryf word nie.</translation>
    </message>
    <message>
        <source>Capture Completed: </source>
        <translation>Kiekie gestoor: </translation>
    </message>
    <message>
        <source>The recording ended at %1.</source>
        <translation>Die opname het om %1 geëindig.</translation>
    </message>
    <message>
        <source>The player cannot show pictures in this window.</source>
        <translation>Die speler kan nie beelde in hierdie venster wys nie.</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>Open Disk Image</source>
        <translation>Maak skyfbeeld oop</translation>
    </message>
    <message>
        <source>Play a File</source>
        <translation>Speel &apos;n lêer</translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>Export File</source>
        <translation>Voer lêer uit</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>Gestoor as %1</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Maak vouer oop</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Maak toe</translation>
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
        <translation>Speel</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Klank af</translation>
    </message>
    <message>
        <source>Download Status</source>
        <translation>Uitvoerstatus</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Kiekie</translation>
    </message>
    <message>
        <source>Continuous Capture</source>
        <translation>Aaneenlopende kiekies</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pouse</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Gepouseer</translation>
    </message>
    <message>
        <source>Slower (-)</source>
        <translation>Stadiger (-)</translation>
    </message>
    <message>
        <source>Faster (+)</source>
        <translation>Vinniger (+)</translation>
    </message>
    <message>
        <source>Next Picture (.)</source>
        <translation>Volgende beeld (.)</translation>
    </message>
    <message>
        <source>Play Backward</source>
        <translation>Speel agteruit</translation>
    </message>
    <message>
        <source>Windows: 1, 4, 9, 16</source>
        <translation>Vensters: 1, 4, 9, 16</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Sinchroon</translation>
    </message>
    <message>
        <source>All windows play the same time of day (S)</source>
        <translation>Alle vensters speel dieselfde tyd van die dag (S)</translation>
    </message>
</context>
<context>
    <name>PlayList</name>
    <message>
        <source>The disk %1 does not exist.</source>
        <translation>Die skyf %1 bestaan nie.</translation>
    </message>
    <message>
        <source>The disk %1 holds a mounted file system or is in use by the system.</source>
        <translation>Die skyf %1 bevat &apos;n gekoppelde lêerstelsel of word deur die stelsel gebruik.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened.</source>
        <translation>Die skyf %1 kan nie oopgemaak word nie.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened: %2</source>
        <translation>Die skyf %1 kan nie oopgemaak word nie: %2</translation>
    </message>
    <message>
        <source>playList</source>
        <translation>Speellys</translation>
    </message>
    <message>
        <source>Clear File List</source>
        <translation>Maak lys skoon</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Voer lêer uit</translation>
    </message>
    <message>
        <source>Search File</source>
        <translation>Soek opnames</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Kennisgewing</translation>
    </message>
    <message>
        <source>The Playlist will be clear,are you sure?</source>
        <translation>Die speellys sal skoongemaak word. Is jy seker?</translation>
    </message>
    <message>
        <source>No recorder disk was found. Connect the recorder&apos;s disk (it has no partitions and is not mounted), or start the viewer with the disk or an image of it, for example: Ferrowin /dev/sdc or Ferrowin disk.img</source>
        <translation>Geen opnemerskyf is gevind nie. Koppel die opnemer se skyf (dit het geen partisies nie en is nie gekoppel nie), of begin die program met die skyf of &apos;n beeld daarvan, byvoorbeeld: Ferrowin /dev/sdc of Ferrowin disk.img</translation>
    </message>
    <message>
        <source>The recording store could not be started. The log file %1 tells more.</source>
        <translation>Die opnamestoor kon nie begin word nie. Die loglêer %1 vertel meer.</translation>
    </message>
    <message>
        <source>The disk %1 is not a recorder disk: it is not formatted by a recorder, or its head is damaged. Nothing on it was changed.</source>
        <translation>Die skyf %1 is nie &apos;n opnemerskyf nie: dit is nie deur &apos;n opnemer geformateer nie, of sy kop is beskadig. Niks daarop is verander nie.</translation>
    </message>
    <message>
        <source>No recordings were found on the disk %1.</source>
        <translation>Geen opnames is op die skyf %1 gevind nie.</translation>
    </message>
    <message>
        <source>You have no permission to read %1. Add your user to the group &quot;disk&quot; or give it read access with a udev rule, then log in again; or start the viewer with an image of the disk: Ferrowin disk.img</source>
        <translation>Jy het nie toestemming om %1 te lees nie. Voeg jou gebruiker by die groep &quot;disk&quot; of gee leestoegang met &apos;n udev-reël, en meld weer aan; of begin die program met &apos;n beeld van die skyf: Ferrowin disk.img</translation>
    </message>
    <message>
        <source>No recordings were found between %1 and %2 on the disk %3.</source>
        <translation>Geen opnames is tussen %1 en %2 op die skyf %3 gevind nie.</translation>
    </message>
</context>
<context>
    <name>PlayListDelegate</name>
    <message>
        <source>Channel %1</source>
        <translation>Kanaal %1</translation>
    </message>
    <message>
        <source>Event 0x%1</source>
        <translation>Gebeurtenis 0x%1</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Substroom</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>From:</source>
        <translation>Van:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Tot:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Soek</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Kanselleer</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Soek in &apos;n tydvenster</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>Die einde van die soektog moet ná die begin kom.</translation>
    </message>
</context>
<context>
    <name>SearchFilters</name>
    <message>
        <source>All days</source>
        <translation>Alle dae</translation>
    </message>
    <message>
        <source>Search every day on the disk, or only the day and hours beside</source>
        <translation>Deursoek elke dag op die skyf, of net die dag en ure langsaan</translation>
    </message>
    <message>
        <source>The day to search; days with recordings are marked in the calendar</source>
        <translation>Die dag om te deursoek; dae met opnames is in die kalender gemerk</translation>
    </message>
    <message>
        <source>From this time of the day</source>
        <translation>Vanaf hierdie tyd van die dag</translation>
    </message>
    <message>
        <source>To this time of the day</source>
        <translation>Tot hierdie tyd van die dag</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>Kanale:</translation>
    </message>
    <message>
        <source>all, or e.g. 1, 5, 9-12</source>
        <translation>almal, of bv. 1, 5, 9-12</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>Hoofstroom</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Substroom</translation>
    </message>
    <message>
        <source>All types</source>
        <translation>Alle soorte</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>Skedule</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Gebeurtenisse</translation>
    </message>
    <message>
        <source>The channels &quot;%1&quot; cannot be read: write numbers from 0 to 65535 separated by commas, or ranges such as 9-12, or nothing for every channel.</source>
        <translation>Die kanale &quot;%1&quot; kan nie gelees word nie: skryf getalle van 0 tot 65535 geskei deur kommas, reekse soos 9-12, of niks vir elke kanaal.</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>Die einde van die soektog moet ná die begin kom.</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Minimize</source>
        <translation>Minimeer</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Maak toe</translation>
    </message>
    <message>
        <source>Main Menu</source>
        <translation>Hoofkieslys</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Taal</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Instellings</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Oor</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Weergawe:</translation>
    </message>
    <message>
        <source>Copyright (C) Ferrowin developers. All rights reserved. 2026</source>
        <translation>Kopiereg (C) Ferrowin-ontwikkelaars. Alle regte voorbehou. 2026</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Herstel</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maksimeer</translation>
    </message>
    <message>
        <source>Search a Time Window...</source>
        <translation>Soek in &apos;n tydvenster...</translation>
    </message>
</context>
<context>
    <name>VideoName</name>
    <message>
        <source>Full Screen</source>
        <translation>Volskerm</translation>
    </message>
</context>
</TS>
