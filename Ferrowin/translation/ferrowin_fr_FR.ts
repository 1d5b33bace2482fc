<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR">
<context>
    <name>AboutMsgBox</name>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
</context>
<context>
    <name>BasicSetBox</name>
    <message>
        <source>Open File:</source>
        <translation>Ouvrir un fichier :</translation>
    </message>
    <message>
        <source>Fast Forward:</source>
        <translation>Avance rapide :</translation>
    </message>
    <message>
        <source>Slow Forward:</source>
        <translation>Ralenti :</translation>
    </message>
    <message>
        <source>Frame Forward:</source>
        <translation>Image suivante :</translation>
    </message>
    <message>
        <source>Stop:</source>
        <translation>Arrêt :</translation>
    </message>
    <message>
        <source>Play/Pause:</source>
        <translation>Lecture/Pause :</translation>
    </message>
    <message>
        <source>Capture:</source>
        <translation>Capture :</translation>
    </message>
    <message>
        <source>Normal/Full Screen:</source>
        <translation>Normal/Plein écran :</translation>
    </message>
    <message>
        <source>Exit:</source>
        <translation>Quitter :</translation>
    </message>
    <message>
        <source>Basic</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Capture</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>Hotkey</source>
        <translation>Raccourcis</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Stick on Top When Playing</source>
        <translation>Au premier plan pendant la lecture</translation>
    </message>
    <message>
        <source>Never Stick on Top</source>
        <translation>Jamais au premier plan</translation>
    </message>
    <message>
        <source>Always Stick on Top</source>
        <translation>Toujours au premier plan</translation>
    </message>
    <message>
        <source>Locate by Timestamp</source>
        <translation>Par horodatage</translation>
    </message>
    <message>
        <source>Locate by Frame</source>
        <translation>Par image</translation>
    </message>
    <message>
        <source>Save File List When Exit</source>
        <translation>Enregistrer la liste en quittant</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>Stick on Top:</source>
        <translation>Premier plan :</translation>
    </message>
    <message>
        <source>Locate by:</source>
        <translation>Positionner par :</translation>
    </message>
    <message>
        <source>jpg</source>
        <translation>jpg</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Parcourir</translation>
    </message>
    <message>
        <source>By Time</source>
        <translation>Par durée</translation>
    </message>
    <message>
        <source>By Frame</source>
        <translation>Par images</translation>
    </message>
    <message>
        <source>Output Settings:</source>
        <translation>Sortie :</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Format :</translation>
    </message>
    <message>
        <source>Saving Path:</source>
        <translation>Dossier :</translation>
    </message>
    <message>
        <source>Continous Capture Setting:</source>
        <translation>Capture en rafale :</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Mode :</translation>
    </message>
    <message>
        <source>Interval:</source>
        <translation>Intervalle :</translation>
    </message>
    <message>
        <source>second</source>
        <translation>secondes</translation>
    </message>
    <message>
        <source>Max Capture Num:</source>
        <translation>Nombre d&apos;images :</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>Ouvrir un dossier</translation>
    </message>
    <message>
        <source>bmp</source>
        <translation>bmp</translation>
    </message>
    <message>
        <source>Open Disk Image:</source>
        <translation>Ouvrir une image disque :</translation>
    </message>
    <message>
        <source>Play the Channel&apos;s Next Recording When One Ends</source>
        <translation>Lire l&apos;enregistrement suivant du canal quand un enregistrement se termine</translation>
    </message>
</context>
<context>
    <name>CusButton</name>
    <message>
        <source>Label</source>
        <translation>Étiquette</translation>
    </message>
</context>
<context>
    <name>CustomizeMsgBox</name>
    <message>
        <source>Remind</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>Export</name>
    <message>
        <source>No folder was chosen for the export.</source>
        <translation>Aucun dossier n&apos;a été choisi pour l&apos;exportation.</translation>
    </message>
    <message>
        <source>The folder %1 could not be created.</source>
        <translation>Le dossier %1 n&apos;a pas pu être créé.</translation>
    </message>
    <message>
        <source>The folder %1 does not exist. Choose another folder.</source>
        <translation>Le dossier %1 n&apos;existe pas. Choisissez un autre dossier.</translation>
    </message>
    <message>
        <source>%1 is not a folder. Choose another folder.</source>
        <translation>%1 n&apos;est pas un dossier. Choisissez un autre dossier.</translation>
    </message>
    <message>
        <source>You have no permission to write into the folder %1. Choose another folder.</source>
        <translation>Vous n&apos;avez pas le droit d&apos;écrire dans le dossier %1. Choisissez un autre dossier.</translation>
    </message>
    <message>
        <source>The file %1 could not be created: %2</source>
        <translation>Le fichier %1 n&apos;a pas pu être créé : %2</translation>
    </message>
    <message>
        <source>The folder %1 holds too many exports of this period.</source>
        <translation>Le dossier %1 contient trop d&apos;exportations de cette période.</translation>
    </message>
    <message>
        <source>The file %1 could not be written: %2</source>
        <translation>Le fichier %1 n&apos;a pas pu être écrit : %2</translation>
    </message>
    <message>
        <source>The chosen time holds no picture that can start a video; nothing was saved.</source>
        <translation>La période choisie ne contient aucune image pouvant commencer une vidéo ; rien n&apos;a été enregistré.</translation>
    </message>
    <message>
        <source>The file %1 could not be completed: %2</source>
        <translation>Le fichier %1 n&apos;a pas pu être terminé : %2</translation>
    </message>
</context>
<context>
    <name>ExportBox</name>
    <message>
        <source>Channel:</source>
        <translation>Canal :</translation>
    </message>
    <message>
        <source>From:</source>
        <translation>De :</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>À :</translation>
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
        <translation>Type de fichier :</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Parcourir</translation>
    </message>
    <message>
        <source>Save in:</source>
        <translation>Enregistrer dans :</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Exporter le fichier</translation>
    </message>
    <message>
        <source>The end of the export must come after its start.</source>
        <translation>La fin de l&apos;exportation doit venir après son début.</translation>
    </message>
    <message>
        <source>Choose the folder for exports</source>
        <translation>Choisir le dossier des exportations</translation>
    </message>
</context>
<context>
    <name>ExportProgress</name>
    <message>
        <source>Exporting to %1</source>
        <translation>Exportation vers %1</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Exporter le fichier</translation>
    </message>
</context>
<context>
    <name>Ferrowin</name>
    <message>
        <source>Setting</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>The settings could not be saved to %1.</source>
        <translation>Les paramètres n&apos;ont pas pu être enregistrés dans %1.</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>Exportation...</translation>
    </message>
    <message>
        <source>Download completes!</source>
        <translation>Exportation terminée !</translation>
    </message>
    <message>
        <source>Play a recording first, then take the snapshot.</source>
        <translation>Lancez d&apos;abord la lecture d&apos;un enregistrement, puis faites la capture.</translation>
    </message>
    <message>
        <source>ContinousCapture Completed</source>
        <translation>Capture en rafale terminée</translation>
    </message>
    <message>
        <source>Export failed</source>
        <translation>Échec de l&apos;exportation</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Exporter le fichier</translation>
    </message>
    <message>
        <source>No recorder disk is open. Search for recordings first.</source>
        <translation>Aucun disque d&apos;enregistreur n&apos;est ouvert. Recherchez d&apos;abord les enregistrements.</translation>
    </message>
    <message>
        <source>The disk could not be read while exporting (store error %1); nothing was saved. Check the disk&apos;s cable and the log file.</source>
        <translation>Le disque n&apos;a pas pu être lu pendant l&apos;exportation (erreur %1) ; rien n&apos;a été enregistré. Vérifiez le câble du disque et le fichier journal.</translation>
    </message>
    <message>
        <source>Export cancelled</source>
        <translation>Exportation annulée</translation>
    </message>
    <message>
        <source>Search for recordings first, then choose one to export.</source>
        <translation>Recherchez d&apos;abord les enregistrements, puis choisissez-en un à exporter.</translation>
    </message>
    <message>
        <source>Choose a recording in the list to export.</source>
        <translation>Choisissez dans la liste un enregistrement à exporter.</translation>
    </message>
    <message>
        <source>Open a recorder disk or disk image</source>
        <translation>Ouvrir un disque d&apos;enregistreur ou une image disque</translation>
    </message>
    <message>
        <source>Disk images (*.img *.bin *.raw *.dd);;All files (*)</source>
        <translation>Images disque (*.img *.bin *.raw *.dd);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>An export is running. Wait for it to end, or cancel it.</source>
        <translation>Une exportation est en cours. Attendez qu&apos;elle se termine, ou annulez-la.</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Rechercher dans une période</translation>
    </message>
    <message>
        <source>Channel %1 has no later recording in the list.</source>
        <translation>Le canal %1 n&apos;a pas d&apos;enregistrement plus récent dans la liste.</translation>
    </message>
    <message>
        <source>Play a video file</source>
        <translation>Lire un fichier vidéo</translation>
    </message>
    <message>
        <source>Video files (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;All files (*)</source>
        <translation>Fichiers vidéo (*.avi *.mp4 *.mkv *.mov *.h264 *.h265 *.264 *.265);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>%1 cannot be played: %2</source>
        <translation>%1 ne peut pas être lu : %2</translation>
    </message>
</context>
<context>
    <name>FileReader</name>
    <message>
        <source>The file cannot be opened or is not a video file.</source>
        <translation>Le fichier ne peut pas être ouvert ou n&apos;est pas un fichier vidéo.</translation>
    </message>
    <message>
        <source>The file cannot be read: it is damaged or incomplete.</source>
        <translation>Le fichier ne peut pas être lu : il est endommagé ou incomplet.</translation>
    </message>
    <message>
        <source>The file holds no video.</source>
        <translation>Le fichier ne contient pas de vidéo.</translation>
    </message>
    <message>
        <source>The file&apos;s video is neither H.264 nor H.265.</source>
        <translation>La vidéo du fichier n&apos;est ni en H.264 ni en H.265.</translation>
    </message>
    <message>
        <source>The file&apos;s video cannot be prepared for playing.</source>
        <translation>La vidéo du fichier ne peut pas être préparée pour la lecture.</translation>
    </message>
</context>
<context>
    <name>LayoutItem</name>
    <message>
        <source>Nothing is playing in this window.</source>
        <translation>Rien n&apos;est lu dans cette fenêtre.</translation>
    </message>
    <message>
        <source>The picture could not be saved to %1: no picture has been shown yet, or the folder cannot be written to.</source>
        <translation>L&apos;image n&apos;a pas pu être enregistrée dans %1 : aucune image n&apos;a encore été affichée, ou le dossier n&apos;est pas accessible en écriture.</translation>
    </message>
    <message>
        <source>Capture Completed: </source>
        <translation>Capture terminée : </translation>
    </message>
    <message>
        <source>The recording ended at %1.</source>
        <translation>L&apos;enregistrement s&apos;est terminé à %1.</translation>
    </message>
    <message>
        <source>The player cannot show pictures in this window.</source>
        <translation>Le lecteur ne peut pas afficher d&apos;images dans cette fenêtre.</translation>
    </message>
</context>
<context>
    <name>MainLayout</name>
    <message>
        <source>Open Disk Image</source>
        <translation>Ouvrir une image disque</translation>
    </message>
    <message>
        <source>Play a File</source>
        <translation>Lire un fichier</translation>
    </message>
</context>
<context>
    <name>MsgBox</name>
    <message>
        <source>Export File</source>
        <translation>Exporter le fichier</translation>
    </message>
    <message>
        <source>Saved as %1</source>
        <translation>Enregistré sous %1</translation>
    </message>
    <message>
        <source>Open Folder</source>
        <translation>Ouvrir le dossier</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>PlayCtrl</name>
    <message>
        <source>Stop</source>
        <translation>Arrêt</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Lecture</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Muet</translation>
    </message>
    <message>
        <source>Download Status</source>
        <translation>État de l&apos;exportation</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>Continuous Capture</source>
        <translation>Capture en rafale</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Paused</source>
        <translation>En pause</translation>
    </message>
    <message>
        <source>Slower (-)</source>
        <translation>Plus lent (-)</translation>
    </message>
    <message>
        <source>Faster (+)</source>
        <translation>Plus rapide (+)</translation>
    </message>
    <message>
        <source>Next Picture (.)</source>
        <translation>Image suivante (.)</translation>
    </message>
    <message>
        <source>Play Backward</source>
        <translation>Lecture arrière</translation>
    </message>
    <message>
        <source>Windows: 1, 4, 9, 16</source>
        <translation>Fenêtres : 1, 4, 9, 16</translation>
    </message>
    <message>
        <source>Sync</source>
        <translation>Synchro</translation>
    </message>
    <message>
        <source>All windows play the same time of day (S)</source>
        <translation>Toutes les fenêtres lisent la même heure du jour (S)</translation>
    </message>
</context>
<context>
    <name>PlayList</name>
    <message>
        <source>The disk %1 does not exist.</source>
        <translation>Le disque %1 n&apos;existe pas.</translation>
    </message>
    <message>
        <source>The disk %1 holds a mounted file system or is in use by the system.</source>
        <translation>Le disque %1 contient un système de fichiers monté ou est utilisé par le système.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened.</source>
        <translation>Le disque %1 ne peut pas être ouvert.</translation>
    </message>
    <message>
        <source>The disk %1 cannot be opened: %2</source>
        <translation>Le disque %1 ne peut pas être ouvert : %2</translation>
    </message>
    <message>
        <source>playList</source>
        <translation>Liste de lecture</translation>
    </message>
    <message>
        <source>Clear File List</source>
        <translation>Vider la liste</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Exporter le fichier</translation>
    </message>
    <message>
        <source>Search File</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Remind</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>The Playlist will be clear,are you sure?</source>
        <translation>La liste de lecture va être vidée. Êtes-vous sûr ?</translation>
    </message>
    <message>
        <source>No recorder disk was found. Connect the recorder&apos;s disk (it has no partitions and is not mounted), or start the viewer with the disk or an image of it, for example: Ferrowin /dev/sdc or Ferrowin disk.img</source>
        <translation>Aucun disque d&apos;enregistreur n&apos;a été trouvé. Branchez le disque de l&apos;enregistreur (il n&apos;a pas de partitions et n&apos;est pas monté), ou lancez le programme avec le disque ou une image de celui-ci, par exemple : Ferrowin /dev/sdc ou Ferrowin disk.img</translation>
    </message>
    <message>
        <source>The recording store could not be started. The log file %1 tells more.</source>
        <translation>Le stockage des enregistrements n&apos;a pas pu démarrer. Le fichier journal %1 en dit plus.</translation>
    </message>
    <message>
        <source>The disk %1 is not a recorder disk: it is not formatted by a recorder, or its head is damaged. Nothing on it was changed.</source>
        <translation>Le disque %1 n&apos;est pas un disque d&apos;enregistreur : il n&apos;a pas été formaté par un enregistreur, ou son en-tête est endommagé. Rien n&apos;y a été modifié.</translation>
    </message>
    <message>
        <source>No recordings were found on the disk %1.</source>
        <translation>Aucun enregistrement n&apos;a été trouvé sur le disque %1.</translation>
    </message>
    <message>
        <source>You have no permission to read %1. Add your user to the group &quot;disk&quot; or give it read access with a udev rule, then log in again; or start the viewer with an image of the disk: Ferrowin disk.img</source>
        <translation>Vous n&apos;avez pas le droit de lire %1. Ajoutez votre utilisateur au groupe « disk » ou donnez-lui l&apos;accès en lecture par une règle udev, puis reconnectez-vous ; ou lancez le programme avec une image du disque : Ferrowin disk.img</translation>
    </message>
    <message>
        <source>No recordings were found between %1 and %2 on the disk %3.</source>
        <translation>Aucun enregistrement n&apos;a été trouvé entre %1 et %2 sur le disque %3.</translation>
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
        <translation>Événement 0x%1</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Flux secondaire</translation>
    </message>
</context>
<context>
    <name>SearchBox</name>
    <message>
        <source>From:</source>
        <translation>De :</translation>
    </message>
    <message>
        <source>To:</source>
        <translation>À :</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Rechercher</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Search a Time Window</source>
        <translation>Rechercher dans une période</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>La fin de la recherche doit venir après son début.</translation>
    </message>
</context>
<context>
    <name>SearchFilters</name>
    <message>
        <source>All days</source>
        <translation>Tous les jours</translation>
    </message>
    <message>
        <source>Search every day on the disk, or only the day and hours beside</source>
        <translation>Chercher tous les jours du disque, ou seulement le jour et les heures à côté</translation>
    </message>
    <message>
        <source>The day to search; days with recordings are marked in the calendar</source>
        <translation>Le jour à chercher ; les jours avec enregistrements sont marqués dans le calendrier</translation>
    </message>
    <message>
        <source>From this time of the day</source>
        <translation>À partir de cette heure</translation>
    </message>
    <message>
        <source>To this time of the day</source>
        <translation>Jusqu&apos;à cette heure</translation>
    </message>
    <message>
        <source>Channels:</source>
        <translation>Canaux :</translation>
    </message>
    <message>
        <source>all, or e.g. 1, 5, 9-12</source>
        <translation>tous, ou p. ex. 1, 5, 9-12</translation>
    </message>
    <message>
        <source>Main stream</source>
        <translation>Flux principal</translation>
    </message>
    <message>
        <source>Sub stream</source>
        <translation>Flux secondaire</translation>
    </message>
    <message>
        <source>All types</source>
        <translation>Tous les types</translation>
    </message>
    <message>
        <source>Schedule</source>
        <translation>Programmation</translation>
    </message>
    <message>
        <source>Events</source>
        <translation>Événements</translation>
    </message>
    <message>
        <source>The channels &quot;%1&quot; cannot be read: write numbers from 0 to 65535 separated by commas, or ranges such as 9-12, or nothing for every channel.</source>
        <translation>Les canaux « %1 » ne peuvent pas être lus : écrivez des nombres de 0 à 65535 séparés par des virgules, des plages comme 9-12, ou rien pour tous les canaux.</translation>
    </message>
    <message>
        <source>The end of the search must come after its start.</source>
        <translation>La fin de la recherche doit venir après son début.</translation>
    </message>
</context>
<context>
    <name>TitleBar</name>
    <message>
        <source>Minimize</source>
        <translation>Réduire</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Main Menu</source>
        <translation>Menu principal</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Paramètres</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
    </message>
    <message>
        <source>Version:</source>
        <translation>Version :</translation>
    </message>
    <message>
        <source>Copyright (C) Ferrowin developers. All rights reserved. 2026</source>
        <translation>Copyright (C) Développeurs de Ferrowin. Tous droits réservés. 2026</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restaurer</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Agrandir</translation>
    </message>
    <message>
        <source>Search a Time Window...</source>
        <translation>Rechercher dans une période...</translation>
    </message>
</context>
<context>
    <name>VideoName</name>
    <message>
        <source>Full Screen</source>
        <translation>Plein écran</translation>
    </message>
</context>
</TS>
