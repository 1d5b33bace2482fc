<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>AboutMsgBox</name>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
</context>
<context>
    <name>BasicSetBox</name>
    <message>
        <source>Open File:</source>
        <translation>打开文件:</translation>
    </message>
    <message>
        <source>Fast Forward:</source>
        <translation>快进:</translation>
    </message>
    <message>
        <source>Slow Forward:</source>
        <translation>慢放:</translation>
    </message>
    <message>
        <source>Frame Forward:</source>
        <translation>逐帧前进:</translation>
    </message>
    <message>
        <source>Stop:</source>
        <translation>停止:</translation>
    </message>
    <message>
        <source>Play/Pause:</source>
        <translation>播放/暂停:</translation>
    </message>
    <message>
        <source>Capture:</source>
        <translation>抓图:</translation>
    </message>
    <message>
        <source>Normal/Full Screen:</source>
        <translation>正常/全屏:</translation>
    </message>
    <message>
        <source>Exit:</source>
        <translation>退出:</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>抓图</translation>
    </message>
    <message>
        <source>Hotkey</source>
        <translation>快捷键</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>确定</translation>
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
        <translation>播放时置顶</translation>
    </message>
    <message>
        <source>Never Stick on Top</source>
        <translation>从不置顶</translation>
    </message>
    <message>
        <source>Always Stick on Top</source>
        <translation>总是置顶</translation>
    </message>
    <message>
        <source>Locate by Timestamp</source>
        <translation>按时间戳定位</translation>
    </message>
    <message>
        <source>Locate by Frame</source>
        <translation>按帧定位</translation>
    </message>
    <message>
        <source>Save File List When Exit</source>
        <translation>退出时保存文件列表</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>恢复默认</translation>
    </message>
    <message>
        <source>Stick on Top:</source>
        <translation>置顶:</translation>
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
        <translation>浏览</translation>
    </message>
    <message>
        <source>By Time</source>
        <translation>按时间</translation>
    </message>
    <message>
        <source>By Frame</source>
        <translation>按帧</translation>
    </message>
    <message>
        <source>Output Settings:</source>
        <translation>输出设置:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>格式:</translation>
    </message>
    <message>
        <source>Saving Path:</source>
        <translation>保存路径:</translation>
    </message>
    <message>
        <source>Continous Capture Setting:</source>
        <translation>连续抓图设置:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>模式:</translation>
    </message>
    <message>
        <source>Interval:</source>
        <translation>间隔:</translation>
    </message>
    <message>
        <source>second</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>Max Capture Num:</source>
        <translation>抓图数量:</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>打开目录</translation>
    </message>
    <message>
        <source>bmp</source>
        <translation>bmp</translation>
    </message>
    <message>
        <source>Open Disk Image:</source>
        <translation>打开磁盘映像:</translation>
    </message>
    <message>
        <source>Play the Channel&apos;s Next Recording When One Ends</source>
        <translation>一段录像结束后播放该通道的下一段录像</translation>
    </message>
</context>
<context>
    <name>CusButton</name>
    <message>
        <source>Label</source>
        <translation>标签</translation>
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
        <translation>确定</translation>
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
        <translation>未选择导出文件夹。</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>无法创建文件夹 %1。</translation>
    </message>
    <message>
        <source>The folder %1 does not exist. Choose another folder.</source>
        <translation>文件夹 %1 不存在。请选择其他文件夹。</translation>
    </message>
    <message>
        <source>%1 is not a folder. Choose another folder.</source>
        <translation>%1 不是文件夹。请选择其他文件夹。</translation>
    </message>
    <message>
        <source>You have no permission to write into the folder %1. Choose another folder.</source>
        <translation>没有写入文件夹 %1 的权限。请选择其他文件夹。</translation>
    </message>
    <message>
        <source>The file %1 could not be created: %2</source>
        <translation>无法创建文件 %1:%2</translation>
    </message>
    <message>
        <source>The folder %1 holds too many exports of this period.</source>
        <translation>文件夹 %1 中此时段的导出文件过多。</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>无法写入文件 %1:%2</translation>
    </message>
    <message>
        <source>The chosen time holds no picture that can start a video; nothing was saved.</source>
        <translation>所选时间内没有可作为视频开头的画面,未保存任何内容。</translation>
    </message>
    <message>
        <source>The file %1 could not be completed: %2</source>
        <translation>无法完成文件 %1:%2</translation>
    </message>
</context>
<context>
    <name>ExportBox</name>
    <message>
        <source>Channel:</source>
        <translation>通道:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>从:</translation>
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
        <translation>文件类型:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>浏览</translation>
    </message>
    <message>
        <source>Save in:</source>
        <translation>保存到:</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>导出</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>导出文件</translation>
    </message>
    <message>
        <source>The end of the export must come after its start.</source>
        <translation>导出结束时间必须晚于开始时间。</translation>
    </message>
    <message>
        <source>Choose the folder for exports</source>
        <translation>选择导出文件夹</translation>
    </message>
</context>
<context>
    <name>ExportProgress</name>
    <message>
        <source>Exporting to %1</source>
        <translation>正在导出到 %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>导出文件</translation>
    </message>
</context>
<context>
    <name>Ferrowin</name>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>无法将设置保存到 %1。</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>正在导出...</translation>
    </message>
    <message>
        <source>Download completes!</source>
        <translation>导出完成!</translation>
    </message>
    <message>
        <source>Play a recording first, then take the snapshot.</source>
        <translation>请先播放录像,再抓图。</translation>
    </message>
    <message>
        <source>ContinousCapture Completed</source>
        <translation>连续抓图完成</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>导出失败</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>导出文件</translation>
    </message>
    <message>
        <source>No recorder disk is open. Search for recordings first.</source>
        <translation>未打开录像机硬盘。请先搜索录像。</translation>
    </message>
    <message>
        <source>The disk could not be read while exporting (store error %1); nothing was saved. Check the disk&apos;s cable and the log file.</source>
        <translation>导出时无法读取硬盘(错误 %1),未保存任何内容。请检查硬盘连接线和日志文件。</translation>
    </message>
    <message>
        <source>Export cancelled</source>
        <translation>导出已取消</translation>
    </message>
    <message>
        <source>Search for recordings first, then choose one to export.</source>
        <translation>请先搜索录像,再选择要导出的一条。</translation>
    </message>
    <message>
        <source>Choose a recording in the list to export.</source>
        <translation>请在列表中选择要导出的录像。</translation>
    </message>
    <message>
        <source>Open a recorder disk or disk image</source>
        <translation>打开录像机硬盘或硬盘镜像</translation>
    </message>
    <message>
        <source>Disk images (*.img *.bin *.raw *.dd);;All files (*)</source>
        <translation>硬盘镜像 (*.img *.bin *.raw *.dd);;所有文件 (*)</translation>
    </message>
    <message>
        <source>An export is running. Wait for it to end, or cancel it.</source>
        <translation>正在导出。请等待导出结束,或取消导出。</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>按时间段搜索</translation>
    </message>
    <message>
        <source>Channel %1 has no later recording in the list.</source>
        <translation>通道 %1 在列表中没有更晚的录像。</translation>
    </message>
    <message>
        <source>Play a video file</source>
        <translation>播放视频文件</translation>
    </message>
    <message>
        <source>Video files (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;All files (*)</source>
        <translation>视频文件 (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;所有文件 (*)</translation>
    </message>
    <message>
        <source>%1 cannot be played: %2</source>
        <translation>无法播放 %1：%2</translation>
    </message>
</context>
<context>
    <name>FileReader</name>
    <message>
        <source>The file cannot be opened or is not a video file.</source>
        <translation>无法打开该文件，或它不是视频文件。</translation>
    </message>
    <message>
        <source>The file cannot be read: it is damaged or incomplete.</source>
        <translation>无法读取该文件：文件已损坏或不完整。</translation>
    </message>
    <message>
        <source>The file holds no video.</source>
        <translation>该文件不含视频。</translation>
    </message>
    <message>
        <source>The file&apos;s video is neither H.264 nor H.265.</source>
        <translation>该文件的视频既不是 H.264 也不是 H.265。</translation>
    </message>
    <message>
        <source>The file&apos;s video cannot be prepared for playing.</source>
        <translation>无法为播放准备该文件的视频。</translation>
    </message>
</context>
<context>
    <name>LayoutItem</name>
    <message>
        <source>Nothing is playing in this window.</source>
        <translation>此窗口没有在播放。</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1: no picture has been shown yet, or the folder cannot be written to.</source>
        <translation>无法将图片保存到 %1:尚未显示画面,或文件夹不可写。</translation>
    </message>
    <message>
        <source>Capture Completed: </source>
        <translation>抓图完成: </translation>
    </message>
    <message>
        <source>The recording ended at %1.</source>
        <translation>录像已于 %1 结束。</translation>
    </message>
    <message>
        <source>The player cannot show pictures in this window.</source>
        <translation>播放器无法在此窗口中显示图像。</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>Open Disk Image</source>
        <translation>打开硬盘镜像</translation>
    </message>
    <message>
        <source>Play a File</source>
        <translation>播放文件</translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>Export File</source>
        <translation>导出文件</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>已保存为 %1</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>打开文件夹</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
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
        <translation>静音</translation>
    </message>
    <message>
        <source>Download Status</source>
        <translation>导出状态</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>抓图</translation>
    </message>
    <message>
        <source>Continuous Capture</source>
        <translation>连续抓图</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>已暂停</translation>
    </message>
    <message>
        <source>Slower (-)</source>
        <translation>减速 (-)</translation>
    </message>
    <message>
        <source>Faster (+)</source>
        <translation>加速 (+)</translation>
    </message>
    <message>
        <source>Next Picture (.)</source>
        <translation>下一帧 (.)</translation>
    </message>
    <message>
        <source>Play Backward</source>
        <translation>倒放</translation>
    </message>
    <message>
        <source>Windows: 1, 4, 9, 16</source>
        <translation>窗口: 1, 4, 9, 16</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>同步</translation>
    </message>
    <message>
        <source>All windows play the same time of day (S)</source>
        <translation>所有窗口播放一天中的同一时刻 (S)</translation>
    </message>
</context>
<context>
    <name>PlayList</name>
    <message>
        <source>The disk %1 does not exist.</source>
        <translation>硬盘 %1 不存在。</translation>
    </message>
    <message>
        <source>The disk %1 holds a mounted file system or is in use by the system.</source>
        <translation>硬盘 %1 上有已挂载的文件系统,或正被系统使用。</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened.</source>
        <translation>无法打开硬盘 %1。</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened: %2</source>
        <translation>无法打开硬盘 %1:%2</translation>
    </message>
    <message>
        <source>playList</source>
        <translation>播放列表</translation>
    </message>
    <message>
        <source>Clear File List</source>
        <translation>清空列表</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>导出文件</translation>
    </message>
    <message>
        <source>Search File</source>
        <translation>搜索录像</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The Playlist will be clear,are you sure?</source>
        <translation>播放列表将被清空,确定吗?</translation>
    </message>
    <message>
        <source>No recorder disk was found. Connect the recorder&apos;s disk (it has no partitions and is not mounted), or start the viewer with the disk or an image of it, for example: Ferrowin /dev/sdc or Ferrowin disk.img</source>
        <translation>未找到录像机硬盘。请连接录像机的硬盘(没有分区且未挂载),或用硬盘或其镜像启动本程序,例如:Ferrowin /dev/sdc 或 Ferrowin disk.img</translation>
    </message>
    <message>
        <source>The recording store could not be started. The log file %1 tells more.</source>
        <translation>无法启动录像存储。详情见日志文件 %1。</translation>
    </message>
    <message>
        <source>The disk %1 is not a recorder disk: it is not formatted by a recorder, or its head is damaged. Nothing on it was changed.</source>
        <translation>硬盘 %1 不是录像机硬盘:它未被录像机格式化,或其头部已损坏。硬盘上的内容未被改动。</translation>
    </message>
    <message>
        <source>No recordings were found on the disk %1.</source>
        <translation>硬盘 %1 上没有找到录像。</translation>
    </message>
    <message>
        <source>You have no permission to read %1. Add your user to the group &quot;disk&quot; or give it read access with a udev rule, then log in again; or start the viewer with an image of the disk: Ferrowin disk.img</source>
        <translation>没有读取 %1 的权限。请把用户加入 &quot;disk&quot; 组,或用 udev 规则授予读权限,然后重新登录;也可以用硬盘镜像启动本程序:Ferrowin disk.img</translation>
    </message>
    <message>
        <source>No recordings were found between %1 and %2 on the disk %3.</source>
        <translation>在硬盘 %3 上 %1 至 %2 之间没有找到录像。</translation>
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
        <translation>子码流</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>From:</source>
        <translation>从:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>到:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>按时间段搜索</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>搜索结束时间必须晚于开始时间。</translation>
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
        <translation>搜索磁盘上的所有日期，或仅搜索旁边的日期和时段</translation>
    </message>
    <message>
        <source>The day to search; days with recordings are marked in the calendar</source>
        <translation>要搜索的日期；有录像的日期在日历中已标出</translation>
    </message>
    <message>
        <source>From this time of the day</source>
        <translation>从当天此时刻</translation>
    </message>
    <message>
        <source>To this time of the day</source>
        <translation>到当天此时刻</translation>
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
        <translation>主码流</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>子码流</translation>
    </message>
    <message>
        <source>All types</source>
        <translation>所有类型</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>计划</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>事件</translation>
    </message>
    <message>
        <source>The channels &quot;%1&quot; cannot be read: write numbers from 0 to 65535 separated by commas, or ranges such as 9-12, or nothing for every channel.</source>
        <translation>无法读取通道“%1”：请填写 0 到 65535 之间以逗号分隔的数字、如 9-12 的范围，或留空表示所有通道。</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>搜索结束时间必须晚于开始时间。</translation>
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
        <translation>关闭</translation>
    </message>
    <message>
        <source>Main Menu</source>
        <translation>主菜单</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>版本:</translation>
    </message>
    <message>
        <source>Copyright (C) Ferrowin developers. All rights reserved. 2026</source>
        <translation>Copyright (C) Ferrowin 开发者。保留所有权利。2026</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>最大化</translation>
    </message>
    <message>
        <source>Search a Time Window...</source>
        <translation>按时间段搜索...</translation>
    </message>
</context>
<context>
    <name>VideoName</name>
    <message>
        <source>Full Screen</source>
        <translation>全屏</translation>
    </message>
</context>
</TS>
