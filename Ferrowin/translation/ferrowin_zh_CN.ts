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
        <translation>单帧前进:</translation>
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
        <translation>常规/全屏:</translation>
    </message>
    <message>
        <source>Exit:</source>
        <translation>退出:</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>基本</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>抓图</translation>
    </message>
    <message>
        <source>Hotkey</source>
        <translation>热键</translation>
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
        <translation>始终置顶</translation>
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
        <translation>最大抓图数:</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>打开目录</translation>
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
        <translation>正在下载...</translation>
    </message>
    <message>
        <source>Download completes!</source>
        <translation>下载完成！</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>OpenFile</source>
        <translation>打开文件</translation>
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
        <translation>下载状态</translation>
    </message>
</context>
<context>
    <name>PlayList</name>
    <message>
        <source>The disk %1 does not exist.</source>
        <translation>磁盘 %1 不存在。</translation>
    </message>
    <message>
        <source>The disk %1 holds a mounted file system or is in use by the system.</source>
        <translation>磁盘 %1 含有已挂载的文件系统或正被系统使用。</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened.</source>
        <translation>无法打开磁盘 %1。</translation>
    </message>
    <message>
        <source>You have no permission to read %1. Add your user to the group &quot;disk&quot; or give it read access with a udev rule, then log in again.</source>
        <translation>您没有读取 %1 的权限。请将您的用户加入 &quot;disk&quot; 组，或用 udev 规则授予读取权限，然后重新登录。</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened: %2</source>
        <translation>无法打开磁盘 %1：%2</translation>
    </message>
    <message>
        <source>playList</source>
        <translation>播放列表</translation>
    </message>
    <message>
        <source>Clear File List</source>
        <translation>清空文件列表</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>导出文件</translation>
    </message>
    <message>
        <source>Search File</source>
        <translation>搜索文件</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The Playlist will be clear,are you sure?</source>
        <translation>播放列表将被清空，确定吗？</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Chinese Simplified</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Chinese Traditional</source>
        <translation>繁體中文</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Русский</translation>
    </message>
    <message>
        <source>Korean</source>
        <translation>한국어</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>Polski</translation>
    </message>
    <message>
        <source>French</source>
        <translation>Français</translation>
    </message>
    <message>
        <source>Japanese</source>
        <translation>日本語</translation>
    </message>
    <message>
        <source>Spanish</source>
        <translation>Español</translation>
    </message>
    <message>
        <source>Portuguese</source>
        <translation>Português</translation>
    </message>
    <message>
        <source>Italian</source>
        <translation>Italiano</translation>
    </message>
    <message>
        <source>Hebrew</source>
        <translation>עברית</translation>
    </message>
    <message>
        <source>Turkish</source>
        <translation>Türkçe</translation>
    </message>
    <message>
        <source>Bulgaria</source>
        <translation>Български</translation>
    </message>
    <message>
        <source>Persian</source>
        <translation>فارسی</translation>
    </message>
    <message>
        <source>German</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <source>Dutch</source>
        <translation>Nederlands</translation>
    </message>
    <message>
        <source>Ukraine</source>
        <translation>Українська</translation>
    </message>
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
        <translation>版权所有 (C) Ferrowin 开发者。保留所有权利。2026</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>还原</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>最大化</translation>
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
