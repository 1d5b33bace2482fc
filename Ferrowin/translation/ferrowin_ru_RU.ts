<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AboutMsgBox</name>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
</context>
<context>
    <name>BasicSetBox</name>
    <message>
        <source>Open File:</source>
        <translation>Открыть файл:</translation>
    </message>
    <message>
        <source>Fast Forward:</source>
        <translation>Перемотка вперёд:</translation>
    </message>
    <message>
        <source>Slow Forward:</source>
        <translation>Замедленно:</translation>
    </message>
    <message>
        <source>Frame Forward:</source>
        <translation>Кадр вперёд:</translation>
    </message>
    <message>
        <source>Stop:</source>
        <translation>Стоп:</translation>
    </message>
    <message>
        <source>Play/Pause:</source>
        <translation>Воспроизведение / пауза:</translation>
    </message>
    <message>
        <source>Capture:</source>
        <translation>Снимок:</translation>
    </message>
    <message>
        <source>Normal/Full Screen:</source>
        <translation>Обычный / полный экран:</translation>
    </message>
    <message>
        <source>Exit:</source>
        <translation>Выход:</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Основные</translation>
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
        <translation>ОК</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>Stick on Top When Playing</source>
        <translation>Поверх окон при воспроизведении</translation>
    </message>
    <message>
        <source>Never Stick on Top</source>
        <translation>Никогда поверх окон</translation>
    </message>
    <message>
        <source>Always Stick on Top</source>
        <translation>Всегда поверх окон</translation>
    </message>
    <message>
        <source>Locate by Timestamp</source>
        <translation>По метке времени</translation>
    </message>
    <message>
        <source>Locate by Frame</source>
        <translation>По кадру</translation>
    </message>
    <message>
        <source>Save File List When Exit</source>
        <translation>Сохранять список при выходе</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Сбросить</translation>
    </message>
    <message>
        <source>Stick on Top:</source>
        <translation>Поверх окон:</translation>
    </message>
    <message>
        <source>Locate by:</source>
        <translation>Переход:</translation>
    </message>
    <message>
        <source>jpg</source>
        <translation>jpg</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Обзор</translation>
    </message>
    <message>
        <source>By Time</source>
        <translation>По времени</translation>
    </message>
    <message>
        <source>By Frame</source>
        <translation>По кадрам</translation>
    </message>
    <message>
        <source>Output Settings:</source>
        <translation>Параметры вывода:</translation>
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
        <translation>Серийная съёмка:</translation>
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
        <translation>Число снимков:</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Открыть папку</translation>
    </message>
    <message>
        <source>bmp</source>
        <translation>bmp</translation>
    </message>
    <message>
        <source>Open Disk Image:</source>
        <translation>Открыть образ диска:</translation>
    </message>
    <message>
        <source>Play the Channel&apos;s Next Recording When One Ends</source>
        <translation>Воспроизводить следующую запись канала, когда запись закончится</translation>
    </message>
</context>
<context>
    <name>CusButton</name>
    <message>
        <source>Label</source>
        <translation>Надпись</translation>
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
        <translation>ОК</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>No folder was chosen for the export.</source>
        <translation>Не выбрана папка для экспорта.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>Не удалось создать папку %1.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist. Choose another folder.</source>
        <translation>Папка %1 не существует. Выберите другую папку.</translation>
    </message>
    <message>
        <source>%1 is not a folder. Choose another folder.</source>
        <translation>%1 — не папка. Выберите другую папку.</translation>
    </message>
    <message>
        <source>You have no permission to write into the folder %1. Choose another folder.</source>
        <translation>Нет прав на запись в папку %1. Выберите другую папку.</translation>
    </message>
    <message>
        <source>The file %1 could not be created: %2</source>
        <translation>Не удалось создать файл %1: %2</translation>
    </message>
    <message>
        <source>The folder %1 holds too many exports of this period.</source>
        <translation>В папке %1 слишком много экспортов этого периода.</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>Не удалось записать файл %1: %2</translation>
    </message>
    <message>
        <source>The chosen time holds no picture that can start a video; nothing was saved.</source>
        <translation>В выбранном промежутке нет кадра, с которого может начаться видео; ничего не сохранено.</translation>
    </message>
    <message>
        <source>The file %1 could not be completed: %2</source>
        <translation>Не удалось завершить файл %1: %2</translation>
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
        <translation>С:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>По:</translation>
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
        <translation>Тип файла:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Обзор</translation>
    </message>
    <message>
        <source>Save in:</source>
        <translation>Сохранить в:</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Экспорт файла</translation>
    </message>
    <message>
        <source>The end of the export must come after its start.</source>
        <translation>Конец экспорта должен быть позже его начала.</translation>
    </message>
    <message>
        <source>Choose the folder for exports</source>
        <translation>Выберите папку для экспорта</translation>
    </message>
</context>
<context>
    <name>ExportProgress</name>
    <message>
        <source>Exporting to %1</source>
        <translation>Экспорт в %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Экспорт файла</translation>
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
        <translation>Не удалось сохранить настройки в %1.</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>Идёт экспорт...</translation>
    </message>
    <message>
        <source>Download completes!</source>
        <translation>Экспорт завершён!</translation>
    </message>
    <message>
        <source>Play a recording first, then take the snapshot.</source>
        <translation>Сначала включите воспроизведение записи, затем сделайте снимок.</translation>
    </message>
    <message>
        <source>ContinousCapture Completed</source>
        <translation>Серийная съёмка завершена</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>Экспорт не удался</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Экспорт файла</translation>
    </message>
    <message>
        <source>No recorder disk is open. Search for recordings first.</source>
        <translation>Диск регистратора не открыт. Сначала выполните поиск записей.</translation>
    </message>
    <message>
        <source>The disk could not be read while exporting (store error %1); nothing was saved. Check the disk&apos;s cable and the log file.</source>
        <translation>Не удалось прочитать диск во время экспорта (ошибка %1); ничего не сохранено. Проверьте кабель диска и файл журнала.</translation>
    </message>
    <message>
        <source>Export cancelled</source>
        <translation>Экспорт отменён</translation>
    </message>
    <message>
        <source>Search for recordings first, then choose one to export.</source>
        <translation>Сначала найдите записи, затем выберите одну для экспорта.</translation>
    </message>
    <message>
        <source>Choose a recording in the list to export.</source>
        <translation>Выберите запись в списке для экспорта.</translation>
    </message>
    <message>
        <source>Open a recorder disk or disk image</source>
        <translation>Открыть диск регистратора или образ диска</translation>
    </message>
    <message>
        <source>Disk images (*.img *.bin *.raw *.dd);;All files (*)</source>
        <translation>Образы дисков (*.img *.bin *.raw *.dd);;Все файлы (*)</translation>
    </message>
    <message>
        <source>An export is running. Wait for it to end, or cancel it.</source>
        <translation>Идёт экспорт. Дождитесь его окончания или отмените его.</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Поиск за период</translation>
    </message>
    <message>
        <source>Channel %1 has no later recording in the list.</source>
        <translation>У канала %1 нет более поздней записи в списке.</translation>
    </message>
    <message>
        <source>Play a video file</source>
        <translation>Воспроизвести видеофайл</translation>
    </message>
    <message>
        <source>Video files (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;All files (*)</source>
        <translation>Видеофайлы (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;Все файлы (*)</translation>
    </message>
    <message>
        <source>%1 cannot be played: %2</source>
        <translation>Невозможно воспроизвести %1: %2</translation>
    </message>
</context>
<context>
    <name>FileReader</name>
    <message>
        <source>The file cannot be opened or is not a video file.</source>
        <translation>Файл не удаётся открыть, или это не видеофайл.</translation>
    </message>
    <message>
        <source>The file cannot be read: it is damaged or incomplete.</source>
        <translation>Файл не удаётся прочитать: он повреждён или неполон.</translation>
    </message>
    <message>
        <source>The file holds no video.</source>
        <translation>В файле нет видео.</translation>
    </message>
    <message>
        <source>The file&apos;s video is neither H.264 nor H.265.</source>
        <translation>Видео в файле не в формате H.264 и не H.265.</translation>
    </message>
    <message>
        <source>The file&apos;s video cannot be prepared for playing.</source>
        <translation>Видео из файла не удаётся подготовить к воспроизведению.</translation>
    </message>
</context>
<context>
    <name>LayoutItem</name>
    <message>
        <source>Nothing is playing in this window.</source>
        <translation>В этом окне ничего не воспроизводится.</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1: no picture has been shown yet, or the folder cannot be written to.</source>
        <translation>Не удалось сохранить снимок в %1: кадр ещё не показан или в папку нельзя записывать.</translation>
    </message>
    <message>
        <source>Capture Completed: </source>
        <translation>Снимок сохранён: </translation>
    </message>
    <message>
        <source>The recording ended at %1.</source>
        <translation>Запись закончилась в %1.</translation>
    </message>
    <message>
        <source>The player cannot show pictures in this window.</source>
        <translation>Проигрыватель не может показывать изображение в этом окне.</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>Open Disk Image</source>
        <translation>Открыть образ</translation>
    </message>
    <message>
        <source>Play a File</source>
        <translation>Воспроизвести файл</translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>Export File</source>
        <translation>Экспорт файла</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>Сохранено: %1</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Открыть папку</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>PlayCtrl</name>
    <message>
        <source>Stop</source>
        <translation>Стоп</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Воспроизвести</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Звук выкл.</translation>
    </message>
    <message>
        <source>Download Status</source>
        <translation>Состояние экспорта</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Снимок</translation>
    </message>
    <message>
        <source>Continuous Capture</source>
        <translation>Серийная съёмка</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Пауза включена</translation>
    </message>
    <message>
        <source>Slower (-)</source>
        <translation>Медленнее (-)</translation>
    </message>
    <message>
        <source>Faster (+)</source>
        <translation>Быстрее (+)</translation>
    </message>
    <message>
        <source>Next Picture (.)</source>
        <translation>Следующий кадр (.)</translation>
    </message>
    <message>
        <source>Play Backward</source>
        <translation>Воспроизвести назад</translation>
    </message>
    <message>
        <source>Windows: 1, 4, 9, 16</source>
        <translation>Окна: 1, 4, 9, 16</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Синхронно</translation>
    </message>
    <message>
        <source>All windows play the same time of day (S)</source>
        <translation>Все окна воспроизводят одно и то же время суток (S)</translation>
    </message>
</context>
<context>
    <name>PlayList</name>
    <message>
        <source>The disk %1 does not exist.</source>
        <translation>Диск %1 не существует.</translation>
    </message>
    <message>
        <source>The disk %1 holds a mounted file system or is in use by the system.</source>
        <translation>На диске %1 есть смонтированная файловая система, или он используется системой.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened.</source>
        <translation>Не удаётся открыть диск %1.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened: %2</source>
        <translation>Не удаётся открыть диск %1: %2</translation>
    </message>
    <message>
        <source>playList</source>
        <translation>Список записей</translation>
    </message>
    <message>
        <source>Clear File List</source>
        <translation>Очистить список</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Экспорт файла</translation>
    </message>
    <message>
        <source>Search File</source>
        <translation>Найти записи</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>The Playlist will be clear,are you sure?</source>
        <translation>Список будет очищен. Вы уверены?</translation>
    </message>
    <message>
        <source>No recorder disk was found. Connect the recorder&apos;s disk (it has no partitions and is not mounted), or start the viewer with the disk or an image of it, for example: Ferrowin /dev/sdc or Ferrowin disk.img</source>
        <translation>Диск регистратора не найден. Подключите диск регистратора (на нём нет разделов и он не смонтирован) или запустите программу с диском или его образом, например: Ferrowin /dev/sdc или Ferrowin disk.img</translation>
    </message>
    <message>
        <source>The recording store could not be started. The log file %1 tells more.</source>
        <translation>Не удалось запустить хранилище записей. Подробности в файле журнала %1.</translation>
    </message>
    <message>
        <source>The disk %1 is not a recorder disk: it is not formatted by a recorder, or its head is damaged. Nothing on it was changed.</source>
        <translation>Диск %1 не является диском регистратора: он не отформатирован регистратором, или его заголовок повреждён. На диске ничего не изменено.</translation>
    </message>
    <message>
        <source>No recordings were found on the disk %1.</source>
        <translation>На диске %1 записи не найдены.</translation>
    </message>
    <message>
        <source>You have no permission to read %1. Add your user to the group &quot;disk&quot; or give it read access with a udev rule, then log in again; or start the viewer with an image of the disk: Ferrowin disk.img</source>
        <translation>Нет прав на чтение %1. Добавьте пользователя в группу «disk» или дайте доступ на чтение правилом udev и войдите в систему заново; либо запустите программу с образом диска: Ferrowin disk.img</translation>
    </message>
    <message>
        <source>No recordings were found between %1 and %2 on the disk %3.</source>
        <translation>С %1 по %2 на диске %3 записи не найдены.</translation>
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
        <translation>Событие 0x%1</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Дополнительный поток</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>From:</source>
        <translation>С:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>По:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Найти</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Поиск за период</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>Конец поиска должен быть позже его начала.</translation>
    </message>
</context>
<context>
    <name>SearchFilters</name>
    <message>
        <source>All days</source>
        <translation>Все дни</translation>
    </message>
    <message>
        <source>Search every day on the disk, or only the day and hours beside</source>
        <translation>Искать во всех днях диска или только в указанном дне и часах</translation>
    </message>
    <message>
        <source>The day to search; days with recordings are marked in the calendar</source>
        <translation>День для поиска; дни с записями отмечены в календаре</translation>
    </message>
    <message>
        <source>From this time of the day</source>
        <translation>С этого времени дня</translation>
    </message>
    <message>
        <source>To this time of the day</source>
        <translation>До этого времени дня</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>Каналы:</translation>
    </message>
    <message>
        <source>all, or e.g. 1, 5, 9-12</source>
        <translation>все, или напр. 1, 5, 9-12</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>Основной поток</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Дополнительный поток</translation>
    </message>
    <message>
        <source>All types</source>
        <translation>Все типы</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>Расписание</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>События</translation>
    </message>
    <message>
        <source>The channels &quot;%1&quot; cannot be read: write numbers from 0 to 65535 separated by commas, or ranges such as 9-12, or nothing for every channel.</source>
        <translation>Каналы «%1» не удаётся прочитать: укажите числа от 0 до 65535 через запятую, диапазоны вида 9-12 или ничего для всех каналов.</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>Конец поиска должен быть позже его начала.</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Minimize</source>
        <translation>Свернуть</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Main Menu</source>
        <translation>Главное меню</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Версия:</translation>
    </message>
    <message>
        <source>Copyright (C) Ferrowin developers. All rights reserved. 2026</source>
        <translation>© Разработчики Ferrowin. Все права защищены. 2026</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Восстановить</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Развернуть</translation>
    </message>
    <message>
        <source>Search a Time Window...</source>
        <translation>Поиск за период...</translation>
    </message>
</context>
<context>
    <name>VideoName</name>
    <message>
        <source>Full Screen</source>
        <translation>Полный экран</translation>
    </message>
</context>
</TS>
