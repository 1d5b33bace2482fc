<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl_PL">
<context>
    <name>AboutMsgBox</name>
    <message>
        <source>About</source>
        <translation>O programie</translation>
    </message>
</context>
<context>
    <name>BasicSetBox</name>
    <message>
        <source>Open File:</source>
        <translation>Otwórz plik:</translation>
    </message>
    <message>
        <source>Fast Forward:</source>
        <translation>Przewijanie do przodu:</translation>
    </message>
    <message>
        <source>Slow Forward:</source>
        <translation>Zwolnione tempo:</translation>
    </message>
    <message>
        <source>Frame Forward:</source>
        <translation>Klatka do przodu:</translation>
    </message>
    <message>
        <source>Stop:</source>
        <translation>Stop:</translation>
    </message>
    <message>
        <source>Play/Pause:</source>
        <translation>Odtwarzaj/Pauza:</translation>
    </message>
    <message>
        <source>Capture:</source>
        <translation>Zrzut:</translation>
    </message>
    <message>
        <source>Normal/Full Screen:</source>
        <translation>Normalny/Pełny ekran:</translation>
    </message>
    <message>
        <source>Exit:</source>
        <translation>Wyjście:</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Ogólne</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Zrzuty</translation>
    </message>
    <message>
        <source>Hotkey</source>
        <translation>Skróty</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Uwaga</translation>
    </message>
    <message>
        <source>Stick on Top When Playing</source>
        <translation>Na wierzchu podczas odtwarzania</translation>
    </message>
    <message>
        <source>Never Stick on Top</source>
        <translation>Nigdy na wierzchu</translation>
    </message>
    <message>
        <source>Always Stick on Top</source>
        <translation>Zawsze na wierzchu</translation>
    </message>
    <message>
        <source>Locate by Timestamp</source>
        <translation>Według znacznika czasu</translation>
    </message>
    <message>
        <source>Locate by Frame</source>
        <translation>Według klatki</translation>
    </message>
    <message>
        <source>Save File List When Exit</source>
        <translation>Zapisz listę przy wyjściu</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Przywróć domyślne</translation>
    </message>
    <message>
        <source>Stick on Top:</source>
        <translation>Na wierzchu:</translation>
    </message>
    <message>
        <source>Locate by:</source>
        <translation>Przechodzenie:</translation>
    </message>
    <message>
        <source>jpg</source>
        <translation>jpg</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Przeglądaj</translation>
    </message>
    <message>
        <source>By Time</source>
        <translation>Według czasu</translation>
    </message>
    <message>
        <source>By Frame</source>
        <translation>Według klatek</translation>
    </message>
    <message>
        <source>Output Settings:</source>
        <translation>Zapis:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <source>Saving Path:</source>
        <translation>Folder:</translation>
    </message>
    <message>
        <source>Continous Capture Setting:</source>
        <translation>Zrzuty seryjne:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Tryb:</translation>
    </message>
    <message>
        <source>Interval:</source>
        <translation>Odstęp:</translation>
    </message>
    <message>
        <source>second</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Max Capture Num:</source>
        <translation>Liczba zrzutów:</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Otwórz folder</translation>
    </message>
    <message>
        <source>bmp</source>
        <translation>bmp</translation>
    </message>
    <message>
        <source>Open Disk Image:</source>
        <translation>Otwórz obraz dysku:</translation>
    </message>
    <message>
        <source>Play the Channel&apos;s Next Recording When One Ends</source>
        <translation>Odtwarzaj następne nagranie kanału, gdy jedno się skończy</translation>
    </message>
</context>
<context>
    <name>CusButton</name>
    <message>
        <source>Label</source>
        <translation>Etykieta</translation>
    </message>
</context>
<context>
    <name>CustomizeMsgBox</name>
    <message>
        <source>Remind</source>
        <translation>Uwaga</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Anuluj</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>No folder was chosen for the export.</source>
        <translation>Nie wybrano folderu eksportu.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>Nie udało się utworzyć folderu %1.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist. Choose another folder.</source>
        <translation>Folder %1 nie istnieje. Wybierz inny folder.</translation>
    </message>
    <message>
        <source>%1 is not a folder. Choose another folder.</source>
        <translation>%1 nie jest folderem. Wybierz inny folder.</translation>
    </message>
    <message>
        <source>You have no permission to write into the folder %1. Choose another folder.</source>
        <translation>Nie masz uprawnień do zapisu w folderze %1. Wybierz inny folder.</translation>
    </message>
    <message>
        <source>The file %1 could not be created: %2</source>
        <translation>Nie udało się utworzyć pliku %1: %2</translation>
    </message>
    <message>
        <source>The folder %1 holds too many exports of this period.</source>
        <translation>Folder %1 zawiera zbyt wiele eksportów tego okresu.</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>Nie udało się zapisać pliku %1: %2</translation>
    </message>
    <message>
        <source>The chosen time holds no picture that can start a video; nothing was saved.</source>
        <translation>Wybrany czas nie zawiera obrazu, od którego może zacząć się film; nic nie zapisano.</translation>
    </message>
    <message>
        <source>The file %1 could not be completed: %2</source>
        <translation>Nie udało się dokończyć pliku %1: %2</translation>
    </message>
</context>
<context>
    <name>ExportBox</name>
    <message>
        <source>Channel:</source>
        <translation>Kanał:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>Od:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Do:</translation>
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
        <translation>Typ pliku:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Przeglądaj</translation>
    </message>
    <message>
        <source>Save in:</source>
        <translation>Zapisz w:</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Eksportuj</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Eksport pliku</translation>
    </message>
    <message>
        <source>The end of the export must come after its start.</source>
        <translation>Koniec eksportu musi być później niż jego początek.</translation>
    </message>
    <message>
        <source>Choose the folder for exports</source>
        <translation>Wybierz folder eksportu</translation>
    </message>
</context>
<context>
    <name>ExportProgress</name>
    <message>
        <source>Exporting to %1</source>
        <translation>Eksport do %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Eksport pliku</translation>
    </message>
</context>
<context>
    <name>Ferrowin</name>
    <message>
        <source>Setting</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Uwaga</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>Nie udało się zapisać ustawień w %1.</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>Eksportowanie...</translation>
    </message>
    <message>
        <source>Download completes!</source>
        <translation>Eksport zakończony!</translation>
    </message>
    <message>
        <source>Play a recording first, then take the snapshot.</source>
        <translation>Najpierw odtwórz nagranie, potem zrób zrzut.</translation>
    </message>
    <message>
        <source>ContinousCapture Completed</source>
        <translation>Zrzuty seryjne zakończone</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>Eksport nie powiódł się</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Eksport pliku</translation>
    </message>
    <message>
        <source>No recorder disk is open. Search for recordings first.</source>
        <translation>Nie otwarto dysku rejestratora. Najpierw wyszukaj nagrania.</translation>
    </message>
    <message>
        <source>The disk could not be read while exporting (store error %1); nothing was saved. Check the disk&apos;s cable and the log file.</source>
        <translation>Podczas eksportu nie udało się odczytać dysku (błąd %1); nic nie zapisano. Sprawdź kabel dysku i plik dziennika.</translation>
    </message>
    <message>
        <source>Export cancelled</source>
        <translation>Eksport anulowany</translation>
    </message>
    <message>
        <source>Search for recordings first, then choose one to export.</source>
        <translation>Najpierw wyszukaj nagrania, potem wybierz jedno do eksportu.</translation>
    </message>
    <message>
        <source>Choose a recording in the list to export.</source>
        <translation>Wybierz z listy nagranie do eksportu.</translation>
    </message>
    <message>
        <source>Open a recorder disk or disk image</source>
        <translation>Otwórz dysk rejestratora lub obraz dysku</translation>
    </message>
    <message>
        <source>Disk images (*.img *.bin *.raw *.dd);;All files (*)</source>
        <translation>Obrazy dysków (*.img *.bin *.raw *.dd);;Wszystkie pliki (*)</translation>
    </message>
    <message>
        <source>An export is running. Wait for it to end, or cancel it.</source>
        <translation>Trwa eksport. Poczekaj na jego zakończenie albo go anuluj.</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Szukaj w przedziale czasu</translation>
    </message>
    <message>
        <source>Channel %1 has no later recording in the list.</source>
        <translation>Kanał %1 nie ma późniejszego nagrania na liście.</translation>
    </message>
    <message>
        <source>Play a video file</source>
        <translation>Odtwórz plik wideo</translation>
    </message>
    <message>
        <source>Video files (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;All files (*)</source>
        <translation>Pliki wideo (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;Wszystkie pliki (*)</translation>
    </message>
    <message>
        <source>%1 cannot be played: %2</source>
        <translation>Nie można odtworzyć %1: %2</translation>
    </message>
</context>
<context>
    <name>FileReader</name>
    <message>
        <source>The file cannot be opened or is not a video file.</source>
        <translation>Nie można otworzyć pliku lub nie jest to plik wideo.</translation>
    </message>
    <message>
        <source>The file cannot be read: it is damaged or incomplete.</source>
        <translation>Nie można odczytać pliku: jest uszkodzony lub niekompletny.</translation>
    </message>
    <message>
        <source>The file holds no video.</source>
        <translation>Plik nie zawiera obrazu wideo.</translation>
    </message>
    <message>
        <source>The file&apos;s video is neither H.264 nor H.265.</source>
        <translation>Obraz w pliku nie jest ani H.264, ani H.265.</translation>
    </message>
    <message>
        <source>The file&apos;s video cannot be prepared for playing.</source>
        <translation>Nie można przygotować obrazu z pliku do odtwarzania.</translation>
    </message>
</context>
<context>
    <name>LayoutItem</name>
    <message>
        <source>Nothing is playing in this window.</source>
        <translation>W tym oknie nic nie jest odtwarzane.</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1: no picture has been shown yet, or the folder cannot be written to.</source>
        <translation>Nie udało się zapisać obrazu w %1: nie wyświetlono jeszcze żadnego obrazu lub folder nie jest zapisywalny.</translation>
    </message>
    <message>
        <source>Capture Completed: </source>
        <translation>Zrzut zapisany: </translation>
    </message>
    <message>
        <source>The recording ended at %1.</source>
        <translation>Nagranie zakończyło się o %1.</translation>
    </message>
    <message>
        <source>The player cannot show pictures in this window.</source>
        <translation>Odtwarzacz nie może pokazywać obrazów w tym oknie.</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>Open Disk Image</source>
        <translation>Otwórz obraz dysku</translation>
    </message>
    <message>
        <source>Play a File</source>
        <translation>Odtwórz plik</translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>Export File</source>
        <translation>Eksport pliku</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>Zapisano jako %1</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Otwórz folder</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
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
        <translation>Odtwarzaj</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Wycisz</translation>
    </message>
    <message>
        <source>Download Status</source>
        <translation>Stan eksportu</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Zrzut</translation>
    </message>
    <message>
        <source>Continuous Capture</source>
        <translation>Zrzuty seryjne</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pauza</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Wstrzymano</translation>
    </message>
    <message>
        <source>Slower (-)</source>
        <translation>Wolniej (-)</translation>
    </message>
    <message>
        <source>Faster (+)</source>
        <translation>Szybciej (+)</translation>
    </message>
    <message>
        <source>Next Picture (.)</source>
        <translation>Następny obraz (.)</translation>
    </message>
    <message>
        <source>Play Backward</source>
        <translation>Odtwarzaj wstecz</translation>
    </message>
    <message>
        <source>Windows: 1, 4, 9, 16</source>
        <translation>Okna: 1, 4, 9, 16</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Synchronizacja</translation>
    </message>
    <message>
        <source>All windows play the same time of day (S)</source>
        <translation>Wszystkie okna odtwarzają tę samą porę dnia (S)</translation>
    </message>
</context>
<context>
    <name>PlayList</name>
    <message>
        <source>The disk %1 does not exist.</source>
        <translation>Dysk %1 nie istnieje.</translation>
    </message>
    <message>
        <source>The disk %1 holds a mounted file system or is in use by the system.</source>
        <translation>Dysk %1 zawiera zamontowany system plików lub jest używany przez system.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened.</source>
        <translation>Nie można otworzyć dysku %1.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened: %2</source>
        <translation>Nie można otworzyć dysku %1: %2</translation>
    </message>
    <message>
        <source>playList</source>
        <translation>Lista odtwarzania</translation>
    </message>
    <message>
        <source>Clear File List</source>
        <translation>Wyczyść listę</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Eksport pliku</translation>
    </message>
    <message>
        <source>Search File</source>
        <translation>Szukaj nagrań</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Uwaga</translation>
    </message>
    <message>
        <source>The Playlist will be clear,are you sure?</source>
        <translation>Lista odtwarzania zostanie wyczyszczona. Czy na pewno?</translation>
    </message>
    <message>
        <source>No recorder disk was found. Connect the recorder&apos;s disk (it has no partitions and is not mounted), or start the viewer with the disk or an image of it, for example: Ferrowin /dev/sdc or Ferrowin disk.img</source>
        <translation>Nie znaleziono dysku rejestratora. Podłącz dysk rejestratora (nie ma partycji i nie jest zamontowany) albo uruchom program z dyskiem lub jego obrazem, na przykład: Ferrowin /dev/sdc lub Ferrowin disk.img</translation>
    </message>
    <message>
        <source>The recording store could not be started. The log file %1 tells more.</source>
        <translation>Nie udało się uruchomić magazynu nagrań. Więcej informacji w pliku dziennika %1.</translation>
    </message>
    <message>
        <source>The disk %1 is not a recorder disk: it is not formatted by a recorder, or its head is damaged. Nothing on it was changed.</source>
        <translation>Dysk %1 nie jest dyskiem rejestratora: nie został sformatowany przez rejestrator lub jego nagłówek jest uszkodzony. Na dysku niczego nie zmieniono.</translation>
    </message>
    <message>
        <source>No recordings were found on the disk %1.</source>
        <translation>Na dysku %1 nie znaleziono nagrań.</translation>
    </message>
    <message>
        <source>You have no permission to read %1. Add your user to the group &quot;disk&quot; or give it read access with a udev rule, then log in again; or start the viewer with an image of the disk: Ferrowin disk.img</source>
        <translation>Nie masz uprawnień do odczytu %1. Dodaj użytkownika do grupy „disk” lub nadaj dostęp do odczytu regułą udev i zaloguj się ponownie; albo uruchom program z obrazem dysku: Ferrowin disk.img</translation>
    </message>
    <message>
        <source>No recordings were found between %1 and %2 on the disk %3.</source>
        <translation>Między %1 a %2 na dysku %3 nie znaleziono nagrań.</translation>
    </message>
</context>
<context>
    <name>PlayListDelegate</name>
    <message>
        <source>Channel %1</source>
        <translation>Kanał %1</translation>
    </message>
    <message>
        <source>Event 0x%1</source>
        <translation>Zdarzenie 0x%1</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Strumień dodatkowy</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>From:</source>
        <translation>Od:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Do:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Szukaj</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Szukaj w przedziale czasu</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>Koniec wyszukiwania musi być później niż jego początek.</translation>
    </message>
</context>
<context>
    <name>SearchFilters</name>
    <message>
        <source>All days</source>
        <translation>Wszystkie dni</translation>
    </message>
    <message>
        <source>Search every day on the disk, or only the day and hours beside</source>
        <translation>Szukaj we wszystkich dniach dysku albo tylko w dniu i godzinach obok</translation>
    </message>
    <message>
        <source>The day to search; days with recordings are marked in the calendar</source>
        <translation>Dzień do przeszukania; dni z nagraniami są zaznaczone w kalendarzu</translation>
    </message>
    <message>
        <source>From this time of the day</source>
        <translation>Od tej godziny</translation>
    </message>
    <message>
        <source>To this time of the day</source>
        <translation>Do tej godziny</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>Kanały:</translation>
    </message>
    <message>
        <source>all, or e.g. 1, 5, 9-12</source>
        <translation>wszystkie, np. 1, 5, 9-12</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>Strumień główny</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Strumień dodatkowy</translation>
    </message>
    <message>
        <source>All types</source>
        <translation>Wszystkie typy</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>Harmonogram</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Zdarzenia</translation>
    </message>
    <message>
        <source>The channels &quot;%1&quot; cannot be read: write numbers from 0 to 65535 separated by commas, or ranges such as 9-12, or nothing for every channel.</source>
        <translation>Nie można odczytać kanałów „%1”: wpisz liczby od 0 do 65535 oddzielone przecinkami, zakresy jak 9-12 lub nic dla wszystkich kanałów.</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>Koniec wyszukiwania musi być później niż jego początek.</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Minimize</source>
        <translation>Minimalizuj</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
    <message>
        <source>Main Menu</source>
        <translation>Menu główne</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Język</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>About</source>
        <translation>O programie</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Wersja:</translation>
    </message>
    <message>
        <source>Copyright (C) Ferrowin developers. All rights reserved. 2026</source>
        <translation>Copyright (C) Twórcy Ferrowin. Wszelkie prawa zastrzeżone. 2026</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Przywróć</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maksymalizuj</translation>
    </message>
    <message>
        <source>Search a Time Window...</source>
        <translation>Szukaj w przedziale czasu...</translation>
    </message>
</context>
<context>
    <name>VideoName</name>
    <message>
        <source>Full Screen</source>
        <translation>Pełny ekran</translation>
    </message>
</context>
</TS>
