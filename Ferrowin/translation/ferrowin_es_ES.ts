<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES">
<context>
    <name>AboutMsgBox</name>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
</context>
<context>
    <name>BasicSetBox</name>
    <message>
        <source>Open File:</source>
        <translation>Abrir archivo:</translation>
    </message>
    <message>
        <source>Fast Forward:</source>
        <translation>Avance rápido:</translation>
    </message>
    <message>
        <source>Slow Forward:</source>
        <translation>Cámara lenta:</translation>
    </message>
    <message>
        <source>Frame Forward:</source>
        <translation>Fotograma siguiente:</translation>
    </message>
    <message>
        <source>Stop:</source>
        <translation>Detener:</translation>
    </message>
    <message>
        <source>Play/Pause:</source>
        <translation>Reproducir/Pausa:</translation>
    </message>
    <message>
        <source>Capture:</source>
        <translation>Captura:</translation>
    </message>
    <message>
        <source>Normal/Full Screen:</source>
        <translation>Normal/Pantalla completa:</translation>
    </message>
    <message>
        <source>Exit:</source>
        <translation>Salir:</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Captura</translation>
    </message>
    <message>
        <source>Hotkey</source>
        <translation>Atajos</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Stick on Top When Playing</source>
        <translation>Siempre visible al reproducir</translation>
    </message>
    <message>
        <source>Never Stick on Top</source>
        <translation>Nunca siempre visible</translation>
    </message>
    <message>
        <source>Always Stick on Top</source>
        <translation>Siempre visible</translation>
    </message>
    <message>
        <source>Locate by Timestamp</source>
        <translation>Por marca de tiempo</translation>
    </message>
    <message>
        <source>Locate by Frame</source>
        <translation>Por fotograma</translation>
    </message>
    <message>
        <source>Save File List When Exit</source>
        <translation>Guardar la lista al salir</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restablecer</translation>
    </message>
    <message>
        <source>Stick on Top:</source>
        <translation>Siempre visible:</translation>
    </message>
    <message>
        <source>Locate by:</source>
        <translation>Posicionar por:</translation>
    </message>
    <message>
        <source>jpg</source>
        <translation>jpg</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Examinar</translation>
    </message>
    <message>
        <source>By Time</source>
        <translation>Por tiempo</translation>
    </message>
    <message>
        <source>By Frame</source>
        <translation>Por fotogramas</translation>
    </message>
    <message>
        <source>Output Settings:</source>
        <translation>Salida:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Formato:</translation>
    </message>
    <message>
        <source>Saving Path:</source>
        <translation>Carpeta:</translation>
    </message>
    <message>
        <source>Continous Capture Setting:</source>
        <translation>Captura continua:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Modo:</translation>
    </message>
    <message>
        <source>Interval:</source>
        <translation>Intervalo:</translation>
    </message>
    <message>
        <source>second</source>
        <translation>segundos</translation>
    </message>
    <message>
        <source>Max Capture Num:</source>
        <translation>Número de imágenes:</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Abrir carpeta</translation>
    </message>
    <message>
        <source>bmp</source>
        <translation>bmp</translation>
    </message>
    <message>
        <source>Open Disk Image:</source>
        <translation>Abrir imagen de disco:</translation>
    </message>
    <message>
        <source>Play the Channel&apos;s Next Recording When One Ends</source>
        <translation>Reproducir la siguiente grabación del canal cuando termine una</translation>
    </message>
</context>
<context>
    <name>CusButton</name>
    <message>
        <source>Label</source>
        <translation>Etiqueta</translation>
    </message>
</context>
<context>
    <name>CustomizeMsgBox</name>
    <message>
        <source>Remind</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>No folder was chosen for the export.</source>
        <translation>No se ha elegido ninguna carpeta para la exportación.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>No se pudo crear la carpeta %1.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist. Choose another folder.</source>
        <translation>La carpeta %1 no existe. Elija otra carpeta.</translation>
    </message>
    <message>
        <source>%1 is not a folder. Choose another folder.</source>
        <translation>%1 no es una carpeta. Elija otra carpeta.</translation>
    </message>
    <message>
        <source>You have no permission to write into the folder %1. Choose another folder.</source>
        <translation>No tiene permiso para escribir en la carpeta %1. Elija otra carpeta.</translation>
    </message>
    <message>
        <source>The file %1 could not be created: %2</source>
        <translation>No se pudo crear el archivo %1: %2</translation>
    </message>
    <message>
        <source>The folder %1 holds too many exports of this period.</source>
        <translation>La carpeta %1 contiene demasiadas exportaciones de este periodo.</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>No se pudo escribir el archivo %1: %2</translation>
    </message>
    <message>
        <source>The chosen time holds no picture that can start a video; nothing was saved.</source>
        <translation>El tiempo elegido no contiene ninguna imagen con la que pueda empezar un vídeo; no se ha guardado nada.</translation>
    </message>
    <message>
        <source>The file %1 could not be completed: %2</source>
        <translation>No se pudo completar el archivo %1: %2</translation>
    </message>
</context>
<context>
    <name>ExportBox</name>
    <message>
        <source>Channel:</source>
        <translation>Canal:</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>Desde:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Hasta:</translation>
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
        <translation>Tipo de archivo:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Examinar</translation>
    </message>
    <message>
        <source>Save in:</source>
        <translation>Guardar en:</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Exportar archivo</translation>
    </message>
    <message>
        <source>The end of the export must come after its start.</source>
        <translation>El final de la exportación debe ser posterior a su inicio.</translation>
    </message>
    <message>
        <source>Choose the folder for exports</source>
        <translation>Elegir la carpeta de exportación</translation>
    </message>
</context>
<context>
    <name>ExportProgress</name>
    <message>
        <source>Exporting to %1</source>
        <translation>Exportando a %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Exportar archivo</translation>
    </message>
</context>
<context>
    <name>Ferrowin</name>
    <message>
        <source>Setting</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>No se pudo guardar la configuración en %1.</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>Exportando...</translation>
    </message>
    <message>
        <source>Download completes!</source>
        <translation>¡Exportación completada!</translation>
    </message>
    <message>
        <source>Play a recording first, then take the snapshot.</source>
        <translation>Reproduzca primero una grabación y luego haga la captura.</translation>
    </message>
    <message>
        <source>ContinousCapture Completed</source>
        <translation>Captura continua completada</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>Error al exportar</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Exportar archivo</translation>
    </message>
    <message>
        <source>No recorder disk is open. Search for recordings first.</source>
        <translation>No hay ningún disco de grabador abierto. Busque primero las grabaciones.</translation>
    </message>
    <message>
        <source>The disk could not be read while exporting (store error %1); nothing was saved. Check the disk&apos;s cable and the log file.</source>
        <translation>No se pudo leer el disco durante la exportación (error %1); no se ha guardado nada. Compruebe el cable del disco y el archivo de registro.</translation>
    </message>
    <message>
        <source>Export cancelled</source>
        <translation>Exportación cancelada</translation>
    </message>
    <message>
        <source>Search for recordings first, then choose one to export.</source>
        <translation>Busque primero las grabaciones y luego elija una para exportar.</translation>
    </message>
    <message>
        <source>Choose a recording in the list to export.</source>
        <translation>Elija en la lista una grabación para exportar.</translation>
    </message>
    <message>
        <source>Open a recorder disk or disk image</source>
        <translation>Abrir un disco de grabador o una imagen de disco</translation>
    </message>
    <message>
        <source>Disk images (*.img *.bin *.raw *.dd);;All files (*)</source>
        <translation>Imágenes de disco (*.img *.bin *.raw *.dd);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>An export is running. Wait for it to end, or cancel it.</source>
        <translation>Hay una exportación en curso. Espere a que termine o cancélela.</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Buscar en un intervalo</translation>
    </message>
    <message>
        <source>Channel %1 has no later recording in the list.</source>
        <translation>El canal %1 no tiene una grabación posterior en la lista.</translation>
    </message>
    <message>
        <source>Play a video file</source>
        <translation>Reproducir un archivo de vídeo</translation>
    </message>
    <message>
        <source>Video files (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;All files (*)</source>
        <translation>Archivos de vídeo (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>%1 cannot be played: %2</source>
        <translation>%1 no se puede reproducir: %2</translation>
    </message>
</context>
<context>
    <name>FileReader</name>
    <message>
        <source>The file cannot be opened or is not a video file.</source>
        <translation>El archivo no se puede abrir o no es un archivo de vídeo.</translation>
    </message>
    <message>
        <source>The file cannot be read: it is damaged or incomplete.</source>
        <translation>El archivo no se puede leer: está dañado o incompleto.</translation>
    </message>
    <message>
        <source>The file holds no video.</source>
        <translation>El archivo no contiene vídeo.</translation>
    </message>
    <message>
        <source>The file&apos;s video is neither H.264 nor H.265.</source>
        <translation>El vídeo del archivo no es H.264 ni H.265.</translation>
    </message>
    <message>
        <source>The file&apos;s video cannot be prepared for playing.</source>
        <translation>El vídeo del archivo no se puede preparar para reproducirlo.</translation>
    </message>
</context>
<context>
    <name>LayoutItem</name>
    <message>
        <source>Nothing is playing in this window.</source>
        <translation>No se está reproduciendo nada en esta ventana.</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1: no picture has been shown yet, or the folder cannot be written to.</source>
        <translation>No se pudo guardar la imagen en %1: aún no se ha mostrado ninguna imagen o no se puede escribir en la carpeta.</translation>
    </message>
    <message>
        <source>Capture Completed: </source>
        <translation>Captura completada: </translation>
    </message>
    <message>
        <source>The recording ended at %1.</source>
        <translation>La grabación terminó a las %1.</translation>
    </message>
    <message>
        <source>The player cannot show pictures in this window.</source>
        <translation>El reproductor no puede mostrar imágenes en esta ventana.</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>Open Disk Image</source>
        <translation>Abrir imagen de disco</translation>
    </message>
    <message>
        <source>Play a File</source>
        <translation>Reproducir un archivo</translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>Export File</source>
        <translation>Exportar archivo</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>Guardado como %1</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Abrir carpeta</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>PlayCtrl</name>
    <message>
        <source>Stop</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Silencio</translation>
    </message>
    <message>
        <source>Download Status</source>
        <translation>Estado de la exportación</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Captura</translation>
    </message>
    <message>
        <source>Continuous Capture</source>
        <translation>Captura continua</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>En pausa</translation>
    </message>
    <message>
        <source>Slower (-)</source>
        <translation>Más lento (-)</translation>
    </message>
    <message>
        <source>Faster (+)</source>
        <translation>Más rápido (+)</translation>
    </message>
    <message>
        <source>Next Picture (.)</source>
        <translation>Imagen siguiente (.)</translation>
    </message>
    <message>
        <source>Play Backward</source>
        <translation>Reproducir hacia atrás</translation>
    </message>
    <message>
        <source>Windows: 1, 4, 9, 16</source>
        <translation>Ventanas: 1, 4, 9, 16</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Sincronizar</translation>
    </message>
    <message>
        <source>All windows play the same time of day (S)</source>
        <translation>Todas las ventanas reproducen la misma hora del día (S)</translation>
    </message>
</context>
<context>
    <name>PlayList</name>
    <message>
        <source>The disk %1 does not exist.</source>
        <translation>El disco %1 no existe.</translation>
    </message>
    <message>
        <source>The disk %1 holds a mounted file system or is in use by the system.</source>
        <translation>El disco %1 tiene un sistema de archivos montado o lo está usando el sistema.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened.</source>
        <translation>No se puede abrir el disco %1.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened: %2</source>
        <translation>No se puede abrir el disco %1: %2</translation>
    </message>
    <message>
        <source>playList</source>
        <translation>Lista de reproducción</translation>
    </message>
    <message>
        <source>Clear File List</source>
        <translation>Vaciar la lista</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Exportar archivo</translation>
    </message>
    <message>
        <source>Search File</source>
        <translation>Buscar grabaciones</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>The Playlist will be clear,are you sure?</source>
        <translation>Se vaciará la lista de reproducción. ¿Está seguro?</translation>
    </message>
    <message>
        <source>No recorder disk was found. Connect the recorder&apos;s disk (it has no partitions and is not mounted), or start the viewer with the disk or an image of it, for example: Ferrowin /dev/sdc or Ferrowin disk.img</source>
        <translation>No se encontró ningún disco de grabador. Conecte el disco del grabador (no tiene particiones y no está montado) o inicie el programa con el disco o una imagen suya, por ejemplo: Ferrowin /dev/sdc o Ferrowin disk.img</translation>
    </message>
    <message>
        <source>The recording store could not be started. The log file %1 tells more.</source>
        <translation>No se pudo iniciar el almacén de grabaciones. El archivo de registro %1 da más detalles.</translation>
    </message>
    <message>
        <source>The disk %1 is not a recorder disk: it is not formatted by a recorder, or its head is damaged. Nothing on it was changed.</source>
        <translation>El disco %1 no es un disco de grabador: no fue formateado por un grabador o su cabecera está dañada. No se ha cambiado nada en él.</translation>
    </message>
    <message>
        <source>No recordings were found on the disk %1.</source>
        <translation>No se encontraron grabaciones en el disco %1.</translation>
    </message>
    <message>
        <source>You have no permission to read %1. Add your user to the group &quot;disk&quot; or give it read access with a udev rule, then log in again; or start the viewer with an image of the disk: Ferrowin disk.img</source>
        <translation>No tiene permiso para leer %1. Añada su usuario al grupo «disk» o dé acceso de lectura con una regla udev y vuelva a iniciar sesión; o inicie el programa con una imagen del disco: Ferrowin disk.img</translation>
    </message>
    <message>
        <source>No recordings were found between %1 and %2 on the disk %3.</source>
        <translation>No se encontraron grabaciones entre %1 y %2 en el disco %3.</translation>
    </message>
</context>
<context>
    <name>PlayListDelegate</name>
    <message>
        <source>Channel %1</source>
        <translation>Canal %1</translation>
    </message>
    <message>
        <source>Event 0x%1</source>
        <translation>Evento 0x%1</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Flujo secundario</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>From:</source>
        <translation>Desde:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Hasta:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Buscar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Buscar en un intervalo</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>El final de la búsqueda debe ser posterior a su inicio.</translation>
    </message>
</context>
<context>
    <name>SearchFilters</name>
    <message>
        <source>All days</source>
        <translation>Todos los días</translation>
    </message>
    <message>
        <source>Search every day on the disk, or only the day and hours beside</source>
        <translation>Buscar todos los días del disco, o solo el día y las horas de al lado</translation>
    </message>
    <message>
        <source>The day to search; days with recordings are marked in the calendar</source>
        <translation>El día a buscar; los días con grabaciones están marcados en el calendario</translation>
    </message>
    <message>
        <source>From this time of the day</source>
        <translation>Desde esta hora del día</translation>
    </message>
    <message>
        <source>To this time of the day</source>
        <translation>Hasta esta hora del día</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>Canales:</translation>
    </message>
    <message>
        <source>all, or e.g. 1, 5, 9-12</source>
        <translation>todos, o p. ej. 1, 5, 9-12</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>Flujo principal</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Flujo secundario</translation>
    </message>
    <message>
        <source>All types</source>
        <translation>Todos los tipos</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>Programación</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Eventos</translation>
    </message>
    <message>
        <source>The channels &quot;%1&quot; cannot be read: write numbers from 0 to 65535 separated by commas, or ranges such as 9-12, or nothing for every channel.</source>
        <translation>Los canales «%1» no se pueden leer: escriba números de 0 a 65535 separados por comas, rangos como 9-12, o nada para todos los canales.</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>El final de la búsqueda debe ser posterior a su inicio.</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Minimize</source>
        <translation>Minimizar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Main Menu</source>
        <translation>Menú principal</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Versión:</translation>
    </message>
    <message>
        <source>Copyright (C) Ferrowin developers. All rights reserved. 2026</source>
        <translation>Copyright (C) Desarrolladores de Ferrowin. Todos los derechos reservados. 2026</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurar</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximizar</translation>
    </message>
    <message>
        <source>Search a Time Window...</source>
        <translation>Buscar en un intervalo...</translation>
    </message>
</context>
<context>
    <name>VideoName</name>
    <message>
        <source>Full Screen</source>
        <translation>Pantalla completa</translation>
    </message>
</context>
</TS>
