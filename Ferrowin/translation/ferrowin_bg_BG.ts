<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg_BG">
<context>
    <name>AboutMsgBox</name>
    <message>
        <source>About</source>
        <translation>Относно</translation>
    </message>
</context>
<context>
    <name>BasicSetBox</name>
    <message>
        <source>Open File:</source>
        <translation>Отваряне на файл:</translation>
    </message>
    <message>
        <source>Fast Forward:</source>
        <translation>Превъртане напред:</translation>
    </message>
    <message>
        <source>Slow Forward:</source>
        <translation>Забавено:</translation>
    </message>
    <message>
        <source>Frame Forward:</source>
        <translation>Кадър напред:</translation>
    </message>
    <message>
        <source>Stop:</source>
        <translation>Спиране:</translation>
    </message>
    <message>
        <source>Play/Pause:</source>
        <translation>Пускане / пауза:</translation>
    </message>
    <message>
        <source>Capture:</source>
        <translation>Снимка:</translation>
    </message>
    <message>
        <source>Normal/Full Screen:</source>
        <translation>Нормален / цял екран:</translation>
    </message>
    <message>
        <source>Exit:</source>
        <translation>Изход:</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Общи</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Снимки</translation>
    </message>
    <message>
        <source>Hotkey</source>
        <translation>Клавиши</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Отказ</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>Stick on Top When Playing</source>
        <translation>Отгоре при възпроизвеждане</translation>
    </message>
    <message>
        <source>Never Stick on Top</source>
        <translation>Никога отгоре</translation>
    </message>
    <message>
        <source>Always Stick on Top</source>
        <translation>Винаги отгоре</translation>
    </message>
    <message>
        <source>Locate by Timestamp</source>
        <translation>По времеви печат</translation>
    </message>
    <message>
        <source>Locate by Frame</source>
        <translation>По кадър</translation>
    </message>
    <message>
        <source>Save File List When Exit</source>
        <translation>Запазване на списъка при изход</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Нулиране</translation>
    </message>
    <message>
        <source>Stick on Top:</source>
        <translation>Отгоре:</translation>
    </message>
    <message>
        <source>Locate by:</source>
        <translation>Преход:</translation>
    </message>
    <message>
        <source>jpg</source>
        <translation>jpg</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Преглед</translation>
    </message>
    <message>
        <source>By Time</source>
        <translation>По време</translation>
    </message>
    <message>
        <source>By Frame</source>
        <translation>По кадри</translation>
    </message>
    <message>
        <source>Output Settings:</source>
        <translation>Изход на файлове:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Формат:</translation>
    </message>
    <message>
        <source>Saving Path:</source>
        <translation>Папка:</translation>
    </message>
    <message>
        <source>Continous Capture Setting:</source>
        <translation>Серийни снимки:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Режим:</translation>
    </message>
    <message>
        <source>Interval:</source>
        <translation>Интервал:</translation>
    </message>
    <message>
        <source>second</source>
        <translation>с</translation>
    </message>
    <message>
        <source>Max Capture Num:</source>
        <translation>Брой снимки:</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Отваряне на папка</translation>
    </message>
    <message>
        <source>bmp</source>
        <translation>bmp</translation>
    </message>
    <message>
        <source>Open Disk Image:</source>
        <translation>Отваряне на образ на диск:</translation>
    </message>
    <message>
        <source>Play the Channel&apos;s Next Recording When One Ends</source>
        <translation>Пускане на следващия запис на канала, когато един свърши</translation>
    </message>
</context>
<context>
    <name>CusButton</name>
    <message>
        <source>Label</source>
        <translation>Надпис</translation>
    </message>
</context>
<context>
    <name>CustomizeMsgBox</name>
    <message>
        <source>Remind</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Отказ</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>No folder was chosen for the export.</source>
        <translation>Не е избрана папка за износа.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>Папката %1 не можа да бъде създадена.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist. Choose another folder.</source>
        <translation>Папката %1 не съществува. Изберете друга папка.</translation>
    </message>
    <message>
        <source>%1 is not a folder. Choose another folder.</source>
        <translation>%1 не е папка. Изберете друга папка.</translation>
    </message>
    <message>
        <source>You have no permission to write into the folder %1. Choose another folder.</source>
        <translation>Нямате право да записвате в папката %1. Изберете друга папка.</translation>
    </message>
    <message>
        <source>The file %1 could not be created: %2</source>
        <translation>Файлът %1 не можа да бъде създаден: %2</translation>
    </message>
    <message>
        <source>The folder %1 holds too many exports of this period.</source>
        <translation>Папката %1 съдържа твърде много износи за този период.</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>Файлът %1 не можа да бъде записан: %2</translation>
    </message>
    <message>
        <source>The chosen time holds no picture that can start a video; nothing was saved.</source>
        <translation>В избраното време няма кадър, с който да започне видео; нищо не е запазено.</translation>
    </message>
    <message>
        <source>The file %1 could not be completed: %2</source>
        <translation>Файлът %1 не можа да бъде завършен: %2</translation>
    </message>
</context>
<context>
    <name>ExportBox</name>
    <message>
        <source>Channel:</source>
        <translation>Канал:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>От:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>До:</translation>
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
        <translation>Тип на файла:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Преглед</translation>
    </message>
    <message>
        <source>Save in:</source>
        <translation>Запазване в:</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Износ</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отказ</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Износ на файл</translation>
    </message>
    <message>
        <source>The end of the export must come after its start.</source>
        <translation>Краят на износа трябва да е след началото му.</translation>
    </message>
    <message>
        <source>Choose the folder for exports</source>
        <translation>Изберете папка за износа</translation>
    </message>
</context>
<context>
    <name>ExportProgress</name>
    <message>
        <source>Exporting to %1</source>
        <translation>Износ в %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отказ</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Износ на файл</translation>
    </message>
</context>
<context>
    <name>Ferrowin</name>
    <message>
        <source>Setting</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>Настройките не можаха да бъдат запазени в %1.</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>Износ...</translation>
    </message>
    <message>
        <source>Download completes!</source>
        <translation>Износът завърши!</translation>
    </message>
    <message>
        <source>Play a recording first, then take the snapshot.</source>
        <translation>Първо пуснете запис, после направете снимката.</translation>
    </message>
    <message>
        <source>ContinousCapture Completed</source>
        <translation>Серийните снимки завършиха</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>Износът не успя</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Износ на файл</translation>
    </message>
    <message>
        <source>No recorder disk is open. Search for recordings first.</source>
        <translation>Няма отворен диск на рекордер. Първо потърсете записи.</translation>
    </message>
    <message>
        <source>The disk could not be read while exporting (store error %1); nothing was saved. Check the disk&apos;s cable and the log file.</source>
        <translation>Дискът не можа да бъде прочетен по време на износа (грешка %1); нищо не е запазено. Проверете кабела на диска и журналния файл.</translation>
    </message>
    <message>
        <source>Export cancelled</source>
        <translation>Износът е отменен</translation>
    </message>
    <message>
        <source>Search for recordings first, then choose one to export.</source>
        <translation>Първо потърсете записи, после изберете един за износ.</translation>
    </message>
    <message>
        <source>Choose a recording in the list to export.</source>
        <translation>Изберете запис от списъка за износ.</translation>
    </message>
    <message>
        <source>Open a recorder disk or disk image</source>
        <translation>Отваряне на диск на рекордер или образ на диск</translation>
    </message>
    <message>
        <source>Disk images (*.img *.bin *.raw *.dd);;All files (*)</source>
        <translation>Образи на дискове (*.img *.bin *.raw *.dd);;Всички файлове (*)</translation>
    </message>
    <message>
        <source>An export is running. Wait for it to end, or cancel it.</source>
        <translation>Тече износ. Изчакайте да завърши или го отменете.</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Търсене в интервал от време</translation>
    </message>
    <message>
        <source>Channel %1 has no later recording in the list.</source>
        <translation>Канал %1 няма по-късен запис в списъка.</translation>
    </message>
    <message>
        <source>Play a video file</source>
        <translation>Възпроизвеждане на видеофайл</translation>
    </message>
    <message>
        <source>Video files (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;All files (*)</source>
        <translation>Видеофайлове (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;Всички файлове (*)</translation>
    </message>
    <message>
        <source>%1 cannot be played: %2</source>
        <translation>%1 не може да се възпроизведе: %2</translation>
    </message>
</context>
<context>
    <name>FileReader</name>
    <message>
        <source>The file cannot be opened or is not a video file.</source>
        <translation>Файлът не може да се отвори или не е видеофайл.</translation>
    </message>
    <message>
        <source>The file cannot be read: it is damaged or incomplete.</source>
        <translation>Файлът не може да се прочете: повреден е или непълен.</translation>
    </message>
    <message>
        <source>The file holds no video.</source>
        <translation>Файлът не съдържа видео.</translation>
    </message>
    <message>
        <source>The file&apos;s video is neither H.264 nor H.265.</source>
        <translation>Видеото във файла не е нито H.264, нито H.265.</translation>
    </message>
    <message>
        <source>The file&apos;s video cannot be prepared for playing.</source>
        <translation>Видеото във файла не може да се подготви за възпроизвеждане.</translation>
    </message>
</context>
<context>
    <name>LayoutItem</name>
    <message>
        <source>Nothing is playing in this window.</source>
        <translation>В този прозорец нищо не се възпроизвежда.</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1: no picture has been shown yet, or the folder cannot be written to.</source>
        <translation>Снимката не можа да бъде запазена в %1: още не е показан кадър, или в папката не може да се записва.</translation>
    </message>
    <message>
        <source>Capture Completed: </source>
        <translation>Снимката е запазена: </translation>
    </message>
    <message>
        <source>The recording ended at %1.</source>
        <translation>Записът завърши в %1.</translation>
    </message>
    <message>
        <source>The player cannot show pictures in this window.</source>
        <translation>Плейърът не може да показва картини в този прозорец.</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>Open Disk Image</source>
        <translation>Отваряне на образ</translation>
    </message>
    <message>
        <source>Play a File</source>
        <translation>Възпроизвеждане на файл</translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>Export File</source>
        <translation>Износ на файл</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>Запазено като %1</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Отваряне на папката</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Затваряне</translation>
    </message>
</context>
<context>
    <name>PlayCtrl</name>
    <message>
        <source>Stop</source>
        <translation>Спиране</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Пускане</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Без звук</translation>
    </message>
    <message>
        <source>Download Status</source>
        <translation>Състояние на износа</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Снимка</translation>
    </message>
    <message>
        <source>Continuous Capture</source>
        <translation>Серийни снимки</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>На пауза</translation>
    </message>
    <message>
        <source>Slower (-)</source>
        <translation>По-бавно (-)</translation>
    </message>
    <message>
        <source>Faster (+)</source>
        <translation>По-бързо (+)</translation>
    </message>
    <message>
        <source>Next Picture (.)</source>
        <translation>Следващ кадър (.)</translation>
    </message>
    <message>
        <source>Play Backward</source>
        <translation>Възпроизвеждане назад</translation>
    </message>
    <message>
        <source>Windows: 1, 4, 9, 16</source>
        <translation>Прозорци: 1, 4, 9, 16</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Синхронно</translation>
    </message>
    <message>
        <source>All windows play the same time of day (S)</source>
        <translation>Всички прозорци възпроизвеждат един и същ час от деня (S)</translation>
    </message>
</context>
<context>
    <name>PlayList</name>
    <message>
        <source>The disk %1 does not exist.</source>
        <translation>Дискът %1 не съществува.</translation>
    </message>
    <message>
        <source>The disk %1 holds a mounted file system or is in use by the system.</source>
        <translation>Дискът %1 съдържа монтирана файлова система или се използва от системата.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened.</source>
        <translation>Дискът %1 не може да бъде отворен.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened: %2</source>
        <translation>Дискът %1 не може да бъде отворен: %2</translation>
    </message>
    <message>
        <source>playList</source>
        <translation>Списък със записи</translation>
    </message>
    <message>
        <source>Clear File List</source>
        <translation>Изчистване на списъка</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Износ на файл</translation>
    </message>
    <message>
        <source>Search File</source>
        <translation>Търсене на записи</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>The Playlist will be clear,are you sure?</source>
        <translation>Списъкът ще бъде изчистен. Сигурни ли сте?</translation>
    </message>
    <message>
        <source>No recorder disk was found. Connect the recorder&apos;s disk (it has no partitions and is not mounted), or start the viewer with the disk or an image of it, for example: Ferrowin /dev/sdc or Ferrowin disk.img</source>
        <translation>Не е намерен диск на рекордер. Свържете диска на рекордера (няма дялове и не е монтиран) или стартирайте програмата с диска или негов образ, например: Ferrowin /dev/sdc или Ferrowin disk.img</translation>
    </message>
    <message>
        <source>The recording store could not be started. The log file %1 tells more.</source>
        <translation>Хранилището на записите не можа да бъде стартирано. Повече има в журналния файл %1.</translation>
    </message>
    <message>
        <source>The disk %1 is not a recorder disk: it is not formatted by a recorder, or its head is damaged. Nothing on it was changed.</source>
        <translation>Дискът %1 не е диск на рекордер: не е форматиран от рекордер или заглавието му е повредено. Нищо на него не е променено.</translation>
    </message>
    <message>
        <source>No recordings were found on the disk %1.</source>
        <translation>На диска %1 не са намерени записи.</translation>
    </message>
    <message>
        <source>You have no permission to read %1. Add your user to the group &quot;disk&quot; or give it read access with a udev rule, then log in again; or start the viewer with an image of the disk: Ferrowin disk.img</source>
        <translation>Нямате право да четете %1. Добавете потребителя си в групата „disk“ или дайте достъп за четене с правило на udev и влезте отново; или стартирайте програмата с образ на диска: Ferrowin disk.img</translation>
    </message>
    <message>
        <source>No recordings were found between %1 and %2 on the disk %3.</source>
        <translation>Между %1 и %2 на диска %3 не са намерени записи.</translation>
    </message>
</context>
<context>
    <name>PlayListDelegate</name>
    <message>
        <source>Channel %1</source>
        <translation>Канал %1</translation>
    </message>
    <message>
        <source>Event 0x%1</source>
        <translation>Събитие 0x%1</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Допълнителен поток</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>From:</source>
        <translation>От:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>До:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Търсене</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отказ</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Търсене в интервал от време</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>Краят на търсенето трябва да е след началото му.</translation>
    </message>
</context>
<context>
    <name>SearchFilters</name>
    <message>
        <source>All days</source>
        <translation>Всички дни</translation>
    </message>
    <message>
        <source>Search every day on the disk, or only the day and hours beside</source>
        <translation>Търсене във всички дни на диска или само в деня и часовете до него</translation>
    </message>
    <message>
        <source>The day to search; days with recordings are marked in the calendar</source>
        <translation>Денят за търсене; дните със записи са отбелязани в календара</translation>
    </message>
    <message>
        <source>From this time of the day</source>
        <translation>От този час на деня</translation>
    </message>
    <message>
        <source>To this time of the day</source>
        <translation>До този час на деня</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>Канали:</translation>
    </message>
    <message>
        <source>all, or e.g. 1, 5, 9-12</source>
        <translation>всички, или напр. 1, 5, 9-12</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>Основен поток</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Допълнителен поток</translation>
    </message>
    <message>
        <source>All types</source>
        <translation>Всички видове</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>График</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Събития</translation>
    </message>
    <message>
        <source>The channels &quot;%1&quot; cannot be read: write numbers from 0 to 65535 separated by commas, or ranges such as 9-12, or nothing for every channel.</source>
        <translation>Каналите „%1“ не могат да бъдат прочетени: напишете числа от 0 до 65535, разделени със запетаи, диапазони като 9-12 или нищо за всички канали.</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>Краят на търсенето трябва да е след началото му.</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Minimize</source>
        <translation>Минимизиране</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Затваряне</translation>
    </message>
    <message>
        <source>Main Menu</source>
        <translation>Главно меню</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Език</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Относно</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Версия:</translation>
    </message>
    <message>
        <source>Copyright (C) Ferrowin developers. All rights reserved. 2026</source>
        <translation>© Разработчици на Ferrowin. Всички права запазени. 2026</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Възстановяване</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Максимизиране</translation>
    </message>
    <message>
        <source>Search a Time Window...</source>
        <translation>Търсене в интервал от време...</translation>
    </message>
</context>
<context>
    <name>VideoName</name>
    <message>
        <source>Full Screen</source>
        <translation>Цял екран</translation>
    </message>
</context>
</TS>
