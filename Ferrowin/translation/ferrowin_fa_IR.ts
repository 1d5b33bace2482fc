<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fa_IR">
<context>
    <name>AboutMsgBox</name>
    <message>
        <source>About</source>
        <translation>درباره</translation>
    </message>
</context>
<context>
    <name>BasicSetBox</name>
    <message>
        <source>Open File:</source>
        <translation>باز کردن پرونده:</translation>
    </message>
    <message>
        <source>Fast Forward:</source>
        <translation>جلو بردن سریع:</translation>
    </message>
    <message>
        <source>Slow Forward:</source>
        <translation>پخش آهسته:</translation>
    </message>
    <message>
        <source>Frame Forward:</source>
        <translation>فریم بعدی:</translation>
    </message>
    <message>
        <source>Stop:</source>
        <translation>توقف:</translation>
    </message>
    <message>
        <source>Play/Pause:</source>
        <translation>پخش/مکث:</translation>
    </message>
    <message>
        <source>Capture:</source>
        <translation>عکس:</translation>
    </message>
    <message>
        <source>Normal/Full Screen:</source>
        <translation>عادی/تمام‌صفحه:</translation>
    </message>
    <message>
        <source>Exit:</source>
        <translation>خروج:</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>عمومی</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>عکس‌برداری</translation>
    </message>
    <message>
        <source>Hotkey</source>
        <translation>میانبرها</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>تأیید</translation>
    </message>
    <message>
        <source>No</source>
        <translation>لغو</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>یادآوری</translation>
    </message>
    <message>
        <source>Stick on Top When Playing</source>
        <translation>هنگام پخش همیشه رو</translation>
    </message>
    <message>
        <source>Never Stick on Top</source>
        <translation>هرگز همیشه رو نباشد</translation>
    </message>
    <message>
        <source>Always Stick on Top</source>
        <translation>همیشه رو</translation>
    </message>
    <message>
        <source>Locate by Timestamp</source>
        <translation>بر اساس مهر زمانی</translation>
    </message>
    <message>
        <source>Locate by Frame</source>
        <translation>بر اساس فریم</translation>
    </message>
    <message>
        <source>Save File List When Exit</source>
        <translation>ذخیرهٔ فهرست هنگام خروج</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>بازگرداندن پیش‌فرض</translation>
    </message>
    <message>
        <source>Stick on Top:</source>
        <translation>همیشه رو:</translation>
    </message>
    <message>
        <source>Locate by:</source>
        <translation>جابه‌جایی بر اساس:</translation>
    </message>
    <message>
        <source>jpg</source>
        <translation>jpg</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>مرور</translation>
    </message>
    <message>
        <source>By Time</source>
        <translation>بر اساس زمان</translation>
    </message>
    <message>
        <source>By Frame</source>
        <translation>بر اساس فریم‌ها</translation>
    </message>
    <message>
        <source>Output Settings:</source>
        <translation>تنظیمات خروجی:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>قالب:</translation>
    </message>
    <message>
        <source>Saving Path:</source>
        <translation>پوشه:</translation>
    </message>
    <message>
        <source>Continous Capture Setting:</source>
        <translation>عکس‌برداری پیوسته:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>حالت:</translation>
    </message>
    <message>
        <source>Interval:</source>
        <translation>فاصله:</translation>
    </message>
    <message>
        <source>second</source>
        <translation>ثانیه</translation>
    </message>
    <message>
        <source>Max Capture Num:</source>
        <translation>تعداد عکس:</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>باز کردن پوشه</translation>
    </message>
    <message>
        <source>bmp</source>
        <translation>bmp</translation>
    </message>
    <message>
        <source>Open Disk Image:</source>
        <translation>باز کردن تصویر دیسک:</translation>
    </message>
    <message>
        <source>Play the Channel&apos;s Next Recording When One Ends</source>
        <translation>پخش ضبط بعدی کانال وقتی یکی تمام می‌شود</translation>
    </message>
</context>
<context>
    <name>CusButton</name>
    <message>
        <source>Label</source>
        <translation>برچسب</translation>
    </message>
</context>
<context>
    <name>CustomizeMsgBox</name>
    <message>
        <source>Remind</source>
        <translation>یادآوری</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>تأیید</translation>
    </message>
    <message>
        <source>No</source>
        <translation>لغو</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>No folder was chosen for the export.</source>
        <translation>پوشه‌ای برای برون‌بری انتخاب نشده است.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>پوشهٔ %1 ساخته نشد.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist. Choose another folder.</source>
        <translation>پوشهٔ %1 وجود ندارد. پوشهٔ دیگری انتخاب کنید.</translation>
    </message>
    <message>
        <source>%1 is not a folder. Choose another folder.</source>
        <translation>%1 پوشه نیست. پوشهٔ دیگری انتخاب کنید.</translation>
    </message>
    <message>
        <source>You have no permission to write into the folder %1. Choose another folder.</source>
        <translation>اجازهٔ نوشتن در پوشهٔ %1 را ندارید. پوشهٔ دیگری انتخاب کنید.</translation>
    </message>
    <message>
        <source>The file %1 could not be created: %2</source>
        <translation>پروندهٔ %1 ساخته نشد: %2</translation>
    </message>
    <message>
        <source>The folder %1 holds too many exports of this period.</source>
        <translation>پوشهٔ %1 برون‌بری‌های زیادی از این بازه دارد.</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>پروندهٔ %1 نوشته نشد: %2</translation>
    </message>
    <message>
        <source>The chosen time holds no picture that can start a video; nothing was saved.</source>
        <translation>در زمان انتخاب‌شده تصویری نیست که ویدیو بتواند با آن آغاز شود؛ چیزی ذخیره نشد.</translation>
    </message>
    <message>
        <source>The file %1 could not be completed: %2</source>
        <translation>پروندهٔ %1 کامل نشد: %2</translation>
    </message>
</context>
<context>
    <name>ExportBox</name>
    <message>
        <source>Channel:</source>
        <translation>کانال:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>از:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>تا:</translation>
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
        <translation>نوع پرونده:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>مرور</translation>
    </message>
    <message>
        <source>Save in:</source>
        <translation>ذخیره در:</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>برون‌بری</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>لغو</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>برون‌بری پرونده</translation>
    </message>
    <message>
        <source>The end of the export must come after its start.</source>
        <translation>پایان برون‌بری باید پس از آغاز آن باشد.</translation>
    </message>
    <message>
        <source>Choose the folder for exports</source>
        <translation>انتخاب پوشهٔ برون‌بری</translation>
    </message>
</context>
<context>
    <name>ExportProgress</name>
    <message>
        <source>Exporting to %1</source>
        <translation>در حال برون‌بری به %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>لغو</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>برون‌بری پرونده</translation>
    </message>
</context>
<context>
    <name>Ferrowin</name>
    <message>
        <source>Setting</source>
        <translation>تنظیمات</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>یادآوری</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>تنظیمات در %1 ذخیره نشد.</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>در حال برون‌بری...</translation>
    </message>
    <message>
        <source>Download completes!</source>
        <translation>برون‌بری کامل شد!</translation>
    </message>
    <message>
        <source>Play a recording first, then take the snapshot.</source>
        <translation>ابتدا یک ضبط را پخش کنید، سپس عکس بگیرید.</translation>
    </message>
    <message>
        <source>ContinousCapture Completed</source>
        <translation>عکس‌برداری پیوسته کامل شد</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>برون‌بری ناموفق بود</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>برون‌بری پرونده</translation>
    </message>
    <message>
        <source>No recorder disk is open. Search for recordings first.</source>
        <translation>هیچ دیسک ضبط‌کننده‌ای باز نیست. ابتدا ضبط‌ها را جست‌وجو کنید.</translation>
    </message>
    <message>
        <source>The disk could not be read while exporting (store error %1); nothing was saved. Check the disk&apos;s cable and the log file.</source>
        <translation>دیسک هنگام برون‌بری خوانده نشد (خطای %1)؛ چیزی ذخیره نشد. کابل دیسک و پروندهٔ گزارش را بررسی کنید.</translation>
    </message>
    <message>
        <source>Export cancelled</source>
        <translation>برون‌بری لغو شد</translation>
    </message>
    <message>
        <source>Search for recordings first, then choose one to export.</source>
        <translation>ابتدا ضبط‌ها را جست‌وجو کنید، سپس یکی را برای برون‌بری انتخاب کنید.</translation>
    </message>
    <message>
        <source>Choose a recording in the list to export.</source>
        <translation>یک ضبط را در فهرست برای برون‌بری انتخاب کنید.</translation>
    </message>
    <message>
        <source>Open a recorder disk or disk image</source>
        <translation>باز کردن دیسک ضبط‌کننده یا تصویر دیسک</translation>
    </message>
    <message>
        <source>Disk images (*.img *.bin *.raw *.dd);;All files (*)</source>
        <translation>تصویرهای دیسک (*.img *.bin *.raw *.dd);;همهٔ پرونده‌ها (*)</translation>
    </message>
    <message>
        <source>An export is running. Wait for it to end, or cancel it.</source>
        <translation>یک برون‌بری در جریان است. صبر کنید تا تمام شود، یا آن را لغو کنید.</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>جست‌وجو در بازهٔ زمانی</translation>
    </message>
    <message>
        <source>Channel %1 has no later recording in the list.</source>
        <translation>کانال %1 ضبط دیرتری در فهرست ندارد.</translation>
    </message>
    <message>
        <source>Play a video file</source>
        <translation>پخش یک فایل ویدیویی</translation>
    </message>
    <message>
        <source>Video files (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;All files (*)</source>
        <translation>فایل‌های ویدیویی (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;همه فایل‌ها (*)</translation>
    </message>
    <message>
        <source>%1 cannot be played: %2</source>
        <translation>%1 پخش نمی‌شود: %2</translation>
    </message>
</context>
<context>
    <name>FileReader</name>
    <message>
        <source>The file cannot be opened or is not a video file.</source>
        <translation>فایل باز نمی‌شود یا فایل ویدیویی نیست.</translation>
    </message>
    <message>
        <source>The file cannot be read: it is damaged or incomplete.</source>
        <translation>فایل خوانده نمی‌شود: آسیب دیده یا ناقص است.</translation>
    </message>
    <message>
        <source>The file holds no video.</source>
        <translation>فایل ویدیو ندارد.</translation>
    </message>
    <message>
        <source>The file&apos;s video is neither H.264 nor H.265.</source>
        <translation>ویدیوی فایل نه H.264 است و نه H.265.</translation>
    </message>
    <message>
        <source>The file&apos;s video cannot be prepared for playing.</source>
        <translation>ویدیوی فایل برای پخش آماده نمی‌شود.</translation>
    </message>
</context>
<context>
    <name>LayoutItem</name>
    <message>
        <source>Nothing is playing in this window.</source>
        <translation>در این پنجره چیزی پخش نمی‌شود.</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1: no picture has been shown yet, or the folder cannot be written to.</source>
        <translation>تصویر در %1 ذخیره نشد: هنوز تصویری نمایش داده نشده، یا نوشتن در پوشه ممکن نیست.</translation>
    </message>
    <message>
        <source>Capture Completed: </source>
        <translation>عکس ذخیره شد: </translation>
    </message>
    <message>
        <source>The recording ended at %1.</source>
        <translation>ضبط در %1 پایان یافت.</translation>
    </message>
    <message>
        <source>The player cannot show pictures in this window.</source>
        <translation>پخش‌کننده نمی‌تواند در این پنجره تصویر نشان دهد.</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>Open Disk Image</source>
        <translation>باز کردن تصویر دیسک</translation>
    </message>
    <message>
        <source>Play a File</source>
        <translation>پخش فایل</translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>Export File</source>
        <translation>برون‌بری پرونده</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>با نام %1 ذخیره شد</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>باز کردن پوشه</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>بستن</translation>
    </message>
</context>
<context>
    <name>PlayCtrl</name>
    <message>
        <source>Stop</source>
        <translation>توقف</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>پخش</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>بی‌صدا</translation>
    </message>
    <message>
        <source>Download Status</source>
        <translation>وضعیت برون‌بری</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>عکس</translation>
    </message>
    <message>
        <source>Continuous Capture</source>
        <translation>عکس‌برداری پیوسته</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>مکث</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>متوقف شده</translation>
    </message>
    <message>
        <source>Slower (-)</source>
        <translation>آهسته‌تر (-)</translation>
    </message>
    <message>
        <source>Faster (+)</source>
        <translation>سریع‌تر (+)</translation>
    </message>
    <message>
        <source>Next Picture (.)</source>
        <translation>تصویر بعدی (.)</translation>
    </message>
    <message>
        <source>Play Backward</source>
        <translation>پخش رو به عقب</translation>
    </message>
    <message>
        <source>Windows: 1, 4, 9, 16</source>
        <translation>پنجره‌ها: 1، 4، 9، 16</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>همگام</translation>
    </message>
    <message>
        <source>All windows play the same time of day (S)</source>
        <translation>همه پنجره‌ها یک زمان از روز را پخش می‌کنند (S)</translation>
    </message>
</context>
<context>
    <name>PlayList</name>
    <message>
        <source>The disk %1 does not exist.</source>
        <translation>دیسک %1 وجود ندارد.</translation>
    </message>
    <message>
        <source>The disk %1 holds a mounted file system or is in use by the system.</source>
        <translation>دیسک %1 سامانهٔ پروندهٔ سوارشده دارد یا سیستم از آن استفاده می‌کند.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened.</source>
        <translation>دیسک %1 باز نمی‌شود.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened: %2</source>
        <translation>دیسک %1 باز نمی‌شود: %2</translation>
    </message>
    <message>
        <source>playList</source>
        <translation>فهرست پخش</translation>
    </message>
    <message>
        <source>Clear File List</source>
        <translation>پاک کردن فهرست</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>برون‌بری پرونده</translation>
    </message>
    <message>
        <source>Search File</source>
        <translation>جست‌وجوی ضبط‌ها</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>یادآوری</translation>
    </message>
    <message>
        <source>The Playlist will be clear,are you sure?</source>
        <translation>فهرست پخش پاک خواهد شد. مطمئن هستید؟</translation>
    </message>
    <message>
        <source>No recorder disk was found. Connect the recorder&apos;s disk (it has no partitions and is not mounted), or start the viewer with the disk or an image of it, for example: Ferrowin /dev/sdc or Ferrowin disk.img</source>
        <translation>دیسک ضبط‌کننده‌ای پیدا نشد. دیسک ضبط‌کننده را وصل کنید (افراز ندارد و سوار نشده است)، یا برنامه را با دیسک یا تصویری از آن اجرا کنید، برای نمونه: Ferrowin /dev/sdc یا Ferrowin disk.img</translation>
    </message>
    <message>
        <source>The recording store could not be started. The log file %1 tells more.</source>
        <translation>انبارهٔ ضبط‌ها آغاز نشد. پروندهٔ گزارش %1 جزئیات بیشتری دارد.</translation>
    </message>
    <message>
        <source>The disk %1 is not a recorder disk: it is not formatted by a recorder, or its head is damaged. Nothing on it was changed.</source>
        <translation>دیسک %1 دیسک ضبط‌کننده نیست: با ضبط‌کننده قالب‌بندی نشده، یا سرآیند آن آسیب دیده است. چیزی روی آن تغییر نکرد.</translation>
    </message>
    <message>
        <source>No recordings were found on the disk %1.</source>
        <translation>روی دیسک %1 ضبطی پیدا نشد.</translation>
    </message>
    <message>
        <source>You have no permission to read %1. Add your user to the group &quot;disk&quot; or give it read access with a udev rule, then log in again; or start the viewer with an image of the disk: Ferrowin disk.img</source>
        <translation>اجازهٔ خواندن %1 را ندارید. کاربر خود را به گروه «disk» بیفزایید یا با یک قاعدهٔ udev اجازهٔ خواندن بدهید و دوباره وارد شوید؛ یا برنامه را با تصویری از دیسک اجرا کنید: Ferrowin disk.img</translation>
    </message>
    <message>
        <source>No recordings were found between %1 and %2 on the disk %3.</source>
        <translation>بین %1 و %2 روی دیسک %3 ضبطی پیدا نشد.</translation>
    </message>
</context>
<context>
    <name>PlayListDelegate</name>
    <message>
        <source>Channel %1</source>
        <translation>کانال %1</translation>
    </message>
    <message>
        <source>Event 0x%1</source>
        <translation>رویداد 0x%1</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>جریان فرعی</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>From:</source>
        <translation>از:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>تا:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>جست‌وجو</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>لغو</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>جست‌وجو در بازهٔ زمانی</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>پایان جست‌وجو باید پس از آغاز آن باشد.</translation>
    </message>
</context>
<context>
    <name>SearchFilters</name>
    <message>
        <source>All days</source>
        <translation>همه روزها</translation>
    </message>
    <message>
        <source>Search every day on the disk, or only the day and hours beside</source>
        <translation>جستجو در همه روزهای دیسک، یا فقط روز و ساعت‌های کنار آن</translation>
    </message>
    <message>
        <source>The day to search; days with recordings are marked in the calendar</source>
        <translation>روز جستجو؛ روزهای دارای ضبط در تقویم علامت خورده‌اند</translation>
    </message>
    <message>
        <source>From this time of the day</source>
        <translation>از این ساعت روز</translation>
    </message>
    <message>
        <source>To this time of the day</source>
        <translation>تا این ساعت روز</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>کانال‌ها:</translation>
    </message>
    <message>
        <source>all, or e.g. 1, 5, 9-12</source>
        <translation>همه، یا مثلاً 1, 5, 9-12</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>جریان اصلی</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>جریان فرعی</translation>
    </message>
    <message>
        <source>All types</source>
        <translation>همه انواع</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>زمان‌بندی</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>رویدادها</translation>
    </message>
    <message>
        <source>The channels &quot;%1&quot; cannot be read: write numbers from 0 to 65535 separated by commas, or ranges such as 9-12, or nothing for every channel.</source>
        <translation>کانال‌های «%1» خوانا نیستند: عددهای 0 تا 65535 را با ویرگول جدا کنید، بازه‌هایی مانند 9-12 بنویسید، یا برای همه کانال‌ها چیزی ننویسید.</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>پایان جست‌وجو باید پس از آغاز آن باشد.</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Minimize</source>
        <translation>کوچک کردن</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>بستن</translation>
    </message>
    <message>
        <source>Main Menu</source>
        <translation>منوی اصلی</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>زبان</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>تنظیمات</translation>
    </message>
    <message>
        <source>About</source>
        <translation>درباره</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>نسخه:</translation>
    </message>
    <message>
        <source>Copyright (C) Ferrowin developers. All rights reserved. 2026</source>
        <translation>Copyright (C) توسعه‌دهندگان Ferrowin. همهٔ حقوق محفوظ است. 2026</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>بازگرداندن</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>بزرگ کردن</translation>
    </message>
    <message>
        <source>Search a Time Window...</source>
        <translation>جست‌وجو در بازهٔ زمانی...</translation>
    </message>
</context>
<context>
    <name>VideoName</name>
    <message>
        <source>Full Screen</source>
        <translation>تمام‌صفحه</translation>
    </message>
</context>
</TS>
