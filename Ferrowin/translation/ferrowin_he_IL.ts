<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="he_IL">
<context>
    <name>AboutMsgBox</name>
    <message>
        <source>About</source>
        <translation>אודות</translation>
    </message>
</context>
<context>
    <name>BasicSetBox</name>
    <message>
        <source>Open File:</source>
        <translation>פתיחת קובץ:</translation>
    </message>
    <message>
        <source>Fast Forward:</source>
        <translation>הרצה קדימה:</translation>
    </message>
    <message>
        <source>Slow Forward:</source>
        <translation>הילוך איטי:</translation>
    </message>
    <message>
        <source>Frame Forward:</source>
        <translation>תמונה קדימה:</translation>
    </message>
    <message>
        <source>Stop:</source>
        <translation>עצירה:</translation>
    </message>
    <message>
        <source>Play/Pause:</source>
        <translation>ניגון/השהיה:</translation>
    </message>
    <message>
        <source>Capture:</source>
        <translation>צילום מסך:</translation>
    </message>
    <message>
        <source>Normal/Full Screen:</source>
        <translation>רגיל/מסך מלא:</translation>
    </message>
    <message>
        <source>Exit:</source>
        <translation>יציאה:</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>כללי</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>צילום</translation>
    </message>
    <message>
        <source>Hotkey</source>
        <translation>מקשי קיצור</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>אישור</translation>
    </message>
    <message>
        <source>No</source>
        <translation>ביטול</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>הודעה</translation>
    </message>
    <message>
        <source>Stick on Top When Playing</source>
        <translation>תמיד למעלה בזמן ניגון</translation>
    </message>
    <message>
        <source>Never Stick on Top</source>
        <translation>אף פעם לא למעלה</translation>
    </message>
    <message>
        <source>Always Stick on Top</source>
        <translation>תמיד למעלה</translation>
    </message>
    <message>
        <source>Locate by Timestamp</source>
        <translation>לפי חותמת זמן</translation>
    </message>
    <message>
        <source>Locate by Frame</source>
        <translation>לפי תמונה</translation>
    </message>
    <message>
        <source>Save File List When Exit</source>
        <translation>שמירת רשימת הקבצים ביציאה</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>שחזור ברירות מחדל</translation>
    </message>
    <message>
        <source>Stick on Top:</source>
        <translation>תמיד למעלה:</translation>
    </message>
    <message>
        <source>Locate by:</source>
        <translation>איתור לפי:</translation>
    </message>
    <message>
        <source>jpg</source>
        <translation>jpg</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>עיון</translation>
    </message>
    <message>
        <source>By Time</source>
        <translation>לפי זמן</translation>
    </message>
    <message>
        <source>By Frame</source>
        <translation>לפי תמונות</translation>
    </message>
    <message>
        <source>Output Settings:</source>
        <translation>הגדרות פלט:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>תבנית:</translation>
    </message>
    <message>
        <source>Saving Path:</source>
        <translation>נתיב שמירה:</translation>
    </message>
    <message>
        <source>Continous Capture Setting:</source>
        <translation>הגדרות צילום רציף:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>מצב:</translation>
    </message>
    <message>
        <source>Interval:</source>
        <translation>מרווח:</translation>
    </message>
    <message>
        <source>second</source>
        <translation>שניות</translation>
    </message>
    <message>
        <source>Max Capture Num:</source>
        <translation>מספר תמונות:</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>פתיחת תיקייה</translation>
    </message>
    <message>
        <source>bmp</source>
        <translation>bmp</translation>
    </message>
    <message>
        <source>Open Disk Image:</source>
        <translation>פתיחת תמונת דיסק:</translation>
    </message>
    <message>
        <source>Play the Channel&apos;s Next Recording When One Ends</source>
        <translation>הפעלת ההקלטה הבאה של הערוץ כשהקלטה מסתיימת</translation>
    </message>
</context>
<context>
    <name>CusButton</name>
    <message>
        <source>Label</source>
        <translation>תווית</translation>
    </message>
</context>
<context>
    <name>CustomizeMsgBox</name>
    <message>
        <source>Remind</source>
        <translation>הודעה</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>אישור</translation>
    </message>
    <message>
        <source>No</source>
        <translation>ביטול</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>No folder was chosen for the export.</source>
        <translation>לא נבחרה תיקייה לייצוא.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>לא ניתן ליצור את התיקייה %1.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist. Choose another folder.</source>
        <translation>התיקייה %1 אינה קיימת. בחרו תיקייה אחרת.</translation>
    </message>
    <message>
        <source>%1 is not a folder. Choose another folder.</source>
        <translation>%1 אינו תיקייה. בחרו תיקייה אחרת.</translation>
    </message>
    <message>
        <source>You have no permission to write into the folder %1. Choose another folder.</source>
        <translation>אין לך הרשאה לכתוב בתיקייה %1. בחרו תיקייה אחרת.</translation>
    </message>
    <message>
        <source>The file %1 could not be created: %2</source>
        <translation>לא ניתן ליצור את הקובץ %1: %2</translation>
    </message>
    <message>
        <source>The folder %1 holds too many exports of this period.</source>
        <translation>בתיקייה %1 יש יותר מדי ייצואים של פרק זמן זה.</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>לא ניתן לכתוב את הקובץ %1: %2</translation>
    </message>
    <message>
        <source>The chosen time holds no picture that can start a video; nothing was saved.</source>
        <translation>בזמן שנבחר אין תמונה שממנה יכול וידאו להתחיל; דבר לא נשמר.</translation>
    </message>
    <message>
        <source>The file %1 could not be completed: %2</source>
        <translation>לא ניתן להשלים את הקובץ %1: %2</translation>
    </message>
</context>
<context>
    <name>ExportBox</name>
    <message>
        <source>Channel:</source>
        <translation>ערוץ:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>מ־:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>עד:</translation>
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
        <translation>סוג קובץ:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>עיון</translation>
    </message>
    <message>
        <source>Save in:</source>
        <translation>שמירה ב־:</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>ייצוא</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ביטול</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>ייצוא קובץ</translation>
    </message>
    <message>
        <source>The end of the export must come after its start.</source>
        <translation>סוף הייצוא חייב להיות אחרי תחילתו.</translation>
    </message>
    <message>
        <source>Choose the folder for exports</source>
        <translation>בחירת תיקייה לייצוא</translation>
    </message>
</context>
<context>
    <name>ExportProgress</name>
    <message>
        <source>Exporting to %1</source>
        <translation>מייצא אל %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ביטול</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>ייצוא קובץ</translation>
    </message>
</context>
<context>
    <name>Ferrowin</name>
    <message>
        <source>Setting</source>
        <translation>הגדרות</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>הודעה</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>לא ניתן לשמור את ההגדרות ב־%1.</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>מייצא...</translation>
    </message>
    <message>
        <source>Download completes!</source>
        <translation>הייצוא הושלם!</translation>
    </message>
    <message>
        <source>Play a recording first, then take the snapshot.</source>
        <translation>נגנו הקלטה קודם, ואז צלמו את התמונה.</translation>
    </message>
    <message>
        <source>ContinousCapture Completed</source>
        <translation>הצילום הרציף הושלם</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>הייצוא נכשל</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>ייצוא קובץ</translation>
    </message>
    <message>
        <source>No recorder disk is open. Search for recordings first.</source>
        <translation>לא נפתח דיסק של מקליט. חפשו הקלטות קודם.</translation>
    </message>
    <message>
        <source>The disk could not be read while exporting (store error %1); nothing was saved. Check the disk&apos;s cable and the log file.</source>
        <translation>לא ניתן היה לקרוא את הדיסק בזמן הייצוא (שגיאה %1); דבר לא נשמר. בדקו את כבל הדיסק ואת קובץ היומן.</translation>
    </message>
    <message>
        <source>Export cancelled</source>
        <translation>הייצוא בוטל</translation>
    </message>
    <message>
        <source>Search for recordings first, then choose one to export.</source>
        <translation>חפשו הקלטות קודם, ואז בחרו אחת לייצוא.</translation>
    </message>
    <message>
        <source>Choose a recording in the list to export.</source>
        <translation>בחרו הקלטה ברשימה לייצוא.</translation>
    </message>
    <message>
        <source>Open a recorder disk or disk image</source>
        <translation>פתיחת דיסק של מקליט או תמונת דיסק</translation>
    </message>
    <message>
        <source>Disk images (*.img *.bin *.raw *.dd);;All files (*)</source>
        <translation>תמונות דיסק (*.img *.bin *.raw *.dd);;כל הקבצים (*)</translation>
    </message>
    <message>
        <source>An export is running. Wait for it to end, or cancel it.</source>
        <translation>ייצוא פועל כעת. המתינו לסיומו, או בטלו אותו.</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>חיפוש בטווח זמן</translation>
    </message>
    <message>
        <source>Channel %1 has no later recording in the list.</source>
        <translation>לערוץ %1 אין הקלטה מאוחרת יותר ברשימה.</translation>
    </message>
    <message>
        <source>Play a video file</source>
        <translation>ניגון קובץ וידאו</translation>
    </message>
    <message>
        <source>Video files (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;All files (*)</source>
        <translation>קובצי וידאו (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;כל הקבצים (*)</translation>
    </message>
    <message>
        <source>%1 cannot be played: %2</source>
        <translation>לא ניתן לנגן את %1: %2</translation>
    </message>
</context>
<context>
    <name>FileReader</name>
    <message>
        <source>The file cannot be opened or is not a video file.</source>
        <translation>לא ניתן לפתוח את הקובץ, או שאינו קובץ וידאו.</translation>
    </message>
    <message>
        <source>The file cannot be read: it is damaged or incomplete.</source>
        <translation>לא ניתן לקרוא את הקובץ: הוא פגום או חלקי.</translation>
    </message>
    <message>
        <source>The file holds no video.</source>
        <translation>אין וידאו בקובץ.</translation>
    </message>
    <message>
        <source>The file&apos;s video is neither H.264 nor H.265.</source>
        <translation>הווידאו בקובץ אינו H.264 ואינו H.265.</translation>
    </message>
    <message>
        <source>The file&apos;s video cannot be prepared for playing.</source>
        <translation>לא ניתן להכין את הווידאו שבקובץ לניגון.</translation>
    </message>
</context>
<context>
    <name>LayoutItem</name>
    <message>
        <source>Nothing is playing in this window.</source>
        <translation>לא מתנגן דבר בחלון זה.</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1: no picture has been shown yet, or the folder cannot be written to.</source>
        <translation>לא ניתן לשמור את התמונה ב־%1: עדיין לא הוצגה תמונה, או שאין אפשרות לכתוב בתיקייה.</translation>
    </message>
    <message>
        <source>Capture Completed: </source>
        <translation>הצילום הושלם: </translation>
    </message>
    <message>
        <source>The recording ended at %1.</source>
        <translation>ההקלטה הסתיימה ב־%1.</translation>
    </message>
    <message>
        <source>The player cannot show pictures in this window.</source>
        <translation>הנגן אינו יכול להציג תמונות בחלון זה.</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>Open Disk Image</source>
        <translation>פתיחת תמונת דיסק</translation>
    </message>
    <message>
        <source>Play a File</source>
        <translation>ניגון קובץ</translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>Export File</source>
        <translation>ייצוא קובץ</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>נשמר בשם %1</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>פתיחת תיקייה</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>סגירה</translation>
    </message>
</context>
<context>
    <name>PlayCtrl</name>
    <message>
        <source>Stop</source>
        <translation>עצירה</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>ניגון</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>השתקה</translation>
    </message>
    <message>
        <source>Download Status</source>
        <translation>מצב הייצוא</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>צילום מסך</translation>
    </message>
    <message>
        <source>Continuous Capture</source>
        <translation>צילום רציף</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>השהיה</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>מושהה</translation>
    </message>
    <message>
        <source>Slower (-)</source>
        <translation>לאט יותר (-)</translation>
    </message>
    <message>
        <source>Faster (+)</source>
        <translation>מהר יותר (+)</translation>
    </message>
    <message>
        <source>Next Picture (.)</source>
        <translation>התמונה הבאה (.)</translation>
    </message>
    <message>
        <source>Play Backward</source>
        <translation>ניגון לאחור</translation>
    </message>
    <message>
        <source>Windows: 1, 4, 9, 16</source>
        <translation>חלונות: 1, 4, 9, 16</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>סנכרון</translation>
    </message>
    <message>
        <source>All windows play the same time of day (S)</source>
        <translation>כל החלונות מנגנים את אותה שעה ביום (S)</translation>
    </message>
</context>
<context>
    <name>PlayList</name>
    <message>
        <source>The disk %1 does not exist.</source>
        <translation>הדיסק %1 אינו קיים.</translation>
    </message>
    <message>
        <source>The disk %1 holds a mounted file system or is in use by the system.</source>
        <translation>בדיסק %1 יש מערכת קבצים מעוגנת, או שהמערכת משתמשת בו.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened.</source>
        <translation>לא ניתן לפתוח את הדיסק %1.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened: %2</source>
        <translation>לא ניתן לפתוח את הדיסק %1: %2</translation>
    </message>
    <message>
        <source>playList</source>
        <translation>רשימת ניגון</translation>
    </message>
    <message>
        <source>Clear File List</source>
        <translation>ניקוי הרשימה</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>ייצוא קובץ</translation>
    </message>
    <message>
        <source>Search File</source>
        <translation>חיפוש הקלטות</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>הודעה</translation>
    </message>
    <message>
        <source>The Playlist will be clear,are you sure?</source>
        <translation>רשימת הניגון תנוקה. להמשיך?</translation>
    </message>
    <message>
        <source>No recorder disk was found. Connect the recorder&apos;s disk (it has no partitions and is not mounted), or start the viewer with the disk or an image of it, for example: Ferrowin /dev/sdc or Ferrowin disk.img</source>
        <translation>לא נמצא דיסק של מקליט. חברו את הדיסק של המקליט (אין בו מחיצות והוא אינו מעוגן), או הפעילו את התוכנה עם הדיסק או עם תמונה שלו, למשל: Ferrowin /dev/sdc או Ferrowin disk.img</translation>
    </message>
    <message>
        <source>The recording store could not be started. The log file %1 tells more.</source>
        <translation>לא ניתן להפעיל את מאגר ההקלטות. פרטים בקובץ היומן %1.</translation>
    </message>
    <message>
        <source>The disk %1 is not a recorder disk: it is not formatted by a recorder, or its head is damaged. Nothing on it was changed.</source>
        <translation>הדיסק %1 אינו דיסק של מקליט: הוא לא פורמט על ידי מקליט, או שהכותרת שלו פגומה. דבר בדיסק לא שונה.</translation>
    </message>
    <message>
        <source>No recordings were found on the disk %1.</source>
        <translation>לא נמצאו הקלטות בדיסק %1.</translation>
    </message>
    <message>
        <source>You have no permission to read %1. Add your user to the group &quot;disk&quot; or give it read access with a udev rule, then log in again; or start the viewer with an image of the disk: Ferrowin disk.img</source>
        <translation>אין לך הרשאה לקרוא את %1. הוסיפו את המשתמש לקבוצה &quot;disk&quot; או תנו הרשאת קריאה בכלל udev, והתחברו מחדש; או הפעילו את התוכנה עם תמונה של הדיסק: Ferrowin disk.img</translation>
    </message>
    <message>
        <source>No recordings were found between %1 and %2 on the disk %3.</source>
        <translation>לא נמצאו הקלטות בין %1 ל־%2 בדיסק %3.</translation>
    </message>
</context>
<context>
    <name>PlayListDelegate</name>
    <message>
        <source>Channel %1</source>
        <translation>ערוץ %1</translation>
    </message>
    <message>
        <source>Event 0x%1</source>
        <translation>אירוע 0x%1</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>זרם משני</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>From:</source>
        <translation>מ־:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>עד:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>חיפוש</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>ביטול</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>חיפוש בטווח זמן</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>סוף החיפוש חייב להיות אחרי תחילתו.</translation>
    </message>
</context>
<context>
    <name>SearchFilters</name>
    <message>
        <source>All days</source>
        <translation>כל הימים</translation>
    </message>
    <message>
        <source>Search every day on the disk, or only the day and hours beside</source>
        <translation>חיפוש בכל הימים בדיסק, או רק ביום ובשעות שלצד</translation>
    </message>
    <message>
        <source>The day to search; days with recordings are marked in the calendar</source>
        <translation>היום לחיפוש; ימים עם הקלטות מסומנים בלוח השנה</translation>
    </message>
    <message>
        <source>From this time of the day</source>
        <translation>משעה זו ביום</translation>
    </message>
    <message>
        <source>To this time of the day</source>
        <translation>עד שעה זו ביום</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>ערוצים:</translation>
    </message>
    <message>
        <source>all, or e.g. 1, 5, 9-12</source>
        <translation>הכול, או למשל 1, 5, 9-12</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>זרם ראשי</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>זרם משני</translation>
    </message>
    <message>
        <source>All types</source>
        <translation>כל הסוגים</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>תזמון</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>אירועים</translation>
    </message>
    <message>
        <source>The channels &quot;%1&quot; cannot be read: write numbers from 0 to 65535 separated by commas, or ranges such as 9-12, or nothing for every channel.</source>
        <translation>לא ניתן לקרוא את הערוצים &quot;%1&quot;: יש לכתוב מספרים מ־0 עד 65535 מופרדים בפסיקים, טווחים כמו 9-12, או כלום עבור כל הערוצים.</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>סוף החיפוש חייב להיות אחרי תחילתו.</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Minimize</source>
        <translation>מזעור</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>סגירה</translation>
    </message>
    <message>
        <source>Main Menu</source>
        <translation>תפריט ראשי</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>שפה</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>הגדרות</translation>
    </message>
    <message>
        <source>About</source>
        <translation>אודות</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>גרסה:</translation>
    </message>
    <message>
        <source>Copyright (C) Ferrowin developers. All rights reserved. 2026</source>
        <translation>Copyright (C) מפתחי Ferrowin. כל הזכויות שמורות. 2026</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>שחזור</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>הגדלה</translation>
    </message>
    <message>
        <source>Search a Time Window...</source>
        <translation>חיפוש בטווח זמן...</translation>
    </message>
</context>
<context>
    <name>VideoName</name>
    <message>
        <source>Full Screen</source>
        <translation>מסך מלא</translation>
    </message>
</context>
</TS>
