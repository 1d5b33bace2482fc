<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="tr_TR">
<context>
    <name>AboutMsgBox</name>
    <message>
        <source>About</source>
        <translation>Hakkında</translation>
    </message>
</context>
<context>
    <name>BasicSetBox</name>
    <message>
        <source>Open File:</source>
        <translation>Dosya aç:</translation>
    </message>
    <message>
        <source>Fast Forward:</source>
        <translation>Hızlı ileri:</translation>
    </message>
    <message>
        <source>Slow Forward:</source>
        <translation>Yavaş oynat:</translation>
    </message>
    <message>
        <source>Frame Forward:</source>
        <translation>Kare ileri:</translation>
    </message>
    <message>
        <source>Stop:</source>
        <translation>Durdur:</translation>
    </message>
    <message>
        <source>Play/Pause:</source>
        <translation>Oynat/Duraklat:</translation>
    </message>
    <message>
        <source>Capture:</source>
        <translation>Yakala:</translation>
    </message>
    <message>
        <source>Normal/Full Screen:</source>
        <translation>Normal/Tam ekran:</translation>
    </message>
    <message>
        <source>Exit:</source>
        <translation>Çıkış:</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Genel</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Yakalama</translation>
    </message>
    <message>
        <source>Hotkey</source>
        <translation>Kısayollar</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>No</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Uyarı</translation>
    </message>
    <message>
        <source>Stick on Top When Playing</source>
        <translation>Oynatırken üstte tut</translation>
    </message>
    <message>
        <source>Never Stick on Top</source>
        <translation>Asla üstte tutma</translation>
    </message>
    <message>
        <source>Always Stick on Top</source>
        <translation>Her zaman üstte</translation>
    </message>
    <message>
        <source>Locate by Timestamp</source>
        <translation>Zaman damgasına göre</translation>
    </message>
    <message>
        <source>Locate by Frame</source>
        <translation>Kareye göre</translation>
    </message>
    <message>
        <source>Save File List When Exit</source>
        <translation>Çıkarken listeyi kaydet</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Varsayılana dön</translation>
    </message>
    <message>
        <source>Stick on Top:</source>
        <translation>Üstte tutma:</translation>
    </message>
    <message>
        <source>Locate by:</source>
        <translation>Konumlandırma:</translation>
    </message>
    <message>
        <source>jpg</source>
        <translation>jpg</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Gözat</translation>
    </message>
    <message>
        <source>By Time</source>
        <translation>Zamana göre</translation>
    </message>
    <message>
        <source>By Frame</source>
        <translation>Karelere göre</translation>
    </message>
    <message>
        <source>Output Settings:</source>
        <translation>Çıktı:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Biçim:</translation>
    </message>
    <message>
        <source>Saving Path:</source>
        <translation>Klasör:</translation>
    </message>
    <message>
        <source>Continous Capture Setting:</source>
        <translation>Sürekli yakalama:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Kip:</translation>
    </message>
    <message>
        <source>Interval:</source>
        <translation>Aralık:</translation>
    </message>
    <message>
        <source>second</source>
        <translation>saniye</translation>
    </message>
    <message>
        <source>Max Capture Num:</source>
        <translation>Resim sayısı:</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Klasör aç</translation>
    </message>
    <message>
        <source>bmp</source>
        <translation>bmp</translation>
    </message>
    <message>
        <source>Open Disk Image:</source>
        <translation>Disk görüntüsü aç:</translation>
    </message>
    <message>
        <source>Play the Channel&apos;s Next Recording When One Ends</source>
        <translation>Bir kayıt bittiğinde kanalın sonraki kaydını oynat</translation>
    </message>
</context>
<context>
    <name>CusButton</name>
    <message>
        <source>Label</source>
        <translation>Etiket</translation>
    </message>
</context>
<context>
    <name>CustomizeMsgBox</name>
    <message>
        <source>Remind</source>
        <translation>Uyarı</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Tamam</translation>
    </message>
    <message>
        <source>No</source>
        <translation>İptal</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>No folder was chosen for the export.</source>
        <translation>Dışa aktarma için klasör seçilmedi.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>%1 klasörü oluşturulamadı.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist. Choose another folder.</source>
        <translation>%1 klasörü yok. Başka bir klasör seçin.</translation>
    </message>
    <message>
        <source>%1 is not a folder. Choose another folder.</source>
        <translation>%1 bir klasör değil. Başka bir klasör seçin.</translation>
    </message>
    <message>
        <source>You have no permission to write into the folder %1. Choose another folder.</source>
        <translation>%1 klasörüne yazma izniniz yok. Başka bir klasör seçin.</translation>
    </message>
    <message>
        <source>The file %1 could not be created: %2</source>
        <translation>%1 dosyası oluşturulamadı: %2</translation>
    </message>
    <message>
        <source>The folder %1 holds too many exports of this period.</source>
        <translation>%1 klasöründe bu döneme ait çok fazla dışa aktarma var.</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>%1 dosyası yazılamadı: %2</translation>
    </message>
    <message>
        <source>The chosen time holds no picture that can start a video; nothing was saved.</source>
        <translation>Seçilen zamanda videonun başlayabileceği bir resim yok; hiçbir şey kaydedilmedi.</translation>
    </message>
    <message>
        <source>The file %1 could not be completed: %2</source>
        <translation>%1 dosyası tamamlanamadı: %2</translation>
    </message>
</context>
<context>
    <name>ExportBox</name>
    <message>
        <source>Channel:</source>
        <translation>Kanal:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>Başlangıç:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Bitiş:</translation>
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
        <translation>Dosya türü:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Gözat</translation>
    </message>
    <message>
        <source>Save in:</source>
        <translation>Kayıt yeri:</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Dışa aktar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Dosyayı dışa aktar</translation>
    </message>
    <message>
        <source>The end of the export must come after its start.</source>
        <translation>Dışa aktarmanın bitişi başlangıcından sonra olmalıdır.</translation>
    </message>
    <message>
        <source>Choose the folder for exports</source>
        <translation>Dışa aktarma klasörünü seçin</translation>
    </message>
</context>
<context>
    <name>ExportProgress</name>
    <message>
        <source>Exporting to %1</source>
        <translation>%1 konumuna aktarılıyor</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Dosyayı dışa aktar</translation>
    </message>
</context>
<context>
    <name>Ferrowin</name>
    <message>
        <source>Setting</source>
        <translation>Ayarlar</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Uyarı</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>Ayarlar %1 dosyasına kaydedilemedi.</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>Dışa aktarılıyor...</translation>
    </message>
    <message>
        <source>Download completes!</source>
        <translation>Dışa aktarma tamamlandı!</translation>
    </message>
    <message>
        <source>Play a recording first, then take the snapshot.</source>
        <translation>Önce bir kaydı oynatın, sonra görüntüyü yakalayın.</translation>
    </message>
    <message>
        <source>ContinousCapture Completed</source>
        <translation>Sürekli yakalama tamamlandı</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>Dışa aktarma başarısız</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Dosyayı dışa aktar</translation>
    </message>
    <message>
        <source>No recorder disk is open. Search for recordings first.</source>
        <translation>Açık bir kayıt cihazı diski yok. Önce kayıtları arayın.</translation>
    </message>
    <message>
        <source>The disk could not be read while exporting (store error %1); nothing was saved. Check the disk&apos;s cable and the log file.</source>
        <translation>Dışa aktarma sırasında disk okunamadı (hata %1); hiçbir şey kaydedilmedi. Diskin kablosunu ve günlük dosyasını denetleyin.</translation>
    </message>
    <message>
        <source>Export cancelled</source>
        <translation>Dışa aktarma iptal edildi</translation>
    </message>
    <message>
        <source>Search for recordings first, then choose one to export.</source>
        <translation>Önce kayıtları arayın, sonra dışa aktarmak için birini seçin.</translation>
    </message>
    <message>
        <source>Choose a recording in the list to export.</source>
        <translation>Dışa aktarmak için listeden bir kayıt seçin.</translation>
    </message>
    <message>
        <source>Open a recorder disk or disk image</source>
        <translation>Kayıt cihazı diski veya disk görüntüsü aç</translation>
    </message>
    <message>
        <source>Disk images (*.img *.bin *.raw *.dd);;All files (*)</source>
        <translation>Disk görüntüleri (*.img *.bin *.raw *.dd);;Tüm dosyalar (*)</translation>
    </message>
    <message>
        <source>An export is running. Wait for it to end, or cancel it.</source>
        <translation>Bir dışa aktarma sürüyor. Bitmesini bekleyin ya da iptal edin.</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Zaman aralığında ara</translation>
    </message>
    <message>
        <source>Channel %1 has no later recording in the list.</source>
        <translation>Kanal %1 için listede daha sonraki bir kayıt yok.</translation>
    </message>
    <message>
        <source>Play a video file</source>
        <translation>Bir video dosyası oynat</translation>
    </message>
    <message>
        <source>Video files (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;All files (*)</source>
        <translation>Video dosyaları (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;Tüm dosyalar (*)</translation>
    </message>
    <message>
        <source>%1 cannot be played: %2</source>
        <translation>%1 oynatılamıyor: %2</translation>
    </message>
</context>
<context>
    <name>FileReader</name>
    <message>
        <source>The file cannot be opened or is not a video file.</source>
        <translation>Dosya açılamıyor veya bir video dosyası değil.</translation>
    </message>
    <message>
        <source>The file cannot be read: it is damaged or incomplete.</source>
        <translation>Dosya okunamıyor: hasarlı veya eksik.</translation>
    </message>
    <message>
        <source>The file holds no video.</source>
        <translation>Dosyada video yok.</translation>
    </message>
    <message>
        <source>The file&apos;s video is neither H.264 nor H.265.</source>
        <translation>Dosyadaki video ne H.264 ne de H.265.</translation>
    </message>
    <message>
        <source>The file&apos;s video cannot be prepared for playing.</source>
        <translation>Dosyadaki video oynatmaya hazırlanamıyor.</translation>
    </message>
</context>
<context>
    <name>LayoutItem</name>
    <message>
        <source>Nothing is playing in this window.</source>
        <translation>Bu pencerede hiçbir şey oynatılmıyor.</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1: no picture has been shown yet, or the folder cannot be written to.</source>
        <translation>Resim %1 konumuna kaydedilemedi: henüz bir resim gösterilmedi ya da klasöre yazılamıyor.</translation>
    </message>
    <message>
        <source>Capture Completed: </source>
        <translation>Yakalama tamamlandı: </translation>
    </message>
    <message>
        <source>The recording ended at %1.</source>
        <translation>Kayıt %1 saatinde sona erdi.</translation>
    </message>
    <message>
        <source>The player cannot show pictures in this window.</source>
        <translation>Oynatıcı bu pencerede resim gösteremiyor.</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>Open Disk Image</source>
        <translation>Disk görüntüsü aç</translation>
    </message>
    <message>
        <source>Play a File</source>
        <translation>Dosya oynat</translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>Export File</source>
        <translation>Dosyayı dışa aktar</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>%1 olarak kaydedildi</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Klasörü aç</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
</context>
<context>
    <name>PlayCtrl</name>
    <message>
        <source>Stop</source>
        <translation>Durdur</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Oynat</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Sessiz</translation>
    </message>
    <message>
        <source>Download Status</source>
        <translation>Dışa aktarma durumu</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Yakala</translation>
    </message>
    <message>
        <source>Continuous Capture</source>
        <translation>Sürekli yakalama</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Duraklat</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Duraklatıldı</translation>
    </message>
    <message>
        <source>Slower (-)</source>
        <translation>Daha yavaş (-)</translation>
    </message>
    <message>
        <source>Faster (+)</source>
        <translation>Daha hızlı (+)</translation>
    </message>
    <message>
        <source>Next Picture (.)</source>
        <translation>Sonraki resim (.)</translation>
    </message>
    <message>
        <source>Play Backward</source>
        <translation>Geriye oynat</translation>
    </message>
    <message>
        <source>Windows: 1, 4, 9, 16</source>
        <translation>Pencereler: 1, 4, 9, 16</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Eşzamanlı</translation>
    </message>
    <message>
        <source>All windows play the same time of day (S)</source>
        <translation>Tüm pencereler günün aynı saatini oynatır (S)</translation>
    </message>
</context>
<context>
    <name>PlayList</name>
    <message>
        <source>The disk %1 does not exist.</source>
        <translation>%1 diski yok.</translation>
    </message>
    <message>
        <source>The disk %1 holds a mounted file system or is in use by the system.</source>
        <translation>%1 diskinde bağlı bir dosya sistemi var ya da sistem tarafından kullanılıyor.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened.</source>
        <translation>%1 diski açılamıyor.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened: %2</source>
        <translation>%1 diski açılamıyor: %2</translation>
    </message>
    <message>
        <source>playList</source>
        <translation>Oynatma listesi</translation>
    </message>
    <message>
        <source>Clear File List</source>
        <translation>Listeyi temizle</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Dosyayı dışa aktar</translation>
    </message>
    <message>
        <source>Search File</source>
        <translation>Kayıtları ara</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Uyarı</translation>
    </message>
    <message>
        <source>The Playlist will be clear,are you sure?</source>
        <translation>Oynatma listesi temizlenecek. Emin misiniz?</translation>
    </message>
    <message>
        <source>No recorder disk was found. Connect the recorder&apos;s disk (it has no partitions and is not mounted), or start the viewer with the disk or an image of it, for example: Ferrowin /dev/sdc or Ferrowin disk.img</source>
        <translation>Kayıt cihazı diski bulunamadı. Kayıt cihazının diskini bağlayın (bölümü yoktur ve bağlı değildir) ya da programı disk veya diskin görüntüsüyle başlatın, örneğin: Ferrowin /dev/sdc veya Ferrowin disk.img</translation>
    </message>
    <message>
        <source>The recording store could not be started. The log file %1 tells more.</source>
        <translation>Kayıt deposu başlatılamadı. Ayrıntılar %1 günlük dosyasında.</translation>
    </message>
    <message>
        <source>The disk %1 is not a recorder disk: it is not formatted by a recorder, or its head is damaged. Nothing on it was changed.</source>
        <translation>%1 diski bir kayıt cihazı diski değil: bir kayıt cihazı tarafından biçimlendirilmemiş ya da başlığı bozuk. Diskte hiçbir şey değiştirilmedi.</translation>
    </message>
    <message>
        <source>No recordings were found on the disk %1.</source>
        <translation>%1 diskinde kayıt bulunamadı.</translation>
    </message>
    <message>
        <source>You have no permission to read %1. Add your user to the group &quot;disk&quot; or give it read access with a udev rule, then log in again; or start the viewer with an image of the disk: Ferrowin disk.img</source>
        <translation>%1 için okuma izniniz yok. Kullanıcınızı &quot;disk&quot; grubuna ekleyin ya da bir udev kuralıyla okuma izni verin ve yeniden oturum açın; veya programı diskin bir görüntüsüyle başlatın: Ferrowin disk.img</translation>
    </message>
    <message>
        <source>No recordings were found between %1 and %2 on the disk %3.</source>
        <translation>%3 diskinde %1 ile %2 arasında kayıt bulunamadı.</translation>
    </message>
</context>
<context>
    <name>PlayListDelegate</name>
    <message>
        <source>Channel %1</source>
        <translation>Kanal %1</translation>
    </message>
    <message>
        <source>Event 0x%1</source>
        <translation>Olay 0x%1</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Alt akış</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>From:</source>
        <translation>Başlangıç:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Bitiş:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Ara</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>İptal</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Zaman aralığında ara</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>Aramanın bitişi başlangıcından sonra olmalıdır.</translation>
    </message>
</context>
<context>
    <name>SearchFilters</name>
    <message>
        <source>All days</source>
        <translation>Tüm günler</translation>
    </message>
    <message>
        <source>Search every day on the disk, or only the day and hours beside</source>
        <translation>Diskteki tüm günlerde veya yalnızca yandaki gün ve saatlerde ara</translation>
    </message>
    <message>
        <source>The day to search; days with recordings are marked in the calendar</source>
        <translation>Aranacak gün; kayıt olan günler takvimde işaretlidir</translation>
    </message>
    <message>
        <source>From this time of the day</source>
        <translation>Günün bu saatinden</translation>
    </message>
    <message>
        <source>To this time of the day</source>
        <translation>Günün bu saatine kadar</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>Kanallar:</translation>
    </message>
    <message>
        <source>all, or e.g. 1, 5, 9-12</source>
        <translation>tümü veya ör. 1, 5, 9-12</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>Ana akış</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Alt akış</translation>
    </message>
    <message>
        <source>All types</source>
        <translation>Tüm türler</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>Zamanlama</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Olaylar</translation>
    </message>
    <message>
        <source>The channels &quot;%1&quot; cannot be read: write numbers from 0 to 65535 separated by commas, or ranges such as 9-12, or nothing for every channel.</source>
        <translation>&quot;%1&quot; kanalları okunamıyor: virgülle ayrılmış 0 ile 65535 arası sayılar, 9-12 gibi aralıklar yazın veya tüm kanallar için boş bırakın.</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>Aramanın bitişi başlangıcından sonra olmalıdır.</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Minimize</source>
        <translation>Simge durumuna küçült</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Kapat</translation>
    </message>
    <message>
        <source>Main Menu</source>
        <translation>Ana menü</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Dil</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ayarlar</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Hakkında</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Sürüm:</translation>
    </message>
    <message>
        <source>Copyright (C) Ferrowin developers. All rights reserved. 2026</source>
        <translation>Copyright (C) Ferrowin geliştiricileri. Tüm hakları saklıdır. 2026</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Geri yükle</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Büyüt</translation>
    </message>
    <message>
        <source>Search a Time Window...</source>
        <translation>Zaman aralığında ara...</translation>
    </message>
</context>
<context>
    <name>VideoName</name>
    <message>
        <source>Full Screen</source>
        <translation>Tam ekran</translation>
    </message>
</context>
</TS>
