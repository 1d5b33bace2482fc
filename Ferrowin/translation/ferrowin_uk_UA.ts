<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk_UA">
<context>
    <name>AboutMsgBox</name>
    <message>
        <source>About</source>
        <translation>Про програму</translation>
    </message>
</context>
<context>
    <name>BasicSetBox</name>
    <message>
        <source>Open File:</source>
        <translation>Відкрити файл:</translation>
    </message>
    <message>
        <source>Fast Forward:</source>
        <translation>Перемотка вперед:</translation>
    </message>
    <message>
        <source>Slow Forward:</source>
        <translation>Сповільнено:</translation>
    </message>
    <message>
        <source>Frame Forward:</source>
        <translation>Кадр уперед:</translation>
    </message>
    <message>
        <source>Stop:</source>
        <translation>Стоп:</translation>
    </message>
    <message>
        <source>Play/Pause:</source>
        <translation>Відтворення / пауза:</translation>
    </message>
    <message>
        <source>Capture:</source>
        <translation>Знімок:</translation>
    </message>
    <message>
        <source>Normal/Full Screen:</source>
        <translation>Звичайний / повний екран:</translation>
    </message>
    <message>
        <source>Exit:</source>
        <translation>Вихід:</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Основні</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Знімки</translation>
    </message>
    <message>
        <source>Hotkey</source>
        <translation>Клавіші</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Увага</translation>
    </message>
    <message>
        <source>Stick on Top When Playing</source>
        <translation>Поверх вікон під час відтворення</translation>
    </message>
    <message>
        <source>Never Stick on Top</source>
        <translation>Ніколи поверх вікон</translation>
    </message>
    <message>
        <source>Always Stick on Top</source>
        <translation>Завжди поверх вікон</translation>
    </message>
    <message>
        <source>Locate by Timestamp</source>
        <translation>За міткою часу</translation>
    </message>
    <message>
        <source>Locate by Frame</source>
        <translation>За кадром</translation>
    </message>
    <message>
        <source>Save File List When Exit</source>
        <translation>Зберігати список під час виходу</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Скинути</translation>
    </message>
    <message>
        <source>Stick on Top:</source>
        <translation>Поверх вікон:</translation>
    </message>
    <message>
        <source>Locate by:</source>
        <translation>Перехід:</translation>
    </message>
    <message>
        <source>jpg</source>
        <translation>jpg</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Огляд</translation>
    </message>
    <message>
        <source>By Time</source>
        <translation>За часом</translation>
    </message>
    <message>
        <source>By Frame</source>
        <translation>За кадрами</translation>
    </message>
    <message>
        <source>Output Settings:</source>
        <translation>Параметри виводу:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Формат:</translation>
    </message>
    <message>
        <source>Saving Path:</source>
        <translation>Тека:</translation>
    </message>
    <message>
        <source>Continous Capture Setting:</source>
        <translation>Серійна зйомка:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Режим:</translation>
    </message>
    <message>
        <source>Interval:</source>
        <translation>Інтервал:</translation>
    </message>
    <message>
        <source>second</source>
        <translation>с</translation>
    </message>
    <message>
        <source>Max Capture Num:</source>
        <translation>Кількість знімків:</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Відкрити теку</translation>
    </message>
    <message>
        <source>bmp</source>
        <translation>bmp</translation>
    </message>
    <message>
        <source>Open Disk Image:</source>
        <translation>Відкрити образ диска:</translation>
    </message>
    <message>
        <source>Play the Channel&apos;s Next Recording When One Ends</source>
        <translation>Відтворювати наступний запис каналу, коли запис закінчиться</translation>
    </message>
</context>
<context>
    <name>CusButton</name>
    <message>
        <source>Label</source>
        <translation>Напис</translation>
    </message>
</context>
<context>
    <name>CustomizeMsgBox</name>
    <message>
        <source>Remind</source>
        <translation>Увага</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Скасувати</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>No folder was chosen for the export.</source>
        <translation>Не вибрано теку для експорту.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>Не вдалося створити теку %1.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist. Choose another folder.</source>
        <translation>Тека %1 не існує. Виберіть іншу теку.</translation>
    </message>
    <message>
        <source>%1 is not a folder. Choose another folder.</source>
        <translation>%1 — не тека. Виберіть іншу теку.</translation>
    </message>
    <message>
        <source>You have no permission to write into the folder %1. Choose another folder.</source>
        <translation>Немає прав на запис у теку %1. Виберіть іншу теку.</translation>
    </message>
    <message>
        <source>The file %1 could not be created: %2</source>
        <translation>Не вдалося створити файл %1: %2</translation>
    </message>
    <message>
        <source>The folder %1 holds too many exports of this period.</source>
        <translation>У теці %1 забагато експортів цього періоду.</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>Не вдалося записати файл %1: %2</translation>
    </message>
    <message>
        <source>The chosen time holds no picture that can start a video; nothing was saved.</source>
        <translation>У вибраному проміжку немає кадру, з якого може початися відео; нічого не збережено.</translation>
    </message>
    <message>
        <source>The file %1 could not be completed: %2</source>
        <translation>Не вдалося завершити файл %1: %2</translation>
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
        <translation>З:</translation>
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
        <translation>Тип файлу:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Огляд</translation>
    </message>
    <message>
        <source>Save in:</source>
        <translation>Зберегти в:</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Експорт</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Експорт файлу</translation>
    </message>
    <message>
        <source>The end of the export must come after its start.</source>
        <translation>Кінець експорту має бути пізніше за його початок.</translation>
    </message>
    <message>
        <source>Choose the folder for exports</source>
        <translation>Виберіть теку для експорту</translation>
    </message>
</context>
<context>
    <name>ExportProgress</name>
    <message>
        <source>Exporting to %1</source>
        <translation>Експорт у %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Експорт файлу</translation>
    </message>
</context>
<context>
    <name>Ferrowin</name>
    <message>
        <source>Setting</source>
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Увага</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>Не вдалося зберегти налаштування в %1.</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>Триває експорт...</translation>
    </message>
    <message>
        <source>Download completes!</source>
        <translation>Експорт завершено!</translation>
    </message>
    <message>
        <source>Play a recording first, then take the snapshot.</source>
        <translation>Спочатку увімкніть відтворення запису, потім зробіть знімок.</translation>
    </message>
    <message>
        <source>ContinousCapture Completed</source>
        <translation>Серійну зйомку завершено</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>Експорт не вдався</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Експорт файлу</translation>
    </message>
    <message>
        <source>No recorder disk is open. Search for recordings first.</source>
        <translation>Диск реєстратора не відкрито. Спочатку знайдіть записи.</translation>
    </message>
    <message>
        <source>The disk could not be read while exporting (store error %1); nothing was saved. Check the disk&apos;s cable and the log file.</source>
        <translation>Не вдалося прочитати диск під час експорту (помилка %1); нічого не збережено. Перевірте кабель диска та файл журналу.</translation>
    </message>
    <message>
        <source>Export cancelled</source>
        <translation>Експорт скасовано</translation>
    </message>
    <message>
        <source>Search for recordings first, then choose one to export.</source>
        <translation>Спочатку знайдіть записи, потім виберіть один для експорту.</translation>
    </message>
    <message>
        <source>Choose a recording in the list to export.</source>
        <translation>Виберіть у списку запис для експорту.</translation>
    </message>
    <message>
        <source>Open a recorder disk or disk image</source>
        <translation>Відкрити диск реєстратора або образ диска</translation>
    </message>
    <message>
        <source>Disk images (*.img *.bin *.raw *.dd);;All files (*)</source>
        <translation>Образи дисків (*.img *.bin *.raw *.dd);;Усі файли (*)</translation>
    </message>
    <message>
        <source>An export is running. Wait for it to end, or cancel it.</source>
        <translation>Триває експорт. Дочекайтеся його завершення або скасуйте його.</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Пошук за період</translation>
    </message>
    <message>
        <source>Channel %1 has no later recording in the list.</source>
        <translation>Канал %1 не має пізнішого запису в списку.</translation>
    </message>
    <message>
        <source>Play a video file</source>
        <translation>Відтворити відеофайл</translation>
    </message>
    <message>
        <source>Video files (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;All files (*)</source>
        <translation>Відеофайли (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;Усі файли (*)</translation>
    </message>
    <message>
        <source>%1 cannot be played: %2</source>
        <translation>Неможливо відтворити %1: %2</translation>
    </message>
</context>
<context>
    <name>FileReader</name>
    <message>
        <source>The file cannot be opened or is not a video file.</source>
        <translation>Файл не вдається відкрити, або це не відеофайл.</translation>
    </message>
    <message>
        <source>The file cannot be read: it is damaged or incomplete.</source>
        <translation>Файл не вдається прочитати: він пошкоджений або неповний.</translation>
    </message>
    <message>
        <source>The file holds no video.</source>
        <translation>У файлі немає відео.</translation>
    </message>
    <message>
        <source>The file&apos;s video is neither H.264 nor H.265.</source>
        <translation>Відео у файлі не у форматі H.264 і не H.265.</translation>
    </message>
    <message>
        <source>The file&apos;s video cannot be prepared for playing.</source>
        <translation>Відео з файлу не вдається підготувати до відтворення.</translation>
    </message>
</context>
<context>
    <name>LayoutItem</name>
    <message>
        <source>Nothing is playing in this window.</source>
        <translation>У цьому вікні нічого не відтворюється.</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1: no picture has been shown yet, or the folder cannot be written to.</source>
        <translation>Не вдалося зберегти знімок у %1: кадр ще не показано, або в теку не можна записувати.</translation>
    </message>
    <message>
        <source>Capture Completed: </source>
        <translation>Знімок збережено: </translation>
    </message>
    <message>
        <source>The recording ended at %1.</source>
        <translation>Запис закінчився о %1.</translation>
    </message>
    <message>
        <source>The player cannot show pictures in this window.</source>
        <translation>Програвач не може показувати зображення в цьому вікні.</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>Open Disk Image</source>
        <translation>Відкрити образ</translation>
    </message>
    <message>
        <source>Play a File</source>
        <translation>Відтворити файл</translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>Export File</source>
        <translation>Експорт файлу</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>Збережено як %1</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Відкрити теку</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрити</translation>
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
        <translation>Відтворити</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Вимкнути звук</translation>
    </message>
    <message>
        <source>Download Status</source>
        <translation>Стан експорту</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Знімок</translation>
    </message>
    <message>
        <source>Continuous Capture</source>
        <translation>Серійна зйомка</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Призупинено</translation>
    </message>
    <message>
        <source>Slower (-)</source>
        <translation>Повільніше (-)</translation>
    </message>
    <message>
        <source>Faster (+)</source>
        <translation>Швидше (+)</translation>
    </message>
    <message>
        <source>Next Picture (.)</source>
        <translation>Наступний кадр (.)</translation>
    </message>
    <message>
        <source>Play Backward</source>
        <translation>Відтворити назад</translation>
    </message>
    <message>
        <source>Windows: 1, 4, 9, 16</source>
        <translation>Вікна: 1, 4, 9, 16</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Синхронно</translation>
    </message>
    <message>
        <source>All windows play the same time of day (S)</source>
        <translation>Усі вікна відтворюють той самий час доби (S)</translation>
    </message>
</context>
<context>
    <name>PlayList</name>
    <message>
        <source>The disk %1 does not exist.</source>
        <translation>Диск %1 не існує.</translation>
    </message>
    <message>
        <source>The disk %1 holds a mounted file system or is in use by the system.</source>
        <translation>На диску %1 є змонтована файлова система, або його використовує система.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened.</source>
        <translation>Не вдається відкрити диск %1.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened: %2</source>
        <translation>Не вдається відкрити диск %1: %2</translation>
    </message>
    <message>
        <source>playList</source>
        <translation>Список записів</translation>
    </message>
    <message>
        <source>Clear File List</source>
        <translation>Очистити список</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Експорт файлу</translation>
    </message>
    <message>
        <source>Search File</source>
        <translation>Знайти записи</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Увага</translation>
    </message>
    <message>
        <source>The Playlist will be clear,are you sure?</source>
        <translation>Список буде очищено. Ви впевнені?</translation>
    </message>
    <message>
        <source>No recorder disk was found. Connect the recorder&apos;s disk (it has no partitions and is not mounted), or start the viewer with the disk or an image of it, for example: Ferrowin /dev/sdc or Ferrowin disk.img</source>
        <translation>Диск реєстратора не знайдено. Під&apos;єднайте диск реєстратора (на ньому немає розділів і він не змонтований) або запустіть програму з диском чи його образом, наприклад: Ferrowin /dev/sdc або Ferrowin disk.img</translation>
    </message>
    <message>
        <source>The recording store could not be started. The log file %1 tells more.</source>
        <translation>Не вдалося запустити сховище записів. Докладніше у файлі журналу %1.</translation>
    </message>
    <message>
        <source>The disk %1 is not a recorder disk: it is not formatted by a recorder, or its head is damaged. Nothing on it was changed.</source>
        <translation>Диск %1 не є диском реєстратора: його не відформатовано реєстратором, або його заголовок пошкоджено. На диску нічого не змінено.</translation>
    </message>
    <message>
        <source>No recordings were found on the disk %1.</source>
        <translation>На диску %1 записів не знайдено.</translation>
    </message>
    <message>
        <source>You have no permission to read %1. Add your user to the group &quot;disk&quot; or give it read access with a udev rule, then log in again; or start the viewer with an image of the disk: Ferrowin disk.img</source>
        <translation>Немає прав на читання %1. Додайте користувача до групи «disk» або надайте доступ на читання правилом udev і увійдіть знову; або запустіть програму з образом диска: Ferrowin disk.img</translation>
    </message>
    <message>
        <source>No recordings were found between %1 and %2 on the disk %3.</source>
        <translation>З %1 по %2 на диску %3 записів не знайдено.</translation>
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
        <translation>Подія 0x%1</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Додатковий потік</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>From:</source>
        <translation>З:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>По:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Знайти</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Пошук за період</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>Кінець пошуку має бути пізніше за його початок.</translation>
    </message>
</context>
<context>
    <name>SearchFilters</name>
    <message>
        <source>All days</source>
        <translation>Усі дні</translation>
    </message>
    <message>
        <source>Search every day on the disk, or only the day and hours beside</source>
        <translation>Шукати в усіх днях диска або лише в указаному дні та годинах</translation>
    </message>
    <message>
        <source>The day to search; days with recordings are marked in the calendar</source>
        <translation>День для пошуку; дні із записами позначені в календарі</translation>
    </message>
    <message>
        <source>From this time of the day</source>
        <translation>Від цього часу дня</translation>
    </message>
    <message>
        <source>To this time of the day</source>
        <translation>До цього часу дня</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>Канали:</translation>
    </message>
    <message>
        <source>all, or e.g. 1, 5, 9-12</source>
        <translation>усі, або напр. 1, 5, 9-12</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>Основний потік</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Додатковий потік</translation>
    </message>
    <message>
        <source>All types</source>
        <translation>Усі типи</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>Розклад</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Події</translation>
    </message>
    <message>
        <source>The channels &quot;%1&quot; cannot be read: write numbers from 0 to 65535 separated by commas, or ranges such as 9-12, or nothing for every channel.</source>
        <translation>Канали «%1» не вдається прочитати: вкажіть числа від 0 до 65535 через кому, діапазони на зразок 9-12 або нічого для всіх каналів.</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>Кінець пошуку має бути пізніше за його початок.</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Minimize</source>
        <translation>Згорнути</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>Main Menu</source>
        <translation>Головне меню</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Мова</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Про програму</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Версія:</translation>
    </message>
    <message>
        <source>Copyright (C) Ferrowin developers. All rights reserved. 2026</source>
        <translation>© Розробники Ferrowin. Усі права захищено. 2026</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Відновити</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Розгорнути</translation>
    </message>
    <message>
        <source>Search a Time Window...</source>
        <translation>Пошук за період...</translation>
    </message>
</context>
<context>
    <name>VideoName</name>
    <message>
        <source>Full Screen</source>
        <translation>Повний екран</translation>
    </message>
</context>
</TS>
