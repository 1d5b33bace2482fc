<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AboutMsgBox</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
</context>
<context>
    <name>BasicSetBox</name>
    <message>
        <source>Open File:</source>
        <translation>Datei öffnen:</translation>
    </message>
    <message>
        <source>Fast Forward:</source>
        <translation>Schneller Vorlauf:</translation>
    </message>
    <message>
        <source>Slow Forward:</source>
        <translation>Langsamer Vorlauf:</translation>
    </message>
    <message>
        <source>Frame Forward:</source>
        <translation>Einzelbild vor:</translation>
    </message>
    <message>
        <source>Stop:</source>
        <translation>Stopp:</translation>
    </message>
    <message>
        <source>Play/Pause:</source>
        <translation>Wiedergabe / Pause:</translation>
    </message>
    <message>
        <source>Capture:</source>
        <translation>Schnappschuss:</translation>
    </message>
    <message>
        <source>Normal/Full Screen:</source>
        <translation>Normal / Vollbild:</translation>
    </message>
    <message>
        <source>Exit:</source>
        <translation>Beenden:</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Aufnahme</translation>
    </message>
    <message>
        <source>Hotkey</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Stick on Top When Playing</source>
        <translation>Beim Abspielen im Vordergrund</translation>
    </message>
    <message>
        <source>Never Stick on Top</source>
        <translation>Nie im Vordergrund</translation>
    </message>
    <message>
        <source>Always Stick on Top</source>
        <translation>Immer im Vordergrund</translation>
    </message>
    <message>
        <source>Locate by Timestamp</source>
        <translation>Nach Zeitstempel</translation>
    </message>
    <message>
        <source>Locate by Frame</source>
        <translation>Nach Bild</translation>
    </message>
    <message>
        <source>Save File List When Exit</source>
        <translation>Dateiliste beim Beenden speichern</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Stick on Top:</source>
        <translation>Im Vordergrund:</translation>
    </message>
    <message>
        <source>Locate by:</source>
        <translation>Positionieren nach:</translation>
    </message>
    <message>
        <source>jpg</source>
        <translation>jpg</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <source>By Time</source>
        <translation>Nach Zeit</translation>
    </message>
    <message>
        <source>By Frame</source>
        <translation>Nach Bildern</translation>
    </message>
    <message>
        <source>Output Settings:</source>
        <translation>Ausgabe:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>Saving Path:</source>
        <translation>Speicherort:</translation>
    </message>
    <message>
        <source>Continous Capture Setting:</source>
        <translation>Serienaufnahme:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Modus:</translation>
    </message>
    <message>
        <source>Interval:</source>
        <translation>Intervall:</translation>
    </message>
    <message>
        <source>second</source>
        <translation>Sekunden</translation>
    </message>
    <message>
        <source>Max Capture Num:</source>
        <translation>Anzahl Bilder:</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>bmp</source>
        <translation>bmp</translation>
    </message>
    <message>
        <source>Open Disk Image:</source>
        <translation>Datenträgerabbild öffnen:</translation>
    </message>
    <message>
        <source>Play the Channel&apos;s Next Recording When One Ends</source>
        <translation>Nächste Aufnahme des Kanals abspielen, wenn eine endet</translation>
    </message>
</context>
<context>
    <name>CusButton</name>
    <message>
        <source>Label</source>
        <translation>Beschriftung</translation>
    </message>
</context>
<context>
    <name>CustomizeMsgBox</name>
    <message>
        <source>Remind</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>No folder was chosen for the export.</source>
        <translation>Für den Export wurde kein Ordner gewählt.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist. Choose another folder.</source>
        <translation>Der Ordner %1 existiert nicht. Wählen Sie einen anderen Ordner.</translation>
    </message>
    <message>
        <source>%1 is not a folder. Choose another folder.</source>
        <translation>%1 ist kein Ordner. Wählen Sie einen anderen Ordner.</translation>
    </message>
    <message>
        <source>You have no permission to write into the folder %1. Choose another folder.</source>
        <translation>Sie dürfen nicht in den Ordner %1 schreiben. Wählen Sie einen anderen Ordner.</translation>
    </message>
    <message>
        <source>The file %1 could not be created: %2</source>
        <translation>Die Datei %1 konnte nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>The folder %1 holds too many exports of this period.</source>
        <translation>Der Ordner %1 enthält zu viele Exporte dieses Zeitraums.</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>Die Datei %1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>The chosen time holds no picture that can start a video; nothing was saved.</source>
        <translation>Die gewählte Zeit enthält kein Bild, mit dem ein Video beginnen kann; es wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>The file %1 could not be completed: %2</source>
        <translation>Die Datei %1 konnte nicht abgeschlossen werden: %2</translation>
    </message>
</context>
<context>
    <name>ExportBox</name>
    <message>
        <source>Channel:</source>
        <translation>Kanal:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>Von:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Bis:</translation>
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
        <translation>Dateityp:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <source>Save in:</source>
        <translation>Speichern in:</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Datei exportieren</translation>
    </message>
    <message>
        <source>The end of the export must come after its start.</source>
        <translation>Das Ende des Exports muss nach seinem Beginn liegen.</translation>
    </message>
    <message>
        <source>Choose the folder for exports</source>
        <translation>Ordner für Exporte wählen</translation>
    </message>
</context>
<context>
    <name>ExportProgress</name>
    <message>
        <source>Exporting to %1</source>
        <translation>Export nach %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Datei exportieren</translation>
    </message>
</context>
<context>
    <name>Ferrowin</name>
    <message>
        <source>Setting</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>Die Einstellungen konnten nicht in %1 gespeichert werden.</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>Wird exportiert...</translation>
    </message>
    <message>
        <source>Download completes!</source>
        <translation>Export abgeschlossen!</translation>
    </message>
    <message>
        <source>Play a recording first, then take the snapshot.</source>
        <translation>Spielen Sie zuerst eine Aufnahme ab, dann machen Sie den Schnappschuss.</translation>
    </message>
    <message>
        <source>ContinousCapture Completed</source>
        <translation>Serienaufnahme abgeschlossen</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>Export fehlgeschlagen</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Datei exportieren</translation>
    </message>
    <message>
        <source>No recorder disk is open. Search for recordings first.</source>
        <translation>Es ist kein Rekorder-Datenträger geöffnet. Suchen Sie zuerst nach Aufnahmen.</translation>
    </message>
    <message>
        <source>The disk could not be read while exporting (store error %1); nothing was saved. Check the disk&apos;s cable and the log file.</source>
        <translation>Der Datenträger konnte beim Export nicht gelesen werden (Fehler %1); es wurde nichts gespeichert. Prüfen Sie das Kabel des Datenträgers und die Protokolldatei.</translation>
    </message>
    <message>
        <source>Export cancelled</source>
        <translation>Export abgebrochen</translation>
    </message>
    <message>
        <source>Search for recordings first, then choose one to export.</source>
        <translation>Suchen Sie zuerst nach Aufnahmen und wählen Sie dann eine zum Exportieren.</translation>
    </message>
    <message>
        <source>Choose a recording in the list to export.</source>
        <translation>Wählen Sie in der Liste eine Aufnahme zum Exportieren.</translation>
    </message>
    <message>
        <source>Open a recorder disk or disk image</source>
        <translation>Rekorder-Datenträger oder Abbild öffnen</translation>
    </message>
    <message>
        <source>Disk images (*.img *.bin *.raw *.dd);;All files (*)</source>
        <translation>Datenträgerabbilder (*.img *.bin *.raw *.dd);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>An export is running. Wait for it to end, or cancel it.</source>
        <translation>Ein Export läuft. Warten Sie, bis er fertig ist, oder brechen Sie ihn ab.</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Zeitraum durchsuchen</translation>
    </message>
    <message>
        <source>Channel %1 has no later recording in the list.</source>
        <translation>Kanal %1 hat keine spätere Aufnahme in der Liste.</translation>
    </message>
    <message>
        <source>Play a video file</source>
        <translation>Videodatei abspielen</translation>
    </message>
    <message>
        <source>Video files (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;All files (*)</source>
        <translation>Videodateien (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>%1 cannot be played: %2</source>
        <translation>%1 kann nicht abgespielt werden: %2</translation>
    </message>
</context>
<context>
    <name>FileReader</name>
    <message>
        <source>The file cannot be opened or is not a video file.</source>
        <translation>Die Datei kann nicht geöffnet werden oder ist keine Videodatei.</translation>
    </message>
    <message>
        <source>The file cannot be read: it is damaged or incomplete.</source>
        <translation>Die Datei kann nicht gelesen werden: Sie ist beschädigt oder unvollständig.</translation>
    </message>
    <message>
        <source>The file holds no video.</source>
        <translation>Die Datei enthält kein Video.</translation>
    </message>
    <message>
        <source>The file&apos;s video is neither H.264 nor H.265.</source>
        <translation>Das Video der Datei ist weder H.264 noch H.265.</translation>
    </message>
    <message>
        <source>The file&apos;s video cannot be prepared for playing.</source>
        <translation>Das Video der Datei kann nicht zum Abspielen vorbereitet werden.</translation>
    </message>
</context>
<context>
    <name>LayoutItem</name>
    <message>
        <source>Nothing is playing in this window.</source>
        <translation>In diesem Fenster wird nichts abgespielt.</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1: no picture has been shown yet, or the folder cannot be written to.</source>
        <translation>Das Bild konnte nicht in %1 gespeichert werden: Es wurde noch kein Bild angezeigt, oder in den Ordner kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>Capture Completed: </source>
        <translation>Aufnahme gespeichert: </translation>
    </message>
    <message>
        <source>The recording ended at %1.</source>
        <translation>Die Aufnahme endete um %1.</translation>
    </message>
    <message>
        <source>The player cannot show pictures in this window.</source>
        <translation>Der Player kann in diesem Fenster keine Bilder zeigen.</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>Open Disk Image</source>
        <translation>Abbild öffnen</translation>
    </message>
    <message>
        <source>Play a File</source>
        <translation>Datei abspielen</translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>Export File</source>
        <translation>Datei exportieren</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>Gespeichert als %1</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ordner öffnen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>PlayCtrl</name>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wiedergabe</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Stumm</translation>
    </message>
    <message>
        <source>Download Status</source>
        <translation>Exportstatus</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Schnappschuss</translation>
    </message>
    <message>
        <source>Continuous Capture</source>
        <translation>Serienaufnahme</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Angehalten</translation>
    </message>
    <message>
        <source>Slower (-)</source>
        <translation>Langsamer (-)</translation>
    </message>
    <message>
        <source>Faster (+)</source>
        <translation>Schneller (+)</translation>
    </message>
    <message>
        <source>Next Picture (.)</source>
        <translation>Nächstes Bild (.)</translation>
    </message>
    <message>
        <source>Play Backward</source>
        <translation>Rückwärts abspielen</translation>
    </message>
    <message>
        <source>Windows: 1, 4, 9, 16</source>
        <translation>Fenster: 1, 4, 9, 16</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Synchron</translation>
    </message>
    <message>
        <source>All windows play the same time of day (S)</source>
        <translation>Alle Fenster spielen dieselbe Tageszeit (S)</translation>
    </message>
</context>
<context>
    <name>PlayList</name>
    <message>
        <source>The disk %1 does not exist.</source>
        <translation>Der Datenträger %1 existiert nicht.</translation>
    </message>
    <message>
        <source>The disk %1 holds a mounted file system or is in use by the system.</source>
        <translation>Der Datenträger %1 enthält ein eingehängtes Dateisystem oder wird vom System verwendet.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened.</source>
        <translation>Der Datenträger %1 kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened: %2</source>
        <translation>Der Datenträger %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>playList</source>
        <translation>Wiedergabeliste</translation>
    </message>
    <message>
        <source>Clear File List</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Datei exportieren</translation>
    </message>
    <message>
        <source>Search File</source>
        <translation>Aufnahmen suchen</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>The Playlist will be clear,are you sure?</source>
        <translation>Die Wiedergabeliste wird geleert. Sind Sie sicher?</translation>
    </message>
    <message>
        <source>No recorder disk was found. Connect the recorder&apos;s disk (it has no partitions and is not mounted), or start the viewer with the disk or an image of it, for example: Ferrowin /dev/sdc or Ferrowin disk.img</source>
        <translation>Es wurde kein Rekorder-Datenträger gefunden. Schließen Sie den Datenträger des Rekorders an (er hat keine Partitionen und ist nicht eingehängt), oder starten Sie das Programm mit dem Datenträger oder einem Abbild davon, zum Beispiel: Ferrowin /dev/sdc oder Ferrowin disk.img</translation>
    </message>
    <message>
        <source>The recording store could not be started. The log file %1 tells more.</source>
        <translation>Der Aufnahmespeicher konnte nicht gestartet werden. Mehr steht in der Protokolldatei %1.</translation>
    </message>
    <message>
        <source>The disk %1 is not a recorder disk: it is not formatted by a recorder, or its head is damaged. Nothing on it was changed.</source>
        <translation>Der Datenträger %1 ist kein Rekorder-Datenträger: Er wurde nicht von einem Rekorder formatiert, oder sein Kopf ist beschädigt. Auf ihm wurde nichts verändert.</translation>
    </message>
    <message>
        <source>No recordings were found on the disk %1.</source>
        <translation>Auf dem Datenträger %1 wurden keine Aufnahmen gefunden.</translation>
    </message>
    <message>
        <source>You have no permission to read %1. Add your user to the group &quot;disk&quot; or give it read access with a udev rule, then log in again; or start the viewer with an image of the disk: Ferrowin disk.img</source>
        <translation>Sie dürfen %1 nicht lesen. Fügen Sie Ihren Benutzer der Gruppe „disk“ hinzu oder geben Sie mit einer udev-Regel Lesezugriff, und melden Sie sich neu an; oder starten Sie das Programm mit einem Abbild des Datenträgers: Ferrowin disk.img</translation>
    </message>
    <message>
        <source>No recordings were found between %1 and %2 on the disk %3.</source>
        <translation>Zwischen %1 und %2 wurden auf dem Datenträger %3 keine Aufnahmen gefunden.</translation>
    </message>
</context>
<context>
    <name>PlayListDelegate</name>
    <message>
        <source>Channel %1</source>
        <translation>Kanal %1</translation>
    </message>
    <message>
        <source>Event 0x%1</source>
        <translation>Ereignis 0x%1</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Nebenstream</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>From:</source>
        <translation>Von:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Bis:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Zeitraum durchsuchen</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>Das Ende der Suche muss nach ihrem Beginn liegen.</translation>
    </message>
</context>
<context>
    <name>SearchFilters</name>
    <message>
        <source>All days</source>
        <translation>Alle Tage</translation>
    </message>
    <message>
        <source>Search every day on the disk, or only the day and hours beside</source>
        <translation>Alle Tage der Festplatte durchsuchen oder nur den Tag und die Stunden daneben</translation>
    </message>
    <message>
        <source>The day to search; days with recordings are marked in the calendar</source>
        <translation>Der zu durchsuchende Tag; Tage mit Aufnahmen sind im Kalender markiert</translation>
    </message>
    <message>
        <source>From this time of the day</source>
        <translation>Ab dieser Uhrzeit</translation>
    </message>
    <message>
        <source>To this time of the day</source>
        <translation>Bis zu dieser Uhrzeit</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>Kanäle:</translation>
    </message>
    <message>
        <source>all, or e.g. 1, 5, 9-12</source>
        <translation>alle, oder z. B. 1, 5, 9-12</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>Hauptstream</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Nebenstream</translation>
    </message>
    <message>
        <source>All types</source>
        <translation>Alle Arten</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>Zeitplan</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Ereignisse</translation>
    </message>
    <message>
        <source>The channels &quot;%1&quot; cannot be read: write numbers from 0 to 65535 separated by commas, or ranges such as 9-12, or nothing for every channel.</source>
        <translation>Die Kanäle „%1“ sind nicht lesbar: Zahlen von 0 bis 65535 durch Kommas getrennt, Bereiche wie 9-12 oder nichts für alle Kanäle angeben.</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>Das Ende der Suche muss nach ihrem Beginn liegen.</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Minimize</source>
        <translation>Minimieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Main Menu</source>
        <translation>Hauptmenü</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version:</translation>
    </message>
    <message>
        <source>Copyright (C) Ferrowin developers. All rights reserved. 2026</source>
        <translation>Copyright (C) Ferrowin-Entwickler. Alle Rechte vorbehalten. 2026</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximieren</translation>
    </message>
    <message>
        <source>Search a Time Window...</source>
        <translation>Zeitraum durchsuchen...</translation>
    </message>
</context>
<context>
    <name>VideoName</name>
    <message>
        <source>Full Screen</source>
        <translation>Vollbild</translation>
    </message>
</context>
</TS>
