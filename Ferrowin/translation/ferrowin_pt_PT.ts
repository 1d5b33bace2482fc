<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_PT">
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
        <translation>Abrir ficheiro:</translation>
    </message>
    <message>
        <source>Fast Forward:</source>
        <translation>Avanço rápido:</translation>
    </message>
    <message>
        <source>Slow Forward:</source>
        <translation>Câmara lenta:</translation>
    </message>
    <message>
        <source>Frame Forward:</source>
        <translation>Imagem seguinte:</translation>
    </message>
    <message>
        <source>Stop:</source>
        <translation>Parar:</translation>
    </message>
    <message>
        <source>Play/Pause:</source>
        <translation>Reproduzir/Pausa:</translation>
    </message>
    <message>
        <source>Capture:</source>
        <translation>Captura:</translation>
    </message>
    <message>
        <source>Normal/Full Screen:</source>
        <translation>Normal/Ecrã inteiro:</translation>
    </message>
    <message>
        <source>Exit:</source>
        <translation>Sair:</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Captura</translation>
    </message>
    <message>
        <source>Hotkey</source>
        <translation>Atalhos</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>OK</translation>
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
        <translation>Sempre visível durante a reprodução</translation>
    </message>
    <message>
        <source>Never Stick on Top</source>
        <translation>Nunca sempre visível</translation>
    </message>
    <message>
        <source>Always Stick on Top</source>
        <translation>Sempre visível</translation>
    </message>
    <message>
        <source>Locate by Timestamp</source>
        <translation>Por marca temporal</translation>
    </message>
    <message>
        <source>Locate by Frame</source>
        <translation>Por imagem</translation>
    </message>
    <message>
        <source>Save File List When Exit</source>
        <translation>Guardar a lista ao sair</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Repor</translation>
    </message>
    <message>
        <source>Stick on Top:</source>
        <translation>Sempre visível:</translation>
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
        <translation>Procurar</translation>
    </message>
    <message>
        <source>By Time</source>
        <translation>Por tempo</translation>
    </message>
    <message>
        <source>By Frame</source>
        <translation>Por imagens</translation>
    </message>
    <message>
        <source>Output Settings:</source>
        <translation>Saída:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Formato:</translation>
    </message>
    <message>
        <source>Saving Path:</source>
        <translation>Pasta:</translation>
    </message>
    <message>
        <source>Continous Capture Setting:</source>
        <translation>Captura contínua:</translation>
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
        <translation>Número de imagens:</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Abrir pasta</translation>
    </message>
    <message>
        <source>bmp</source>
        <translation>bmp</translation>
    </message>
    <message>
        <source>Open Disk Image:</source>
        <translation>Abrir imagem de disco:</translation>
    </message>
    <message>
        <source>Play the Channel&apos;s Next Recording When One Ends</source>
        <translation>Reproduzir a gravação seguinte do canal quando uma terminar</translation>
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
        <translation>OK</translation>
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
        <translation>Não foi escolhida nenhuma pasta para a exportação.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>Não foi possível criar a pasta %1.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist. Choose another folder.</source>
        <translation>A pasta %1 não existe. Escolha outra pasta.</translation>
    </message>
    <message>
        <source>%1 is not a folder. Choose another folder.</source>
        <translation>%1 não é uma pasta. Escolha outra pasta.</translation>
    </message>
    <message>
        <source>You have no permission to write into the folder %1. Choose another folder.</source>
        <translation>Não tem permissão para escrever na pasta %1. Escolha outra pasta.</translation>
    </message>
    <message>
        <source>The file %1 could not be created: %2</source>
        <translation>Não foi possível criar o ficheiro %1: %2</translation>
    </message>
    <message>
        <source>The folder %1 holds too many exports of this period.</source>
        <translation>A pasta %1 tem demasiadas exportações deste período.</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>Não foi possível escrever o ficheiro %1: %2</translation>
    </message>
    <message>
        <source>The chosen time holds no picture that can start a video; nothing was saved.</source>
        <translation>O tempo escolhido não contém nenhuma imagem com que um vídeo possa começar; nada foi guardado.</translation>
    </message>
    <message>
        <source>The file %1 could not be completed: %2</source>
        <translation>Não foi possível concluir o ficheiro %1: %2</translation>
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
        <translation>De:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Até:</translation>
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
        <translation>Tipo de ficheiro:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Procurar</translation>
    </message>
    <message>
        <source>Save in:</source>
        <translation>Guardar em:</translation>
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
        <translation>Exportar ficheiro</translation>
    </message>
    <message>
        <source>The end of the export must come after its start.</source>
        <translation>O fim da exportação tem de ser posterior ao seu início.</translation>
    </message>
    <message>
        <source>Choose the folder for exports</source>
        <translation>Escolher a pasta das exportações</translation>
    </message>
</context>
<context>
    <name>ExportProgress</name>
    <message>
        <source>Exporting to %1</source>
        <translation>A exportar para %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Exportar ficheiro</translation>
    </message>
</context>
<context>
    <name>Ferrowin</name>
    <message>
        <source>Setting</source>
        <translation>Definições</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>Não foi possível guardar as definições em %1.</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>A exportar...</translation>
    </message>
    <message>
        <source>Download completes!</source>
        <translation>Exportação concluída!</translation>
    </message>
    <message>
        <source>Play a recording first, then take the snapshot.</source>
        <translation>Reproduza primeiro uma gravação e depois faça a captura.</translation>
    </message>
    <message>
        <source>ContinousCapture Completed</source>
        <translation>Captura contínua concluída</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>A exportação falhou</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Exportar ficheiro</translation>
    </message>
    <message>
        <source>No recorder disk is open. Search for recordings first.</source>
        <translation>Nenhum disco de gravador está aberto. Procure primeiro as gravações.</translation>
    </message>
    <message>
        <source>The disk could not be read while exporting (store error %1); nothing was saved. Check the disk&apos;s cable and the log file.</source>
        <translation>Não foi possível ler o disco durante a exportação (erro %1); nada foi guardado. Verifique o cabo do disco e o ficheiro de registo.</translation>
    </message>
    <message>
        <source>Export cancelled</source>
        <translation>Exportação cancelada</translation>
    </message>
    <message>
        <source>Search for recordings first, then choose one to export.</source>
        <translation>Procure primeiro as gravações e depois escolha uma para exportar.</translation>
    </message>
    <message>
        <source>Choose a recording in the list to export.</source>
        <translation>Escolha na lista uma gravação para exportar.</translation>
    </message>
    <message>
        <source>Open a recorder disk or disk image</source>
        <translation>Abrir um disco de gravador ou uma imagem de disco</translation>
    </message>
    <message>
        <source>Disk images (*.img *.bin *.raw *.dd);;All files (*)</source>
        <translation>Imagens de disco (*.img *.bin *.raw *.dd);;Todos os ficheiros (*)</translation>
    </message>
    <message>
        <source>An export is running. Wait for it to end, or cancel it.</source>
        <translation>Está a decorrer uma exportação. Aguarde que termine ou cancele-a.</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Procurar num intervalo</translation>
    </message>
    <message>
        <source>Channel %1 has no later recording in the list.</source>
        <translation>O canal %1 não tem gravação posterior na lista.</translation>
    </message>
    <message>
        <source>Play a video file</source>
        <translation>Reproduzir um ficheiro de vídeo</translation>
    </message>
    <message>
        <source>Video files (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;All files (*)</source>
        <translation>Ficheiros de vídeo (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;Todos os ficheiros (*)</translation>
    </message>
    <message>
        <source>%1 cannot be played: %2</source>
        <translation>%1 não pode ser reproduzido: %2</translation>
    </message>
</context>
<context>
    <name>FileReader</name>
    <message>
        <source>The file cannot be opened or is not a video file.</source>
        <translation>O ficheiro não pode ser aberto ou não é um ficheiro de vídeo.</translation>
    </message>
    <message>
        <source>The file cannot be read: it is damaged or incomplete.</source>
        <translation>O ficheiro não pode ser lido: está danificado ou incompleto.</translation>
    </message>
    <message>
        <source>The file holds no video.</source>
        <translation>O ficheiro não contém vídeo.</translation>
    </message>
    <message>
        <source>The file&apos;s video is neither H.264 nor H.265.</source>
        <translation>O vídeo do ficheiro não é H.264 nem H.265.</translation>
    </message>
    <message>
        <source>The file&apos;s video cannot be prepared for playing.</source>
        <translation>O vídeo do ficheiro não pode ser preparado para reprodução.</translation>
    </message>
</context>
<context>
    <name>LayoutItem</name>
    <message>
        <source>Nothing is playing in this window.</source>
        <translation>Nada está a ser reproduzido nesta janela.</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1: no picture has been shown yet, or the folder cannot be written to.</source>
        <translation>Não foi possível guardar a imagem em %1: ainda não foi mostrada nenhuma imagem, ou não é possível escrever na pasta.</translation>
    </message>
    <message>
        <source>Capture Completed: </source>
        <translation>Captura concluída: </translation>
    </message>
    <message>
        <source>The recording ended at %1.</source>
        <translation>A gravação terminou às %1.</translation>
    </message>
    <message>
        <source>The player cannot show pictures in this window.</source>
        <translation>O leitor não pode mostrar imagens nesta janela.</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>Open Disk Image</source>
        <translation>Abrir imagem de disco</translation>
    </message>
    <message>
        <source>Play a File</source>
        <translation>Reproduzir um ficheiro</translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>Export File</source>
        <translation>Exportar ficheiro</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>Guardado como %1</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Abrir pasta</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
</context>
<context>
    <name>PlayCtrl</name>
    <message>
        <source>Stop</source>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproduzir</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Sem som</translation>
    </message>
    <message>
        <source>Download Status</source>
        <translation>Estado da exportação</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Captura</translation>
    </message>
    <message>
        <source>Continuous Capture</source>
        <translation>Captura contínua</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>Em pausa</translation>
    </message>
    <message>
        <source>Slower (-)</source>
        <translation>Mais lento (-)</translation>
    </message>
    <message>
        <source>Faster (+)</source>
        <translation>Mais rápido (+)</translation>
    </message>
    <message>
        <source>Next Picture (.)</source>
        <translation>Imagem seguinte (.)</translation>
    </message>
    <message>
        <source>Play Backward</source>
        <translation>Reproduzir para trás</translation>
    </message>
    <message>
        <source>Windows: 1, 4, 9, 16</source>
        <translation>Janelas: 1, 4, 9, 16</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Sincronizar</translation>
    </message>
    <message>
        <source>All windows play the same time of day (S)</source>
        <translation>Todas as janelas reproduzem a mesma hora do dia (S)</translation>
    </message>
</context>
<context>
    <name>PlayList</name>
    <message>
        <source>The disk %1 does not exist.</source>
        <translation>O disco %1 não existe.</translation>
    </message>
    <message>
        <source>The disk %1 holds a mounted file system or is in use by the system.</source>
        <translation>O disco %1 tem um sistema de ficheiros montado ou está a ser usado pelo sistema.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened.</source>
        <translation>Não é possível abrir o disco %1.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened: %2</source>
        <translation>Não é possível abrir o disco %1: %2</translation>
    </message>
    <message>
        <source>playList</source>
        <translation>Lista de reprodução</translation>
    </message>
    <message>
        <source>Clear File List</source>
        <translation>Limpar a lista</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Exportar ficheiro</translation>
    </message>
    <message>
        <source>Search File</source>
        <translation>Procurar gravações</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>The Playlist will be clear,are you sure?</source>
        <translation>A lista de reprodução vai ser limpa. Tem a certeza?</translation>
    </message>
    <message>
        <source>No recorder disk was found. Connect the recorder&apos;s disk (it has no partitions and is not mounted), or start the viewer with the disk or an image of it, for example: Ferrowin /dev/sdc or Ferrowin disk.img</source>
        <translation>Não foi encontrado nenhum disco de gravador. Ligue o disco do gravador (não tem partições e não está montado), ou inicie o programa com o disco ou uma imagem dele, por exemplo: Ferrowin /dev/sdc ou Ferrowin disk.img</translation>
    </message>
    <message>
        <source>The recording store could not be started. The log file %1 tells more.</source>
        <translation>Não foi possível iniciar o armazenamento de gravações. O ficheiro de registo %1 tem mais informações.</translation>
    </message>
    <message>
        <source>The disk %1 is not a recorder disk: it is not formatted by a recorder, or its head is damaged. Nothing on it was changed.</source>
        <translation>O disco %1 não é um disco de gravador: não foi formatado por um gravador, ou o seu cabeçalho está danificado. Nada foi alterado no disco.</translation>
    </message>
    <message>
        <source>No recordings were found on the disk %1.</source>
        <translation>Não foram encontradas gravações no disco %1.</translation>
    </message>
    <message>
        <source>You have no permission to read %1. Add your user to the group &quot;disk&quot; or give it read access with a udev rule, then log in again; or start the viewer with an image of the disk: Ferrowin disk.img</source>
        <translation>Não tem permissão para ler %1. Adicione o seu utilizador ao grupo «disk» ou dê acesso de leitura com uma regra udev e volte a iniciar sessão; ou inicie o programa com uma imagem do disco: Ferrowin disk.img</translation>
    </message>
    <message>
        <source>No recordings were found between %1 and %2 on the disk %3.</source>
        <translation>Não foram encontradas gravações entre %1 e %2 no disco %3.</translation>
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
        <translation>Fluxo secundário</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>From:</source>
        <translation>De:</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>Até:</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Procurar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Procurar num intervalo</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>O fim da procura tem de ser posterior ao seu início.</translation>
    </message>
</context>
<context>
    <name>SearchFilters</name>
    <message>
        <source>All days</source>
        <translation>Todos os dias</translation>
    </message>
    <message>
        <source>Search every day on the disk, or only the day and hours beside</source>
        <translation>Procurar todos os dias do disco, ou só o dia e as horas ao lado</translation>
    </message>
    <message>
        <source>The day to search; days with recordings are marked in the calendar</source>
        <translation>O dia a procurar; os dias com gravações estão marcados no calendário</translation>
    </message>
    <message>
        <source>From this time of the day</source>
        <translation>A partir desta hora do dia</translation>
    </message>
    <message>
        <source>To this time of the day</source>
        <translation>Até esta hora do dia</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>Canais:</translation>
    </message>
    <message>
        <source>all, or e.g. 1, 5, 9-12</source>
        <translation>todos, ou p. ex. 1, 5, 9-12</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>Fluxo principal</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Fluxo secundário</translation>
    </message>
    <message>
        <source>All types</source>
        <translation>Todos os tipos</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>Agendamento</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Eventos</translation>
    </message>
    <message>
        <source>The channels &quot;%1&quot; cannot be read: write numbers from 0 to 65535 separated by commas, or ranges such as 9-12, or nothing for every channel.</source>
        <translation>Os canais «%1» não podem ser lidos: escreva números de 0 a 65535 separados por vírgulas, intervalos como 9-12, ou nada para todos os canais.</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>O fim da procura tem de ser posterior ao seu início.</translation>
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
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Main Menu</source>
        <translation>Menu principal</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Definições</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Versão:</translation>
    </message>
    <message>
        <source>Copyright (C) Ferrowin developers. All rights reserved. 2026</source>
        <translation>Copyright (C) Programadores do Ferrowin. Todos os direitos reservados. 2026</translation>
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
        <translation>Procurar num intervalo...</translation>
    </message>
</context>
<context>
    <name>VideoName</name>
    <message>
        <source>Full Screen</source>
        <translation>Ecrã inteiro</translation>
    </message>
</context>
</TS>
