<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>AboutMsgBox</name>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
</context>
<context>
    <name>BasicSetBox</name>
    <message>
        <source>Open File:</source>
        <translation>Apri file:</translation>
    </message>
    <message>
        <source>Fast Forward:</source>
        <translation>Avanti veloce:</translation>
    </message>
    <message>
        <source>Slow Forward:</source>
        <translation>Rallentatore:</translation>
    </message>
    <message>
        <source>Frame Forward:</source>
        <translation>Fotogramma avanti:</translation>
    </message>
    <message>
        <source>Stop:</source>
        <translation>Stop:</translation>
    </message>
    <message>
        <source>Play/Pause:</source>
        <translation>Riproduci/Pausa:</translation>
    </message>
    <message>
        <source>Capture:</source>
        <translation>Istantanea:</translation>
    </message>
    <message>
        <source>Normal/Full Screen:</source>
        <translation>Normale/Schermo intero:</translation>
    </message>
    <message>
        <source>Exit:</source>
        <translation>Esci:</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Generale</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Istantanee</translation>
    </message>
    <message>
        <source>Hotkey</source>
        <translation>Tasti rapidi</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>Stick on Top When Playing</source>
        <translation>In primo piano durante la riproduzione</translation>
    </message>
    <message>
        <source>Never Stick on Top</source>
        <translation>Mai in primo piano</translation>
    </message>
    <message>
        <source>Always Stick on Top</source>
        <translation>Sempre in primo piano</translation>
    </message>
    <message>
        <source>Locate by Timestamp</source>
        <translation>Per marca temporale</translation>
    </message>
    <message>
        <source>Locate by Frame</source>
        <translation>Per fotogramma</translation>
    </message>
    <message>
        <source>Save File List When Exit</source>
        <translation>Salva l&apos;elenco all&apos;uscita</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>Stick on Top:</source>
        <translation>In primo piano:</translation>
    </message>
    <message>
        <source>Locate by:</source>
        <translation>Posiziona per:</translation>
    </message>
    <message>
        <source>jpg</source>
        <translation>jpg</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Sfoglia</translation>
    </message>
    <message>
        <source>By Time</source>
        <translation>Per tempo</translation>
    </message>
    <message>
        <source>By Frame</source>
        <translation>Per fotogrammi</translation>
    </message>
    <message>
        <source>Output Settings:</source>
        <translation>Uscita:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Formato:</translation>
    </message>
    <message>
        <source>Saving Path:</source>
        <translation>Cartella:</translation>
    </message>
    <message>
        <source>Continous Capture Setting:</source>
        <translation>Acquisizione continua:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Modalità:</translation>
    </message>
    <message>
        <source>Interval:</source>
        <translation>Intervallo:</translation>
    </message>
    <message>
        <source>second</source>
        <translation>secondi</translation>
    </message>
    <message>
        <source>Max Capture Num:</source>
        <translation>Numero di immagini:</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Apri cartella</translation>
    </message>
    <message>
        <source>bmp</source>
        <translation>bmp</translation>
    </message>
    <message>
        <source>Open Disk Image:</source>
        <translation>Apri immagine disco:</translation>
    </message>
    <message>
        <source>Play the Channel&apos;s Next Recording When One Ends</source>
        <translation>Riproduci la registrazione successiva del canale quando una finisce</translation>
    </message>
</context>
<context>
    <name>CusButton</name>
    <message>
        <source>Label</source>
        <translation>Etichetta</translation>
    </message>
</context>
<context>
    <name>CustomizeMsgBox</name>
    <message>
        <source>Remind</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>No folder was chosen for the export.</source>
        <translation>Non è stata scelta alcuna cartella per l&apos;esportazione.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>Impossibile creare la cartella %1.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist. Choose another folder.</source>
        <translation>La cartella %1 non esiste. Scegliere un&apos;altra cartella.</translation>
    </message>
    <message>
        <source>%1 is not a folder. Choose another folder.</source>
        <translation>%1 non è una cartella. Scegliere un&apos;altra cartella.</translation>
    </message>
    <message>
        <source>You have no permission to write into the folder %1. Choose another folder.</source>
        <translation>Non si ha il permesso di scrivere nella cartella %1. Scegliere un&apos;altra cartella.</translation>
    </message>
    <message>
        <source>The file %1 could not be created: %2</source>
        <translation>Impossibile creare il file %1: %2</translation>
    </message>
    <message>
        <source>The folder %1 holds too many exports of this period.</source>
        <translation>La cartella %1 contiene troppe esportazioni di questo periodo.</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>Impossibile scrivere il file %1: %2</translation>
    </message>
    <message>
        <source>The chosen time holds no picture that can start a video; nothing was saved.</source>
        <translation>Il tempo scelto non contiene alcuna immagine da cui possa iniziare un video; non è stato salvato nulla.</translation>
    </message>
    <message>
        <source>The file %1 could not be completed: %2</source>
        <translation>Impossibile completare il file %1: %2</translation>
    </message>
</context>
<context>
    <name>ExportBox</name>
    <message>
        <source>Channel:</source>
        <translation>Canale:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>Da:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>A:</translation>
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
        <translation>Tipo di file:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Sfoglia</translation>
    </message>
    <message>
        <source>Save in:</source>
        <translation>Salva in:</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Esporta</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Esporta file</translation>
    </message>
    <message>
        <source>The end of the export must come after its start.</source>
        <translation>La fine dell&apos;esportazione deve venire dopo il suo inizio.</translation>
    </message>
    <message>
        <source>Choose the folder for exports</source>
        <translation>Scegli la cartella delle esportazioni</translation>
    </message>
</context>
<context>
    <name>ExportProgress</name>
    <message>
        <source>Exporting to %1</source>
        <translation>Esportazione in %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Esporta file</translation>
    </message>
</context>
<context>
    <name>Ferrowin</name>
    <message>
        <source>Setting</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>Impossibile salvare le impostazioni in %1.</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>Esportazione in corso...</translation>
    </message>
    <message>
        <source>Download completes!</source>
        <translation>Esportazione completata!</translation>
    </message>
    <message>
        <source>Play a recording first, then take the snapshot.</source>
        <translation>Avviare prima la riproduzione di una registrazione, poi scattare l&apos;istantanea.</translation>
    </message>
    <message>
        <source>ContinousCapture Completed</source>
        <translation>Acquisizione continua completata</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>Esportazione non riuscita</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Esporta file</translation>
    </message>
    <message>
        <source>No recorder disk is open. Search for recordings first.</source>
        <translation>Nessun disco di registratore aperto. Cercare prima le registrazioni.</translation>
    </message>
    <message>
        <source>The disk could not be read while exporting (store error %1); nothing was saved. Check the disk&apos;s cable and the log file.</source>
        <translation>Impossibile leggere il disco durante l&apos;esportazione (errore %1); non è stato salvato nulla. Controllare il cavo del disco e il file di registro.</translation>
    </message>
    <message>
        <source>Export cancelled</source>
        <translation>Esportazione annullata</translation>
    </message>
    <message>
        <source>Search for recordings first, then choose one to export.</source>
        <translation>Cercare prima le registrazioni, poi sceglierne una da esportare.</translation>
    </message>
    <message>
        <source>Choose a recording in the list to export.</source>
        <translation>Scegliere nell&apos;elenco una registrazione da esportare.</translation>
    </message>
    <message>
        <source>Open a recorder disk or disk image</source>
        <translation>Apri un disco di registratore o un&apos;immagine disco</translation>
    </message>
    <message>
        <source>Disk images (*.img *.bin *.raw *.dd);;All files (*)</source>
        <translation>Immagini disco (*.img *.bin *.raw *.dd);;Tutti i file (*)</translation>
    </message>
    <message>
        <source>An export is running. Wait for it to end, or cancel it.</source>
        <translation>È in corso un&apos;esportazione. Attendere che finisca, oppure annullarla.</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Cerca in un intervallo</translation>
    </message>
    <message>
        <source>Channel %1 has no later recording in the list.</source>
        <translation>Il canale %1 non ha registrazioni successive nell&apos;elenco.</translation>
    </message>
    <message>
        <source>Play a video file</source>
        <translation>Riproduci un file video</translation>
    </message>
    <message>
        <source>Video files (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;All files (*)</source>
        <translation>File video (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;Tutti i file (*)</translation>
    </message>
    <message>
        <source>%1 cannot be played: %2</source>
        <translation>%1 non può essere riprodotto: %2</translation>
    </message>
</context>
<context>
    <name>FileReader</name>
    <message>
        <source>The file cannot be opened or is not a video file.</source>
        <translation>Il file non può essere aperto o non è un file video.</translation>
    </message>
    <message>
        <source>The file cannot be read: it is damaged or incomplete.</source>
        <translation>Il file non può essere letto: è danneggiato o incompleto.</translation>
    </message>
    <message>
        <source>The file holds no video.</source>
        <translation>Il file non contiene video.</translation>
    </message>
    <message>
        <source>The file&apos;s video is neither H.264 nor H.265.</source>
        <translation>Il video del file non è né H.264 né H.265.</translation>
    </message>
    <message>
        <source>The file&apos;s video cannot be prepared for playing.</source>
        <translation>Il video del file non può essere preparato per la riproduzione.</translation>
    </message>
</context>
<context>
    <name>LayoutItem</name>
    <message>
        <source>Nothing is playing in this window.</source>
        <translation>In questa finestra non è in riproduzione nulla.</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1: no picture has been shown yet, or the folder cannot be written to.</source>
        <translation>Impossibile salvare l&apos;immagine in %1: non è ancora stata mostrata alcuna immagine, oppure la cartella non è scrivibile.</translation>
    </message>
    <message>
        <source>Capture Completed: </source>
        <translation>Acquisizione completata: </translation>
    </message>
    <message>
        <source>The recording ended at %1.</source>
        <translation>La registrazione è terminata alle %1.</translation>
    </message>
    <message>
        <source>The player cannot show pictures in this window.</source>
        <translation>Il lettore non può mostrare immagini in questa finestra.</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>Open Disk Image</source>
        <translation>Apri immagine disco</translation>
    </message>
    <message>
        <source>Play a File</source>
        <translation>Riproduci un file</translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>Export File</source>
        <translation>Esporta file</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>Salvato come %1</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Apri cartella</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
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
        <translation>Riproduci</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Muto</translation>
    </message>
    <message>
        <source>Download Status</source>
        <translation>Stato esportazione</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Istantanea</translation>
    </message>
    <message>
        <source>Continuous Capture</source>
        <translation>Acquisizione continua</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>In pausa</translation>
    </message>
    <message>
        <source>Slower (-)</source>
        <translation>Più lento (-)</translation>
    </message>
    <message>
        <source>Faster (+)</source>
        <translation>Più veloce (+)</translation>
    </message>
    <message>
        <source>Next Picture (.)</source>
        <translation>Immagine successiva (.)</translation>
    </message>
    <message>
        <source>Play Backward</source>
        <translation>Riproduci all&apos;indietro</translation>
    </message>
    <message>
        <source>Windows: 1, 4, 9, 16</source>
        <translation>Finestre: 1, 4, 9, 16</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Sincronia</translation>
    </message>
    <message>
        <source>All windows play the same time of day (S)</source>
        <translation>Tutte le finestre riproducono la stessa ora del giorno (S)</translation>
    </message>
</context>
<context>
    <name>PlayList</name>
    <message>
        <source>The disk %1 does not exist.</source>
        <translation>Il disco %1 non esiste.</translation>
    </message>
    <message>
        <source>The disk %1 holds a mounted file system or is in use by the system.</source>
        <translation>Il disco %1 contiene un file system montato o è in uso dal sistema.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened.</source>
        <translation>Impossibile aprire il disco %1.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened: %2</source>
        <translation>Impossibile aprire il disco %1: %2</translation>
    </message>
    <message>
        <source>playList</source>
        <translation>Playlist</translation>
    </message>
    <message>
        <source>Clear File List</source>
        <translation>Svuota elenco</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Esporta file</translation>
    </message>
    <message>
        <source>Search File</source>
        <translation>Cerca registrazioni</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>The Playlist will be clear,are you sure?</source>
        <translation>La playlist verrà svuotata. Continuare?</translation>
    </message>
    <message>
        <source>No recorder disk was found. Connect the recorder&apos;s disk (it has no partitions and is not mounted), or start the viewer with the disk or an image of it, for example: Ferrowin /dev/sdc or Ferrowin disk.img</source>
        <translation>Nessun disco di registratore trovato. Collegare il disco del registratore (non ha partizioni e non è montato), oppure avviare il programma con il disco o con una sua immagine, per esempio: Ferrowin /dev/sdc oppure Ferrowin disk.img</translation>
    </message>
    <message>
        <source>The recording store could not be started. The log file %1 tells more.</source>
        <translation>Impossibile avviare l&apos;archivio delle registrazioni. Il file di registro %1 fornisce dettagli.</translation>
    </message>
    <message>
        <source>The disk %1 is not a recorder disk: it is not formatted by a recorder, or its head is damaged. Nothing on it was changed.</source>
        <translation>Il disco %1 non è un disco di registratore: non è stato formattato da un registratore, oppure la sua intestazione è danneggiata. Sul disco non è stato modificato nulla.</translation>
    </message>
    <message>
        <source>No recordings were found on the disk %1.</source>
        <translation>Nessuna registrazione trovata sul disco %1.</translation>
    </message>
    <message>
        <source>You have no permission to read %1. Add your user to the group &quot;disk&quot; or give it read access with a udev rule, then log in again; or start the viewer with an image of the disk: Ferrowin disk.img</source>
        <translation>Non si ha il permesso di leggere %1. Aggiungere l&apos;utente al gruppo «disk» o dare accesso in lettura con una regola udev, poi accedere di nuovo; oppure avviare il programma con un&apos;immagine del disco: Ferrowin disk.img</translation>
    </message>
    <message>
        <source>No recordings were found between %1 and %2 on the disk %3.</source>
        <translation>Nessuna registrazione trovata tra %1 e %2 sul disco %3.</translation>
    </message>
</context>
<context>
    <name>PlayListDelegate</name>
    <message>
        <source>Channel %1</source>
        <translation>Canale %1</translation>
    </message>
    <message>
        <source>Event 0x%1</source>
        <translation>Evento 0x%1</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Flusso secondario</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>From:</source>
        <translation>Da:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>A:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Cerca</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Cerca in un intervallo</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>La fine della ricerca deve venire dopo il suo inizio.</translation>
    </message>
</context>
<context>
    <name>SearchFilters</name>
    <message>
        <source>All days</source>
        <translation>Tutti i giorni</translation>
    </message>
    <message>
        <source>Search every day on the disk, or only the day and hours beside</source>
        <translation>Cerca tutti i giorni del disco, o solo il giorno e le ore accanto</translation>
    </message>
    <message>
        <source>The day to search; days with recordings are marked in the calendar</source>
        <translation>Il giorno da cercare; i giorni con registrazioni sono segnati nel calendario</translation>
    </message>
    <message>
        <source>From this time of the day</source>
        <translation>Da quest&apos;ora del giorno</translation>
    </message>
    <message>
        <source>To this time of the day</source>
        <translation>A quest&apos;ora del giorno</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>Canali:</translation>
    </message>
    <message>
        <source>all, or e.g. 1, 5, 9-12</source>
        <translation>tutti, o ad es. 1, 5, 9-12</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>Flusso principale</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Flusso secondario</translation>
    </message>
    <message>
        <source>All types</source>
        <translation>Tutti i tipi</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>Programmazione</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Eventi</translation>
    </message>
    <message>
        <source>The channels &quot;%1&quot; cannot be read: write numbers from 0 to 65535 separated by commas, or ranges such as 9-12, or nothing for every channel.</source>
        <translation>I canali «%1» non si possono leggere: scrivere numeri da 0 a 65535 separati da virgole, intervalli come 9-12, o niente per tutti i canali.</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>La fine della ricerca deve venire dopo il suo inizio.</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Minimize</source>
        <translation>Riduci a icona</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Main Menu</source>
        <translation>Menu principale</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Impostazioni</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Informazioni</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Versione:</translation>
    </message>
    <message>
        <source>Copyright (C) Ferrowin developers. All rights reserved. 2026</source>
        <translation>Copyright (C) Sviluppatori di Ferrowin. Tutti i diritti riservati. 2026</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Ingrandisci</translation>
    </message>
    <message>
        <source>Search a Time Window...</source>
        <translation>Cerca in un intervallo...</translation>
    </message>
</context>
<context>
    <name>VideoName</name>
    <message>
        <source>Full Screen</source>
        <translation>Schermo intero</translation>
    </message>
</context>
</TS>
