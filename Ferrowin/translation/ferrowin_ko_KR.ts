<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ko_KR">
<context>
    <name>AboutMsgBox</name>
    <message>
        <source>About</source>
        <translation>정보</translation>
    </message>
</context>
<context>
    <name>BasicSetBox</name>
    <message>
        <source>Open File:</source>
        <translation>파일 열기:</translation>
    </message>
    <message>
        <source>Fast Forward:</source>
        <translation>빨리 감기:</translation>
    </message>
    <message>
        <source>Slow Forward:</source>
        <translation>느리게 재생:</translation>
    </message>
    <message>
        <source>Frame Forward:</source>
        <translation>다음 프레임:</translation>
    </message>
    <message>
        <source>Stop:</source>
        <translation>정지:</translation>
    </message>
    <message>
        <source>Play/Pause:</source>
        <translation>재생/일시 정지:</translation>
    </message>
    <message>
        <source>Capture:</source>
        <translation>캡처:</translation>
    </message>
    <message>
        <source>Normal/Full Screen:</source>
        <translation>일반/전체 화면:</translation>
    </message>
    <message>
        <source>Exit:</source>
        <translation>종료:</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>기본</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>캡처</translation>
    </message>
    <message>
        <source>Hotkey</source>
        <translation>단축키</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>No</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>알림</translation>
    </message>
    <message>
        <source>Stick on Top When Playing</source>
        <translation>재생 중 항상 위</translation>
    </message>
    <message>
        <source>Never Stick on Top</source>
        <translation>항상 위에 두지 않음</translation>
    </message>
    <message>
        <source>Always Stick on Top</source>
        <translation>항상 위</translation>
    </message>
    <message>
        <source>Locate by Timestamp</source>
        <translation>타임스탬프 기준</translation>
    </message>
    <message>
        <source>Locate by Frame</source>
        <translation>프레임 기준</translation>
    </message>
    <message>
        <source>Save File List When Exit</source>
        <translation>종료할 때 목록 저장</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>기본값 복원</translation>
    </message>
    <message>
        <source>Stick on Top:</source>
        <translation>항상 위:</translation>
    </message>
    <message>
        <source>Locate by:</source>
        <translation>이동 기준:</translation>
    </message>
    <message>
        <source>jpg</source>
        <translation>jpg</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>찾아보기</translation>
    </message>
    <message>
        <source>By Time</source>
        <translation>시간 기준</translation>
    </message>
    <message>
        <source>By Frame</source>
        <translation>프레임 기준</translation>
    </message>
    <message>
        <source>Output Settings:</source>
        <translation>출력 설정:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>형식:</translation>
    </message>
    <message>
        <source>Saving Path:</source>
        <translation>저장 경로:</translation>
    </message>
    <message>
        <source>Continous Capture Setting:</source>
        <translation>연속 캡처 설정:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>모드:</translation>
    </message>
    <message>
        <source>Interval:</source>
        <translation>간격:</translation>
    </message>
    <message>
        <source>second</source>
        <translation>초</translation>
    </message>
    <message>
        <source>Max Capture Num:</source>
        <translation>캡처 수:</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>폴더 열기</translation>
    </message>
    <message>
        <source>bmp</source>
        <translation>bmp</translation>
    </message>
    <message>
        <source>Open Disk Image:</source>
        <translation>디스크 이미지 열기:</translation>
    </message>
    <message>
        <source>Play the Channel&apos;s Next Recording When One Ends</source>
        <translation>녹화가 끝나면 채널의 다음 녹화 재생</translation>
    </message>
</context>
<context>
    <name>CusButton</name>
    <message>
        <source>Label</source>
        <translation>레이블</translation>
    </message>
</context>
<context>
    <name>CustomizeMsgBox</name>
    <message>
        <source>Remind</source>
        <translation>알림</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>확인</translation>
    </message>
    <message>
        <source>No</source>
        <translation>취소</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>No folder was chosen for the export.</source>
        <translation>내보낼 폴더를 선택하지 않았습니다.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>%1 폴더를 만들 수 없습니다.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist. Choose another folder.</source>
        <translation>%1 폴더가 없습니다. 다른 폴더를 선택하십시오.</translation>
    </message>
    <message>
        <source>%1 is not a folder. Choose another folder.</source>
        <translation>%1은(는) 폴더가 아닙니다. 다른 폴더를 선택하십시오.</translation>
    </message>
    <message>
        <source>You have no permission to write into the folder %1. Choose another folder.</source>
        <translation>%1 폴더에 쓸 권한이 없습니다. 다른 폴더를 선택하십시오.</translation>
    </message>
    <message>
        <source>The file %1 could not be created: %2</source>
        <translation>%1 파일을 만들 수 없습니다: %2</translation>
    </message>
    <message>
        <source>The folder %1 holds too many exports of this period.</source>
        <translation>%1 폴더에 이 기간의 내보내기가 너무 많습니다.</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>%1 파일을 쓸 수 없습니다: %2</translation>
    </message>
    <message>
        <source>The chosen time holds no picture that can start a video; nothing was saved.</source>
        <translation>선택한 시간에 동영상을 시작할 수 있는 화면이 없습니다. 아무것도 저장하지 않았습니다.</translation>
    </message>
    <message>
        <source>The file %1 could not be completed: %2</source>
        <translation>%1 파일을 완성할 수 없습니다: %2</translation>
    </message>
</context>
<context>
    <name>ExportBox</name>
    <message>
        <source>Channel:</source>
        <translation>채널:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>시작:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>끝:</translation>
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
        <translation>파일 형식:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>찾아보기</translation>
    </message>
    <message>
        <source>Save in:</source>
        <translation>저장 위치:</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>내보내기</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>파일 내보내기</translation>
    </message>
    <message>
        <source>The end of the export must come after its start.</source>
        <translation>내보내기 끝은 시작보다 뒤여야 합니다.</translation>
    </message>
    <message>
        <source>Choose the folder for exports</source>
        <translation>내보낼 폴더 선택</translation>
    </message>
</context>
<context>
    <name>ExportProgress</name>
    <message>
        <source>Exporting to %1</source>
        <translation>%1(으)로 내보내는 중</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>파일 내보내기</translation>
    </message>
</context>
<context>
    <name>Ferrowin</name>
    <message>
        <source>Setting</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>알림</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>설정을 %1에 저장할 수 없습니다.</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>내보내는 중...</translation>
    </message>
    <message>
        <source>Download completes!</source>
        <translation>내보내기 완료!</translation>
    </message>
    <message>
        <source>Play a recording first, then take the snapshot.</source>
        <translation>먼저 녹화를 재생한 다음 캡처하십시오.</translation>
    </message>
    <message>
        <source>ContinousCapture Completed</source>
        <translation>연속 캡처 완료</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>내보내기 실패</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>파일 내보내기</translation>
    </message>
    <message>
        <source>No recorder disk is open. Search for recordings first.</source>
        <translation>열린 녹화기 디스크가 없습니다. 먼저 녹화를 검색하십시오.</translation>
    </message>
    <message>
        <source>The disk could not be read while exporting (store error %1); nothing was saved. Check the disk&apos;s cable and the log file.</source>
        <translation>내보내는 동안 디스크를 읽을 수 없었습니다(오류 %1). 아무것도 저장하지 않았습니다. 디스크 케이블과 로그 파일을 확인하십시오.</translation>
    </message>
    <message>
        <source>Export cancelled</source>
        <translation>내보내기 취소됨</translation>
    </message>
    <message>
        <source>Search for recordings first, then choose one to export.</source>
        <translation>먼저 녹화를 검색한 다음 내보낼 항목을 선택하십시오.</translation>
    </message>
    <message>
        <source>Choose a recording in the list to export.</source>
        <translation>목록에서 내보낼 녹화를 선택하십시오.</translation>
    </message>
    <message>
        <source>Open a recorder disk or disk image</source>
        <translation>녹화기 디스크 또는 디스크 이미지 열기</translation>
    </message>
    <message>
        <source>Disk images (*.img *.bin *.raw *.dd);;All files (*)</source>
        <translation>디스크 이미지 (*.img *.bin *.raw *.dd);;모든 파일 (*)</translation>
    </message>
    <message>
        <source>An export is running. Wait for it to end, or cancel it.</source>
        <translation>내보내기가 진행 중입니다. 끝날 때까지 기다리거나 취소하십시오.</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>시간 범위 검색</translation>
    </message>
    <message>
        <source>Channel %1 has no later recording in the list.</source>
        <translation>채널 %1에는 목록에 이후 녹화가 없습니다.</translation>
    </message>
    <message>
        <source>Play a video file</source>
        <translation>동영상 파일 재생</translation>
    </message>
    <message>
        <source>Video files (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;All files (*)</source>
        <translation>동영상 파일 (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;모든 파일 (*)</translation>
    </message>
    <message>
        <source>%1 cannot be played: %2</source>
        <translation>%1을(를) 재생할 수 없습니다: %2</translation>
    </message>
</context>
<context>
    <name>FileReader</name>
    <message>
        <source>The file cannot be opened or is not a video file.</source>
        <translation>파일을 열 수 없거나 동영상 파일이 아닙니다.</translation>
    </message>
    <message>
        <source>The file cannot be read: it is damaged or incomplete.</source>
        <translation>파일을 읽을 수 없습니다: 손상되었거나 불완전합니다.</translation>
    </message>
    <message>
        <source>The file holds no video.</source>
        <translation>파일에 영상이 없습니다.</translation>
    </message>
    <message>
        <source>The file&apos;s video is neither H.264 nor H.265.</source>
        <translation>파일의 영상이 H.264도 H.265도 아닙니다.</translation>
    </message>
    <message>
        <source>The file&apos;s video cannot be prepared for playing.</source>
        <translation>파일의 영상을 재생할 준비를 할 수 없습니다.</translation>
    </message>
</context>
<context>
    <name>LayoutItem</name>
    <message>
        <source>Nothing is playing in this window.</source>
        <translation>이 창에서 재생 중인 것이 없습니다.</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1: no picture has been shown yet, or the folder cannot be written to.</source>
        <translation>화면을 %1에 저장할 수 없습니다: 아직 화면이 표시되지 않았거나 폴더에 쓸 수 없습니다.</translation>
    </message>
    <message>
        <source>Capture Completed: </source>
        <translation>캡처 완료: </translation>
    </message>
    <message>
        <source>The recording ended at %1.</source>
        <translation>녹화가 %1에 끝났습니다.</translation>
    </message>
    <message>
        <source>The player cannot show pictures in this window.</source>
        <translation>이 창에서는 플레이어가 영상을 표시할 수 없습니다.</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>Open Disk Image</source>
        <translation>디스크 이미지 열기</translation>
    </message>
    <message>
        <source>Play a File</source>
        <translation>파일 재생</translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>Export File</source>
        <translation>파일 내보내기</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>%1(으)로 저장했습니다</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>폴더 열기</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
</context>
<context>
    <name>PlayCtrl</name>
    <message>
        <source>Stop</source>
        <translation>정지</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>재생</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>음소거</translation>
    </message>
    <message>
        <source>Download Status</source>
        <translation>내보내기 상태</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>캡처</translation>
    </message>
    <message>
        <source>Continuous Capture</source>
        <translation>연속 캡처</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>일시 정지</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>일시 정지됨</translation>
    </message>
    <message>
        <source>Slower (-)</source>
        <translation>느리게 (-)</translation>
    </message>
    <message>
        <source>Faster (+)</source>
        <translation>빠르게 (+)</translation>
    </message>
    <message>
        <source>Next Picture (.)</source>
        <translation>다음 프레임 (.)</translation>
    </message>
    <message>
        <source>Play Backward</source>
        <translation>거꾸로 재생</translation>
    </message>
    <message>
        <source>Windows: 1, 4, 9, 16</source>
        <translation>창: 1, 4, 9, 16</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>동기화</translation>
    </message>
    <message>
        <source>All windows play the same time of day (S)</source>
        <translation>모든 창이 같은 시각을 재생합니다 (S)</translation>
    </message>
</context>
<context>
    <name>PlayList</name>
    <message>
        <source>The disk %1 does not exist.</source>
        <translation>%1 디스크가 없습니다.</translation>
    </message>
    <message>
        <source>The disk %1 holds a mounted file system or is in use by the system.</source>
        <translation>%1 디스크에 마운트된 파일 시스템이 있거나 시스템이 사용 중입니다.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened.</source>
        <translation>%1 디스크를 열 수 없습니다.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened: %2</source>
        <translation>%1 디스크를 열 수 없습니다: %2</translation>
    </message>
    <message>
        <source>playList</source>
        <translation>재생 목록</translation>
    </message>
    <message>
        <source>Clear File List</source>
        <translation>목록 지우기</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>파일 내보내기</translation>
    </message>
    <message>
        <source>Search File</source>
        <translation>녹화 검색</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>알림</translation>
    </message>
    <message>
        <source>The Playlist will be clear,are you sure?</source>
        <translation>재생 목록을 지웁니다. 계속하시겠습니까?</translation>
    </message>
    <message>
        <source>No recorder disk was found. Connect the recorder&apos;s disk (it has no partitions and is not mounted), or start the viewer with the disk or an image of it, for example: Ferrowin /dev/sdc or Ferrowin disk.img</source>
        <translation>녹화기 디스크를 찾지 못했습니다. 녹화기 디스크(파티션이 없고 마운트되지 않은 디스크)를 연결하거나, 디스크 또는 그 이미지를 지정하여 프로그램을 시작하십시오. 예: Ferrowin /dev/sdc 또는 Ferrowin disk.img</translation>
    </message>
    <message>
        <source>The recording store could not be started. The log file %1 tells more.</source>
        <translation>녹화 저장소를 시작할 수 없습니다. 자세한 내용은 로그 파일 %1에 있습니다.</translation>
    </message>
    <message>
        <source>The disk %1 is not a recorder disk: it is not formatted by a recorder, or its head is damaged. Nothing on it was changed.</source>
        <translation>%1 디스크는 녹화기 디스크가 아닙니다: 녹화기로 포맷되지 않았거나 헤더가 손상되었습니다. 디스크에서 아무것도 바꾸지 않았습니다.</translation>
    </message>
    <message>
        <source>No recordings were found on the disk %1.</source>
        <translation>%1 디스크에서 녹화를 찾지 못했습니다.</translation>
    </message>
    <message>
        <source>You have no permission to read %1. Add your user to the group &quot;disk&quot; or give it read access with a udev rule, then log in again; or start the viewer with an image of the disk: Ferrowin disk.img</source>
        <translation>%1을(를) 읽을 권한이 없습니다. 사용자를 &quot;disk&quot; 그룹에 추가하거나 udev 규칙으로 읽기 권한을 준 다음 다시 로그인하십시오. 또는 디스크 이미지를 지정하여 프로그램을 시작하십시오: Ferrowin disk.img</translation>
    </message>
    <message>
        <source>No recordings were found between %1 and %2 on the disk %3.</source>
        <translation>%3 디스크의 %1부터 %2까지 녹화를 찾지 못했습니다.</translation>
    </message>
</context>
<context>
    <name>PlayListDelegate</name>
    <message>
        <source>Channel %1</source>
        <translation>채널 %1</translation>
    </message>
    <message>
        <source>Event 0x%1</source>
        <translation>이벤트 0x%1</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>보조 스트림</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>From:</source>
        <translation>시작:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>끝:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>검색</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>취소</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>시간 범위 검색</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>검색 끝은 시작보다 뒤여야 합니다.</translation>
    </message>
</context>
<context>
    <name>SearchFilters</name>
    <message>
        <source>All days</source>
        <translation>모든 날짜</translation>
    </message>
    <message>
        <source>Search every day on the disk, or only the day and hours beside</source>
        <translation>디스크의 모든 날짜를 검색하거나 옆의 날짜와 시간만 검색</translation>
    </message>
    <message>
        <source>The day to search; days with recordings are marked in the calendar</source>
        <translation>검색할 날짜. 녹화가 있는 날은 달력에 표시됩니다</translation>
    </message>
    <message>
        <source>From this time of the day</source>
        <translation>이 시각부터</translation>
    </message>
    <message>
        <source>To this time of the day</source>
        <translation>이 시각까지</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>채널:</translation>
    </message>
    <message>
        <source>all, or e.g. 1, 5, 9-12</source>
        <translation>전체, 또는 예: 1, 5, 9-12</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>메인 스트림</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>보조 스트림</translation>
    </message>
    <message>
        <source>All types</source>
        <translation>모든 종류</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>스케줄</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>이벤트</translation>
    </message>
    <message>
        <source>The channels &quot;%1&quot; cannot be read: write numbers from 0 to 65535 separated by commas, or ranges such as 9-12, or nothing for every channel.</source>
        <translation>채널 &quot;%1&quot;을(를) 읽을 수 없습니다: 0에서 65535 사이의 숫자를 쉼표로 구분하거나 9-12 같은 범위를 쓰고, 모든 채널이면 비워 두십시오.</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>검색 끝은 시작보다 뒤여야 합니다.</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Minimize</source>
        <translation>최소화</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>닫기</translation>
    </message>
    <message>
        <source>Main Menu</source>
        <translation>주 메뉴</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>언어</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>설정</translation>
    </message>
    <message>
        <source>About</source>
        <translation>정보</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>버전:</translation>
    </message>
    <message>
        <source>Copyright (C) Ferrowin developers. All rights reserved. 2026</source>
        <translation>Copyright (C) Ferrowin 개발자. All rights reserved. 2026</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>복원</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>최대화</translation>
    </message>
    <message>
        <source>Search a Time Window...</source>
        <translation>시간 범위 검색...</translation>
    </message>
</context>
<context>
    <name>VideoName</name>
    <message>
        <source>Full Screen</source>
        <translation>전체 화면</translation>
    </message>
</context>
</TS>
