<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_HK">
<context>
    <name>AboutMsgBox</name>
    <message>
        <source>About</source>
        <translation>關於</translation>
    </message>
</context>
<context>
    <name>BasicSetBox</name>
    <message>
        <source>Open File:</source>
        <translation>開啟檔案:</translation>
    </message>
    <message>
        <source>Fast Forward:</source>
        <translation>快進:</translation>
    </message>
    <message>
        <source>Slow Forward:</source>
        <translation>慢放:</translation>
    </message>
    <message>
        <source>Frame Forward:</source>
        <translation>逐格前進:</translation>
    </message>
    <message>
        <source>Stop:</source>
        <translation>停止:</translation>
    </message>
    <message>
        <source>Play/Pause:</source>
        <translation>播放/暫停:</translation>
    </message>
    <message>
        <source>Capture:</source>
        <translation>擷圖:</translation>
    </message>
    <message>
        <source>Normal/Full Screen:</source>
        <translation>一般/全螢幕:</translation>
    </message>
    <message>
        <source>Exit:</source>
        <translation>結束:</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>擷圖</translation>
    </message>
    <message>
        <source>Hotkey</source>
        <translation>快速鍵</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>No</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Stick on Top When Playing</source>
        <translation>播放時置頂</translation>
    </message>
    <message>
        <source>Never Stick on Top</source>
        <translation>永不置頂</translation>
    </message>
    <message>
        <source>Always Stick on Top</source>
        <translation>永遠置頂</translation>
    </message>
    <message>
        <source>Locate by Timestamp</source>
        <translation>按時間戳定位</translation>
    </message>
    <message>
        <source>Locate by Frame</source>
        <translation>按畫格定位</translation>
    </message>
    <message>
        <source>Save File List When Exit</source>
        <translation>結束時儲存檔案清單</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>還原預設值</translation>
    </message>
    <message>
        <source>Stick on Top:</source>
        <translation>置頂:</translation>
    </message>
    <message>
        <source>Locate by:</source>
        <translation>定位方式:</translation>
    </message>
    <message>
        <source>jpg</source>
        <translation>jpg</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>瀏覽</translation>
    </message>
    <message>
        <source>By Time</source>
        <translation>按時間</translation>
    </message>
    <message>
        <source>By Frame</source>
        <translation>按畫格</translation>
    </message>
    <message>
        <source>Output Settings:</source>
        <translation>輸出設定:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>格式:</translation>
    </message>
    <message>
        <source>Saving Path:</source>
        <translation>儲存路徑:</translation>
    </message>
    <message>
        <source>Continous Capture Setting:</source>
        <translation>連續擷圖設定:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>模式:</translation>
    </message>
    <message>
        <source>Interval:</source>
        <translation>間隔:</translation>
    </message>
    <message>
        <source>second</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Max Capture Num:</source>
        <translation>擷圖數量:</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>開啟資料夾</translation>
    </message>
    <message>
        <source>bmp</source>
        <translation>bmp</translation>
    </message>
    <message>
        <source>Open Disk Image:</source>
        <translation>開啟磁碟映像:</translation>
    </message>
    <message>
        <source>Play the Channel&apos;s Next Recording When One Ends</source>
        <translation>一段錄影結束後播放該通道的下一段錄影</translation>
    </message>
</context>
<context>
    <name>CusButton</name>
    <message>
        <source>Label</source>
        <translation>標籤</translation>
    </message>
</context>
<context>
    <name>CustomizeMsgBox</name>
    <message>
        <source>Remind</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>No</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>No folder was chosen for the export.</source>
        <translation>未選擇匯出資料夾。</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>無法建立資料夾 %1。</translation>
    </message>
    <message>
        <source>The folder %1 does not exist. Choose another folder.</source>
        <translation>資料夾 %1 不存在。請選擇其他資料夾。</translation>
    </message>
    <message>
        <source>%1 is not a folder. Choose another folder.</source>
        <translation>%1 不是資料夾。請選擇其他資料夾。</translation>
    </message>
    <message>
        <source>You have no permission to write into the folder %1. Choose another folder.</source>
        <translation>沒有寫入資料夾 %1 的權限。請選擇其他資料夾。</translation>
    </message>
    <message>
        <source>The file %1 could not be created: %2</source>
        <translation>無法建立檔案 %1:%2</translation>
    </message>
    <message>
        <source>The folder %1 holds too many exports of this period.</source>
        <translation>資料夾 %1 中此時段的匯出檔案過多。</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>無法寫入檔案 %1:%2</translation>
    </message>
    <message>
        <source>The chosen time holds no picture that can start a video; nothing was saved.</source>
        <translation>所選時間內沒有可作為影片開頭的畫面,未儲存任何內容。</translation>
    </message>
    <message>
        <source>The file %1 could not be completed: %2</source>
        <translation>無法完成檔案 %1:%2</translation>
    </message>
</context>
<context>
    <name>ExportBox</name>
    <message>
        <source>Channel:</source>
        <translation>頻道:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>從:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>到:</translation>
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
        <translation>檔案類型:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>瀏覽</translation>
    </message>
    <message>
        <source>Save in:</source>
        <translation>儲存到:</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>匯出</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>匯出檔案</translation>
    </message>
    <message>
        <source>The end of the export must come after its start.</source>
        <translation>匯出結束時間必須晚於開始時間。</translation>
    </message>
    <message>
        <source>Choose the folder for exports</source>
        <translation>選擇匯出資料夾</translation>
    </message>
</context>
<context>
    <name>ExportProgress</name>
    <message>
        <source>Exporting to %1</source>
        <translation>正在匯出到 %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>匯出檔案</translation>
    </message>
</context>
<context>
    <name>Ferrowin</name>
    <message>
        <source>Setting</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>無法將設定儲存到 %1。</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>正在匯出...</translation>
    </message>
    <message>
        <source>Download completes!</source>
        <translation>匯出完成!</translation>
    </message>
    <message>
        <source>Play a recording first, then take the snapshot.</source>
        <translation>請先播放錄影,再擷圖。</translation>
    </message>
    <message>
        <source>ContinousCapture Completed</source>
        <translation>連續擷圖完成</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>匯出失敗</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>匯出檔案</translation>
    </message>
    <message>
        <source>No recorder disk is open. Search for recordings first.</source>
        <translation>未開啟錄影機硬碟。請先搜尋錄影。</translation>
    </message>
    <message>
        <source>The disk could not be read while exporting (store error %1); nothing was saved. Check the disk&apos;s cable and the log file.</source>
        <translation>匯出時無法讀取硬碟(錯誤 %1),未儲存任何內容。請檢查硬碟連接線和記錄檔。</translation>
    </message>
    <message>
        <source>Export cancelled</source>
        <translation>匯出已取消</translation>
    </message>
    <message>
        <source>Search for recordings first, then choose one to export.</source>
        <translation>請先搜尋錄影,再選擇要匯出的一段。</translation>
    </message>
    <message>
        <source>Choose a recording in the list to export.</source>
        <translation>請在清單中選擇要匯出的錄影。</translation>
    </message>
    <message>
        <source>Open a recorder disk or disk image</source>
        <translation>開啟錄影機硬碟或硬碟映像檔</translation>
    </message>
    <message>
        <source>Disk images (*.img *.bin *.raw *.dd);;All files (*)</source>
        <translation>硬碟映像檔 (*.img *.bin *.raw *.dd);;所有檔案 (*)</translation>
    </message>
    <message>
        <source>An export is running. Wait for it to end, or cancel it.</source>
        <translation>正在匯出。請等待匯出結束,或取消匯出。</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>按時段搜尋</translation>
    </message>
    <message>
        <source>Channel %1 has no later recording in the list.</source>
        <translation>通道 %1 在列表中沒有更晚的錄影。</translation>
    </message>
    <message>
        <source>Play a video file</source>
        <translation>播放視訊檔案</translation>
    </message>
    <message>
        <source>Video files (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;All files (*)</source>
        <translation>視訊檔案 (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;所有檔案 (*)</translation>
    </message>
    <message>
        <source>%1 cannot be played: %2</source>
        <translation>無法播放 %1：%2</translation>
    </message>
</context>
<context>
    <name>FileReader</name>
    <message>
        <source>The file cannot be opened or is not a video file.</source>
        <translation>無法開啟該檔案，或它不是視訊檔案。</translation>
    </message>
    <message>
        <source>The file cannot be read: it is damaged or incomplete.</source>
        <translation>無法讀取該檔案：檔案已損壞或不完整。</translation>
    </message>
    <message>
        <source>The file holds no video.</source>
        <translation>該檔案不含視訊。</translation>
    </message>
    <message>
        <source>The file&apos;s video is neither H.264 nor H.265.</source>
        <translation>該檔案的視訊既不是 H.264 也不是 H.265。</translation>
    </message>
    <message>
        <source>The file&apos;s video cannot be prepared for playing.</source>
        <translation>無法為播放準備該檔案的視訊。</translation>
    </message>
</context>
<context>
    <name>LayoutItem</name>
    <message>
        <source>Nothing is playing in this window.</source>
        <translation>此視窗沒有在播放。</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1: no picture has been shown yet, or the folder cannot be written to.</source>
        <translation>無法將圖片儲存到 %1:尚未顯示畫面,或資料夾不可寫入。</translation>
    </message>
    <message>
        <source>Capture Completed: </source>
        <translation>擷圖完成: </translation>
    </message>
    <message>
        <source>The recording ended at %1.</source>
        <translation>錄影已於 %1 結束。</translation>
    </message>
    <message>
        <source>The player cannot show pictures in this window.</source>
        <translation>播放器無法在此視窗中顯示影像。</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>Open Disk Image</source>
        <translation>開啟硬碟映像檔</translation>
    </message>
    <message>
        <source>Play a File</source>
        <translation>播放檔案</translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>Export File</source>
        <translation>匯出檔案</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>已儲存為 %1</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>開啟資料夾</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
</context>
<context>
    <name>PlayCtrl</name>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>靜音</translation>
    </message>
    <message>
        <source>Download Status</source>
        <translation>匯出狀態</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>擷圖</translation>
    </message>
    <message>
        <source>Continuous Capture</source>
        <translation>連續擷圖</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暫停</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>已暫停</translation>
    </message>
    <message>
        <source>Slower (-)</source>
        <translation>減速 (-)</translation>
    </message>
    <message>
        <source>Faster (+)</source>
        <translation>加速 (+)</translation>
    </message>
    <message>
        <source>Next Picture (.)</source>
        <translation>下一格 (.)</translation>
    </message>
    <message>
        <source>Play Backward</source>
        <translation>倒播</translation>
    </message>
    <message>
        <source>Windows: 1, 4, 9, 16</source>
        <translation>視窗: 1, 4, 9, 16</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>同步</translation>
    </message>
    <message>
        <source>All windows play the same time of day (S)</source>
        <translation>所有視窗播放一天中的同一時刻 (S)</translation>
    </message>
</context>
<context>
    <name>PlayList</name>
    <message>
        <source>The disk %1 does not exist.</source>
        <translation>硬碟 %1 不存在。</translation>
    </message>
    <message>
        <source>The disk %1 holds a mounted file system or is in use by the system.</source>
        <translation>硬碟 %1 上有已掛載的檔案系統,或正被系統使用。</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened.</source>
        <translation>無法開啟硬碟 %1。</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened: %2</source>
        <translation>無法開啟硬碟 %1:%2</translation>
    </message>
    <message>
        <source>playList</source>
        <translation>播放清單</translation>
    </message>
    <message>
        <source>Clear File List</source>
        <translation>清除清單</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>匯出檔案</translation>
    </message>
    <message>
        <source>Search File</source>
        <translation>搜尋錄影</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The Playlist will be clear,are you sure?</source>
        <translation>播放清單將被清除,確定嗎?</translation>
    </message>
    <message>
        <source>No recorder disk was found. Connect the recorder&apos;s disk (it has no partitions and is not mounted), or start the viewer with the disk or an image of it, for example: Ferrowin /dev/sdc or Ferrowin disk.img</source>
        <translation>找不到錄影機硬碟。請連接錄影機的硬碟(沒有分割區且未掛載),或以硬碟或其映像檔啟動本程式,例如:Ferrowin /dev/sdc 或 Ferrowin disk.img</translation>
    </message>
    <message>
        <source>The recording store could not be started. The log file %1 tells more.</source>
        <translation>無法啟動錄影儲存。詳情見記錄檔 %1。</translation>
    </message>
    <message>
        <source>The disk %1 is not a recorder disk: it is not formatted by a recorder, or its head is damaged. Nothing on it was changed.</source>
        <translation>硬碟 %1 不是錄影機硬碟:它未經錄影機格式化,或其標頭已損壞。硬碟上的內容未被改動。</translation>
    </message>
    <message>
        <source>No recordings were found on the disk %1.</source>
        <translation>硬碟 %1 上找不到錄影。</translation>
    </message>
    <message>
        <source>You have no permission to read %1. Add your user to the group &quot;disk&quot; or give it read access with a udev rule, then log in again; or start the viewer with an image of the disk: Ferrowin disk.img</source>
        <translation>沒有讀取 %1 的權限。請把使用者加入 &quot;disk&quot; 群組,或以 udev 規則授予讀取權限,然後重新登入;也可以用硬碟映像檔啟動本程式:Ferrowin disk.img</translation>
    </message>
    <message>
        <source>No recordings were found between %1 and %2 on the disk %3.</source>
        <translation>在硬碟 %3 上 %1 至 %2 之間找不到錄影。</translation>
    </message>
</context>
<context>
    <name>PlayListDelegate</name>
    <message>
        <source>Channel %1</source>
        <translation>通道 %1</translation>
    </message>
    <message>
        <source>Event 0x%1</source>
        <translation>事件 0x%1</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>子碼流</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>From:</source>
        <translation>從:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>到:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜尋</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>按時段搜尋</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>搜尋結束時間必須晚於開始時間。</translation>
    </message>
</context>
<context>
    <name>SearchFilters</name>
    <message>
        <source>All days</source>
        <translation>所有日期</translation>
    </message>
    <message>
        <source>Search every day on the disk, or only the day and hours beside</source>
        <translation>搜尋磁碟上的所有日期，或只搜尋旁邊的日期和時段</translation>
    </message>
    <message>
        <source>The day to search; days with recordings are marked in the calendar</source>
        <translation>要搜尋的日期；有錄影的日期在月曆中已標出</translation>
    </message>
    <message>
        <source>From this time of the day</source>
        <translation>由當天此時刻</translation>
    </message>
    <message>
        <source>To this time of the day</source>
        <translation>到當天此時刻</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>通道:</translation>
    </message>
    <message>
        <source>all, or e.g. 1, 5, 9-12</source>
        <translation>全部，或如 1, 5, 9-12</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>主碼流</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>子碼流</translation>
    </message>
    <message>
        <source>All types</source>
        <translation>所有類型</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>排程</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>事件</translation>
    </message>
    <message>
        <source>The channels &quot;%1&quot; cannot be read: write numbers from 0 to 65535 separated by commas, or ranges such as 9-12, or nothing for every channel.</source>
        <translation>無法讀取通道「%1」：請填寫 0 至 65535 之間以逗號分隔的數字、如 9-12 的範圍，或留空表示所有通道。</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>搜尋結束時間必須晚於開始時間。</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>Main Menu</source>
        <translation>主選單</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>語言</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>About</source>
        <translation>關於</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>版本:</translation>
    </message>
    <message>
        <source>Copyright (C) Ferrowin developers. All rights reserved. 2026</source>
        <translation>Copyright (C) Ferrowin 開發者。保留所有權利。2026</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>還原</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Search a Time Window...</source>
        <translation>按時段搜尋...</translation>
    </message>
</context>
<context>
    <name>VideoName</name>
    <message>
        <source>Full Screen</source>
        <translation>全螢幕</translation>
    </message>
</context>
</TS>
