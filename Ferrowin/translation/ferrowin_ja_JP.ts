<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>AboutMsgBox</name>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
</context>
<context>
    <name>BasicSetBox</name>
    <message>
        <source>Open File:</source>
        <translation>ファイルを開く:</translation>
    </message>
    <message>
        <source>Fast Forward:</source>
        <translation>早送り:</translation>
    </message>
    <message>
        <source>Slow Forward:</source>
        <translation>スロー再生:</translation>
    </message>
    <message>
        <source>Frame Forward:</source>
        <translation>コマ送り:</translation>
    </message>
    <message>
        <source>Stop:</source>
        <translation>停止:</translation>
    </message>
    <message>
        <source>Play/Pause:</source>
        <translation>再生/一時停止:</translation>
    </message>
    <message>
        <source>Capture:</source>
        <translation>スナップショット:</translation>
    </message>
    <message>
        <source>Normal/Full Screen:</source>
        <translation>通常/全画面:</translation>
    </message>
    <message>
        <source>Exit:</source>
        <translation>終了:</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>基本</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>キャプチャ</translation>
    </message>
    <message>
        <source>Hotkey</source>
        <translation>ホットキー</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>お知らせ</translation>
    </message>
    <message>
        <source>Stick on Top When Playing</source>
        <translation>再生中は最前面に表示</translation>
    </message>
    <message>
        <source>Never Stick on Top</source>
        <translation>最前面に表示しない</translation>
    </message>
    <message>
        <source>Always Stick on Top</source>
        <translation>常に最前面に表示</translation>
    </message>
    <message>
        <source>Locate by Timestamp</source>
        <translation>タイムスタンプで移動</translation>
    </message>
    <message>
        <source>Locate by Frame</source>
        <translation>フレームで移動</translation>
    </message>
    <message>
        <source>Save File List When Exit</source>
        <translation>終了時にファイルリストを保存</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>初期値に戻す</translation>
    </message>
    <message>
        <source>Stick on Top:</source>
        <translation>最前面表示:</translation>
    </message>
    <message>
        <source>Locate by:</source>
        <translation>移動方法:</translation>
    </message>
    <message>
        <source>jpg</source>
        <translation>jpg</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>参照</translation>
    </message>
    <message>
        <source>By Time</source>
        <translation>時間ごと</translation>
    </message>
    <message>
        <source>By Frame</source>
        <translation>フレームごと</translation>
    </message>
    <message>
        <source>Output Settings:</source>
        <translation>出力設定:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>形式:</translation>
    </message>
    <message>
        <source>Saving Path:</source>
        <translation>保存先:</translation>
    </message>
    <message>
        <source>Continous Capture Setting:</source>
        <translation>連続キャプチャ設定:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>モード:</translation>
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
        <translation>キャプチャ枚数:</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>フォルダを開く</translation>
    </message>
    <message>
        <source>bmp</source>
        <translation>bmp</translation>
    </message>
    <message>
        <source>Open Disk Image:</source>
        <translation>ディスクイメージを開く:</translation>
    </message>
    <message>
        <source>Play the Channel&apos;s Next Recording When One Ends</source>
        <translation>録画が終わったらチャンネルの次の録画を再生する</translation>
    </message>
</context>
<context>
    <name>CusButton</name>
    <message>
        <source>Label</source>
        <translation>ラベル</translation>
    </message>
</context>
<context>
    <name>CustomizeMsgBox</name>
    <message>
        <source>Remind</source>
        <translation>お知らせ</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>No folder was chosen for the export.</source>
        <translation>エクスポート先のフォルダが選ばれていません。</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>フォルダ %1 を作成できませんでした。</translation>
    </message>
    <message>
        <source>The folder %1 does not exist. Choose another folder.</source>
        <translation>フォルダ %1 は存在しません。別のフォルダを選んでください。</translation>
    </message>
    <message>
        <source>%1 is not a folder. Choose another folder.</source>
        <translation>%1 はフォルダではありません。別のフォルダを選んでください。</translation>
    </message>
    <message>
        <source>You have no permission to write into the folder %1. Choose another folder.</source>
        <translation>フォルダ %1 に書き込む権限がありません。別のフォルダを選んでください。</translation>
    </message>
    <message>
        <source>The file %1 could not be created: %2</source>
        <translation>ファイル %1 を作成できませんでした: %2</translation>
    </message>
    <message>
        <source>The folder %1 holds too many exports of this period.</source>
        <translation>フォルダ %1 にはこの期間のエクスポートが多すぎます。</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>ファイル %1 に書き込めませんでした: %2</translation>
    </message>
    <message>
        <source>The chosen time holds no picture that can start a video; nothing was saved.</source>
        <translation>選んだ時間には動画を開始できる映像がありません。何も保存されませんでした。</translation>
    </message>
    <message>
        <source>The file %1 could not be completed: %2</source>
        <translation>ファイル %1 を完成できませんでした: %2</translation>
    </message>
</context>
<context>
    <name>ExportBox</name>
    <message>
        <source>Channel:</source>
        <translation>チャンネル:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>開始:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>終了:</translation>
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
        <translation>ファイル形式:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>参照</translation>
    </message>
    <message>
        <source>Save in:</source>
        <translation>保存先:</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>エクスポート</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>ファイルのエクスポート</translation>
    </message>
    <message>
        <source>The end of the export must come after its start.</source>
        <translation>エクスポートの終了は開始より後にしてください。</translation>
    </message>
    <message>
        <source>Choose the folder for exports</source>
        <translation>エクスポート先のフォルダを選択</translation>
    </message>
</context>
<context>
    <name>ExportProgress</name>
    <message>
        <source>Exporting to %1</source>
        <translation>%1 へエクスポート中</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>ファイルのエクスポート</translation>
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
        <translation>お知らせ</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>設定を %1 に保存できませんでした。</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>エクスポート中...</translation>
    </message>
    <message>
        <source>Download completes!</source>
        <translation>エクスポート完了!</translation>
    </message>
    <message>
        <source>Play a recording first, then take the snapshot.</source>
        <translation>まず録画を再生してから、スナップショットを撮ってください。</translation>
    </message>
    <message>
        <source>ContinousCapture Completed</source>
        <translation>連続キャプチャ完了</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>エクスポート失敗</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>ファイルのエクスポート</translation>
    </message>
    <message>
        <source>No recorder disk is open. Search for recordings first.</source>
        <translation>レコーダーのディスクが開かれていません。まず録画を検索してください。</translation>
    </message>
    <message>
        <source>The disk could not be read while exporting (store error %1); nothing was saved. Check the disk&apos;s cable and the log file.</source>
        <translation>エクスポート中にディスクを読めませんでした (エラー %1)。何も保存されていません。ディスクのケーブルとログファイルを確認してください。</translation>
    </message>
    <message>
        <source>Export cancelled</source>
        <translation>エクスポートを取り消しました</translation>
    </message>
    <message>
        <source>Search for recordings first, then choose one to export.</source>
        <translation>まず録画を検索し、エクスポートするものを選んでください。</translation>
    </message>
    <message>
        <source>Choose a recording in the list to export.</source>
        <translation>エクスポートする録画をリストから選んでください。</translation>
    </message>
    <message>
        <source>Open a recorder disk or disk image</source>
        <translation>レコーダーのディスクまたはディスクイメージを開く</translation>
    </message>
    <message>
        <source>Disk images (*.img *.bin *.raw *.dd);;All files (*)</source>
        <translation>ディスクイメージ (*.img *.bin *.raw *.dd);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>An export is running. Wait for it to end, or cancel it.</source>
        <translation>エクスポートの実行中です。終わるまで待つか、取り消してください。</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>期間を指定して検索</translation>
    </message>
    <message>
        <source>Channel %1 has no later recording in the list.</source>
        <translation>チャンネル %1 にはリスト内にこれより後の録画がありません。</translation>
    </message>
    <message>
        <source>Play a video file</source>
        <translation>ビデオファイルを再生</translation>
    </message>
    <message>
        <source>Video files (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;All files (*)</source>
        <translation>ビデオファイル (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;すべてのファイル (*)</translation>
    </message>
    <message>
        <source>%1 cannot be played: %2</source>
        <translation>%1 を再生できません: %2</translation>
    </message>
</context>
<context>
    <name>FileReader</name>
    <message>
        <source>The file cannot be opened or is not a video file.</source>
        <translation>ファイルを開けないか、ビデオファイルではありません。</translation>
    </message>
    <message>
        <source>The file cannot be read: it is damaged or incomplete.</source>
        <translation>ファイルを読み取れません: 破損しているか不完全です。</translation>
    </message>
    <message>
        <source>The file holds no video.</source>
        <translation>ファイルにビデオがありません。</translation>
    </message>
    <message>
        <source>The file&apos;s video is neither H.264 nor H.265.</source>
        <translation>ファイルのビデオは H.264 でも H.265 でもありません。</translation>
    </message>
    <message>
        <source>The file&apos;s video cannot be prepared for playing.</source>
        <translation>ファイルのビデオを再生用に準備できません。</translation>
    </message>
</context>
<context>
    <name>LayoutItem</name>
    <message>
        <source>Nothing is playing in this window.</source>
        <translation>このウィンドウでは何も再生していません。</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1: no picture has been shown yet, or the folder cannot be written to.</source>
        <translation>画像を %1 に保存できませんでした: まだ映像が表示されていないか、フォルダに書き込めません。</translation>
    </message>
    <message>
        <source>Capture Completed: </source>
        <translation>キャプチャ完了: </translation>
    </message>
    <message>
        <source>The recording ended at %1.</source>
        <translation>録画は %1 に終了しました。</translation>
    </message>
    <message>
        <source>The player cannot show pictures in this window.</source>
        <translation>このウィンドウでは画像を表示できません。</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>Open Disk Image</source>
        <translation>イメージを開く</translation>
    </message>
    <message>
        <source>Play a File</source>
        <translation>ファイルを再生</translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>Export File</source>
        <translation>ファイルのエクスポート</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>%1 として保存しました</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>フォルダを開く</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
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
        <translation>再生</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>ミュート</translation>
    </message>
    <message>
        <source>Download Status</source>
        <translation>エクスポート状態</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>スナップショット</translation>
    </message>
    <message>
        <source>Continuous Capture</source>
        <translation>連続キャプチャ</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>一時停止</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>一時停止中</translation>
    </message>
    <message>
        <source>Slower (-)</source>
        <translation>遅く (-)</translation>
    </message>
    <message>
        <source>Faster (+)</source>
        <translation>速く (+)</translation>
    </message>
    <message>
        <source>Next Picture (.)</source>
        <translation>次のコマ (.)</translation>
    </message>
    <message>
        <source>Play Backward</source>
        <translation>逆再生</translation>
    </message>
    <message>
        <source>Windows: 1, 4, 9, 16</source>
        <translation>ウィンドウ: 1, 4, 9, 16</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>同期</translation>
    </message>
    <message>
        <source>All windows play the same time of day (S)</source>
        <translation>すべてのウィンドウが同じ時刻を再生します (S)</translation>
    </message>
</context>
<context>
    <name>PlayList</name>
    <message>
        <source>The disk %1 does not exist.</source>
        <translation>ディスク %1 は存在しません。</translation>
    </message>
    <message>
        <source>The disk %1 holds a mounted file system or is in use by the system.</source>
        <translation>ディスク %1 にはマウントされたファイルシステムがあるか、システムが使用中です。</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened.</source>
        <translation>ディスク %1 を開けません。</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened: %2</source>
        <translation>ディスク %1 を開けません: %2</translation>
    </message>
    <message>
        <source>playList</source>
        <translation>再生リスト</translation>
    </message>
    <message>
        <source>Clear File List</source>
        <translation>リストをクリア</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>ファイルのエクスポート</translation>
    </message>
    <message>
        <source>Search File</source>
        <translation>録画を検索</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>お知らせ</translation>
    </message>
    <message>
        <source>The Playlist will be clear,are you sure?</source>
        <translation>再生リストをクリアします。よろしいですか?</translation>
    </message>
    <message>
        <source>No recorder disk was found. Connect the recorder&apos;s disk (it has no partitions and is not mounted), or start the viewer with the disk or an image of it, for example: Ferrowin /dev/sdc or Ferrowin disk.img</source>
        <translation>レコーダーのディスクが見つかりません。レコーダーのディスク (パーティションがなく、マウントされていないもの) を接続するか、ディスクまたはそのイメージを指定して起動してください。例: Ferrowin /dev/sdc または Ferrowin disk.img</translation>
    </message>
    <message>
        <source>The recording store could not be started. The log file %1 tells more.</source>
        <translation>録画ストアを開始できませんでした。詳しくはログファイル %1 を見てください。</translation>
    </message>
    <message>
        <source>The disk %1 is not a recorder disk: it is not formatted by a recorder, or its head is damaged. Nothing on it was changed.</source>
        <translation>ディスク %1 はレコーダーのディスクではありません: レコーダーでフォーマットされていないか、ヘッダーが壊れています。ディスクには何も変更を加えていません。</translation>
    </message>
    <message>
        <source>No recordings were found on the disk %1.</source>
        <translation>ディスク %1 に録画は見つかりませんでした。</translation>
    </message>
    <message>
        <source>You have no permission to read %1. Add your user to the group &quot;disk&quot; or give it read access with a udev rule, then log in again; or start the viewer with an image of the disk: Ferrowin disk.img</source>
        <translation>%1 を読む権限がありません。ユーザーを &quot;disk&quot; グループに加えるか、udev ルールで読み取りを許可してから再ログインしてください。または、ディスクのイメージを指定して起動してください: Ferrowin disk.img</translation>
    </message>
    <message>
        <source>No recordings were found between %1 and %2 on the disk %3.</source>
        <translation>ディスク %3 の %1 から %2 までに録画は見つかりませんでした。</translation>
    </message>
</context>
<context>
    <name>PlayListDelegate</name>
    <message>
        <source>Channel %1</source>
        <translation>チャンネル %1</translation>
    </message>
    <message>
        <source>Event 0x%1</source>
        <translation>イベント 0x%1</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>サブストリーム</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>From:</source>
        <translation>開始:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>終了:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>検索</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>期間を指定して検索</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>検索の終了は開始より後にしてください。</translation>
    </message>
</context>
<context>
    <name>SearchFilters</name>
    <message>
        <source>All days</source>
        <translation>全日</translation>
    </message>
    <message>
        <source>Search every day on the disk, or only the day and hours beside</source>
        <translation>ディスクの全日を検索、または横の日付と時間のみを検索</translation>
    </message>
    <message>
        <source>The day to search; days with recordings are marked in the calendar</source>
        <translation>検索する日。録画のある日はカレンダーに印が付いています</translation>
    </message>
    <message>
        <source>From this time of the day</source>
        <translation>この時刻から</translation>
    </message>
    <message>
        <source>To this time of the day</source>
        <translation>この時刻まで</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>チャンネル:</translation>
    </message>
    <message>
        <source>all, or e.g. 1, 5, 9-12</source>
        <translation>すべて、または例: 1, 5, 9-12</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>メインストリーム</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>サブストリーム</translation>
    </message>
    <message>
        <source>All types</source>
        <translation>すべての種類</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>スケジュール</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>イベント</translation>
    </message>
    <message>
        <source>The channels &quot;%1&quot; cannot be read: write numbers from 0 to 65535 separated by commas, or ranges such as 9-12, or nothing for every channel.</source>
        <translation>チャンネル「%1」を読み取れません: 0 から 65535 までの数字をカンマで区切るか、9-12 のような範囲を書くか、全チャンネルなら空欄にしてください。</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>検索の終了は開始より後にしてください。</translation>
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
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Main Menu</source>
        <translation>メインメニュー</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>About</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>バージョン:</translation>
    </message>
    <message>
        <source>Copyright (C) Ferrowin developers. All rights reserved. 2026</source>
        <translation>Copyright (C) Ferrowin 開発者. All rights reserved. 2026</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Search a Time Window...</source>
        <translation>期間を指定して検索...</translation>
    </message>
</context>
<context>
    <name>VideoName</name>
    <message>
        <source>Full Screen</source>
        <translation>全画面</translation>
    </message>
</context>
</TS>
